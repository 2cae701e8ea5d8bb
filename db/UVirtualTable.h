#pragma once

#include "db/UFieldType.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace tarnwick {

/// Rows held in memory under named, typed columns; what a loader copies into
/// a database table in one call.
class TVirtualTable {
public:
    struct TColumn {
        QString name;
        TFieldType type = TFieldType::ftUnknown;
    };

    void AddField(const QString& name, TFieldType type);
    int FieldCount() const { return static_cast<int>(m_columns.size()); }
    const TColumn& Column(int index) const { return m_columns.at(static_cast<size_t>(index)); }
    /// Index of the column of that name (case-insensitive), or -1.
    int IndexOf(const QString& name) const;

    /// Adds a row of NULLs and returns its index.
    int Append();
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    void SetValue(int row, int column, const QVariant& value);
    /// TDbError when no column has that name.
    void SetValue(int row, const QString& column, const QVariant& value);
    const QVariant& Value(int row, int column) const;
    /// Removes the rows, keeps the columns.
    void Clear() { m_rows.clear(); }

private:
    std::vector<TColumn> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace tarnwick
