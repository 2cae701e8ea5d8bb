#pragma once

namespace tarnwick {

/// Registers the database kinds' classes with the class registry: the
/// helpers, dictionaries and logon options of "Access" and "Sqlite" and the
/// two providers.
/// Called once, first thing in main.
void RegisterDbClasses();

} // namespace tarnwick
