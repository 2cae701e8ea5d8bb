/*
 * Stores three small destination option objects as keys of one session-file section. Each save
 * writes through TIniFile and ends with UpdateFile. Each load reads through TMyIniFile and falls
 * back to an older key name or number form. Equals checks the class with SameClass and then
 * compares only the fields that are saved.
 */
#include "options/UDestSchemaOptions.h"

#include "app/factory/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "options/UMyIniFile.h"

#include <algorithm>
#include <array>

namespace tarnwick {

namespace {
// The load types in the order of their numbers in a session file.
const std::array<QString, 4> kLoadTypes = {QStringLiteral("Append"), QStringLiteral("Replace"),
                                           QStringLiteral("Update"), QStringLiteral("Upsert")};
} // namespace

// When the target is not ready, the schema stays empty until a load or SetSchema sets it.
TDestSchemaOptions::TDestSchemaOptions() {
    if (TargetDBReady()) {
        m_schema = TargetDBFactory().GetDictionary().GetDefaultSchema();
    }
}

void TDestSchemaOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("DestSchema"), m_schema);
    ini.UpdateFile();
}

void TDestSchemaOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    m_schema = ini.ReadString(section, QStringLiteral("DestSchema"));
    // An empty or missing "DestSchema" falls back to the "Schema" key.
    if (m_schema.isEmpty()) {
        m_schema = ini.ReadString(section, QStringLiteral("Schema"));
    }
}

bool TDestSchemaOptions::Equals(const TDataConvertModel& other) const {
    return m_schema == SameClass<TDestSchemaOptions>(*this, other).m_schema;
}

void TDestTableOptions::SaveToFile(const QString& fileName, const QString& section) {
    // The number written is the type's position in kLoadTypes. An empty type becomes "Replace" and
    // is saved as 1. "Upsert" is saved as 3, together with its update key. A type outside the
    // table, such as "Struct Only", writes neither key, so whatever the section already held for
    // them stays.
    if (m_loadType.isEmpty()) {
        m_loadType = kLoadTypes[1];
    }
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("DestTable"), m_destTable);
    const auto number = std::find(kLoadTypes.begin(), kLoadTypes.end(), m_loadType);
    if (number != kLoadTypes.end()) {
        const auto value = static_cast<int>(number - kLoadTypes.begin());
        ini.WriteInteger(section, QStringLiteral("LoadType"), value);
        // Positions 2 and 3 are "Update" and "Upsert", the two types that use a key.
        if (value >= 2) {
            ini.WriteString(section, QStringLiteral("UpdateKey"), m_updateKey);
        }
    }
    ini.WriteBool(section, QStringLiteral("SaveToSql"), m_saveToSql);
    ini.WriteString(section, QStringLiteral("SaveToSqlFile"), m_saveToSqlFile);
    ini.WriteString(section, QStringLiteral("SqlToSqlEncoding"), m_sqlToSqlEncoding);
    ini.UpdateFile();
}

void TDestTableOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    m_destTable = ini.ReadString(section, QStringLiteral("DestTable"));
    if (m_destTable.isEmpty()) {
        m_destTable = ini.ReadString(section, QStringLiteral("Table"));
    }
    // A missing key reads as 0, which is "Append". A number outside 0 to 3 leaves the current type
    // as it was.
    const int loadType = ini.ReadInteger(section, QStringLiteral("LoadType"), 0);
    if (loadType >= 0 && loadType < static_cast<int>(kLoadTypes.size())) {
        m_loadType = kLoadTypes.at(static_cast<size_t>(loadType));
    }
    m_updateKey = ini.ReadString(section, QStringLiteral("UpdateKey"));
    m_saveToSql = ini.ReadBool(section, QStringLiteral("SaveToSql"), false);
    m_saveToSqlFile = ini.ReadString(section, QStringLiteral("SaveToSqlFile"));
    m_sqlToSqlEncoding = ini.ReadString(section, QStringLiteral("SqlToSqlEncoding"));
}

bool TDestTableOptions::Equals(const TDataConvertModel& other) const {
    const auto& that = SameClass<TDestTableOptions>(*this, other);
    return m_destTable == that.m_destTable && m_loadType == that.m_loadType &&
           m_updateKey == that.m_updateKey && m_saveToSql == that.m_saveToSql &&
           m_saveToSqlFile == that.m_saveToSqlFile && m_sqlToSqlEncoding == that.m_sqlToSqlEncoding;
}

void TDestBatchDBOptions::SaveToFile(const QString& fileName, const QString& section) {
    TIniFile ini(fileName);
    ini.WriteString(section, QStringLiteral("LoadType"), m_loadType);
    ini.UpdateFile();
}

void TDestBatchDBOptions::LoadFromFile(const QString& fileName, const QString& section) {
    const TMyIniFile ini(fileName);
    // The type is stored as text, and a missing key returns the current type. The numbers read
    // here run opposite to kLoadTypes: "0" is "Replace" and "1" is "Append".
    const QString value = ini.ReadString(section, QStringLiteral("LoadType"), m_loadType);
    if (value == QLatin1String("0")) {
        m_loadType = QStringLiteral("Replace");
    } else if (value == QLatin1String("1")) {
        m_loadType = QStringLiteral("Append");
    } else {
        m_loadType = value;
    }
}

bool TDestBatchDBOptions::Equals(const TDataConvertModel& other) const {
    return m_loadType == SameClass<TDestBatchDBOptions>(*this, other).m_loadType;
}

} // namespace tarnwick
