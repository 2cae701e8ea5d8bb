/*
 * Presents a forward-only query as a Qt table model, caching each row as it is read. SetQuery
 * records every field's name and type, then pulls the first batch; views later call canFetchMore
 * and fetchMore, which call FetchRows. With a row key column, shown column n maps to field n + 1
 * through FieldIndex, and the key is kept in each cached row's first slot for RowKey. setData
 * sends edits to the cell writer and caches whatever value it returns. FetchAll reads outside the
 * guard, so its failures reach the caller.
 */
#include "ui/common/UQueryResultModel.h"

#include "db/UUniQuery.h"
#include "ui/common/UGuardedSlot.h"

#include <QBrush>
#include <QFont>
#include <QPalette>

namespace tarnwick {

namespace {

const QString kNullText = QStringLiteral("(null)");
// Long binary values are cut in the cell; the text viewer shows them whole.
constexpr int kCellHexBytes = 64;

// Decides which declared field types are read and shown as bytes rather than text.
bool IsBinaryType(TFieldType type) {
    return type == TFieldType::ftBlob || type == TFieldType::ftBytes ||
           type == TFieldType::ftVarBytes || type == TFieldType::ftGraphic ||
           type == TFieldType::ftOraBlob;
}

} // namespace

// Bytes 0x0A 0xFF give "0AFF".
QString HexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex().toUpper());
}

TQueryResultModel::TQueryResultModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryResultModel::~TQueryResultModel() = default;

void TQueryResultModel::SetQuery(TUniQuery* query, bool rowKeyColumn) {
    beginResetModel();
    m_query = query;
    // A key column is only honoured when the query has at least one field to hide.
    m_rowKeyColumn = rowKeyColumn && query != nullptr && query->FieldCount() > 0;
    m_columns.clear();
    m_rows.clear();
    if (m_query != nullptr) {
        for (int index = 0; index < m_query->FieldCount(); ++index) {
            const TUniField& field = m_query->Field(index);
            m_columns.push_back({field.FieldName(), field.DataType()});
        }
    }
    endResetModel();
    // The first batch is inserted after the reset has ended, since row-insert signals cannot be
    // sent inside a reset.
    if (canFetchMore(QModelIndex())) {
        fetchMore(QModelIndex());
    }
}

void TQueryResultModel::Clear() {
    beginResetModel();
    m_query = nullptr;
    m_rowKeyColumn = false;
    m_columns.clear();
    m_rows.clear();
    endResetModel();
}

void TQueryResultModel::SetCellWriter(TCellWriter writer) {
    beginResetModel();
    m_writer = std::move(writer);
    endResetModel();
}

qint64 TQueryResultModel::RecordCount() const {
    return m_query != nullptr ? m_query->RecordCount() : 0;
}

void TQueryResultModel::FetchAll() {
    // Every pass reads at least one row, because canFetchMore is false at end of file, so the loop
    // ends.
    while (canFetchMore(QModelIndex())) {
        FetchRows();
    }
}

QString TQueryResultModel::ColumnName(int column) const {
    // With a row key, shown column 0 reads the name of field 1.
    return m_columns.at(static_cast<size_t>(FieldIndex(column))).name;
}

TFieldType TQueryResultModel::ColumnType(int column) const {
    return m_columns.at(static_cast<size_t>(FieldIndex(column))).type;
}

const QVariant& TQueryResultModel::Cell(int row, int column) const {
    return m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(FieldIndex(column)));
}

bool TQueryResultModel::IsBinary(int column) const {
    return IsBinaryType(ColumnType(column));
}

bool TQueryResultModel::IsNull(int row, int column) const {
    return Cell(row, column).isNull();
}

QString TQueryResultModel::Text(int row, int column) const {
    const QVariant& value = Cell(row, column);
    if (value.typeId() == QMetaType::QByteArray) {
        return HexText(value.toByteArray());
    }
    // A NULL stored as an empty QVariant yields empty text here.
    return value.toString();
}

QByteArray TQueryResultModel::Bytes(int row, int column) const {
    const QVariant& value = Cell(row, column);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                   : value.toString().toUtf8();
}

