/*
 * Keeps a column map in a five-column QTableWidget, one row per source column, and turns it to and
 * from the "|" and ";" text the map is stored as. Every setter blocks the grid's signals, so only
 * the user's edits reach GridItemChanged. There, OnDestFieldChosen can adjust the row before
 * Changed is raised. FillRows comes first: the setters, FromText and Validate work on the rows it
 * makes.
 */
#include "ui/wizards/UFieldMapView.h"

#include "core/UBoolText.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UCreateTableGrids.h"
#include "ui/wizards/UFieldMapUIPackage.h"
#include "ui/wizards/UPageMessages.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tarnwick {

namespace {
// The NULLIF text every row starts with and ClearRow puts back.
const QString kNull = QStringLiteral("NULL");
const QLatin1Char kRowSeparator('|');
const QLatin1Char kFieldSeparator(';');
// The row's flag is kept as data of the Include cell under this role, so it needs no grid column
// and a tick or text change of that cell leaves it alone.
constexpr int kFlagRole = Qt::UserRole + 1;

// ToText writes booleans as "-1" and "0"; FromText reads them back through StrToBoolDef with false
// as the default.
QString BoolText(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}
} // namespace

// Both choice delegates get the grid as parent, so the grid deletes them; the NULLIF column is
// hidden from the start unless asked for.
TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& package, bool showNullIf)
    : m_grid(&package.Grid()), m_mapColumns(package.MapColumnsBox()),
      m_fieldDelegate(new TChoiceDelegate(false, m_grid)),
      m_formatDelegate(new TChoiceDelegate(true, m_grid)), m_showNullIf(showNullIf) {
    m_grid->setColumnCount(kColumnCount);
    m_grid->setItemDelegateForColumn(kDest, m_fieldDelegate);
    m_grid->setItemDelegateForColumn(kFormat, m_formatDelegate);
    m_grid->setColumnHidden(kNullIf, !showNullIf);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);

    // Every itemChanged the grid emits passes through GridItemChanged; since the setters block
    // signals, these are the user's edits. The two buttons tick or untick all rows.
    ConnectGuarded(m_grid, &QTableWidget::itemChanged, &m_connections,
                   [this](QTableWidgetItem* item) { GridItemChanged(item); });
    ConnectGuarded(&package.SelectAllButton(), &QPushButton::clicked, &m_connections,
                   [this] { SelectAll(true); });
    ConnectGuarded(&package.SelectNoneButton(), &QPushButton::clicked, &m_connections,
                   [this] { SelectAll(false); });
    RegisterEvent(*m_grid, QStringLiteral("OnChange"));
    RegisterEvent(package.SelectAllButton(), QStringLiteral("OnClick"));
    RegisterEvent(package.SelectNoneButton(), QStringLiteral("OnClick"));
    if (m_mapColumns != nullptr) {
        ConnectGuarded(m_mapColumns, &QCheckBox::toggled, &m_connections, [this] { Changed(); });
        RegisterEvent(*m_mapColumns, QStringLiteral("OnClick"));
    }
    // An empty format list hides the format column and sets the first resize modes until formats
    // are offered.
    SetFormatChoices({});
}

TTableFieldMapView::~TTableFieldMapView() = default;

// Missing items are made on demand, with signals blocked so the new item raises no change; the
// grid owns it from setItem on.
QTableWidgetItem& TTableFieldMapView::Cell(int row, int column) const {
    QTableWidgetItem* item = m_grid->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem();
        const QSignalBlocker blocker(m_grid);
        m_grid->setItem(row, column, item);
    }
    return *item;
}

// Dropping to zero rows first discards every old item, so no row keeps a field, format or flag
// from an earlier source. The whole fill runs blocked and raises no change. The source name cell
// is read-only.
void TTableFieldMapView::FillRows(const QStringList& sourceNames) {
    const QSignalBlocker blocker(m_grid);
    m_grid->setRowCount(0);
    m_grid->setRowCount(static_cast<int>(sourceNames.size()));
    for (int row = 0; row < sourceNames.size(); ++row) {
        SetCellChecked(*m_grid, row, kInclude, true);
        auto* source = new QTableWidgetItem(sourceNames.at(row));
        source->setFlags(source->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, kSource, source);
        m_grid->setItem(row, kDest, new QTableWidgetItem());
        m_grid->setItem(row, kFormat, new QTableWidgetItem());
        m_grid->setItem(row, kNullIf, new QTableWidgetItem(kNull));
    }
}

void TTableFieldMapView::SetDestFields(const QStringList& fields) {
    m_destFields = fields;
    // The empty entry takes a row's field away again.
    m_fieldDelegate->SetChoices(QStringList{QString()} + fields);
}

// Resize modes are set anew on each call: Include fits its check box, the two name columns
// stretch, and the format column stretches only while shown.
void TTableFieldMapView::SetFormatChoices(const QStringList& formats) {
    m_formatDelegate->SetChoices(formats);
    const bool hidden = formats.isEmpty();
    m_grid->setColumnHidden(kFormat, hidden);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setSectionResizeMode(kInclude, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kSource, QHeaderView::Stretch);
    header->setSectionResizeMode(kDest, QHeaderView::Stretch);
    header->setSectionResizeMode(kFormat, hidden ? QHeaderView::Interactive : QHeaderView::Stretch);
    if (m_showNullIf) {
        header->setSectionResizeMode(kNullIf, QHeaderView::Interactive);
    }
}

int TTableFieldMapView::RowCount() const {
    return m_grid->rowCount();
}

bool TTableFieldMapView::IsIncluded(int row) const {
    return IsCellChecked(*m_grid, row, kInclude);
}

