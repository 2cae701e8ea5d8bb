#pragma once

#include "options/UDestOptions.h"
#include "options/UDestSchemaOptions.h"

namespace tarnwick {

class TDBTableStruct;
class TSqlWriter;
class TUniDBWriter;

/// A destination table of the target database: its schema and table
/// objects and the structure the writer will see, read from the target
/// catalog.
class TTableDestOptions : public TDestOptions {
public:
    TTableDestOptions();
    ~TTableDestOptions() override;

    TDestSchemaOptions& SchemaOptions() { return m_schemaOptions; }
    const TDestSchemaOptions& SchemaOptions() const { return m_schemaOptions; }
    TDestTableOptions& TableOptions() { return m_tableOptions; }
    const TDestTableOptions& TableOptions() const { return m_tableOptions; }
    TDBTableStruct& TableStruct() const { return *m_tableStruct; }

    QString GetSchema() const { return m_schemaOptions.Schema(); }
    /// Sets the schema of both contained objects.
    void SetSchema(const QString& schema);
    QString GetTableName() const { return m_tableOptions.DestTable(); }
    void SetTableName(const QString& table) { m_tableOptions.SetDestTable(table); }
    QString GetLoadType() const { return m_tableOptions.LoadType(); }
    void SetLoadType(const QString& loadType) { m_tableOptions.SetLoadType(loadType); }
    QString GetUpdateKey() const { return m_tableOptions.UpdateKey(); }
    bool GetSaveToSql() const { return m_tableOptions.SaveToSql(); }
    QString GetSaveToSqlFile() const { return m_tableOptions.SaveToSqlFile(); }
    QString GetSqlToSqlEncoding() const { return m_tableOptions.SqlToSqlEncoding(); }
    /// column=declared type of every column of the structure.
    TNameValueList GetFieldDBTypes() const;
    QStringList GetAllFieldNames() const;

    /// The schema key, the table keys, then "DestFields": per column name,
    /// declared type, date format and NULLIF joined by ";", columns joined
    /// by "|". A value holding either separator is refused, naming it.
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// The schema and table keys; the columns from "DestFields" (else
    /// "Fields"), left as they were when both are empty.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString DebugInfo() const override;
    QString ClassName() const override { return QStringLiteral("TTableDestOptions"); }

    /// Fills the structure from the target catalog when a table is named;
    /// the chosen columns with their formats and NULLIF values go into it.
    void Prepare() override;
    /// The statement file when "SaveToSql" names one (its date place-holders
    /// resolved, in its encoding), else the target kind's database writer;
    /// both over the structure. Each writer is made on first use.
    void ChooseWriter() override;
    /// The columns become the source's names, each to the destination column
    /// of the same name; then prepared again.
    void RefreshAfterNTo1First(const QStringList& sourceColumns) override;
    /// False for the load type "Struct Only": the table is made, no row copied.
    bool NeedConvert() const override;
    /// "DB: " + target logon key + ", Table: " + [schema + "."] + table.
    QString GetDescription() const override;
    QString GetItemName() const override;
    void AutoDetectDates() override;

private:
    /// The structure bound to the target catalog.
    TDBTableStruct& BoundTableStruct();

    TDestSchemaOptions m_schemaOptions;
    TDestTableOptions m_tableOptions;
    std::unique_ptr<TDBTableStruct> m_tableStruct;
    std::unique_ptr<TUniDBWriter> m_dbWriter;
    std::unique_ptr<TSqlWriter> m_sqlWriter;
};

} // namespace tarnwick
