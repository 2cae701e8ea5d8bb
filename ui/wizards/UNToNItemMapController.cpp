/*
 * Drives the item-map grid of the table-to-table wizard, where each row pairs a source table with
 * a destination choice and a field map. Three column controllers, made by the factory for the
 * source and destination types, share the grid package and the whole item-map options.
 * TItemMapGrid reaches cells through the column positions set in InitUIForSubControllers. A source
 * change fills the rows from the chosen items; a destination change reloads the destination
 * choices. Both then reassign destinations and map fields. AfterRun replaces kToBeCreated in
 * included rows with the names of the tables the run created.
 */
#include "ui/wizards/UNToNItemMapController.h"

#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USourceSetOptions.h"
#include "ui/wizards/UItemMapColumnControllers.h"
#include "ui/wizards/UWizardDlg.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace tarnwick {

namespace {
// Fixed, unlike the other positions, which come from the package's column config.
constexpr int kIncludeColumn = 0;

template <typename ControllerT>
std::unique_ptr<ControllerT> NewColumnController(const TWizardClassArgs& args,
                                                 const char* operation, const QString& type,
                                                 const char* expected) {
    std::unique_ptr<TDataConvertController> created =
        args.factory.NewItemMapColumnController(QLatin1String(operation), type);
    // The class name is read before ownership moves into CastCreated.
    const QString actual = created->ClassName();
    return CastCreated<ControllerT>(std::move(created), QStringLiteral("TDataConvertController"),
                                    QLatin1String(expected), actual);
}
} // namespace

void TItemMapUIPackage::Bind(TWizardDlg& page) {
    m_grid = Required<QTableWidget>(page, "grdTables");
    m_selectAll = Required<QPushButton>(page, "btnSelectAll");
    m_selectNone = Required<QPushButton>(page, "btnSelectNone");
}

int TItemMapGrid::RowCount() const {
    return Grid().rowCount();
}

int TItemMapGrid::FieldsColumn() const {
    // The fields column sits right after the destination column: with destNameColumn 2 it is
    // column 3.
    return m_package.ColumnConfig().destNameColumn + 1;
}

void TItemMapGrid::Fill(const QStringList& names) {
    QTableWidget& grid = Grid();
    const int sourceColumn = m_package.ColumnConfig().sourceNameColumn;
    // Clearing first drops the old rows' items and cell widgets before the new list is laid out.
    grid.setRowCount(0);
    grid.setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        auto* include = new QTableWidgetItem;
        include->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        include->setCheckState(Qt::Checked);
        grid.setItem(row, kIncludeColumn, include);
        auto* source = new QTableWidgetItem(names.at(row));
        source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid.setItem(row, sourceColumn, source);
    }
}

QString TItemMapGrid::SourceName(int row) const {
    const QTableWidgetItem* item = Grid().item(row, m_package.ColumnConfig().sourceNameColumn);
    // An empty string when the row has no source item.
    return item != nullptr ? item->text() : QString();
}

bool TItemMapGrid::IsIncluded(int row) const {
    const QTableWidgetItem* item = Grid().item(row, kIncludeColumn);
    return item != nullptr && item->checkState() == Qt::Checked;
}

void TItemMapGrid::SetIncluded(int row, bool included) {
    if (QTableWidgetItem* item = Grid().item(row, kIncludeColumn)) {
        item->setCheckState(included ? Qt::Checked : Qt::Unchecked);
    }
}

QComboBox& TItemMapGrid::DestBox(int row) const {
    // The combo box is made on first use. With destNameColumn 2, the first call on a row puts a
    // new box into column 2, and later calls return that same box, which the grid owns.
    QWidget* cell = Grid().cellWidget(row, m_package.ColumnConfig().destNameColumn);
    auto* box = qobject_cast<QComboBox*>(cell);
    if (box == nullptr) {
        box = new QComboBox;
        box->setObjectName(QStringLiteral("cbbDestItem"));
        box->setEditable(false);
        Grid().setCellWidget(row, m_package.ColumnConfig().destNameColumn, box);
    }
    return *box;
}

QString TItemMapGrid::DestName(int row) const {
    const auto* box =
        qobject_cast<QComboBox*>(Grid().cellWidget(row, m_package.ColumnConfig().destNameColumn));
    // Unlike DestBox, this never creates a box and returns an empty string when the row has none.
    return box != nullptr ? box->currentText() : QString();
}

void TItemMapGrid::SelectRow(int row) {
    Grid().selectRow(row);
    // Scrolls to the source cell so that the selected row is visible.
    Grid().scrollToItem(Grid().item(row, m_package.ColumnConfig().sourceNameColumn));
}

