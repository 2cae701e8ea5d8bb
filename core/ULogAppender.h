#pragma once

#include <QString>

#include <cstdint>

namespace tarnwick {

/// Levels of a log message, lowest first. The program itself logs only at
/// Debug, Info and Error.
enum class TLogLevel : std::uint8_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Fatal = 4 };

/// A sink of log messages; takes the messages whose level reaches its threshold.
class TLogAppender {
public:
    virtual ~TLogAppender() = default;

    TLogLevel Threshold() const { return m_threshold; }
    void SetDebugThreshold() { m_threshold = TLogLevel::Debug; }
    void SetInfoThreshold() { m_threshold = TLogLevel::Info; }
    void SetErrorThreshold() { m_threshold = TLogLevel::Error; }

    /// Receives the message already prefixed with its level tag.
    virtual void Append(const QString& text) = 0;

private:
    TLogLevel m_threshold = TLogLevel::Debug;
};

} // namespace tarnwick
