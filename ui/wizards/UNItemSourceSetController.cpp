/*
 * Builds the source side of the multi-table wizards as nested parts. A set package and controller
 * wrap a choice part chosen by source type. For a table set, that choice part pairs the
 * single-table source schema part with a grid of item names, each with an include box. A schema
 * change refills the grid with the schema's items, all ticked. The items controller applies the
 * stored ticks on LoadOptions and writes the ticked names back on SaveOptions. CommitChoice
 * commits the choice part, which saves the schema and the ticked items.
 */
#include "ui/wizards/UNItemSourceSetController.h"

#include "options/USourceSchemaOptions.h"
#include "options/USourceSetOptions.h"
#include "ui/wizards/UWizardDlg.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace tarnwick {

namespace {
// Fill, TickNames, TickedNames, Names and SetAllTicked all assume the box in column 0 and the name
// in column 1.
constexpr int kIncludeColumn = 0;
constexpr int kNameColumn = 1;

bool IsTicked(const QTableWidget& grid, int row) {
    const QTableWidgetItem* include = grid.item(row, kIncludeColumn);
    // A row without a box item counts as not ticked.
    return include != nullptr && include->checkState() == Qt::Checked;
}
} // namespace

void TSourceItemsUIPackage::Bind(TWizardDlg& page) {
    // A page has either a table list or a collection list, so the table grid is tried first and
    // the collection grid is required only when it is missing.
    m_grid = Optional<QTableWidget>(page, "grdTableList");
    if (m_grid == nullptr) {
        m_grid = Required<QTableWidget>(page, "grdCollectionList");
    }
    m_selectAll = Required<QPushButton>(page, "btnSelectAll");
    m_selectNone = Required<QPushButton>(page, "btnSelectNone");
}

TSchemaChoiceUIPackage::TSchemaChoiceUIPackage(const TWizardClassArgs& args)
    : m_schema(TWizardClassRegistry::CreatePackage(QStringLiteral("TSourceSchemaUIPackage"), args)),
      m_items(std::make_unique<TSourceItemsUIPackage>()) {}

TSchemaChoiceUIPackage::~TSchemaChoiceUIPackage() = default;

void TSchemaChoiceUIPackage::Bind(TWizardDlg& page) {
    m_schema->Bind(page);
    m_items->Bind(page);
}

TNItemSourceSetUIPackage::TNItemSourceSetUIPackage(const TWizardClassArgs& args)
    : m_choice(args.factory.NewSourceTypePackage(args.type,
                                                 QStringLiteral("SourceSetChoiceUIPackage"))) {}

TNItemSourceSetUIPackage::~TNItemSourceSetUIPackage() = default;

void TNItemSourceSetUIPackage::Bind(TWizardDlg& page) {
    m_choice->Bind(page);
}

TSourceItemsView::TSourceItemsView(TSourceItemsUIPackage& package) : m_package(package) {
    // Ticks reach the options on Next: neither the boxes nor the buttons fire a change.
    QObject::connect(package.SelectAllButton(), &QPushButton::clicked, package.Grid(),
                     [this] { SetAllTicked(true); });
    // The grid is the context object, so both connections end when the grid is destroyed.
    QObject::connect(package.SelectNoneButton(), &QPushButton::clicked, package.Grid(),
                     [this] { SetAllTicked(false); });
}

void TSourceItemsView::Fill(const QStringList& names) {
    QTableWidget& grid = *m_package.Grid();
    // Dropping to zero rows first removes every item and cell widget of the old list, in all
    // columns, before the new rows are made.
    grid.setRowCount(0);
    grid.setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        auto* include = new QTableWidgetItem;
        // The box can be ticked by the user, but the name below is not editable.
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        include->setCheckState(Qt::Checked);
        grid.setItem(row, kIncludeColumn, include);
        auto* name = new QTableWidgetItem(names.at(row));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row, kNameColumn, name);
    }
}

