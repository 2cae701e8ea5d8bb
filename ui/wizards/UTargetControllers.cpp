/*
 * Controllers for a table destination. TDestSchemaController and TDestTableController each pair
 * their options with a view built over their UI package. TTableDestController owns both, hooks
 * their OnChange, and re-prepares the destination options only when the schema or table really
 * changes. T1ItemDestSetController gets a table destination controller from the factory. It hands
 * that controller the current source, for creating new tables, and suggests a table name when the
 * source changes. Catalog lookups go through TargetDBFactory and give empty lists when the target
 * database is not ready.
 */
#include "ui/wizards/UTargetControllers.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UBoolText.h"
#include "core/UError.h"
#include "db/UDBDictionary.h"
#include "db/UTableInfo.h"
#include "engine/UFileWriter.h"
#include "options/UDestSchemaOptions.h"
#include "options/UDestSetOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "ui/sql/USqlForm.h"
#include "ui/sql/UTextViewerForm.h"
#include "ui/wizards/UDestTableCreator.h"
#include "ui/wizards/UTargetPagePackages.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTextStream>

namespace tarnwick {

namespace {
TDBDictionary& TargetCatalog() {
    return TargetDBFactory().GetDictionary();
}

/// The target catalog's schemas; none for a database without them (SQLite).
QStringList TargetSchemas() {
    if (!TargetDBReady()) {
        return {};
    }
    TDBDictionary& catalog = TargetCatalog();
    // A connected catalog that is not a server database still gives an empty schema list.
    return catalog.IsServerDatabase() ? catalog.GetSchemas() : QStringList();
}

QStringList TargetTables(const QString& schema) {
    return TargetDBReady() ? TargetCatalog().GetTables(schema) : QStringList();
}
} // namespace

// ---- TDestSchemaController

TDestSchemaOptions& TDestSchemaController::SchemaOptions() const {
    return OptionsAs<TDestSchemaOptions>(QStringLiteral("TDestSchemaOptions"));
}

TDestSchemaView& TDestSchemaController::SchemaView() const {
    // The cast is valid only after InitUI has set a TDestSchemaView.
    return static_cast<TDestSchemaView&>(*View());
}

void TDestSchemaController::InitUI() {
    auto& package =
        PackageAs<TDestSchemaUIPackage>(UIPackage(), QStringLiteral("TDestSchemaUIPackage"));
    SetView(std::make_unique<TDestSchemaView>(package));
    TDestSchemaView& view = SchemaView();
    // The list is filled first, then the saved schema is selected, then the table grid for that
    // schema is filled.
    view.FillSchemas(TargetSchemas());
    view.SelectSchema(SchemaOptions().Schema());
    FillTableGrid();
}

void TDestSchemaController::LoadOptions() {
    TDestSchemaView& view = SchemaView();
    // Events are off while the saved schema is pushed into the view, and back on afterwards.
    view.DisableEvents();
    view.SelectSchema(SchemaOptions().Schema());
    FillTableGrid();
    view.EnableEvents();
}

void TDestSchemaController::SaveOptions() {
    TDestSchemaView& view = SchemaView();
    TDestSchemaOptions& options = SchemaOptions();
    // Without a schema list the options keep their schema (the catalog's default).
    const QString schema = view.HasSchemas() ? view.Schema() : options.Schema();
    // With no schema list, schema equals the saved one and this returns early. Only a real change
    // stores the schema and refetches the tables.
    if (schema == options.Schema()) {
        return;
    }
    options.SetSchema(schema);
    FillTableGrid();
}

void TDestSchemaController::FillTableGrid() {
    SchemaView().FillTableGrid(TargetTables(SchemaOptions().Schema()));
}

// ---- TDestTableController

TDestTableOptions& TDestTableController::TableOptions() const {
    return OptionsAs<TDestTableOptions>(QStringLiteral("TDestTableOptions"));
}

TDestTableView& TDestTableController::TableView() const {
    return static_cast<TDestTableView&>(*View());
}

void TDestTableController::InitUI() {
    auto& package =
        PackageAs<TDestTableUIPackage>(UIPackage(), QStringLiteral("TDestTableUIPackage"));
    SetView(std::make_unique<TDestTableView>(package));
    TDestTableView& view = TableView();
    // The view calls these callbacks on user actions.
    view.OnTableChosen = [this] { FillUpdateKeys(); };
    view.OnNewTable = [this] { CreateNewTable(); };
    view.OnRefreshTables = [this] { RefreshTables(); };
    ReloadTables();
}

void TDestTableController::ReloadTables() {
    TableView().FillTables(TargetTables(TableOptions().Schema()));
}

void TDestTableController::FillUpdateKeys() {
    TDestTableView& view = TableView();
    const QString table = view.Table();
    QStringList columns;
    // With no table chosen, the empty list clears the update keys.
    if (!table.isEmpty()) {
        const QString schema = TableOptions().Schema();
        TDBDictionary& catalog = TargetCatalog();
        TTableInfo keys;
        catalog.GetConstraints(schema, table, keys);
        // Primary key columns come first, but only those whose flag parses as true. Unparsable
        // flags count as false.
        for (const auto& [column, isKey] : keys.PrimaryKeys().Entries()) {
            if (StrToBoolDef(isKey, false)) {
                columns.append(column);
            }
        }
        // All other fields follow, skipping ones already listed, compared without case. For
        // example, keys {"ID"} and fields {"id","name"} give {"ID","name"}.
        for (const QString& column : catalog.GetFieldNames(schema, table)) {
            if (!columns.contains(column, Qt::CaseInsensitive)) {
                columns.append(column);
            }
        }
    }
    view.FillUpdateKeys(columns);
}

void TDestTableController::LoadOptions() {
    TDestTableView& view = TableView();
    const TDestTableOptions& options = TableOptions();
    view.DisableEvents();
    // The order matters. Tables are reloaded before the saved table is selected, and the update
    // keys are filled before SetUpdateKey, so the list holds that table's columns.
    ReloadTables();
    view.SelectTable(options.DestTable());
    FillUpdateKeys();
    view.SetLoadType(options.LoadType());
    view.SetUpdateKey(options.UpdateKey());
    view.SetSaveToSql(options.SaveToSql());
    view.SetSqlFile(options.SaveToSqlFile());
    view.SetEncoding(options.SqlToSqlEncoding());
    view.EnableEvents();
}

void TDestTableController::SaveOptions() {
    const TDestTableView& view = TableView();
    TDestTableOptions& options = TableOptions();
    options.SetDestTable(view.Table());
    options.SetLoadType(view.LoadType());
    options.SetUpdateKey(view.UpdateKey());
    options.SetSaveToSql(view.SaveToSql());
    options.SetSaveToSqlFile(view.SqlFile());
    options.SetSqlToSqlEncoding(view.Encoding());
}

void TDestTableController::SelectSuggestedTable(const QString& name) {
    TDestTableView& view = TableView();
    const bool found = view.SelectTable(name);
    FillUpdateKeys();
    // A match raises the change as a user choice would. Without one, the selection is cleared and
    // SaveOptions writes that state into the options directly, without ViewChanged.
    if (found) {
        ViewChanged();
    } else {
        SaveOptions();
    }
}

void TDestTableController::RefreshTables() {
    const QString before = TableView().Table();
    ReloadTables();
    // Only a changed selection refills the keys and raises a change, for example when the chosen
    // table vanished and the selection became empty.
    if (TableView().Table() != before) {
        FillUpdateKeys();
        ViewChanged();
    }
}

void TDestTableController::CreateNewTable() {
    TDestTableCreator creator(TableView().TableBox().window());
    // CurrentSource may be unset, in which case the creator gets nullptr.
    creator.SetSourceOptions(CurrentSource ? CurrentSource() : nullptr);
    creator.SetSchema(TableOptions().Schema());
    // If creation fails or is cancelled, the list stays as it was.
    if (!creator.CreateTable()) {
        return;
    }
    ReloadTables();
    TableView().SelectTable(creator.GetCreatedTableName());
    FillUpdateKeys();
    ViewChanged();
}

// ---- TTableDestController

TTableDestController::TTableDestController()
    : m_schema(std::make_unique<TDestSchemaController>()),
      m_table(std::make_unique<TDestTableController>()) {
    AddSubController(*m_schema);
    AddSubController(*m_table);
    // A schema change goes through SchemaChanged, which reloads the tables before checking the
    // destination.
    m_schema->OnChange = [this] { SchemaChanged(); };
    m_table->OnChange = [this] { DestinationChanged(); };
}

TTableDestController::~TTableDestController() = default;

TTableDestOptions& TTableDestController::TableDest() const {
    return OptionsAs<TTableDestOptions>(QStringLiteral("TTableDestOptions"));
}

void TTableDestController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    m_schema->SetOptions(&TableDest().SchemaOptions());
    m_table->SetOptions(&TableDest().TableOptions());
    // Recording the destination as prepared makes a later DestinationChanged for the same schema
    // and table do nothing.
    m_preparedSchema = TableDest().GetSchema();
    m_preparedTable = TableDest().GetTableName();
}