void TTableFieldMapView::SetIncluded(int row, bool included) {
    const QSignalBlocker blocker(m_grid);
    SetCellChecked(*m_grid, row, kInclude, included);
}

QString TTableFieldMapView::SourceName(int row) const {
    return CellText(*m_grid, row, kSource);
}

QString TTableFieldMapView::DestField(int row) const {
    return CellText(*m_grid, row, kDest);
}

void TTableFieldMapView::SetDestField(int row, const QString& field) {
    const QSignalBlocker blocker(m_grid);
    Cell(row, kDest).setText(field);
}

QString TTableFieldMapView::Format(int row) const {
    return CellText(*m_grid, row, kFormat);
}

void TTableFieldMapView::SetFormat(int row, const QString& format) {
    const QSignalBlocker blocker(m_grid);
    Cell(row, kFormat).setText(format);
}

QString TTableFieldMapView::NullIf(int row) const {
    return CellText(*m_grid, row, kNullIf);
}

void TTableFieldMapView::SetNullIf(int row, const QString& nullIf) {
    const QSignalBlocker blocker(m_grid);
    Cell(row, kNullIf).setText(nullIf);
}

bool TTableFieldMapView::Flag(int row) const {
    const QTableWidgetItem* include = m_grid->item(row, kInclude);
    return include != nullptr && include->data(kFlagRole).toBool();
}

void TTableFieldMapView::SetFlag(int row, bool flag) {
    const QSignalBlocker blocker(m_grid);
    Cell(row, kInclude).setData(kFlagRole, flag);
}

void TTableFieldMapView::ClearRow(int row) {
    SetDestField(row, QString());
    SetFormat(row, QString());
    SetNullIf(row, kNull);
}

void TTableFieldMapView::SetAllIncluded(bool included) {
    for (int row = 0; row < RowCount(); ++row) {
        SetIncluded(row, included);
    }
}

bool TTableFieldMapView::MapColumns() const {
    return m_mapColumns == nullptr || m_mapColumns->isChecked();
}

// The blocker keeps this program write from raising Changed through the toggled connection.
void TTableFieldMapView::SetMapColumns(bool value) {
    if (m_mapColumns != nullptr) {
        const QSignalBlocker blocker(m_mapColumns);
        m_mapColumns->setChecked(value);
    }
}

// Example: a ticked row mapping source "Name" to field "FULLNAME" with no format and no flag
// becomes "-1;Name;FULLNAME;;0". The NULLIF text is not part of the line.
QString TTableFieldMapView::ToText() const {
    QStringList rows;
    for (int row = 0; row < RowCount(); ++row) {
        rows.append(QStringList{BoolText(IsIncluded(row)), SourceName(row), DestField(row),
                                Format(row), BoolText(Flag(row))}
                        .join(kFieldSeparator));
    }
    return rows.join(kRowSeparator);
}

// A blank text leaves every row as it is. Groups are matched to rows by position, and the source
// name in each group is ignored; a group of fewer than three fields is skipped. Example: "-1;A;X"
// ticks the row, sets field X, clears the format (value(3) is empty) and clears the flag.
void TTableFieldMapView::FromText(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return;
    }
    const QStringList groups = text.split(kRowSeparator);
    for (int row = 0; row < RowCount() && row < groups.size(); ++row) {
        const QStringList fields = groups.at(row).split(kFieldSeparator);
        if (fields.size() < 3) {
            continue;
        }
        SetIncluded(row, StrToBoolDef(fields.at(0), false));
        SetDestField(row, fields.at(2));
        SetFormat(row, fields.value(3));
        SetFlag(row, fields.size() > 4 && StrToBoolDef(fields.at(4), false));
    }
}

void TTableFieldMapView::SelectRow(int row) {
    FocusCell(*m_grid, row, kDest);
}

// Three checks run in order and stop at the first failure: some row is ticked, each ticked row has
// a field, and no two ticked rows share a field. Example: ticked rows 1 and 3 both mapped to "ID"
// report field #3 against field #1 and select row 3.
bool TTableFieldMapView::Validate() {
    int firstIncluded = -1;
    for (int row = 0; row < RowCount(); ++row) {
        if (IsIncluded(row)) {
            firstIncluded = row;
            break;
        }
    }
    if (firstIncluded < 0) {
        return RefuseInput(*m_grid, QStringLiteral("please select table fields."));
    }
    for (int row = 0; row < RowCount(); ++row) {
        if (IsIncluded(row) && DestField(row).isEmpty()) {
            RefuseInput(*m_grid,
                        QStringLiteral("please config field #") + QString::number(row + 1));
            SelectRow(row);
            return false;
        }
    }
    for (int later = 0; later < RowCount(); ++later) {
        if (!IsIncluded(later)) {
            continue;
        }
        for (int earlier = 0; earlier < later; ++earlier) {
            if (IsIncluded(earlier) && DestField(earlier) == DestField(later)) {
                RefuseInput(*m_grid, QStringLiteral("field #") + QString::number(later + 1) +
                                         QStringLiteral(" should not same as field #") +
                                         QString::number(earlier + 1) +
                                         QStringLiteral(" please change it."));
                SelectRow(later);
                return false;
            }
        }
    }
    return true;
}

// Only a change in the field column calls OnDestFieldChosen, and it runs before Changed, so its
// handler can adjust the row before listeners see the change. Ticks and other cells raise Changed
// alone.
void TTableFieldMapView::GridItemChanged(QTableWidgetItem* item) {
    if (item->column() == kDest && OnDestFieldChosen) {
        OnDestFieldChosen(item->row());
    }
    Changed();
}

// SetAllIncluded writes each row under a blocker, so a click on either button raises a single
// Changed.
void TTableFieldMapView::SelectAll(bool included) {
    SetAllIncluded(included);
    Changed();
}

} // namespace tarnwick
