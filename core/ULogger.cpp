/*
 * Hands each message to every attached appender whose threshold the level reaches, after prefixing
 * the text with its level tag.
 */
#include "core/ULogger.h"

#include <algorithm>

namespace tarnwick {

void TLogger::AddAppender(TLogAppender* appender) {
    m_appenders.push_back(appender);
}

void TLogger::RemoveAppender(TLogAppender* appender) {
    // std::erase drops every copy of the pointer, not just the first.
    std::erase(m_appenders, appender);
}

void TLogger::Log(TLogLevel level, const QString& text) {
    // Copy first: an appender may detach itself (or another) while it writes.
    const std::vector<TLogAppender*> appenders = m_appenders;
    for (TLogAppender* appender : appenders) {
        // The levels are compared as numbers: Info (1) passes Debug and Info thresholds but not
        // Error (3). An appender attached twice gets the message twice.
        if (static_cast<std::uint8_t>(level) >= static_cast<std::uint8_t>(appender->Threshold())) {
            appender->Append(LevelPrefix(level, text));
        }
    }
}

QString TLogger::LevelPrefix(TLogLevel level, const QString& text) {
    switch (level) {
    case TLogLevel::Info:
        return QStringLiteral("[info]\t") + text;
    case TLogLevel::Warn:
        return QStringLiteral("[warn]\t") + text;
    case TLogLevel::Error:
        return QStringLiteral("[error]\t") + text;
    case TLogLevel::Fatal:
        return QStringLiteral("[fatal]\t") + text;
    case TLogLevel::Debug:
        break;
    }
    // Debug, and any value outside the enumeration, gets the debug tag.
    return QStringLiteral("[debug]\t") + text;
}

} // namespace tarnwick
