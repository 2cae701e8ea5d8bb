#pragma once

#include "options/UDataConvertModel.h"

namespace tarnwick {

// The small option objects a destination is made of.

/// The destination schema.
class TDestSchemaOptions : public TDataConvertModel {
public:
    /// Starts at the target catalog's default schema when the target is logged on.
    TDestSchemaOptions();

    QString Schema() const { return m_schema; }
    void SetSchema(const QString& value) { m_schema = value; }

    /// "DestSchema".
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "DestSchema", else "Schema".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TDestSchemaOptions"); }

private:
    QString m_schema;
};

/// The destination table and how rows are written to it.
class TDestTableOptions : public TDataConvertModel {
public:
    QString Schema() const { return m_schema; }
    void SetSchema(const QString& value) { m_schema = value; }
    QString DestTable() const { return m_destTable; }
    void SetDestTable(const QString& value) { m_destTable = value; }
    /// "Append", "Replace", "Update", "Upsert", or "Struct Only" in a
    /// many-to-many run; empty until one is chosen.
    QString LoadType() const { return m_loadType; }
    void SetLoadType(const QString& value) { m_loadType = value; }
    QString UpdateKey() const { return m_updateKey; }
    void SetUpdateKey(const QString& value) { m_updateKey = value; }
    bool SaveToSql() const { return m_saveToSql; }
    void SetSaveToSql(bool value) { m_saveToSql = value; }
    QString SaveToSqlFile() const { return m_saveToSqlFile; }
    void SetSaveToSqlFile(const QString& value) { m_saveToSqlFile = value; }
    QString SqlToSqlEncoding() const { return m_sqlToSqlEncoding; }
    void SetSqlToSqlEncoding(const QString& value) { m_sqlToSqlEncoding = value; }

    /// "DestTable"; "LoadType" as 0 to 3 (an empty type is first made
    /// "Replace"), followed by "UpdateKey" for "Update" and "Upsert", neither
    /// for another type; "SaveToSql", "SaveToSqlFile", "SqlToSqlEncoding".
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "DestTable" (else "Table"); "LoadType" 0 to 3 (another number keeps
    /// the type), "UpdateKey", "SaveToSql", "SaveToSqlFile", "SqlToSqlEncoding".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TDestTableOptions"); }

private:
    QString m_schema;
    QString m_destTable;
    QString m_loadType;
    QString m_updateKey;
    bool m_saveToSql = false;
    QString m_saveToSqlFile;
    QString m_sqlToSqlEncoding;
};

/// The load type of every table of a many-to-many run.
class TDestBatchDBOptions : public TDataConvertModel {
public:
    /// "Replace", "Append" or "Struct Only".
    QString LoadType() const { return m_loadType; }
    void SetLoadType(const QString& value) { m_loadType = value; }

    /// "LoadType" as text.
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "LoadType": "0" is "Replace", "1" is "Append", other texts as they stand.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TDestBatchDBOptions"); }

private:
    QString m_loadType;
};

} // namespace tarnwick
