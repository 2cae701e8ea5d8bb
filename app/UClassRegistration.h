#pragma once

namespace tarnwick {

/// Registers every class the program creates by name. Called first thing at
/// start: registrations placed in static initialisers of static libraries
/// would be dropped by the linker.
void RegisterProgramClasses();

} // namespace tarnwick
