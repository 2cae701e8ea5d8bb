/*
 * Implements the controllers that connect the source side of the conversion wizards' options to
 * their page views. Each leaf controller (schema, table, query) builds its view in InitUI, copies
 * the options into the view in LoadOptions with view events turned off, and writes the view back
 * in SaveOptions. Composite controllers own their children and register them with
 * AddSubController. They give each child its part of the options in SetOptions and its part of the
 * UI package in InitUIForSubControllers. They react to a child's OnChange by updating the shared
 * options, reading a sample, and passing the change on with DoChange.
 */
#include "ui/wizards/USourceControllers.h"

#include "app/factory/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "options/UQuerySourceOptions.h"
#include "options/USourceSchemaOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableSourceOptions.h"
#include "ui/wizards/UPageMessages.h"
#include "ui/wizards/USourcePagePackages.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QComboBox>
#include <QTableWidget>

namespace tarnwick {

namespace {
/// The source catalog's schemas; none for a database without them (Access).
QStringList SourceSchemas() {
    // With no source database ready there is nothing to ask, so the view gets an empty schema
    // list.
    if (!SourceDBReady()) {
        return {};
    }
    TDBDictionary& catalog = SourceDBFactory().GetDictionary();
    // Only a server database is asked for its schemas; every other kind yields the empty list.
    return catalog.IsServerDatabase() ? catalog.GetSchemas() : QStringList();
}
} // namespace

// ---- TSourceSchemaController

TSourceSchemaOptions& TSourceSchemaController::SchemaOptions() const {
    return OptionsAs<TSourceSchemaOptions>(QStringLiteral("TSourceSchemaOptions"));
}

TSourceSchemaView& TSourceSchemaController::SchemaView() const {
    // The downcast holds only once InitUI has set a TSourceSchemaView as the view.
    return static_cast<TSourceSchemaView&>(*View());
}

void TSourceSchemaController::InitUI() {
    auto& package =
        PackageAs<TSourceSchemaUIPackage>(UIPackage(), QStringLiteral("TSourceSchemaUIPackage"));
    SetView(std::make_unique<TSourceSchemaView>(package));
    TSourceSchemaView& view = SchemaView();
    // The list is filled first because SelectSchema looks the name up among the listed schemas.
    view.FillSchemas(SourceSchemas());
    // A saved schema that the list lacks falls back to the catalog's default schema, and no
    // message is shown here, unlike LoadOptions; with no schemas listed, selection is skipped
    // entirely.
    if (view.HasSchemas() && !view.SelectSchema(SchemaOptions().Schema())) {
        view.SelectSchema(SourceDBFactory().GetDictionary().GetDefaultSchema());
    }
    view.SetShowViews(SchemaOptions().ShowViews());
}

void TSourceSchemaController::LoadOptions() {
    TSourceSchemaView& view = SchemaView();
    const TSourceSchemaOptions& options = SchemaOptions();
    // Events stay off while the options are copied in, so these programmatic changes are not
    // reported back as edits of the page.
    view.DisableEvents();
    view.SetShowViews(options.ShowViews());
    const bool missing = view.HasSchemas() && !view.SelectSchema(options.Schema());
    view.EnableEvents();
    // The message is raised only after events are turned back on, and only when schemas exist but
    // the saved one is not among them.
    if (missing) {
        ShowPageMessage(view.SchemaBox(), QStringLiteral("Source DB Schema: \"") +
                                              options.Schema() + QStringLiteral("\" not exists."));
    }
}

void TSourceSchemaController::SaveOptions() {
    TSourceSchemaView& view = SchemaView();
    TSourceSchemaOptions& options = SchemaOptions();
    // Without a schema list the options keep their schema (the catalog's default).
    const QString schema = view.HasSchemas() ? view.Schema() : options.Schema();
    // RefreshItems reads the schema's items again, so it runs only when the schema or the Show
    // Views flag actually differs from the options.
    if (schema == options.Schema() && view.ShowViews() == options.ShowViews()) {
        return;
    }
    options.SetSchema(schema);
    options.SetShowViews(view.ShowViews());
    options.RefreshItems();
}

// ---- TSourceTableController

TSourceTableOptions& TSourceTableController::TableOptions() const {
    return OptionsAs<TSourceTableOptions>(QStringLiteral("TSourceTableOptions"));
}

TSourceTableView& TSourceTableController::TableView() const {
    return static_cast<TSourceTableView&>(*View());
}

void TSourceTableController::InitUI() {
    auto& package =
        PackageAs<TSourceTableUIPackage>(UIPackage(), QStringLiteral("TSourceTableUIPackage"));
    SetView(std::make_unique<TSourceTableView>(package));
}

bool TSourceTableController::FillTables(const QStringList& names) {
    TSourceTableView& view = TableView();
    // The selection is compared across the refill: with "A" selected and a new list lacking "A",
    // Table() changes and true is returned.
    const QString before = view.Table();
    view.FillTables(names);
    return view.Table() != before;
}

void TSourceTableController::LoadOptions() {
    TSourceTableView& view = TableView();
    const QString table = TableOptions().Table();
    view.DisableEvents();
    const bool found = view.SelectTable(table);
    view.EnableEvents();
    // An empty saved table is not reported; only a named table missing from the list gets the
    // message.
    if (!found && !table.isEmpty()) {
        ShowPageMessage(view.TableBox(), QStringLiteral("Source DB Table: \"") + table +
                                             QStringLiteral("\" not exists."));
    }
}

void TSourceTableController::SaveOptions() {
    TableOptions().SetTable(TableView().Table());
}

// ---- TTableSourceController

TTableSourceController::TTableSourceController()
    : m_schema(std::make_unique<TSourceSchemaController>()),
      m_table(std::make_unique<TSourceTableController>()) {
    // The OnChange lambdas capture this; the children are owned through the unique_ptr members, so
    // they are destroyed with this controller.
    AddSubController(*m_schema);
    AddSubController(*m_table);
    m_schema->OnChange = [this] { SchemaChanged(); };
    m_table->OnChange = [this] { TableChanged(); };
}

TTableSourceController::~TTableSourceController() = default;

TTableSourceOptions& TTableSourceController::TableSource() const {
    return OptionsAs<TTableSourceOptions>(QStringLiteral("TTableSourceOptions"));
}

void TTableSourceController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // The children get sub-objects of TTableSourceOptions, so the base SetOptions must run first
    // for TableSource() to resolve.
    m_schema->SetOptions(&TableSource().SchemaOptions());
    m_table->SetOptions(&TableSource().TableOptions());
}

