/*
 * Log appender: each appended text goes to its file through WriteLogLine.
 */
#include "app/log/UFileLogAppender.h"

#include "app/log/ULogUtil.h"

namespace tarnwick {

void TFileLogAppender::Append(const QString& text) {
    WriteLogLine(m_fileName, text);
}

} // namespace tarnwick
