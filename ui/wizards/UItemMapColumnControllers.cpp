/*
 * Builds the three column views of an item map grid and the controllers that move them to and from
 * TNToNItemMapOptions. The source view lists the item names, the destination view gives each row a
 * combo box of the target's tables with "To Be Created" last, and the fields view gives each row a
 * cell that opens the column-map editor. All three views wrap a TItemMapGrid over the same
 * package, so they share its rows. In this code, rows are added only by the source view's Fill, so
 * the other views work on rows it has made. Each controller builds its view in InitUI and reaches
 * its options through ItemMapOptionsOf, which throws TSetupError when the options are not a
 * TNToNItemMapOptions.
 */
#include "ui/wizards/UItemMapColumnControllers.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/UKindName.h"
#include "core/UNameValueList.h"
#include "db/UDBDictionary.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USourceSetOptions.h"
#include "sql/UTableCreator.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UViewDataForm.h"
#include "ui/wizards/UFieldMapController.h"
#include "ui/wizards/UFieldsMapper.h"
#include "ui/wizards/UPageMessages.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>

namespace tarnwick {

namespace {
// The tick column, which is hidden for table sets.
constexpr int kIncludeColumn = 0;

// The name an item's table would have without its folder and extension.
QString BareName(const QString& sourceName) {
    // For example, "C:\data\orders.csv" gives "orders": the backslash at index 7 beats the colon
    // at 1, and only the last dot is cut, so "a.b.c" gives "a.b".
    QString name = sourceName;
    const qsizetype folderEnd =
        std::max(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char(':')));
    if (folderEnd >= 0) {
        name = name.mid(folderEnd + 1);
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        name.truncate(dot);
    }
    return name;
}

TNToNItemMapOptions& ItemMapOptionsOf(const TDataConvertController& controller,
                                      TDataConvertModel* options) {
    // A null options pointer also fails the cast, so the message then names the real type as
    // "nil".
    auto* typed = dynamic_cast<TNToNItemMapOptions*>(options);
    if (typed == nullptr) {
        throw TSetupError(QStringLiteral("Cast Error: TDataConvertModel to TNToNItemMapOptions") +
                          QStringLiteral(", Real type: ") +
                          (options != nullptr ? options->ClassName() : QStringLiteral("nil")) +
                          QStringLiteral(" in ") + controller.ClassName());
    }
    return *typed;
}
} // namespace

TItemMapSourceColumnView::TItemMapSourceColumnView(TItemMapUIPackage& package)
    : m_package(package), m_rows(package) {}

// An empty grid is refused as well.
bool TItemMapSourceColumnView::Validate() {
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        if (m_rows.IsIncluded(row)) {
            return true;
        }
    }
    return RefuseInput(m_rows.Grid(), QStringLiteral("please select items"));
}

TTableItemMapSourceColumnView::TTableItemMapSourceColumnView(TItemMapUIPackage& package)
    : TItemMapSourceColumnView(package) {
    // The grid is the context object, so these connections end when the grid is destroyed.
    QObject::connect(package.SelectAllButton(), &QPushButton::clicked, package.Grid(), [this] {
        for (int row = 0; row < Rows().RowCount(); ++row) {
            Rows().SetIncluded(row, true);
        }
    });
    QObject::connect(package.SelectNoneButton(), &QPushButton::clicked, package.Grid(), [this] {
        for (int row = 0; row < Rows().RowCount(); ++row) {
            Rows().SetIncluded(row, false);
        }
    });
    // Called here because a virtual call from the base constructor would not reach this override.
    SetUp();
}

void TTableItemMapSourceColumnView::SetUp() {
    // Every chosen table of a table set is converted: the page offers no choice.
    Package().Grid()->setColumnHidden(kIncludeColumn, true);
    Package().SelectAllButton()->hide();
    Package().SelectNoneButton()->hide();
}

