#pragma once

#include "options/UDataConvertModel.h"

namespace tarnwick {

// The small option objects a source is made of: its schema, its table, its
// query and the list of chosen tables of a many-item source.

/// The source schema and whether its views are offered beside its tables.
class TSourceSchemaOptions : public TDataConvertModel {
public:
    /// Starts at the source catalog's default schema with its items, when
    /// the source is logged on.
    TSourceSchemaOptions();

    QString Schema() const { return m_schema; }
    void SetSchema(const QString& value) { m_schema = value; }
    bool ShowViews() const { return m_showViews; }
    void SetShowViews(bool value) { m_showViews = value; }
    /// The tables of the schema, followed by its views when ShowViews.
    const QStringList& Items() const { return m_items; }
    /// Reads Items from the source catalog again.
    void RefreshItems();

    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "SourceSchema" (else "Schema") and "ShowViews"; Items are read again
    /// when the source is logged on.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TSourceSchemaOptions"); }

private:
    QString m_schema;
    bool m_showViews = false;
    QStringList m_items;
};

/// The source table, with copies of the schema and the show-views flag.
class TSourceTableOptions : public TDataConvertModel {
public:
    QString Table() const { return m_table; }
    void SetTable(const QString& value) { m_table = value; }
    QString Schema() const { return m_schema; }
    void SetSchema(const QString& value) { m_schema = value; }
    bool ShowViews() const { return m_showViews; }
    void SetShowViews(bool value) { m_showViews = value; }

    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "SourceTable", else "Table".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TSourceTableOptions"); }

private:
    QString m_table;
    QString m_schema;
    bool m_showViews = false;
};

/// The statement of a query source.
class TSourceQueryOptions : public TDataConvertModel {
public:
    QString Sql() const { return m_sql; }
    void SetSql(const QString& value) { m_sql = value; }

    /// "Sql" on one line: each line break is written "{<br>}".
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// "Sql" with each "{<br>}" turned back into CR LF.
    void LoadFromFile(const QString& fileName, const QString& section) override;
    /// The trimmed statements are equal.
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TSourceQueryOptions"); }

private:
    QString m_sql;
};

/// The names of the chosen tables of a many-item source.
class TSourceItemsOptions : public TDataConvertModel {
public:
    const QStringList& Items() const { return m_items; }
    void SetItems(const QStringList& items) { m_items = items; }

    /// "SelectedItems" in the comma-delimited form.
    void SaveToFile(const QString& fileName, const QString& section) override;
    /// The first non-empty of "SelectedItems", "Tables", "Collections" (all
    /// comma-delimited) and the older "TableMaps".
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString ClassName() const override { return QStringLiteral("TSourceItemsOptions"); }

    /// The names of the selected entries of an older "TableMaps" value:
    /// entries "flag;name" separated by "|" ("#" for ";" when the value holds
    /// no ";").
    static QStringList SelectedNamesOfTableMaps(const QString& value);

private:
    QStringList m_items;
};

} // namespace tarnwick