void TTableDestController::InitUIForSubControllers() {
    auto& package =
        PackageAs<TTableDestUIPackage>(UIPackage(), QStringLiteral("TTableDestUIPackage"));
    m_schema->SetUIPackage(&package.Schema());
    m_table->SetUIPackage(&package.Table());
}

void TTableDestController::LoadOptions() {
    // A loaded session has prepared its destination already.
    m_preparedSchema = TableDest().GetSchema();
    m_preparedTable = TableDest().GetTableName();
}

void TTableDestController::SetCurrentSource(std::function<TSourceOptions*()> source) {
    m_table->CurrentSource = std::move(source);
}

void TTableDestController::SelectSuggestedTable(const QString& name) {
    m_table->SelectSuggestedTable(name);
}

void TTableDestController::SchemaChanged() {
    TTableDestOptions& options = TableDest();
    // The schema is copied into the destination options. Tables are then reloaded for it, and the
    // table view's state is saved before the destination check.
    options.SetSchema(options.SchemaOptions().Schema());
    m_table->ReloadTables();
    m_table->SaveOptions();
    DestinationChanged();
}

void TTableDestController::DestinationChanged() {
    TTableDestOptions& options = TableDest();
    // An unchanged pair returns here, so reselecting the same table does not clear the column map.
    if (options.GetSchema() == m_preparedSchema && options.GetTableName() == m_preparedTable) {
        return;
    }
    // The columns belonged to the table before; the column map rebuilds them.
    options.ClearFields();
    options.Prepare();
    m_preparedSchema = options.GetSchema();
    m_preparedTable = options.GetTableName();
    DoChange();
}

