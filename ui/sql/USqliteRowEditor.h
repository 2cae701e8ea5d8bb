#pragma once

#include "db/UFieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace tarnwick {

class TUniConnection;

/// Writes the cells of a SQLite result back to the table they came from, by
/// rowid. A statement qualifies when it is one plain SELECT (no DISTINCT,
/// GROUP BY or compound parts) whose every result column is a column of the
/// same rowid table; the statement is then run with that table's rowid in
/// front (KeyedSql), and a changed cell becomes
///   UPDATE "db"."table" SET "column" = :value WHERE <rowid> = :key
/// for exactly that row: rows are never found by their old values, so a
/// table with duplicate rows changes only the row edited. Names come from
/// the engine's own description of the result and are always written as
/// double-quoted names with inner quotes doubled.
class TSqliteRowEditor {
public:
    /// The editor of the statement's rows, or none when they cannot be edited.
    static std::optional<TSqliteRowEditor> ForStatement(TUniConnection& connection,
                                                        const QString& sql);

    /// The statement with the row key as its first result column.
    QString KeyedSql() const { return m_keyedSql; }
    QString TableName() const { return m_table; }

    /// Writes the text into field fieldIndex (of the keyed statement; 0 is the
    /// key) of the row with that key and returns the value now stored (read
    /// back, so the column's type rules show). An empty text is NULL in a
    /// column whose type is not text. Raises when the row is gone.
    QVariant WriteCell(const QVariant& rowKey, int fieldIndex, const QString& text) const;

private:
    TSqliteRowEditor() = default;

    TUniConnection* m_connection = nullptr; // not owned
    QString m_keyedSql;
    QString m_database;
    QString m_table;
    QString m_rowIdName;
    QStringList m_columns; // the table column of each keyed field; the key's is empty
    std::vector<TFieldType> m_types;
};

/// A SQLite name in double quotes, inner double quotes doubled.
QString QuoteSqliteName(const QString& name);

} // namespace tarnwick
