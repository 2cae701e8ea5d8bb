#pragma once

#include "ui/wizards/UDataConvertView.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace tarnwick {

class TDestSchemaUIPackage;
class TDestTableUIPackage;

/// The destination schema list and, on the pages of a set of tables, the
/// grid of the schema's tables. A catalog without schemas hides the list.
/// Choosing a schema shows the hourglass until everything that follows it
/// has been brought up to date.
class TDestSchemaView : public TDataConvertView {
public:
    explicit TDestSchemaView(TDestSchemaUIPackage& package);

    void FillSchemas(const QStringList& schemas);
    bool HasSchemas() const;
    QString Schema() const;
    /// Selects the schema, or the first one when the list lacks it.
    void SelectSchema(const QString& schema);
    /// One row per table in the grid's first column, when the page has the grid.
    void FillTableGrid(const QStringList& tables);

private:
    void SchemaChosen();

    TDestSchemaUIPackage& m_package;
    QObject m_connections;
};

/// The destination table, the load type with its update key, and the
/// optional SQL file with its encoding.
class TDestTableView : public TDataConvertView {
public:
    explicit TDestTableView(TDestTableUIPackage& package);

    /// Lists the tables and selects the one selected before when it is still there.
    void FillTables(const QStringList& tables);
    QString Table() const;
    /// Selects the table (compared without regard to case); false, with
    /// nothing selected, when the list lacks it.
    bool SelectTable(const QString& table);
    /// The update key choices; the key text is cleared.
    void FillUpdateKeys(const QStringList& columns);
    QString LoadType() const;
    /// Selects the load type; "Update" and "Upsert" show the update key.
    void SetLoadType(const QString& loadType);
    QString UpdateKey() const;
    void SetUpdateKey(const QString& key);
    bool SaveToSql() const;
    /// Also enables or disables the file edit and the encoding list.
    void SetSaveToSql(bool value);
    QString SqlFile() const;
    void SetSqlFile(const QString& fileName);
    QString Encoding() const;
    /// Selects the encoding; an empty text keeps the one selected.
    void SetEncoding(const QString& encoding);
    QWidget& TableBox() const;

    /// Table, load type, update key where one is needed, SQL file where asked for.
    bool Validate() override;

    /// The user chose a table (before the change is raised).
    std::function<void()> OnTableChosen;
    std::function<void()> OnNewTable;
    std::function<void()> OnRefreshTables;

private:
    void ShowUpdateKey();

    TDestTableUIPackage& m_package;
    QObject m_connections;
};

} // namespace tarnwick
