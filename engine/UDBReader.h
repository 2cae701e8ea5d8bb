#pragma once

#include "engine/UDataReader.h"

namespace tarnwick {

/// A reader of a database object: a table ("Table") or a statement the user
/// wrote ("Query"), configured by the source options before it is opened.
class TDBReader : public TDataReader {
public:
    QString SourceType() const { return m_sourceType; }
    void SetSourceType(const QString& sourceType) { m_sourceType = sourceType; }
    QString Sql() const { return m_sql; }
    void SetSql(const QString& sql) { m_sql = sql; }
    QString Schema() const { return m_schema; }
    void SetSchema(const QString& schema) { m_schema = schema; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& tableName) { m_tableName = tableName; }
    /// Rows found when opening; -1 when they could not be counted; 0 when closed.
    int RecordCount() const { return m_recordCount; }
    const QStringList& ColumnNames() const { return m_columnNames; }

    int TotalRows() const override { return m_recordCount; }
    int ColumnCount() const override { return static_cast<int>(m_columnNames.size()); }
    /// "From Query: " + the statement (long ones shortened), or "From Table: "
    /// + schema + "." + table.
    QString Describe() const override;
    QString BadFileName() const override;

    virtual void SetFetchRows(int rows) = 0;
    virtual int GetFetchRows() const = 0;

protected:
    QString m_sourceType = QStringLiteral("Table");
    QString m_sql;
    QString m_schema;
    QString m_tableName;
    int m_recordCount = 0;
    QStringList m_columnNames;
};

} // namespace tarnwick