void TTableItemMapSourceColumnView::Fill(const QStringList& names) {
    Rows().Fill(names);
    QTableWidget& grid = Rows().Grid();
    const int sourceColumn = Package().ColumnConfig().sourceNameColumn;
    // Each button captures its row index, so it shows the data of the row it was made for.
    for (int row = 0; row < names.size(); ++row) {
        // The button sits at the cell's right end over the name, which stays readable.
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 2, 0);
        layout->addStretch(1);
        auto* button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("btnSourceItemData"));
        button->setText(QStringLiteral("..."));
        button->setToolTip(QObject::tr("View Data"));
        layout->addWidget(button);
        ConnectGuarded(button, &QToolButton::clicked, &grid, [this, row] { ShowSourceData(row); });
        grid.setCellWidget(row, sourceColumn, cell);
    }
}

void TTableItemMapSourceColumnView::ShowSourceData(int row) {
    TDBObjectFactory& source = SourceDBFactory();
    TDBDictionary& catalog = source.GetDictionary();
    // The schema is passed only for server databases; for the others it is empty.
    const QString schema = catalog.IsServerDatabase() ? Schema() : QString();
    TViewDataForm form(Rows().Grid().window());
    form.BindDatabase(source);
    form.ShowQuery(catalog.GetSelectAllSql(schema, Rows().SourceName(row)));
}

TItemMapDestColumnView::TItemMapDestColumnView(TItemMapUIPackage& package) : m_rows(package) {}

void TItemMapDestColumnView::FillList(QComboBox& box) const {
    // The current text is kept so the same choice is selected again after the list is rebuilt. The
    // blocker stops clear and addItems from signalling changes.
    const QString current = box.currentText();
    const QSignalBlocker blocker(box);
    box.clear();
    box.addItems(m_choices);
    box.setCurrentIndex(current.isEmpty()
                            ? -1
                            : box.findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

// removeAll followed by the append keeps "To Be Created" exactly once and last: {"A", "To Be
// Created", "B"} becomes {"A", "B", "To Be Created"}.
void TItemMapDestColumnView::SetChoices(const QStringList& tableNames) {
    m_choices = tableNames;
    m_choices.removeAll(kToBeCreated);
    m_choices << kToBeCreated;
    EnsureLists();
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        const QString current = m_rows.DestName(row);
        FillList(m_rows.DestBox(row));
        // Each row's earlier name is set again, and SetDestName puts it back among the choices if
        // the new list lacks it.
        if (!current.isEmpty()) {
            SetDestName(row, current);
        }
    }
}

void TItemMapDestColumnView::EnsureLists() {
    QTableWidget& grid = m_rows.Grid();
    // The destination column sits just left of the fields column.
    const int destColumn = m_rows.FieldsColumn() - 1;
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        // A row whose destination cell already holds a widget is skipped, so its box keeps its
        // selection and gets no second connection.
        if (grid.cellWidget(row, destColumn) != nullptr) {
            continue;
        }
        QComboBox& box = m_rows.DestBox(row);
        FillList(box);
        box.setCurrentIndex(-1);
        // activated fires only on a user's choice, so selections made in code do not call
        // OnRowChosen.
        ConnectGuarded(&box, &QComboBox::activated, &grid, [this, row] {
            if (OnRowChosen) {
                OnRowChosen(row);
            }
        });
    }
}

// Returns the choice in its stored spelling, the first one that matches.
QString TItemMapDestColumnView::FindChoice(const QString& name) const {
    for (const QString& choice : m_choices) {
        if (choice.compare(name, Qt::CaseInsensitive) == 0) {
            return choice;
        }
    }
    return {};
}