QVariant TQueryResultModel::RowKey(int row) const {
    // Without a key column every row's key is a null QVariant.
    return m_rowKeyColumn ? m_rows.at(static_cast<size_t>(row)).front() : QVariant();
}

int TQueryResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TQueryResultModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Four fields with a key column give three shown columns.
    return static_cast<int>(m_columns.size()) - (m_rowKeyColumn ? 1 : 0);
}

QVariant TQueryResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const QVariant& value = Cell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (value.isNull()) {
            return kNullText;
        }
        if (value.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = value.toByteArray();
            // A 100-byte value shows its first 64 bytes as 128 hex digits followed by "...".
            return bytes.size() > kCellHexBytes
                       ? HexText(bytes.left(kCellHexBytes)) + QStringLiteral("...")
                       : HexText(bytes);
        }
        return value;
    case Qt::EditRole:
        // An editor opens empty on a NULL cell rather than with "(null)".
        return value.isNull() ? QVariant(QString()) : QVariant(Text(index.row(), index.column()));
    case Qt::ForegroundRole:
        if (value.isNull()) {
            // NULLs take the palette's disabled text colour, which keeps them apart from real
            // text.
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
        }
        return {};
    case Qt::FontRole:
        if (value.isNull()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case IsNullRole:
        return value.isNull();
    case ValueRole:
        return value;
    default:
        return {};
    }
}

QVariant TQueryResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        // Out-of-range sections get no header instead of throwing from ColumnName's bounds-checked
        // lookup.
        return section >= 0 && section < columnCount() ? QVariant(ColumnName(section)) : QVariant();
    }
    return section + 1; // the record number
}

Qt::ItemFlags TQueryResultModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Both checks are needed: a field with blob storage is cached as bytes even when its declared
    // type is not binary.
    if (index.isValid() && IsEditable() && !IsBinary(index.column()) &&
        Cell(index.row(), index.column()).typeId() != QMetaType::QByteArray) {
        result |= Qt::ItemIsEditable;
    }
    return result;
}

bool TQueryResultModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
        return false;
    }
    // A null value from the editor reaches the writer as an empty string.
    const QString text = value.isNull() ? QString() : value.toString();
    const std::optional<QVariant> stored =
        m_writer(RowKey(index.row()), FieldIndex(index.column()), text);
    if (!stored) {
        return false;
    }
    // The cache takes the writer's returned value, not the typed text, so the grid shows what the
    // database holds.
    m_rows[static_cast<size_t>(index.row())][static_cast<size_t>(FieldIndex(index.column()))] =
        *stored;
    Q_EMIT dataChanged(index, index);
    return true;
}

bool TQueryResultModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_query != nullptr && m_query->Active() && !m_query->Eof();
}

void TQueryResultModel::fetchMore(const QModelIndex& parent) {
    // A view asks for rows from inside Qt's own frames, where no exception
    // may pass: a failing read is reported here.
    if (canFetchMore(parent)) {
        RunGuarded([this] { FetchRows(); });
    }
}

void TQueryResultModel::FetchRows() {
    // Rows are read before they are announced, so a failing read leaves the
    // model as it was.
    std::vector<std::vector<QVariant>> batch;
    const int fieldCount = static_cast<int>(m_columns.size());
    while (static_cast<int>(batch.size()) < kFetchRows && !m_query->Eof()) {
        std::vector<QVariant> row;
        row.reserve(static_cast<size_t>(fieldCount));
        for (int index = 0; index < fieldCount; ++index) {
            const TUniField& field = m_query->Field(index);
            if (field.IsNull()) {
                row.emplace_back();
            } else if (field.Storage() == TUniStorage::Blob || IsBinaryType(field.DataType())) {
                row.emplace_back(field.AsBytes());
            } else {
                row.emplace_back(field.AsString());
            }
        }
        batch.push_back(std::move(row));
        // Advancing only after the whole row is copied keeps the cursor on the row being read.
        m_query->Next();
    }
    if (batch.empty()) {
        return;
    }
    const int first = static_cast<int>(m_rows.size());
    // With 50 rows cached and 20 read, rows 50 to 69 are announced.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(batch.size()) - 1);
    for (auto& row : batch) {
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

} // namespace tarnwick
