#pragma once

#include <QString>

namespace tarnwick {

/// The program-wide default column type of table creation, read once at
/// start from "config.ini" (section "DBImport", key "DefaultFieldType").
/// Never written by the program.
class TDBImportSettings {
public:
    /// Reads the key when the file exists; a missing file or key leaves no
    /// default.
    static void LoadFromFile(const QString& configIniFile);
    /// Empty when there is none: each kind then uses its own default.
    static QString DefaultFieldType();
    static void SetDefaultFieldType(const QString& type);
};

} // namespace tarnwick