void TItemMapDestColumnView::SetDestName(int row, const QString& name) {
    EnsureLists();
    QComboBox& box = m_rows.DestBox(row);
    const QSignalBlocker blocker(box);
    if (name.isEmpty()) {
        box.setCurrentIndex(-1);
        return;
    }
    // This check is case-sensitive, unlike FindChoice. The choices are never empty after
    // SetChoices, so size() - 1 is the slot just before "To Be Created": {"A", "To Be Created"}
    // plus "Orders" gives {"A", "Orders", "To Be Created"}.
    if (!m_choices.contains(name)) {
        // A new name goes before "To Be Created", which stays last.
        m_choices.insert(m_choices.size() - 1, name);
        // Every row's list is rebuilt so all rows offer the new name; FillList keeps each row's
        // current choice.
        for (int other = 0; other < m_rows.RowCount(); ++other) {
            FillList(m_rows.DestBox(other));
        }
    }
    box.setCurrentIndex(box.findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

bool TItemMapDestColumnView::Validate() {
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        // Only ticked rows are checked, and the first empty one is selected and refused, numbered
        // from 1.
        if (m_rows.IsIncluded(row) && m_rows.DestName(row).isEmpty()) {
            m_rows.SelectRow(row);
            return RefuseInput(m_rows.Grid(), QStringLiteral("please config dest table #") +
                                                  QString::number(row + 1));
        }
    }
    return true;
}

TTableItemMapDestColumnView::TTableItemMapDestColumnView(TItemMapUIPackage& package)
    : TItemMapDestColumnView(package) {
    SetUp();
}

TTableItemMapDestColumnView::~TTableItemMapDestColumnView() = default;

void TTableItemMapDestColumnView::SetUp() {
    QStringList tables;
    // Without a ready target the list offers only "To Be Created".
    if (TargetDBReady()) {
        TDBDictionary& catalog = TargetDBFactory().GetDictionary();
        tables = catalog.GetTables(catalog.GetDefaultSchema());
    }
    SetChoices(tables);
    AssignRows();
}

void TTableItemMapDestColumnView::AssignRow(int row) {
    // The table's own name is tried before the name without folder and
    // extension, so that a table whose name holds a dot finds its own table
    // (or the one a run created for it) rather than one named like its stem.
    if (m_creator == nullptr) {
        // Made on first use: the target's kind is known once it is logged on.
        m_creator = TRttiUtil::CreateObjectAs<TTableCreator>(
            KindClassName(TargetDBFactory().GetKindName(), QStringLiteral("TableCreator")),
            QStringLiteral("TTableCreator"));
    }
    const QString sourceName = Rows().SourceName(row);
    const QString bare = BareName(sourceName);
    QString dest;
    // Stops at the first candidate that names a real choice. For example, with choices {"Orders",
    // "To Be Created"} and cleaned forms that match nothing, "orders.csv" fails and its bare name
    // "orders" matches "Orders".
    for (const QString& candidate : {sourceName, m_creator->CleanTableName(sourceName), bare,
                                     m_creator->CleanTableName(bare)}) {
        dest = FindChoice(candidate);
        // A candidate equal to "To Be Created" does not count as a match.
        if (!dest.isEmpty() && dest != kToBeCreated) {
            break;
        }
        // Cleared so that a failed last candidate leaves dest empty, which falls back to "To Be
        // Created".
        dest.clear();
    }
    SetDestName(row, dest.isEmpty() ? kToBeCreated : dest);
    Rows().SetIncluded(row, true);
}

// Every row has its list before any row is assigned.
void TTableItemMapDestColumnView::AssignRows() {
    EnsureLists();
    for (int row = 0; row < Rows().RowCount(); ++row) {
        AssignRow(row);
    }
}

TItemMapFiledsConfigColumnView::TItemMapFiledsConfigColumnView(TItemMapUIPackage& package)
    : m_rows(package) {
    ConnectGuarded(package.Grid(), &QTableWidget::cellClicked, package.Grid(),
                   [this](int row, int column) {
                       // Clicks in other columns are ignored.
                       if (column == m_rows.FieldsColumn() && OnFieldsClick) {
                           OnFieldsClick(row);
                       }
                   });
}

void TItemMapFiledsConfigColumnView::EnsureCells() {
    QTableWidget& grid = m_rows.Grid();
    const QIcon picture = grid.style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        // Only missing cells are made, so existing cells keep their settings.
        if (grid.item(row, m_rows.FieldsColumn()) == nullptr) {
            auto* cell = new QTableWidgetItem(picture, QString());
            // Without the editable flag, a click selects the cell and does not open an editor.
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setToolTip(QObject::tr("Map Fields"));
            grid.setItem(row, m_rows.FieldsColumn(), cell);
        }
    }
}

