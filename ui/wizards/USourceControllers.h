#pragma once

#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/USourceViews.h"

#include <memory>

namespace tarnwick {

struct TWizardClassArgs;
class TQuerySourceOptions;
class TSourceOptions;
class TSourceQueryOptions;
class TSourceSchemaOptions;
class TSourceTableOptions;
class TTableSourceOptions;

/// The source schema and "Show Views" (TSourceSchemaOptions). A change
/// reads the schema's tables (and views) into the options again.
class TSourceSchemaController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceSchemaController"); }
    /// Lists the source catalog's schemas and selects the options' schema.
    void InitUI() override;
    /// "Source DB Schema: \"<name>\" not exists." for a schema the list lacks.
    void LoadOptions() override;
    void SaveOptions() override;

    TSourceSchemaOptions& SchemaOptions() const;
    TSourceSchemaView& SchemaView() const;
};

/// The source table (TSourceTableOptions), chosen from the tables of the schema.
class TSourceTableController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceTableController"); }
    void InitUI() override;
    /// "Source DB Table: \"<name>\" not exists." for a table the list lacks,
    /// which leaves no table selected.
    void LoadOptions() override;
    void SaveOptions() override;

    /// Lists the names, keeping the selected table when it is still there;
    /// true when the selection changed.
    bool FillTables(const QStringList& names);
    TSourceTableOptions& TableOptions() const;
    TSourceTableView& TableView() const;
};

/// A source table (TTableSourceOptions): its schema and table controllers.
/// A new schema lists its tables; a chosen table becomes the options' table
/// and item, and its sample is read.
class TTableSourceController : public TDataConvertController {
public:
    TTableSourceController();
    ~TTableSourceController() override;

    QString ClassName() const override { return QStringLiteral("TTableSourceController"); }
    void InitUIForSubControllers() override;
    /// Lists the tables of the loaded schema before the children load.
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    TTableSourceOptions& TableSource() const;
    void SchemaChanged();
    void TableChanged();

    std::unique_ptr<TSourceSchemaController> m_schema;
    std::unique_ptr<TSourceTableController> m_table;
};

/// The statement of a query source (TSourceQueryOptions).
class TSourceQueryController : public TDataConvertController {
public:
    QString ClassName() const override { return QStringLiteral("TSourceQueryController"); }
    void InitUI() override;
    void LoadOptions() override;
    void SaveOptions() override;

    TSourceQueryOptions& QueryOptions() const;
};

/// A source query (TQuerySourceOptions): "Show Data" runs the statement
/// for its sample.
class TQuerySourceController : public TDataConvertController {
public:
    TQuerySourceController();
    ~TQuerySourceController() override;

    QString ClassName() const override { return QStringLiteral("TQuerySourceController"); }
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    TQuerySourceOptions& QuerySource() const;
    void QueryChanged();

    std::unique_ptr<TSourceQueryController> m_query;
};

/// The source of a single-table wizard with its sample grid: the origin
/// controller of the type (a table or a query) does the work; after each
/// change of it the grid shows the options' sample, then the change goes on.
class TShowDataSourceController : public TDataConvertController {
public:
    explicit TShowDataSourceController(const TWizardClassArgs& args);
    ~TShowDataSourceController() override;

    QString ClassName() const override { return QStringLiteral("TShowDataSourceController"); }
    void InitUI() override;
    void InitUIForSubControllers() override;
    /// Shows the loaded sample.
    void LoadOptions() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    void ShowSample();

    std::unique_ptr<TDataConvertController> m_origin;
    std::unique_ptr<TSourceDataGridMapper> m_gridMapper;
};

/// The source set of a single-table wizard (T1ItemSourceSetOptions): its
/// one source's controller gets the whole source area.
class T1ItemSourceSetController : public TSourceSetController {
public:
    explicit T1ItemSourceSetController(const TWizardClassArgs& args);
    ~T1ItemSourceSetController() override;

    QString ClassName() const override { return QStringLiteral("T1ItemSourceSetController"); }
    void InitUIForSubControllers() override;
    void SetOptions(TDataConvertModel* options) override;

private:
    std::unique_ptr<TDataConvertController> m_source;
};

} // namespace tarnwick
