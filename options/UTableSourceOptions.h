#pragma once

#include "options/USourceOptions.h"
#include "options/USourceSchemaOptions.h"

namespace tarnwick {

/// A source table: its schema and table objects, read through the source
/// catalog and its helper.
class TTableSourceOptions : public TSourceOptions {
public:
    TTableSourceOptions();

    TSourceSchemaOptions& SchemaOptions() { return m_schemaOptions; }
    const TSourceSchemaOptions& SchemaOptions() const { return m_schemaOptions; }
    TSourceTableOptions& TableOptions() { return m_tableOptions; }
    const TSourceTableOptions& TableOptions() const { return m_tableOptions; }
    /// Set when an older file named the columns with "UnloadFields".
    bool UseListedNames() const { return m_useListedNames; }

    QString GetSchema() const { return m_schemaOptions.Schema(); }
    /// Sets the schema of both contained objects.
    void SetSchema(const QString& schema);
    QString GetTableName() const { return m_tableOptions.Table(); }
    /// Sets the table, the item name and the display name.
    void SetTableName(const QString& table);

    /// The column keys, then the schema keys, then the table key.
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// The same order; in an "Unload" section without chosen names the names
    /// come from "SelectedFields", else "UnloadFields".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString DebugInfo() const override;
    QString ClassName() const override { return QStringLiteral("TTableSourceOptions"); }

    /// Fills the structure from the source catalog; its written columns are
    /// the chosen names once the columns are known.
    void UpdateTableStruct() override;
    QStringList GetSelectedNames() const override;
    /// "DB: " + source logon key + ", Table: " + [schema + "."] + table.
    QString GetDescription() const override;
    QString GetItemName() const override;
    void SetItemName(const QString& name) override;
    /// "select * from " + the qualified name.
    QString GetReadAllSql() const override;
    /// The reader itself: it reads the chosen columns only.
    TDataReader& DataReader() override;
    /// A "Table" reader of the schema and table with GetSelectSql.
    void ConfigureReader() override;

    /// "select " + the chosen names quoted and joined by "," + " from " + the
    /// qualified name.
    QString GetSelectSql() const;

private:
    TSourceSchemaOptions m_schemaOptions;
    TSourceTableOptions m_tableOptions;
    bool m_useListedNames = false;
};

} // namespace tarnwick
