#pragma once

#include <QTableView>

namespace tarnwick {

class TQueryResultModel;

/// What the user selected in the grid, for the copy: a column (its title
/// clicked), a row (its record number clicked), a cell, or everything (the
/// top-left corner clicked).
enum class TSelectMode { smNone, smColumn, smRow, smCell, smAll };

struct TDBGridSelectOptions {
    TSelectMode selectMode = TSelectMode::smNone;
    int column = -1;
    int recordNo = -1;
};

/// The result grid: record numbers in the indicator column (never narrower
/// than 30 pixels, widened to the widest number shown so far and never
/// narrowed again), and a copy of what the user selected last.
class TPanDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TPanDBGrid(QWidget* parent = nullptr);

    /// The rows to show (not owned; the grid's model).
    void SetResultModel(TQueryResultModel* model);
    TQueryResultModel* ResultModel() const { return m_model; }
    const TDBGridSelectOptions& SelectOptions() const { return m_selectOptions; }
    int IndicatorWidth() const { return m_indicatorWidth; }
    /// Sizes every column to its contents, none wider than kMaxColumnWidth.
    void FitColumns();

    static constexpr int kMaxColumnWidth = 200;

    /// The selection as text, by select mode (empty with no rows or nothing
    /// selected): a column is its title and every value, one a line; a row
    /// its values joined by tabs; a cell its value; everything the titles
    /// and then every row, values joined by tabs, lines ended by CR LF.
    /// A column or everything reads the rows not read yet.
    QString SelectionText();
    /// Puts SelectionText on the clipboard when there is one.
    void CopyToClipboard();

private:
    void SelectColumn(int column);
    void SelectRow(int row);
    void SelectCell(const QModelIndex& index);
    void SelectAllCells();
    void WidenIndicator();
    /// A value written in the grid may need more room than its column had.
    void WidenChangedColumns(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    QString RowText(int row) const;

    TQueryResultModel* m_model = nullptr; // not owned
    TDBGridSelectOptions m_selectOptions;
    int m_indicatorWidth = 30;
};

} // namespace tarnwick
