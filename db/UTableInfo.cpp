/*
 * Helpers for a table description's index list: AddIndex appends an entry and FindIndex looks one
 * up by name.
 */
#include "db/UTableInfo.h"

namespace tarnwick {

QStringList TIndexInfo::ColumnNames() const {
    QStringList names;
    for (const TIndexColumn& column : columns) {
        names << column.name;
    }
    return names;
}

const TIndexInfo* TTableInfo::FindIndex(const QString& name) const {
    for (const TIndexInfo& index : m_indexes) {
        if (index.name.compare(name, Qt::CaseInsensitive) == 0) {
            // The pointer refers into m_indexes and is invalidated when AddIndex or Indexes()
            // grows the vector.
            return &index;
        }
    }
    return nullptr;
}

void TTableInfo::AddIndex(const QString& name, const QStringList& columns, bool unique) {
    TIndexInfo index;
    index.name = name;
    index.unique = unique;
    for (const QString& column : columns) {
        // Every column gets descending = false.
        index.columns.push_back({column, false});
    }
    m_indexes.push_back(std::move(index));
}

} // namespace tarnwick
