#pragma once

#include "ui/wizards/UDataConvertView.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace tarnwick {

class TSourceQueryUIPackage;
class TSourceSchemaUIPackage;
class TSourceTableUIPackage;

/// The schema list and "Show Views". A catalog without schemas hides the
/// list and its label, so "Show Views" stands at the left edge.
class TSourceSchemaView : public TDataConvertView {
public:
    explicit TSourceSchemaView(TSourceSchemaUIPackage& package);

    /// The schemas to choose from; none hides the list.
    void FillSchemas(const QStringList& schemas);
    bool HasSchemas() const;
    QString Schema() const;
    /// Selects the schema; false (nothing selected) when the list lacks it.
    bool SelectSchema(const QString& schema);
    bool ShowViews() const;
    void SetShowViews(bool value);
    QWidget& SchemaBox() const;

    /// A listed schema must be chosen.
    bool Validate() override;

private:
    TSourceSchemaUIPackage& m_package;
    QObject m_connections;
};

/// The table list of the source page.
class TSourceTableView : public TDataConvertView {
public:
    explicit TSourceTableView(TSourceTableUIPackage& package);

    /// Lists the names and selects the table that was selected before, when
    /// it is still there.
    void FillTables(const QStringList& names);
    QString Table() const;
    /// Selects the table; false (nothing selected) when the list lacks it.
    bool SelectTable(const QString& table);
    QWidget& TableBox() const;

    /// A table must be chosen.
    bool Validate() override;

private:
    TSourceTableUIPackage& m_package;
    QObject m_connections;
};

/// The statement editor of the query page. Typing changes nothing; "Show
/// Data" raises the change.
class TSourceQueryView : public TDataConvertView {
public:
    explicit TSourceQueryView(TSourceQueryUIPackage& package);

    QString Sql() const;
    void SetSql(const QString& sql);

    /// The statement must not be empty.
    bool Validate() override;

private:
    TSourceQueryUIPackage& m_package;
    QObject m_connections;
};

/// Shows a source's sample in the grid "grdData": row 0 holds the column
/// names from column 1 on, each later row its number and its values; the
/// columns widen to their texts up to 200 pixels.
class TSourceDataGridMapper {
public:
    static constexpr int kMaxColumnWidth = 200;

    /// The grid stays the page's; null when the page has none.
    explicit TSourceDataGridMapper(QTableWidget* grid);

    void Show(const QStringList& columns, const QList<QStringList>& rows);
    void Clear();

private:
    QTableWidget* m_grid; // not owned
};

} // namespace tarnwick
