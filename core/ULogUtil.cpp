/*
 * Formats log time stamps and appends single lines to log files, one process-wide mutex ordering
 * the writers.
 */
#include "core/ULogUtil.h"

#include "core/UClock.h"
#include "core/UDelphiFormat.h"
#include "core/UError.h"

#include <QFile>

#include <mutex>

namespace tarnwick {

namespace {
std::mutex& LineLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

QString LogTimeStamp(const QDateTime& time) {
    // The pattern spells minutes as "nn", as this FormatDateTime syntax does.
    return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss:zzz"), time);
}

void WriteLogLine(const QString& fileName, const QString& text) {
    if (fileName.isEmpty()) {
        return;
    }
    // The guard is declared before the file, so the file closes at scope end before the lock is
    // released.
    const std::lock_guard<std::mutex> guard(LineLock());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw TIoError(
            QStringLiteral("Cannot open log file \"%1\". %2").arg(fileName, file.errorString()));
    }
    // The stamp is taken inside the lock, so stamps in a file run in write order.
    const QString line = QLatin1Char('[') + LogTimeStamp(CurrentDateTime()) + QStringLiteral("] ") +
                         text + QStringLiteral("\r\n");
    // Log files are UTF-8: the ANSI code page of the original platform does not exist here.
    if (file.write(line.toUtf8()) < 0) {
        throw TIoError(
            QStringLiteral("Cannot write log file \"%1\". %2").arg(fileName, file.errorString()));
    }
}

} // namespace tarnwick
