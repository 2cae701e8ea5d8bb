/*
 * Each appended message goes to WriteLogLine with this appender's file name.
 */
#include "core/UFileLogAppender.h"

#include "core/ULogUtil.h"

namespace tarnwick {

void TFileLogAppender::Append(const QString& text) {
    WriteLogLine(m_fileName, text);
}

} // namespace tarnwick
