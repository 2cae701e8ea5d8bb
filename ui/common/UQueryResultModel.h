#pragma once

#include "db/UFieldType.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace tarnwick {

class TUniQuery;

/// The rows of an open query as a table for the grids of the windows (the
/// data viewer, the SQL window, the wizards' previews).
///
/// The query reads forward only, so the model keeps the rows it has read and
/// reads further ones kFetchRows at a time as a view scrolls towards the end
/// (canFetchMore/fetchMore). Headers are the field names. A NULL is shown as
/// "(null)" in grey italics, distinct from empty text (an empty cell); binary
/// values are shown as upper-case hexadecimal. Texts are the layer's text
/// forms (fixed-length text as the query gives it).
///
/// When the query's first column is a row key (SetQuery with rowKeyColumn),
/// that column is not shown and, once a cell writer is set, every non-binary
/// cell is editable: setData hands the row key, the field and the typed text
/// to the writer, which writes it to the database and returns the value now
/// stored; a refused write leaves the cell as it was.
class TQueryResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFetchRows = 50;

    /// Roles beside Qt's: whether the cell is NULL, and the value itself
    /// (a null QVariant for NULL, QByteArray for binary, QString otherwise).
    enum TRole { IsNullRole = Qt::UserRole + 1, ValueRole };

    /// Writes one cell: the row key, the field's index among the query's
    /// fields, and the new text. Returns the value the database now holds,
    /// or none when the write was refused (the writer has told the user why).
    using TCellWriter = std::function<std::optional<QVariant>(const QVariant& rowKey,
                                                              int fieldIndex, const QString& text)>;

    explicit TQueryResultModel(QObject* parent = nullptr);
    ~TQueryResultModel() override;

    /// Shows the rows of an open query (not owned: it must stay open until
    /// Clear or another SetQuery), starting at its current row; the first
    /// kFetchRows rows are read at once. With rowKeyColumn the query's first
    /// field is each row's key and is hidden.
    void SetQuery(TUniQuery* query, bool rowKeyColumn = false);
    /// Forgets the query and every row.
    void Clear();
    TUniQuery* Query() const { return m_query; }

    /// Makes the cells editable through the writer (only with a row key column).
    void SetCellWriter(TCellWriter writer);
    bool IsEditable() const { return m_writer != nullptr && m_rowKeyColumn; }

    /// The query's total number of rows (counted by the layer once, when
    /// first asked; raises when the count cannot be taken). 0 without a query.
    qint64 RecordCount() const;
    /// Rows read so far.
    int FetchedRows() const { return static_cast<int>(m_rows.size()); }
    /// Reads every row that is left; a failing read raises.
    void FetchAll();

    /// The field of a shown column: name and type as the query gives them.
    QString ColumnName(int column) const;
    TFieldType ColumnType(int column) const;
    /// The query's field index of a shown column.
    int FieldIndex(int column) const { return column + (m_rowKeyColumn ? 1 : 0); }
    bool IsNull(int row, int column) const;
    /// The cell as text: empty for NULL, hexadecimal for binary values.
    QString Text(int row, int column) const;
    /// The cell's bytes (binary values; text as UTF-8).
    QByteArray Bytes(int row, int column) const;
    QVariant RowKey(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    struct TColumn {
        QString name;
        TFieldType type;
    };
    const QVariant& Cell(int row, int column) const;
    /// Reads the next kFetchRows rows (fewer at the end); a failing read
    /// raises and leaves the model as it was.
    void FetchRows();
    bool IsBinary(int column) const;

    TUniQuery* m_query = nullptr; // not owned
    bool m_rowKeyColumn = false;
    std::vector<TColumn> m_columns; // every field of the query, the key included
    std::vector<std::vector<QVariant>> m_rows;
    TCellWriter m_writer;
};

/// Upper-case hexadecimal, two digits a byte, no separators.
QString HexText(const QByteArray& bytes);

} // namespace tarnwick
