#pragma once

namespace tarnwick {

/// Makes the table creators of the database kinds known to the class
/// registry ("UAccessTableCreator.TAccessTableCreator",
/// "USqliteTableCreator.TSqliteTableCreator"). Called once at start.
void RegisterSqlClasses();

} // namespace tarnwick
