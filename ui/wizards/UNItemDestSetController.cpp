/*
 * Builds the destination side of the multi-table pages as nested parts. A set package and
 * controller wrap a contain part chosen by destination type. For a table set, that contain part
 * pairs the single-table destination schema part with an import-type radio group. Packages bind
 * widgets from the wizard page. Controllers get their options through SetOptions, which passes
 * each child its own slice of the parent's options, and their packages through
 * InitUIForSubControllers. The contain controller also puts a "..." button in each row of the
 * schema part's table grid, and after a schema change it refreshes the existing tables before
 * passing the change on.
 */
#include "ui/wizards/UNItemDestSetController.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UDBDictionary.h"
#include "options/UDestSetOptions.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UViewDataForm.h"
#include "ui/wizards/UTargetControllers.h"
#include "ui/wizards/UTargetPagePackages.h"
#include "ui/wizards/UWizardDlg.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

namespace tarnwick {

void TDestBatchDBUIPackage::Bind(TWizardDlg& page) {
    // The view later collects the radio buttons as children of this group, so the buttons must sit
    // inside it on the page.
    m_convertType = Required<QGroupBox>(page, "rgConvertType");
}

// The schema part is built by class name through the registry and the batch part directly; Bind
// gives both the same page.
TSchemaContainUIPackage::TSchemaContainUIPackage(const TWizardClassArgs& args)
    : m_schema(TWizardClassRegistry::CreatePackage(QStringLiteral("TDestSchemaUIPackage"), args)),
      m_batch(std::make_unique<TDestBatchDBUIPackage>()) {}

TSchemaContainUIPackage::~TSchemaContainUIPackage() = default;

void TSchemaContainUIPackage::Bind(TWizardDlg& page) {
    m_schema->Bind(page);
    m_batch->Bind(page);
}

// The factory picks the contain package by destination type, so the nesting below it depends on
// that type.
TNItemDestSetUIPackage::TNItemDestSetUIPackage(const TWizardClassArgs& args)
    : m_contain(
          args.factory.NewDestTypePackage(args.type, QStringLiteral("DestSetContainUIPackage"))) {}

TNItemDestSetUIPackage::~TNItemDestSetUIPackage() = default;

void TNItemDestSetUIPackage::Bind(TWizardDlg& page) {
    m_contain->Bind(page);
}

TDestBatchDBView::TDestBatchDBView(TDestBatchDBUIPackage& package)
    : m_buttons(package.ConvertType()->findChildren<QRadioButton*>()) {}

QString TDestBatchDBView::LoadType() const {
    // The first checked button wins; with auto-exclusive buttons at most one is checked.
    for (const QRadioButton* button : m_buttons) {
        if (button->isChecked()) {
            return button->text();
        }
    }
    // SaveOptions treats this empty result as "nothing chosen".
    return {};
}

void TDestBatchDBView::SetLoadType(const QString& type) {
    // Exclusive buttons cannot all be cleared; they are made free for a moment.
    for (QRadioButton* button : std::as_const(m_buttons)) {
        button->setAutoExclusive(false);
        // The match is exact and case-sensitive. With buttons "A" and "B", type "B" checks only B,
        // and type "b" leaves both unchecked.
        button->setChecked(button->text() == type);
        button->setAutoExclusive(true);
    }
}

void TDestBatchDBController::InitUI() {
    // The view reads the package's group at once, so the package must already be bound.
    SetView(std::make_unique<TDestBatchDBView>(
        PackageAs<TDestBatchDBUIPackage>(UIPackage(), QStringLiteral("TDestBatchDBUIPackage"))));
}

TDestBatchDBView& TDestBatchDBController::BatchView() const {
    // Valid only after InitUI has installed a TDestBatchDBView.
    return static_cast<TDestBatchDBView&>(*View());
}

TDestBatchDBOptions& TDestBatchDBController::BatchOptions() const {
    return OptionsAs<TDestBatchDBOptions>(QStringLiteral("TDestBatchDBOptions"));
}

void TDestBatchDBController::LoadOptions() {
    // Events are held off while the stored type is put into the buttons, so loading is not
    // reported as a user's change.
    BatchView().DisableEvents();
    BatchView().SetLoadType(BatchOptions().LoadType());
    BatchView().EnableEvents();
}

void TDestBatchDBController::SaveOptions() {
    const QString type = BatchView().LoadType();
    // Throwing stops the save, so the options keep their previous type.
    if (type.isEmpty()) {
        throw TError(QStringLiteral("No import type is chosen"));
    }
    BatchOptions().SetLoadType(type);
}

TSchemaContainController::TSchemaContainController(const TWizardClassArgs& args)
    : m_schema(
          TWizardClassRegistry::CreateController(QStringLiteral("TDestSchemaController"), args)),
      m_batch(std::make_unique<TDestBatchDBController>()) {
    AddSubController(*m_schema);
    AddSubController(*m_batch);
    // A schema change goes through SchemaChanged, so the existing tables are refreshed before the
    // owner hears of it.
    m_schema->OnChange = [this] { SchemaChanged(); };
}

TSchemaContainController::~TSchemaContainController() = default;

TSchemaContainOptions& TSchemaContainController::ContainOptions() const {
    return OptionsAs<TSchemaContainOptions>(QStringLiteral("TSchemaContainOptions"));
}

void TSchemaContainController::SetOptions(TDataConvertModel* options) {
    // The base stores the options first, because ContainOptions reads them to hand out the two
    // slices.
    TDataConvertController::SetOptions(options);
    m_schema->SetOptions(&ContainOptions().SchemaOptions());
    m_batch->SetOptions(&ContainOptions().BatchOptions());
}

void TSchemaContainController::InitUIForSubControllers() {
    auto& package =
        PackageAs<TSchemaContainUIPackage>(UIPackage(), QStringLiteral("TSchemaContainUIPackage"));
    m_schema->SetUIPackage(&package.Schema());
    m_batch->SetUIPackage(&package.Batch());
    // The schema part fills the grid; each row it adds gets its "..." button.
    if (auto* schema = dynamic_cast<TDestSchemaUIPackage*>(&package.Schema())) {
        m_tableGrid = schema->TableGrid();
    }
    if (m_tableGrid != nullptr) {
        // The connection's context is the grid, so it ends when the grid is destroyed.
        QObject::connect(
            m_tableGrid->model(), &QAbstractItemModel::rowsInserted, m_tableGrid,
            [this](const QModelIndex&, int first, int last) { AddViewButtons(first, last); });
        // Covers the rows that already exist; on an empty grid this is (0, -1) and the loop adds
        // nothing.
        AddViewButtons(0, m_tableGrid->rowCount() - 1);
    }
}

void TSchemaContainController::AddViewButtons(int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row) {
        // The button sits at the cell's right end over the name, which stays readable.
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        // The 2-pixel right margin keeps the button off the cell border.
        layout->setContentsMargins(0, 0, 2, 0);
        layout->addStretch(1);
        auto* button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("btnTableData"));
        button->setText(QStringLiteral("..."));
        button->setToolTip(QObject::tr("View Data"));
        layout->addWidget(button);
        // The row is looked up from the cell's position at click time rather than captured, so it
        // stays right after rows above are inserted or removed.
        ConnectGuarded(button, &QToolButton::clicked, m_tableGrid,
                       [this, cell] { ShowTableData(m_tableGrid->indexAt(cell->pos()).row()); });
        // This replaces any widget already in column 0 of the row.
        m_tableGrid->setCellWidget(row, 0, cell);
    }
}

