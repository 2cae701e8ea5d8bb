#pragma once

#include "engine/UBatchOutputer.h"

class QTableWidget;

namespace tarnwick {

/// A per-item results grid: each item's result and rows go into the row
/// whose source-name cell holds its name (exactly, else without regard to
/// case), its destination into the destination column when the grid has one.
/// Results are coloured: "Failed" red, "Partly" purple, "Success" green,
/// anything else olive.
class TGridBatchOutputer : public TBatchOutputer {
public:
    /// The grid (not owned) and the columns of the source name, the result,
    /// the row count and the destination name (-1: no such column).
    TGridBatchOutputer(QTableWidget* grid, int sourceColumn, int resultColumn, int rowsColumn,
                       int destColumn);

    /// The row of the item being reported; -1 before the first found.
    int CurrentRow() const { return m_currentRow; }

    void ItemStart(const QString& sourceName) override;
    void ItemResult(const QString& result) override;
    void ItemRows(int count) override;
    /// A list cell (a combo box) gets the name among its choices and selects
    /// it; another cell gets the text.
    void ItemDest(const QString& destName) override;
    /// Empties every row's result and row count.
    void RunStart() override;
    void RunItemCount(int count) override;
    void RunTotal(int total) override;
    void ShowMessage(const QString& text) override;

private:
    void SetCell(int row, int column, const QString& text);

    QTableWidget* m_grid; // not owned
    int m_sourceColumn;
    int m_resultColumn;
    int m_rowsColumn;
    int m_destColumn;
    int m_currentRow = -1;
};

} // namespace tarnwick
