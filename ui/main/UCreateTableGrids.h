#pragma once

#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QTableWidget;

namespace tarnwick {

/// Columns of the create-table dialog's "Columns" grid.
enum class TColumnCol { Name, DataType, Default, NotNull, PrimaryKey, AutoIncrement };
/// Columns of its "Indexes" grid.
enum class TIndexCol { Name, Columns, IndexType };

constexpr int Col(TColumnCol column) {
    return static_cast<int>(column);
}
constexpr int Col(TIndexCol column) {
    return static_cast<int>(column);
}

/// Edits a cell with a combo box of choices: an editable one for data types
/// (a size such as VARCHAR(50) may be typed), a fixed list for index kinds.
class TChoiceDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TChoiceDelegate(bool editable, QObject* parent);

    void SetChoices(const QStringList& choices) { m_choices = choices; }
    const QStringList& Choices() const { return m_choices; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    bool m_editable;
    QStringList m_choices;
};

/// The text of a cell; empty when the cell has no item.
QString CellText(const QTableWidget& grid, int row, int column);
void SetCellText(QTableWidget& grid, int row, int column, const QString& text);
/// Whether a check-box cell is ticked.
bool IsCellChecked(const QTableWidget& grid, int row, int column);
/// Makes the cell a check box (not editable as text) and ticks it or not.
void SetCellChecked(QTableWidget& grid, int row, int column, bool checked);

/// Inserts an empty row after the current row (at the top when there is
/// none; a current row beyond the last counts as the last) and returns it.
int InsertRowAfterCurrent(QTableWidget& grid);

/// Makes the cell current, shows it and gives the grid the focus.
void FocusCell(QTableWidget& grid, int row, int column);

} // namespace tarnwick