bool TItemMapFiledsConfigColumnView::Validate() {
    for (int row = 0; row < m_rows.RowCount(); ++row) {
        const QString dest = m_rows.DestName(row);
        // Rows that are unticked, have no destination, or are still to be created need no column
        // map.
        if (!m_rows.IsIncluded(row) || dest.isEmpty() || dest == kToBeCreated) {
            continue;
        }
        const QString source = m_rows.SourceName(row);
        const QString table = QStringLiteral("please config table #") + QString::number(row + 1) +
                              QLatin1Char(' ') + source;
        // Without field maps, every pair checked here is refused.
        const QString line = m_fieldsMaps != nullptr ? m_fieldsMaps->Value(source) : QString();
        if (line.isEmpty()) {
            m_rows.SelectRow(row);
            return RefuseInput(m_rows.Grid(), table + QStringLiteral(" fields"));
        }
        // A line is groups split by '|', each made of fields split by ';'. A group whose first
        // field reads true, for example "true;name;", must have its second and third fields set;
        // that example is refused as field #1 " name". An unreadable first field counts as false.
        const QStringList groups = line.split(QLatin1Char('|'));
        for (int group = 0; group < groups.size(); ++group) {
            const QStringList fields = groups.at(group).split(QLatin1Char(';'));
            if (StrToBoolDef(fields.value(0), false) &&
                (fields.value(1).isEmpty() || fields.value(2).isEmpty())) {
                m_rows.SelectRow(row);
                return RefuseInput(m_rows.Grid(), table + QStringLiteral(" field #") +
                                                      QString::number(group + 1) +
                                                      QLatin1Char(' ') + fields.value(1));
            }
        }
    }
    return true;
}

void TTableItemMapSourceColumnController::InitUI() {
    SetView(std::make_unique<TTableItemMapSourceColumnView>(
        PackageAs<TItemMapUIPackage>(UIPackage(), QStringLiteral("TItemMapUIPackage"))));
}

TTableItemMapSourceColumnView& TTableItemMapSourceColumnController::SourceView() const {
    return static_cast<TTableItemMapSourceColumnView&>(*View());
}

TNToNItemMapOptions& TTableItemMapSourceColumnController::MapOptions() const {
    return ItemMapOptionsOf(*this, Options());
}

// Events are off while rows are filled and ticked, so these changes do not run the view's
// handlers.
void TTableItemMapSourceColumnController::LoadOptions() {
    TTableItemMapSourceColumnView& view = SourceView();
    TItemMapGrid& rows = view.Rows();
    QStringList names;
    for (const TItemMapItem& item : MapOptions().Items()) {
        names << item.sourceName;
    }
    view.DisableEvents();
    // An empty grid is built from the items' names. A filled grid only has its ticks set again,
    // matching names without regard to case.
    if (rows.RowCount() == 0) {
        if (auto* sourceSet =
                dynamic_cast<TNItemSourceSetOptions*>(MapOptions().SourceSetOptions())) {
            if (auto* choice = dynamic_cast<TSchemaChoiceOptions*>(&sourceSet->Choice())) {
                view.SetSchema(choice->GetSchemaOrDatabase());
            }
        }
        view.Fill(names);
    } else {
        for (int row = 0; row < rows.RowCount(); ++row) {
            rows.SetIncluded(row, names.contains(rows.SourceName(row), Qt::CaseInsensitive));
        }
    }
    // The include-all flag overrides the ticks from the items.
    if (MapOptions().SourceColumnOptions().IncludeAllSourceItems()) {
        for (int row = 0; row < rows.RowCount(); ++row) {
            rows.SetIncluded(row, true);
        }
    }
    view.EnableEvents();
}

void TTableItemMapSourceColumnController::SaveOptions() {
    TItemMapGrid& rows = SourceView().Rows();
    QStringList ticked;
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsIncluded(row)) {
            ticked << rows.SourceName(row);
        }
    }
    TItemMapSourceColumnOptions& sourceColumn = MapOptions().SourceColumnOptions();
    sourceColumn.SetItemNames(ticked);
    // An empty grid counts as all ticked, since 0 equals 0.
    sourceColumn.SetIncludeAllSourceItems(ticked.size() == rows.RowCount());
}

