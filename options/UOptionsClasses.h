#pragma once

namespace tarnwick {

/// Registers the option classes the session factory creates by name
/// ("UTableSourceOptions.TTableSourceOptions", ...). Called by the factory
/// when it is built; registering twice is harmless.
void RegisterOptionsClasses();

} // namespace tarnwick