void TTableSourceController::InitUIForSubControllers() {
    auto& package =
        PackageAs<TTableSourceUIPackage>(UIPackage(), QStringLiteral("TTableSourceUIPackage"));
    m_schema->SetUIPackage(&package.Schema());
    m_table->SetUIPackage(&package.Table());
    // The table list is seeded from the items of the current schema options.
    m_table->FillTables(TableSource().SchemaOptions().Items());
}

void TTableSourceController::LoadOptions() {
    // The list is refilled on each load, since the schema options' items can be refreshed by the
    // schema child's SaveOptions.
    m_table->FillTables(TableSource().SchemaOptions().Items());
}

void TTableSourceController::SchemaChanged() {
    TTableSourceOptions& options = TableSource();
    // The schema and the Show Views flag are copied from the schema child's options into the
    // composite options and the table options, which are separate objects.
    options.SetSchema(options.SchemaOptions().Schema());
    options.TableOptions().SetShowViews(options.SchemaOptions().ShowViews());
    // ViewChanged is raised for the table child only when the refill moved the selection, e.g.
    // when the new schema lacks the old table.
    if (m_table->FillTables(options.SchemaOptions().Items())) {
        m_table->ViewChanged();
    }
}

void TTableSourceController::TableChanged() {
    TTableSourceOptions& options = TableSource();
    const QString table = options.TableOptions().Table();
    // The table always becomes the options' table name; a sample is read only for a non-empty
    // name, but DoChange fires either way, so listeners also see a cleared table.
    options.SetTableName(table);
    if (!table.isEmpty()) {
        options.ReadSample();
    }
    DoChange();
}

// ---- TSourceQueryController

TSourceQueryOptions& TSourceQueryController::QueryOptions() const {
    return OptionsAs<TSourceQueryOptions>(QStringLiteral("TSourceQueryOptions"));
}

void TSourceQueryController::InitUI() {
    auto& package =
        PackageAs<TSourceQueryUIPackage>(UIPackage(), QStringLiteral("TSourceQueryUIPackage"));
    SetView(std::make_unique<TSourceQueryView>(package));
}

void TSourceQueryController::LoadOptions() {
    auto& view = static_cast<TSourceQueryView&>(*View());
    // Events are off so that setting the SQL text is not reported as an edit.
    view.DisableEvents();
    view.SetSql(QueryOptions().Sql());
    view.EnableEvents();
}