void TTableItemMapDestColumnController::InitUI() {
    SetView(std::make_unique<TTableItemMapDestColumnView>(
        PackageAs<TItemMapUIPackage>(UIPackage(), QStringLiteral("TItemMapUIPackage"))));
}

TTableItemMapDestColumnView& TTableItemMapDestColumnController::DestView() const {
    return static_cast<TTableItemMapDestColumnView&>(*View());
}

TNToNItemMapOptions& TTableItemMapDestColumnController::MapOptions() const {
    return ItemMapOptionsOf(*this, Options());
}

void TTableItemMapDestColumnController::LoadOptions() {
    TTableItemMapDestColumnView& view = DestView();
    TItemMapGrid& rows = view.Rows();
    view.DisableEvents();
    // The loaded schema's tables: a table created since the session was
    // saved is offered too.
    if (auto* destSet = dynamic_cast<TNItemDestSetOptions*>(MapOptions().DestSetOptions())) {
        if (auto* contain = dynamic_cast<TSchemaContainOptions*>(&destSet->Container())) {
            view.SetChoices(contain->ExistingTables());
        }
    }
    view.EnsureLists();
    const TItemMapItems& items = MapOptions().Items();
    for (int row = 0; row < rows.RowCount(); ++row) {
        const QString source = rows.SourceName(row);
        const auto item = std::find_if(items.begin(), items.end(), [&](const TItemMapItem& it) {
            return it.sourceName.compare(source, Qt::CaseInsensitive) == 0;
        });
        // A row with no item of its name is unticked and keeps its destination.
        if (item == items.end()) {
            rows.SetIncluded(row, false);
            continue;
        }
        rows.SetIncluded(row, item->selected);
        // A saved destination that is no longer among the choices becomes "To Be Created".
        QString dest = view.FindChoice(item->destName);
        // For a stored "To Be Created", a choice named like the source is looked for, such as a
        // table that an earlier run created.
        if (item->destName.compare(kToBeCreated, Qt::CaseInsensitive) == 0) {
            const QString created = view.FindChoice(source);
            dest = created.isEmpty() ? kToBeCreated : created;
        }
        view.SetDestName(row, dest.isEmpty() ? kToBeCreated : dest);
    }
    view.EnableEvents();
}

void TTableItemMapDestColumnController::SaveOptions() {
    TItemMapGrid& rows = DestView().Rows();
    TItemMapItems items;
    for (int row = 0; row < rows.RowCount(); ++row) {
        // Every row is saved, ticked or not, with its current destination, which may be empty.
        items.push_back({rows.IsIncluded(row), rows.SourceName(row), rows.DestName(row)});
    }
    MapOptions().Items() = std::move(items);
}

TTableItemMapFiledsConfigColumnController::TTableItemMapFiledsConfigColumnController(
    const TWizardClassArgs& args)
    : m_mapper(std::make_unique<TFieldsMapper>()) {
    std::unique_ptr<TDataConvertController> created =
        TWizardClassRegistry::CreateController(QStringLiteral("TTableFieldMapController"), args);
    // The name is read first because created is moved into CastCreated.
    const QString actual = created->ClassName();
    m_fieldMap = CastCreated<TTableFieldMapController>(
        std::move(created), QStringLiteral("TDataConvertController"),
        QStringLiteral("TTableFieldMapController"), actual);
    m_mapper->SetController(*m_fieldMap);
}

TTableItemMapFiledsConfigColumnController::~TTableItemMapFiledsConfigColumnController() = default;

TNToNItemMapOptions& TTableItemMapFiledsConfigColumnController::MapOptions() const {
    return ItemMapOptionsOf(*this, Options());
}

