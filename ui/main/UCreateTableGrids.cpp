/*
 * Helpers for the create-table dialog's grids: a combo-box delegate for choice columns, and free
 * functions that read and write QTableWidget cells even when a cell has no item yet. The delegate
 * builds a combo from its choice list each time a cell is edited, seeds it from the cell's edit
 * text and writes the combo's current text back. The cell setters create the item on first write,
 * so callers need not pre-fill rows.
 */
#include "ui/main/UCreateTableGrids.h"

#include <QComboBox>
#include <QTableWidget>

#include <algorithm>

namespace tarnwick {

TChoiceDelegate::TChoiceDelegate(bool editable, QObject* parent)
    : QStyledItemDelegate(parent), m_editable(editable) {}

QWidget* TChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                       const QModelIndex& /*index*/) const {
    // The combo is created with the view's editor parent, and the choices are copied in at each
    // edit, so a SetChoices call affects only later edits.
    auto* editor = new QComboBox(parent);
    editor->setEditable(m_editable);
    editor->addItems(m_choices);
    return editor;
}

void TChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // MatchFixedString compares without case, so a stored "varchar" selects a "VARCHAR" entry.
    const int found = combo->findText(text, Qt::MatchFixedString);
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else if (m_editable) {
        combo->setEditText(text);
    }
}

void TChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

QString CellText(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* cell = grid.item(row, column);
    return cell == nullptr ? QString() : cell->text();
}

void SetCellText(QTableWidget& grid, int row, int column, const QString& text) {
    if (QTableWidgetItem* cell = grid.item(row, column)) {
        cell->setText(text);
    } else {
        // A new item gets QTableWidgetItem's default flags, unlike the check-box cells made below.
        grid.setItem(row, column, new QTableWidgetItem(text));
    }
}

bool IsCellChecked(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* cell = grid.item(row, column);
    return cell != nullptr && cell->checkState() == Qt::Checked;
}

void SetCellChecked(QTableWidget& grid, int row, int column, bool checked) {
    QTableWidgetItem* cell = grid.item(row, column);
    // Flags are set only on a newly made item; an existing item keeps its flags and only its check
    // state changes.
    if (cell == nullptr) {
        cell = new QTableWidgetItem();
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        grid.setItem(row, column, cell);
    }
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int InsertRowAfterCurrent(QTableWidget& grid) {
    // currentRow() is -1 when there is no current row. Example: with 3 rows and current row 5,
    // min(5, 2) = 2 and the new row is 3; with no current row the result is -1 and the row is 0.
    const int current = std::min(grid.currentRow(), grid.rowCount() - 1);
    const int row = current < 0 ? 0 : current + 1;
    grid.insertRow(row);
    return row;
}

void FocusCell(QTableWidget& grid, int row, int column) {
    grid.setCurrentCell(row, column);
    // Only an existing item can be scrolled to; an empty cell is made current without scrolling.
    if (QTableWidgetItem* cell = grid.item(row, column)) {
        grid.scrollToItem(cell);
    }
    grid.setFocus();
}

} // namespace tarnwick
