/*
 * Finds the file that a linked Access table reads. The stored target path is tried first. Failing
 * that, a file of the same name, matched in any case, is looked for in the linking file's own
 * folder. When neither is found, a TDbError is thrown naming both places.
 */
#include "db/access/UAccessLinkedFile.h"

#include "core/UError.h"
#include "core/ULog.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

QString LocateLinkedFile(const QString& linkingFile, const QString& table,
                         const QString& storedTarget) {
    // isFile rejects both a directory and a path that does not exist.
    if (!storedTarget.isEmpty() && QFileInfo(storedTarget).isFile()) {
        return storedTarget;
    }
    // The stored path is usually a Windows one: its file name follows the last
    // separator of either kind.
    QString name = storedTarget;
    // "C:\Data\Orders.accdb" gives "Orders.accdb". With no separator, both searches return -1, so
    // mid(0) keeps the whole string.
    name =
        name.mid(qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1);
    const QDir beside = QFileInfo(linkingFile).absoluteDir();
    if (!name.isEmpty()) {
        // The folder is scanned and each name is compared case-insensitively, so the match works
        // even on a case-sensitive file system. The first match in entryList order wins.
        for (const QString& entry : beside.entryList(QDir::Files | QDir::Hidden)) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                const QString found = beside.filePath(entry);
                TLog::Global().Info(QStringLiteral("The linked table ") + table +
                                    QStringLiteral(" of ") + linkingFile +
                                    QStringLiteral(" is read from ") + found +
                                    QStringLiteral(": its target \"") + storedTarget +
                                    QStringLiteral("\" does not exist"));
                return found;
            }
        }
    }
    throw TDbError(QStringLiteral("The linked table ") + table +
                   QStringLiteral(" cannot be read: its target \"") + storedTarget +
                   QStringLiteral("\" does not exist, nor does \"") +
                   beside.filePath(name.isEmpty() ? QStringLiteral("?") : name) +
                   QStringLiteral("\" beside ") + linkingFile);
}

} // namespace tarnwick