TTableItemMapDestColumnOptions&
TTableItemMapFiledsConfigColumnController::DestColumnOptions() const {
    auto* typed = dynamic_cast<TTableItemMapDestColumnOptions*>(&MapOptions().DestColumnOptions());
    if (typed == nullptr) {
        throw TSetupError(QStringLiteral("Cast Error: TItemMapDestColumnOptions to "
                                         "TTableItemMapDestColumnOptions, Real type: ") +
                          MapOptions().DestColumnOptions().ClassName());
    }
    return *typed;
}

// The base call comes first so MapOptions reads the new options. The field map controller and the
// mapper are then pointed at its sets and field maps.
void TTableItemMapFiledsConfigColumnController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    TNToNItemMapOptions& map = MapOptions();
    m_fieldMap->SetSetOptions(map.SourceSetOptions(), map.DestSetOptions());
    m_mapper->SetFieldsMaps(&DestColumnOptions().FieldsMaps());
}

// DestColumnOptions needs the options, so SetOptions must run before InitUI, or ItemMapOptionsOf
// throws.
void TTableItemMapFiledsConfigColumnController::InitUI() {
    auto view = std::make_unique<TItemMapFiledsConfigColumnView>(
        PackageAs<TItemMapUIPackage>(UIPackage(), QStringLiteral("TItemMapUIPackage")));
    view->SetFieldsMaps(&DestColumnOptions().FieldsMaps());
    view->OnFieldsClick = [this](int row) { EditRow(row); };
    SetView(std::move(view));
}

TItemMapFiledsConfigColumnView& TTableItemMapFiledsConfigColumnController::FieldsView() const {
    return static_cast<TItemMapFiledsConfigColumnView&>(*View());
}

bool TTableItemMapFiledsConfigColumnController::HasDestination(int row) const {
    const QString dest = FieldsView().Rows().DestName(row);
    return !dest.isEmpty() && dest != kToBeCreated;
}

// Both sets select the row's named items, so the mapper works on this pair; AutoMapRow and EditRow
// call it before using the mapper.
void TTableItemMapFiledsConfigColumnController::ConfigPair(int row) {
    TItemMapGrid& rows = FieldsView().Rows();
    MapOptions().SourceSetOptions()->SelectItemNamed(rows.SourceName(row));
    MapOptions().DestSetOptions()->SelectItemNamed(rows.DestName(row));
}

void TTableItemMapFiledsConfigColumnController::AutoMapRow(int row) {
    FieldsView().EnsureCells();
    if (!HasDestination(row)) {
        return;
    }
    ConfigPair(row);
    // The map is stored under the source name and replaces any earlier one.
    DestColumnOptions().FieldsMaps().SetValue(FieldsView().Rows().SourceName(row),
                                              m_mapper->AutoMapText());
}

void TTableItemMapFiledsConfigColumnController::AutoMapRows() {
    FieldsView().EnsureCells();
    for (int row = 0; row < FieldsView().Rows().RowCount(); ++row) {
        AutoMapRow(row);
    }
}

void TTableItemMapFiledsConfigColumnController::EditRow(int row) {
    TItemMapGrid& rows = FieldsView().Rows();
    // An empty destination gets past this check, but the result of the edit is kept only when the
    // row has a real destination.
    if (rows.DestName(row) == kToBeCreated) {
        ShowPageMessage(rows.Grid(),
                        QStringLiteral("You need choice a destination item before config fields."));
        return;
    }
    ConfigPair(row);
    const QString source = rows.SourceName(row);
    if (m_mapper->Edit(source) == QDialog::Accepted && HasDestination(row)) {
        DestColumnOptions().FieldsMaps().SetValue(source, m_mapper->GetFieldsMapText());
    }
}

// Only missing maps are filled in; maps that were saved or edited are kept.
void TTableItemMapFiledsConfigColumnController::LoadOptions() {
    TItemMapGrid& rows = FieldsView().Rows();
    FieldsView().EnsureCells();
    for (int row = 0; row < rows.RowCount(); ++row) {
        if (HasDestination(row) &&
            DestColumnOptions().FieldsMaps().Value(rows.SourceName(row)).isEmpty()) {
            AutoMapRow(row);
        }
    }
}

} // namespace tarnwick