TNToNItemMapController::TNToNItemMapController(const TWizardClassArgs& args) {
    // The column parts exist for the set types of the conversion ("TableSet").
    const QString sourceType = args.factory.ConvertType().SourceType();
    const QString destType = args.factory.ConvertType().DestType();
    m_sourceColumn = NewColumnController<TTableItemMapSourceColumnController>(
        args, "NewItemMapSourceColumnController", sourceType,
        "TTableItemMapSourceColumnController");
    m_destColumn = NewColumnController<TTableItemMapDestColumnController>(
        args, "NewItemMapDestColumnController", destType, "TTableItemMapDestColumnController");
    m_fieldsColumn = NewColumnController<TTableItemMapFiledsConfigColumnController>(
        args, "NewItemMapFiledsConfigColumnController", destType,
        "TTableItemMapFiledsConfigColumnController");
    AddSubController(*m_sourceColumn);
    AddSubController(*m_destColumn);
    AddSubController(*m_fieldsColumn);
}

TNToNItemMapController::~TNToNItemMapController() = default;

void TNToNItemMapController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    OptionsAs<TNToNItemMapOptions>(QStringLiteral("TNToNItemMapOptions"));
    // All three columns get the whole item-map options rather than slices of them.
    m_sourceColumn->SetOptions(options);
    m_destColumn->SetOptions(options);
    m_fieldsColumn->SetOptions(options);
}

void TNToNItemMapController::InitUIForSubControllers() {
    auto& package = PackageAs<TItemMapUIPackage>(UIPackage(), QStringLiteral("TItemMapUIPackage"));
    // The views find their columns through the positions, so they are set first.
    TItemMapColumnConfig& columns = package.ColumnConfig();
    // The layout becomes: 0 include, 1 source, 2 destination, 3 field map (derived), 4 result, 5
    // row count.
    columns.sourceNameColumn = 1;
    columns.resultColumn = 4;
    columns.rowCountColumn = 5;
    columns.destNameColumn = 2;
    m_sourceColumn->SetUIPackage(&package);
    m_destColumn->SetUIPackage(&package);
    m_fieldsColumn->SetUIPackage(&package);
    // A destination chosen by hand gets the column map of its new pair; a map
    // made for the table chosen before would name the wrong columns.
    m_destColumn->DestView().OnRowChosen = [this](int row) { m_fieldsColumn->AutoMapRow(row); };
}

void TNToNItemMapController::SourceChanged() {
    const auto& options = OptionsAs<TNToNItemMapOptions>(QStringLiteral("TNToNItemMapOptions"));
    // These reference casts throw std::bad_cast unless the source options are the multi-item set
    // types.
    auto& sourceSet = dynamic_cast<TNItemSourceSetOptions&>(*options.SourceSetOptions());
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(sourceSet.Choice());
    TTableItemMapSourceColumnView& sourceView = m_sourceColumn->SourceView();
    sourceView.SetSchema(choice.GetSchemaOrDatabase());
    sourceView.Fill(choice.ItemList());
    // Destinations are assigned only after the new rows exist, and fields are mapped only after
    // that, because the mapping needs each row's pair.
    m_destColumn->DestView().AssignRows();
    m_fieldsColumn->AutoMapRows();
}

void TNToNItemMapController::DestChanged() {
    const auto& options = OptionsAs<TNToNItemMapOptions>(QStringLiteral("TNToNItemMapOptions"));
    auto& destSet = dynamic_cast<TNItemDestSetOptions&>(*options.DestSetOptions());
    auto& contain = dynamic_cast<TSchemaContainOptions&>(destSet.Container());
    TTableItemMapDestColumnView& destView = m_destColumn->DestView();
    // The choices are the destination schema's existing tables, which SchemaChanged on the
    // destination side refreshes.
    destView.SetChoices(contain.ExistingTables());
    destView.AssignRows();
    m_fieldsColumn->AutoMapRows();
}

void TNToNItemMapController::AfterRun() {
    const auto& options = OptionsAs<TNToNItemMapOptions>(QStringLiteral("TNToNItemMapOptions"));
    TTableItemMapDestColumnView& destView = m_destColumn->DestView();
    TItemMapGrid& rows = destView.Rows();
    for (int row = 0; row < rows.RowCount(); ++row) {
        // Rows and option items are matched by index. A row is skipped when it is not included,
        // when its destination is already named, or when it has no item at that index.
        if (!rows.IsIncluded(row) || rows.DestName(row) != kToBeCreated ||
            static_cast<size_t>(row) >= options.Items().size()) {
            continue;
        }
        const QString created = options.Items().at(static_cast<size_t>(row)).destName;
        // A destination that is empty or still the kToBeCreated marker (in any case) is not
        // written back.
        if (!created.isEmpty() && created.compare(kToBeCreated, Qt::CaseInsensitive) != 0) {
            destView.SetDestName(row, created);
        }
    }
}

} // namespace tarnwick
