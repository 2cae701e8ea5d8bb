/*
 * Keeps the two table-creation settings in function-local statics that are shared program-wide and
 * created on first use. LoadFromFile overwrites both from the "DBImport" section, but only when
 * the file exists.
 */
#include "sql/UDBImportSettings.h"

#include "core/UIniFile.h"

#include <QFileInfo>

namespace tarnwick {

namespace {

QString& StoredDefaultFieldType() {
    static QString type;
    return type;
}

bool& StoredForeignKeys() {
    // Foreign keys stay on until a load or a setter turns them off.
    static bool value = true;
    return value;
}

} // namespace

void TDBImportSettings::LoadFromFile(const QString& configIniFile) {
    if (!QFileInfo::exists(configIniFile)) {
        return;
    }
    const TIniFile ini(configIniFile);
    SetDefaultFieldType(
        ini.ReadString(QStringLiteral("DBImport"), QStringLiteral("DefaultFieldType")));
    SetForeignKeys(ini.ReadBool(QStringLiteral("DBImport"), QStringLiteral("ForeignKeys"), true));
}

bool TDBImportSettings::ForeignKeys() {
    return StoredForeignKeys();
}

void TDBImportSettings::SetForeignKeys(bool value) {
    StoredForeignKeys() = value;
}

QString TDBImportSettings::DefaultFieldType() {
    return StoredDefaultFieldType();
}

void TDBImportSettings::SetDefaultFieldType(const QString& type) {
    // The value is trimmed, so " Memo " is stored as "Memo" and a blank value becomes empty.
    StoredDefaultFieldType() = type.trimmed();
}

} // namespace tarnwick
