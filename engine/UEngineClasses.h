#pragma once

namespace tarnwick {

/// Registers the engine's kind classes (the writers of both kinds) by name.
void RegisterEngineClasses();

} // namespace tarnwick
