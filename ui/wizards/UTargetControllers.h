#pragma once

#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UTargetViews.h"

#include <functional>
#include <memory>

namespace tarnwick {

struct TWizardClassArgs;
class TDestSchemaOptions;
class TDestTableOptions;
class TSourceOptions;
class TTableDestOptions;

/// The destination schema (TDestSchemaOptions); on the pages of a set of
/// tables also the grid of the schema's tables.
class TDestSchemaController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TDestSchemaController"); }
    /// Lists the target catalog's schemas and selects the options' schema.
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;

    TDestSchemaOptions& SchemaOptions() const;
    TDestSchemaView& SchemaView() const;

private:
    void FillTableGrid();
};

/// The destination table and how rows are written to it (TDestTableOptions).
class TDestTableController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TDestTableController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;

    /// Lists the tables of the options' schema, keeping the selected one.
    void ReloadTables();
    /// Selects the table of that name and raises the change; without such a
    /// table the selection is cleared and no change is raised.
    void SelectSuggestedTable(const QString& name);
    /// The current source, which "Create New Table" proposes a design from.
    std::function<TSourceOptions*()> CurrentSource;

    TDestTableOptions& TableOptions() const;
    TDestTableView& TableView() const;

private:
    /// The key columns of the chosen table, then its other columns.
    void FillUpdateKeys();
    void CreateNewTable();
    void RefreshTables();
};

/// A destination table (TTableDestOptions): its schema and table
/// controllers. A new schema lists its tables; a new schema or table
/// prepares the options' structure anew and raises the change, which makes
/// the column map start again. Other settings (load type, SQL file) only
/// reach the options, so a column map made by hand stays.
class TTableDestController : public TDataConvertController {
public:
    TTableDestController();
    ~TTableDestController() override;

    QString ClassName() const override { return QStringLiteral("TTableDestController"); }
    void InitUIForSubControllers() override;
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;

    /// See TDestTableController::SelectSuggestedTable.
    void SelectSuggestedTable(const QString& name);
    void SetCurrentSource(std::function<TSourceOptions*()> source);
    /// Shows the destination: the SQL file in the text viewer when the rows
    /// go to one, else a modal SQL window on the target running
    /// "select * from " + the table.
    void View();

private:
    TTableDestOptions& TableDest() const;
    void SchemaChanged();
    void DestinationChanged();

    std::unique_ptr<TDestSchemaController> m_schema;
    std::unique_ptr<TDestTableController> m_table;
    /// The schema and table the options' structure was last prepared for.
    QString m_preparedSchema;
    QString m_preparedTable;
};

/// The destination set of a wizard with one destination table
/// (T1ItemDestSetOptions): its table controller gets the whole area.
class T1ItemDestSetController : public TDestSetController {
public:
    explicit T1ItemDestSetController(const TWizardClassArgs& args);
    ~T1ItemDestSetController() override;

    QString ClassName() const override { return QStringLiteral("T1ItemDestSetController"); }
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;
    /// Selects the table named after the source's item, when there is one.
    void SourceChanged() override;
    void View() override;

private:
    std::unique_ptr<TTableDestController> m_dest;
};

} // namespace tarnwick
