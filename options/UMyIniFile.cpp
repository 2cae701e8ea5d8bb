/*
 * Reads the file through its absolute path and cuts every text value it returns to kMaxValueLength
 * characters.
 */
#include "options/UMyIniFile.h"

#include <QFileInfo>

namespace tarnwick {

TMyIniFile::TMyIniFile(const QString& fileName)
    : TIniFile(QFileInfo(fileName).absoluteFilePath()) {}

QString TMyIniFile::ReadString(const QString& section, const QString& key,
                               const QString& defaultValue) const {
    // left() keeps a shorter value whole, so only values longer than 307,200 characters are
    // changed.
    return TIniFile::ReadString(section, key, defaultValue).left(kMaxValueLength);
}

} // namespace tarnwick
