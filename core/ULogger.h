#pragma once

#include "core/ULogAppender.h"

#include <vector>

namespace tarnwick {

/// A named channel of log messages: hands each message to its appenders, in
/// the order they were added, when the level reaches their threshold. The
/// logger does not own its appenders; whoever attaches one detaches it before
/// freeing it.
class TLogger {
public:
    TLogger() = default;
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    /// Adds at the end; the same appender may be added twice.
    void AddAppender(TLogAppender* appender); // not owned
    /// Removes every attachment of the appender.
    void RemoveAppender(TLogAppender* appender);
    int AppenderCount() const { return static_cast<int>(m_appenders.size()); }

    void Debug(const QString& text) { Log(TLogLevel::Debug, text); }
    void Info(const QString& text) { Log(TLogLevel::Info, text); }
    void Warn(const QString& text) { Log(TLogLevel::Warn, text); }
    void Error(const QString& text) { Log(TLogLevel::Error, text); }
    void Fatal(const QString& text) { Log(TLogLevel::Fatal, text); }

    void Log(TLogLevel level, const QString& text);

    /// The level tag ("[debug]", "[info]", ... and a tab) followed by the text.
    static QString LevelPrefix(TLogLevel level, const QString& text);

private:
    std::vector<TLogAppender*> m_appenders; // not owned
};

} // namespace tarnwick