void TSourceQueryController::SaveOptions() {
    QueryOptions().SetSql(static_cast<TSourceQueryView&>(*View()).Sql());
}

// ---- TQuerySourceController

TQuerySourceController::TQuerySourceController()
    : m_query(std::make_unique<TSourceQueryController>()) {
    AddSubController(*m_query);
    m_query->OnChange = [this] { QueryChanged(); };
}

TQuerySourceController::~TQuerySourceController() = default;

TQuerySourceOptions& TQuerySourceController::QuerySource() const {
    return OptionsAs<TQuerySourceOptions>(QStringLiteral("TQuerySourceOptions"));
}

void TQuerySourceController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    m_query->SetOptions(&QuerySource().QueryOptions());
}

void TQuerySourceController::InitUIForSubControllers() {
    auto& package =
        PackageAs<TQuerySourceUIPackage>(UIPackage(), QStringLiteral("TQuerySourceUIPackage"));
    m_query->SetUIPackage(&package.Query());
}

void TQuerySourceController::QueryChanged() {
    TQuerySourceOptions& options = QuerySource();
    // SQL made only of whitespace counts as empty and reads no sample; the change is still passed
    // on.
    if (!options.QueryOptions().Sql().trimmed().isEmpty()) {
        options.ReadSample();
    }
    DoChange();
}

// ---- TShowDataSourceController

TShowDataSourceController::TShowDataSourceController(const TWizardClassArgs& args)
    : m_origin(args.factory.NewSourceTypeController(args.type + QStringLiteral("_Origin"),
                                                    QStringLiteral("SourceController"))) {
    // The origin is built by the factory from the wizard type plus "_Origin" (type "X" gives
    // "X_Origin"), the same name scheme TShowDataSourceUIPackage uses for its origin package.
    AddSubController(*m_origin);
    // The grid shows the new sample before DoChange passes the change upward.
    m_origin->OnChange = [this] {
        ShowSample();
        DoChange();
    };
}

TShowDataSourceController::~TShowDataSourceController() = default;

void TShowDataSourceController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // The origin gets the same options object, not a part of it, since it handles the whole
    // source.
    m_origin->SetOptions(options);
}

void TShowDataSourceController::InitUI() {
    auto& package = PackageAs<TShowDataSourceUIPackage>(UIPackage(),
                                                        QStringLiteral("TShowDataSourceUIPackage"));
    m_gridMapper = std::make_unique<TSourceDataGridMapper>(package.DataGrid());
}

void TShowDataSourceController::InitUIForSubControllers() {
    auto& package = PackageAs<TShowDataSourceUIPackage>(UIPackage(),
                                                        QStringLiteral("TShowDataSourceUIPackage"));
    m_origin->SetUIPackage(&package.Origin());
}

void TShowDataSourceController::LoadOptions() {
    ShowSample();
}

void TShowDataSourceController::ShowSample() {
    // Until InitUI has built the mapper, samples are not shown at all.
    if (m_gridMapper == nullptr) {
        return;
    }
    const auto& source = OptionsAs<TSourceOptions>(QStringLiteral("TSourceOptions"));
    // A source without an item (no table chosen) has no sample to show.
    if (source.GetItemName().trimmed().isEmpty()) {
        m_gridMapper->Clear();
    } else {
        // Both the columns and the rows come from the options, so the grid shows whatever sample
        // was last read into them.
        m_gridMapper->Show(source.OriginColumns(), source.SampleRows());
    }
}

// ---- T1ItemSourceSetController

T1ItemSourceSetController::T1ItemSourceSetController(const TWizardClassArgs& args)
    : m_source(
          args.factory.NewSourceTypeController(args.type, QStringLiteral("SourceController"))) {
    // This child is built from the type itself, not from type plus "_Origin".
    AddSubController(*m_source);
    m_source->OnChange = [this] { DoChange(); };
}

T1ItemSourceSetController::~T1ItemSourceSetController() = default;

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TSourceSetController::SetOptions(options);
    // The child gets the one source options held by the source set, not the set itself.
    m_source->SetOptions(
        &OptionsAs<TSourceSetOptions>(QStringLiteral("TSourceSetOptions")).SourceOptions());
}

void T1ItemSourceSetController::InitUIForSubControllers() {
    // The child receives this controller's own package unchanged, since its single source fills
    // the whole source area.
    m_source->SetUIPackage(UIPackage());
}

} // namespace tarnwick
