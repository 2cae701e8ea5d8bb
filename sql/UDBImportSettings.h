#pragma once

#include <QString>

namespace tarnwick {

/// The program-wide settings of table creation, read once at start from
/// "config.ini" (section "DBImport"): the default column type
/// ("DefaultFieldType") and whether relationships become foreign keys.
/// Never written by the program.
class TDBImportSettings {
public:
    /// Reads the key when the file exists; a missing file or key leaves no
    /// default.
    static void LoadFromFile(const QString& configIniFile);
    /// Empty when there is none: each kind then uses its own default.
    static QString DefaultFieldType();
    static void SetDefaultFieldType(const QString& type);
    /// Whether tables a run creates together keep the source's enforced
    /// relationships as FOREIGN KEY clauses ("ForeignKeys", default true;
    /// "0" turns them off).
    static bool ForeignKeys();
    static void SetForeignKeys(bool value);
};

} // namespace tarnwick
