#pragma once

#include "core/ULogger.h"

namespace tarnwick {

/// The process-wide registry of loggers by name (names compared without
/// regard to case). It owns its loggers; they live until the process ends.
class TLog {
public:
    /// The logger of that name, created empty on first request. Never fails.
    static TLogger& GetLogger(const QString& name);

    /// The default logger, "Global".
    static TLogger& Global();
};

} // namespace tarnwick
