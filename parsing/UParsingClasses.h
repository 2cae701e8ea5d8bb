#pragma once

namespace tarnwick {

/// Makes the date parsers of the database kinds known to the class registry
/// ("UAccessDateFormatParser.TAccessDateFormatParser",
/// "USqliteDateFormatParser.TSqliteDateFormatParser"). Called once at start.
void RegisterParsingClasses();

} // namespace tarnwick
