#pragma once

#include "core/UNameValueList.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tarnwick {

/// A relationship between two tables as the source database keeps it: the
/// columns of the referring table, the table and columns they refer to, and
/// whether the database enforces it (with its cascades).
struct TRelationship {
    QString name;
    QString table;
    QStringList columns;
    QString referencedTable;
    QStringList referencedColumns;
    bool enforced = false;
    bool cascadeUpdates = false;
    bool cascadeDeletes = false;
};

/// One column of an index key.
struct TIndexColumn {
    QString name;
    bool descending = false;
};

/// An index as the catalog describes it.
struct TIndexInfo {
    QString name;
    std::vector<TIndexColumn> columns; // in key order
    bool unique = false;
    bool primaryKey = false;

    QStringList ColumnNames() const;
};

/// A table as the catalog describes it.
///   FieldDBTypes   column -> declared type with size ("varchar(50)", "numeric(18,2)")
///   NotNulls       column -> "-1" for NOT NULL, "0" otherwise
///   PrimaryKeys    column -> a true text ("-1", or the key position for SQLite)
///   AutoIncrements column -> "-1"
///   DefaultValues  column -> default text as the catalog reports it
/// and its indexes in catalog order.
class TTableInfo {
public:
    QString Schema() const { return m_schema; }
    void SetSchema(const QString& schema) { m_schema = schema; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& tableName) { m_tableName = tableName; }

    QStringList& FieldNames() { return m_fieldNames; }
    const QStringList& FieldNames() const { return m_fieldNames; }
    TNameValueList& FieldDBTypes() { return m_fieldDBTypes; }
    const TNameValueList& FieldDBTypes() const { return m_fieldDBTypes; }
    TNameValueList& NotNulls() { return m_notNulls; }
    const TNameValueList& NotNulls() const { return m_notNulls; }
    TNameValueList& PrimaryKeys() { return m_primaryKeys; }
    const TNameValueList& PrimaryKeys() const { return m_primaryKeys; }
    TNameValueList& AutoIncrements() { return m_autoIncrements; }
    const TNameValueList& AutoIncrements() const { return m_autoIncrements; }
    TNameValueList& DefaultValues() { return m_defaultValues; }
    const TNameValueList& DefaultValues() const { return m_defaultValues; }
    std::vector<TIndexInfo>& Indexes() { return m_indexes; }
    const std::vector<TIndexInfo>& Indexes() const { return m_indexes; }
    /// The index of that name (compared without regard to case); null when none.
    const TIndexInfo* FindIndex(const QString& name) const;
    /// Appends an index whose columns are all ascending.
    void AddIndex(const QString& name, const QStringList& columns, bool unique);
    /// Relationships written as FOREIGN KEY clauses of the created table:
    /// columns by their source names, the referenced table and columns by
    /// the names they have in the destination.
    std::vector<TRelationship>& ForeignKeys() { return m_foreignKeys; }
    const std::vector<TRelationship>& ForeignKeys() const { return m_foreignKeys; }

private:
    QString m_schema;
    QString m_tableName;
    QStringList m_fieldNames;
    TNameValueList m_fieldDBTypes;
    TNameValueList m_notNulls;
    TNameValueList m_primaryKeys;
    TNameValueList m_autoIncrements;
    TNameValueList m_defaultValues;
    std::vector<TIndexInfo> m_indexes;
    std::vector<TRelationship> m_foreignKeys;
};

/// One column of a table being designed or created.
struct TFieldInfo {
    QString name;
    QString type;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
    QString defaultValue;
};

} // namespace tarnwick
