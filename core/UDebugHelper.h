#pragma once

#include <QString>

namespace tarnwick {

class TMemoryLogAppender;

/// The debug memory log: every message of "Global" at any level, bounded to
/// 524288 characters, shown by the log window and attached to exception reports.
class TDebugHelper {
public:
    /// Attaches the debug memory log to "Global"; the program does this first
    /// thing at start. Calling it again does nothing.
    static void Install();

    static QString GetLogText();
    static void ClearLog();

    /// The debug memory log itself (exists once Install has run).
    static TMemoryLogAppender* DebugLog();
};

} // namespace tarnwick
