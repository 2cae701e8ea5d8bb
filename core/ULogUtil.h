#pragma once

#include <QDateTime>
#include <QString>

namespace tarnwick {

/// The time stamp of log lines: "yyyy-mm-dd hh:mm:ss:zzz".
QString LogTimeStamp(const QDateTime& time);

/// Appends "[" + time stamp + "] " + text + CR LF to the file, creating it when
/// missing; the file is closed again after the line. One process-wide lock is
/// held from opening to closing, so lines of two threads never interleave.
/// Does nothing for an empty file name; raises TIoError when the file cannot
/// be written.
void WriteLogLine(const QString& fileName, const QString& text);

} // namespace tarnwick