void TSchemaContainController::ShowTableData(int row) {
    // Column 0 holds the table name; a missing item, or row -1 when the cell is no longer found,
    // does nothing.
    const QTableWidgetItem* table = m_tableGrid->item(row, 0);
    if (table == nullptr) {
        return;
    }
    TDBObjectFactory& target = TargetDBFactory();
    TViewDataForm form(m_tableGrid->window());
    form.BindDatabase(target);
    // The target dictionary builds the query from the schema in the options and the row's table
    // name.
    form.ShowQuery(target.GetDictionary().GetSelectAllSql(ContainOptions().SchemaOptions().Schema(),
                                                          table->text()));
}

void TSchemaContainController::SchemaChanged() {
    // The item map offers the new schema's tables.
    ContainOptions().RefreshExistingTables();
    DoChange();
}

TNItemDestSetController::TNItemDestSetController(const TWizardClassArgs& args)
    : m_contain(args.factory.NewDestTypeController(args.type,
                                                   QStringLiteral("DestSetContainController"))),
      m_tableDest(std::make_unique<TTableDestController>()) {
    AddSubController(*m_contain);
    // The contain part's change is passed on as it is.
    m_contain->OnChange = [this] { DoChange(); };
}

TNItemDestSetController::~TNItemDestSetController() = default;

void TNItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    auto& destSet = OptionsAs<TNItemDestSetOptions>(QStringLiteral("TNItemDestSetOptions"));
    m_contain->SetOptions(&destSet.Container());
    // The table destination gets the set's destination options but is not a sub-controller and
    // gets no package here; it is used only by View.
    m_tableDest->SetOptions(&destSet.DestOptions());
}

void TNItemDestSetController::InitUIForSubControllers() {
    // Only the contain part gets a package; it hands the nested packages on to its own children.
    m_contain->SetUIPackage(
        &PackageAs<TNItemDestSetUIPackage>(UIPackage(), QStringLiteral("TNItemDestSetUIPackage"))
             .Contain());
}

void TNItemDestSetController::View() {
    m_tableDest->View();
}

} // namespace tarnwick
