/*
 * Keeps a table in memory as a list of columns and rows of QVariant cells, with one cell per
 * column in every row. AddField pads the existing rows so that rule keeps holding. The name-based
 * SetValue resolves the name through IndexOf and throws when no column matches.
 */
#include "db/UVirtualTable.h"

#include "core/UError.h"

namespace tarnwick {

void TVirtualTable::AddField(const QString& name, TFieldType type) {
    m_columns.push_back({name, type});
    for (auto& row : m_rows) {
        row.emplace_back();
    }
}

int TVirtualTable::IndexOf(const QString& name) const {
    for (size_t index = 0; index < m_columns.size(); ++index) {
        if (m_columns[index].name.compare(name, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

int TVirtualTable::Append() {
    // The new row gets one default QVariant for each column, so Value works on it at once.
    m_rows.emplace_back(m_columns.size());
    return RecordCount() - 1;
}

void TVirtualTable::SetValue(int row, int column, const QVariant& value) {
    m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)) = value;
}

void TVirtualTable::SetValue(int row, const QString& column, const QVariant& value) {
    const int index = IndexOf(column);
    if (index < 0) {
        throw TDbError(QStringLiteral("Field '%1' not found").arg(column));
    }
    SetValue(row, index, value);
}

const QVariant& TVirtualTable::Value(int row, int column) const {
    return m_rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

} // namespace tarnwick