void TTableDestController::View() {
    TTableDestOptions& options = TableDest();
    QWidget* owner = QApplication::activeWindow();
    // Output to a named SQL file is shown from that file. Otherwise a select-all query on the
    // target table opens.
    if (options.GetSaveToSql() && !options.GetSaveToSqlFile().trimmed().isEmpty()) {
        // The file a run wrote has its date place-holders resolved.
        QString fileName = options.GetSaveToSqlFile();
        // A TFileWriter's own file name replaces the option's name.
        if (const auto* file = dynamic_cast<const TFileWriter*>(&options.DataWriter())) {
            fileName = file->FileName();
        }
        QFile sqlFile(fileName);
        if (!sqlFile.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened throws TIoError instead of showing an empty viewer.
            throw TIoError(QStringLiteral("Can not open file: ") + fileName);
        }
        QTextStream text(&sqlFile);
        TTextViewerForm viewer(owner);
        viewer.setWindowTitle(fileName);
        viewer.ShowText(text.readAll());
        return;
    }
    TSqlForm form;
    form.BindDatabase(TargetDBFactory());
    form.setWindowTitle(QStringLiteral("Target"));
    form.SetSqlText(TargetCatalog().GetSelectAllSql(options.GetSchema(), options.GetTableName()));
    form.RunModal();
}

// ---- T1ItemDestSetController

T1ItemDestSetController::T1ItemDestSetController(const TWizardClassArgs& args) {
    std::unique_ptr<TDataConvertController> created =
        args.factory.NewDestTypeController(args.type, QStringLiteral("DestController"));
    // The class name is read before created is moved into CastCreated, which receives it.
    const QString actual = created->ClassName();
    m_dest = CastCreated<TTableDestController>(std::move(created),
                                               QStringLiteral("TDataConvertController"),
                                               QStringLiteral("TTableDestController"), actual);
    AddSubController(*m_dest);
    m_dest->OnChange = [this] { DoChange(); };
    // The lambda reads SourceSetOptions on each call, so a new table uses the source current at
    // that moment, or nullptr when there is none.
    m_dest->SetCurrentSource([this]() -> TSourceOptions* {
        return SourceSetOptions() != nullptr ? &SourceSetOptions()->SourceOptions() : nullptr;
    });
}

T1ItemDestSetController::~T1ItemDestSetController() = default;

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDestSetController::SetOptions(options);
    // The base SetOptions runs first; then the destination's part of the set options goes to the
    // sub-controller.
    m_dest->SetOptions(
        &OptionsAs<TDestSetOptions>(QStringLiteral("TDestSetOptions")).DestOptions());
}

void T1ItemDestSetController::InitUIForSubControllers() {
    // The whole UI package passes to the table destination controller unchanged.
    m_dest->SetUIPackage(UIPackage());
}

void T1ItemDestSetController::SourceChanged() {
    if (SourceSetOptions() == nullptr) {
        return;
    }
    const TSourceSetOptions& source = *SourceSetOptions();
    // The suggested name comes from the source item's name through DefaultDestName.
    m_dest->SelectSuggestedTable(source.DefaultDestName(source.SourceOptions().GetItemName()));
}

void T1ItemDestSetController::View() {
    m_dest->View();
}

} // namespace tarnwick
