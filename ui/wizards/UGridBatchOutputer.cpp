/*
 * Writes a batch run's per-item result, row count and destination into a grid whose rows are found
 * by source name. ItemStart picks the row, and the Item calls that follow write to it.
 */
#include "ui/wizards/UGridBatchOutputer.h"

#include <QComboBox>
#include <QTableWidget>

namespace tarnwick {

namespace {
// Failed is red, Partly purple, Success green, and any other result olive.
QColor ResultColour(const QString& result) {
    if (result == QLatin1String("Failed")) {
        return {0xFF, 0x00, 0x00};
    }
    if (result == QLatin1String("Partly")) {
        return {0x80, 0x00, 0x80};
    }
    if (result == QLatin1String("Success")) {
        return {0x00, 0x80, 0x00};
    }
    return {0x80, 0x80, 0x00};
}
} // namespace

TGridBatchOutputer::TGridBatchOutputer(QTableWidget* grid, int sourceColumn, int resultColumn,
                                       int rowsColumn, int destColumn)
    : m_grid(grid), m_sourceColumn(sourceColumn), m_resultColumn(resultColumn),
      m_rowsColumn(rowsColumn), m_destColumn(destColumn) {}

// Rows outside the grid and negative columns are ignored, which covers a negative current row
// before any match. Only the result column gets its colour.
void TGridBatchOutputer::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= m_grid->rowCount() || column < 0) {
        return;
    }
    QTableWidgetItem* cell = m_grid->item(row, column);
    if (cell == nullptr) {
        cell = new QTableWidgetItem(); // owned by the grid from here on
        m_grid->setItem(row, column, cell);
    }
    cell->setText(text);
    if (column == m_resultColumn) {
        cell->setForeground(ResultColour(text));
    }
}

// An exact match wins at once, else the first case-insensitive one; with neither, the current row
// stays as before. Example: rows "orders" and "Orders" with the name "ORDERS" give row 0.
void TGridBatchOutputer::ItemStart(const QString& sourceName) {
    int caseless = -1;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QTableWidgetItem* cell = m_grid->item(row, m_sourceColumn);
        const QString text = cell != nullptr ? cell->text() : QString();
        if (text == sourceName) {
            m_currentRow = row;
            return;
        }
        if (caseless < 0 && text.compare(sourceName, Qt::CaseInsensitive) == 0) {
            caseless = row;
        }
    }
    if (caseless >= 0) {
        m_currentRow = caseless;
    }
}

void TGridBatchOutputer::ItemResult(const QString& result) {
    SetCell(m_currentRow, m_resultColumn, result);
}

void TGridBatchOutputer::ItemRows(int count) {
    SetCell(m_currentRow, m_rowsColumn, QString::number(count));
}

// A combo box in the cell gets the name added as a new item when it lacks it, and that item is
// selected; otherwise the cell's text is set.
void TGridBatchOutputer::ItemDest(const QString& destName) {
    if (m_destColumn < 0 || m_currentRow < 0) {
        return;
    }
    if (auto* list = qobject_cast<QComboBox*>(m_grid->cellWidget(m_currentRow, m_destColumn))) {
        int index = list->findText(destName);
        if (index < 0) {
            list->addItem(destName);
            index = list->count() - 1;
        }
        list->setCurrentIndex(index);
        return;
    }
    SetCell(m_currentRow, m_destColumn, destName);
}

// Only results and row counts are cleared; source and destination cells stay.
void TGridBatchOutputer::RunStart() {
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        SetCell(row, m_resultColumn, QString());
        SetCell(row, m_rowsColumn, QString());
    }
}

void TGridBatchOutputer::RunItemCount(int /*count*/) {}

void TGridBatchOutputer::RunTotal(int /*total*/) {}

void TGridBatchOutputer::ShowMessage(const QString& /*text*/) {}

} // namespace tarnwick