void TSourceItemsView::TickNames(const QStringList& names) {
    QTableWidget& grid = *m_package.Grid();
    for (int row = 0; row < grid.rowCount(); ++row) {
        // The match is case-sensitive: with names ["Orders"], a row "orders" is cleared.
        const bool ticked = names.contains(grid.item(row, kNameColumn)->text(), Qt::CaseSensitive);
        grid.item(row, kIncludeColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TSourceItemsView::TickedNames() const {
    const QTableWidget& grid = *m_package.Grid();
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // IsTicked tolerates a missing box item, unlike the other loops here.
        if (IsTicked(grid, row)) {
            names << grid.item(row, kNameColumn)->text();
        }
    }
    return names;
}

QStringList TSourceItemsView::Names() const {
    const QTableWidget& grid = *m_package.Grid();
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row) {
        names << grid.item(row, kNameColumn)->text();
    }
    return names;
}

void TSourceItemsView::SetAllTicked(bool ticked) {
    QTableWidget& grid = *m_package.Grid();
    for (int row = 0; row < grid.rowCount(); ++row) {
        grid.item(row, kIncludeColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Passes when at least one row is ticked; otherwise it tells the user and puts the focus on the
// grid.
bool TSourceItemsView::Validate() {
    if (!TickedNames().isEmpty()) {
        return true;
    }
    QTableWidget* grid = m_package.Grid();
    // The message box uses the page window's own title.
    QMessageBox::information(grid->window(), grid->window()->windowTitle(),
                             QStringLiteral("Please select items."));
    grid->setFocus();
    return false;
}

void TSourceItemsController::InitUI() {
    SetView(std::make_unique<TSourceItemsView>(
        PackageAs<TSourceItemsUIPackage>(UIPackage(), QStringLiteral("TSourceItemsUIPackage"))));
}

TSourceItemsView& TSourceItemsController::ItemsView() const {
    return static_cast<TSourceItemsView&>(*View());
}

TSourceItemsOptions& TSourceItemsController::ItemsOptions() const {
    return OptionsAs<TSourceItemsOptions>(QStringLiteral("TSourceItemsOptions"));
}

void TSourceItemsController::LoadOptions() {
    ItemsView().DisableEvents();
    // Stored names that have no row in the grid tick nothing and are dropped at the next save.
    ItemsView().TickNames(ItemsOptions().Items());
    ItemsView().EnableEvents();
}

void TSourceItemsController::SaveOptions() {
    // Only ticked rows are saved, in grid order; unticked names are not recorded.
    ItemsOptions().SetItems(ItemsView().TickedNames());
}

TSchemaChoiceController::TSchemaChoiceController(const TWizardClassArgs& args)
    : m_schema(
          TWizardClassRegistry::CreateController(QStringLiteral("TSourceSchemaController"), args)),
      m_items(std::make_unique<TSourceItemsController>()) {
    AddSubController(*m_schema);
    AddSubController(*m_items);
    // A schema change refills the grid, so the user's ticks are replaced by all-ticked rows.
    m_schema->OnChange = [this] { RefillItems(); };
}

TSchemaChoiceController::~TSchemaChoiceController() = default;

TSchemaChoiceOptions& TSchemaChoiceController::ChoiceOptions() const {
    return OptionsAs<TSchemaChoiceOptions>(QStringLiteral("TSchemaChoiceOptions"));
}

void TSchemaChoiceController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    m_schema->SetOptions(&ChoiceOptions().SchemaOptions());
    m_items->SetOptions(&ChoiceOptions().ItemsOptions());
}

void TSchemaChoiceController::InitUI() {
    PackageAs<TSchemaChoiceUIPackage>(UIPackage(), QStringLiteral("TSchemaChoiceUIPackage"));
}

void TSchemaChoiceController::InitUIForSubControllers() {
    auto& package =
        PackageAs<TSchemaChoiceUIPackage>(UIPackage(), QStringLiteral("TSchemaChoiceUIPackage"));
    m_schema->SetUIPackage(&package.Schema());
    m_items->SetUIPackage(&package.Items());
    // Fills the grid once the packages are in place, so the page opens with the current schema's
    // items.
    RefillItems();
}

void TSchemaChoiceController::RefillItems() {
    TSourceSchemaOptions& schema = ChoiceOptions().SchemaOptions();
    // The item list is read again only when the source database is ready; otherwise the grid is
    // filled from the list already held in the options.
    if (SourceDBReady()) {
        schema.RefreshItems();
    }
    m_items->ItemsView().Fill(schema.Items());
}

void TSchemaChoiceController::LoadOptions() {
    // Unlike RefillItems, this never queries the source database; it uses the stored item list.
    m_items->ItemsView().Fill(ChoiceOptions().SchemaOptions().Items());
}

TNItemSourceSetController::TNItemSourceSetController(const TWizardClassArgs& args)
    : m_choice(args.factory.NewSourceTypeController(args.type,
                                                    QStringLiteral("SourceSetChoiceController"))) {
    AddSubController(*m_choice);
}

TNItemSourceSetController::~TNItemSourceSetController() = default;

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // The choice part gets only the choice slice of the source-set options.
    m_choice->SetOptions(
        &OptionsAs<TNItemSourceSetOptions>(QStringLiteral("TNItemSourceSetOptions")).Choice());
}

void TNItemSourceSetController::InitUI() {
    PackageAs<TNItemSourceSetUIPackage>(UIPackage(), QStringLiteral("TNItemSourceSetUIPackage"));
}

void TNItemSourceSetController::InitUIForSubControllers() {
    m_choice->SetUIPackage(&PackageAs<TNItemSourceSetUIPackage>(
                                UIPackage(), QStringLiteral("TNItemSourceSetUIPackage"))
                                .Choice());
}

void TNItemSourceSetController::CommitChoice() {
    // The choice saves the schema and the ticked items; the source set's own
    // Commit, which follows on Next, tells the pages after this one once.
    m_choice->Commit();
}

} // namespace tarnwick
