/*
 * A table view over a query result model that numbers records in its row header, keeps columns
 * wide enough for their values and remembers the user's last kind of selection. Header clicks,
 * cell presses and the corner button each set m_selectOptions. SelectionText turns that record,
 * plus the current index, into tab- and CR LF-separated text for the clipboard. A new model or a
 * model reset clears the record.
 */
#include "ui/sql/UPanDBGrid.h"

#include "ui/common/UQueryResultModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

namespace tarnwick {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
}

TPanDBGrid::TPanDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setMinimumWidth(m_indicatorWidth);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::SelectColumn);
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, &TPanDBGrid::SelectRow);
    connect(this, &QTableView::pressed, this, &TPanDBGrid::SelectCell);
    // The table's corner button is a QAbstractButton child of the view; clicking it records an
    // all-cells selection.
    if (auto* corner = findChild<QAbstractButton*>()) {
        connect(corner, &QAbstractButton::clicked, this, &TPanDBGrid::SelectAllCells);
    }
}

void TPanDBGrid::SetResultModel(TQueryResultModel* model) {
    if (m_model != nullptr) {
        // Cuts every link from the old model so its later signals no longer reach this grid.
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    setModel(model);
    // A recorded column or row belongs to the previous model, so it is dropped.
    m_selectOptions = TDBGridSelectOptions();
    if (m_model != nullptr) {
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &TPanDBGrid::WidenIndicator);
        connect(m_model, &QAbstractItemModel::dataChanged, this, &TPanDBGrid::WidenChangedColumns);
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            m_selectOptions = TDBGridSelectOptions();
            WidenIndicator();
        });
    }
    WidenIndicator();
}

void TPanDBGrid::WidenIndicator() {
    if (m_model == nullptr) {
        return;
    }
    const int digits = static_cast<int>(QString::number(m_model->rowCount()).size());
    const QFont font = verticalHeader()->font();
    // pointSize() is -1 for a font sized in pixels, so the pixel size stands in.
    const int fontSize = font.pointSize() > 0 ? font.pointSize() : font.pixelSize();
    // 1234 rows at point size 9 give 4 * 9 + 11 = 47. The max keeps the width from ever shrinking
    // below what an earlier result needed.
    m_indicatorWidth = std::max(m_indicatorWidth, digits * fontSize + 11);
    verticalHeader()->setMinimumWidth(m_indicatorWidth);
}

void TPanDBGrid::FitColumns() {
    resizeColumnsToContents();
    for (int column = 0; m_model != nullptr && column < m_model->columnCount(); ++column) {
        if (columnWidth(column) > kMaxColumnWidth) {
            setColumnWidth(column, kMaxColumnWidth);
        }
    }
}

void TPanDBGrid::WidenChangedColumns(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        // Columns only grow, and never past kMaxColumnWidth: a hint of 350 becomes 200, and a
        // column already 250 wide stays as it is.
        const int wanted = std::min(sizeHintForColumn(column), kMaxColumnWidth);
        if (wanted > columnWidth(column)) {
            setColumnWidth(column, wanted);
        }
    }
}

void TPanDBGrid::SelectColumn(int column) {
    m_selectOptions = {TSelectMode::smColumn, column, -1};
    // Back to item selection in case a row-header click switched the view to whole rows.
    setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TPanDBGrid::SelectRow(int row) {
    m_selectOptions = {TSelectMode::smRow, -1, row + 1};
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The current index moves to the clicked row, keeping its column or taking column 0, because
    // SelectionText takes the row from the current index, not from recordNo.
    if (m_model != nullptr && row >= 0 && row < m_model->rowCount()) {
        setCurrentIndex(m_model->index(row, std::max(currentIndex().column(), 0)));
        selectRow(row);
    }
}

void TPanDBGrid::SelectCell(const QModelIndex& index) {
    // A press outside any cell gives an invalid index and keeps the earlier record.
    if (index.isValid()) {
        m_selectOptions = {TSelectMode::smCell, index.column(), index.row() + 1};
        setSelectionBehavior(QAbstractItemView::SelectItems);
    }
}

void TPanDBGrid::SelectAllCells() {
    m_selectOptions = {TSelectMode::smAll, -1, -1};
}

QString TPanDBGrid::RowText(int row) const {
    QStringList values;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        values.append(m_model->Text(row, column));
    }
    return values.join(QLatin1Char('\t'));
}

QString TPanDBGrid::SelectionText() {
    if (m_model == nullptr || m_model->rowCount() == 0) {
        return {};
    }
    // Row and cell modes copy this row; with no current index they copy row 0.
    const int current = currentIndex().isValid() ? currentIndex().row() : 0;
    QString text;
    switch (m_selectOptions.selectMode) {
    case TSelectMode::smNone:
        return {};
    case TSelectMode::smColumn: {
        const int column = m_selectOptions.column;
        if (column < 0 || column >= m_model->columnCount()) {
            return {};
        }
        // Reads every pending row so the copy covers the whole result, not just what is loaded.
        m_model->FetchAll();
        text = m_model->ColumnName(column) + kLineEnd;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            text += m_model->Text(row, column) + kLineEnd;
        }
        return text;
    }
    case TSelectMode::smRow:
        return RowText(current);
    case TSelectMode::smCell: {
        const int column = m_selectOptions.column;
        return column >= 0 && column < m_model->columnCount() ? m_model->Text(current, column)
                                                              : QString();
    }
    case TSelectMode::smAll: {
        m_model->FetchAll();
        QStringList titles;
        for (int column = 0; column < m_model->columnCount(); ++column) {
            titles.append(m_model->ColumnName(column));
        }
        text = titles.join(QLatin1Char('\t')) + kLineEnd;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            text += RowText(row) + kLineEnd;
        }
        return text;
    }
    }
    return {};
}

void TPanDBGrid::CopyToClipboard() {
    const QString text = SelectionText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty()) {
        QApplication::clipboard()->setText(text);
    }
}

} // namespace tarnwick
