/*
 * Builds SQLite destinations for engine tests. The constructor creates a new file in the object's
 * temporary directory, runs the given statements on it, then connects the catalog, the table
 * structure and the writer to that connection. Tests then write through Writer and read the
 * results back with Rows or Exec.
 */
#include "tests/engine/UEngineTestKit.h"

namespace tarnwick::test {

void Exec(TUniConnection& connection, const QString& sql) {
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Execute();
}

TSqliteDest::TSqliteDest(const QStringList& statements, const QString& table) {
    m_connection.SetProviderName(QStringLiteral("SQLite"));
    m_connection.SetDatabase(FileName());
    m_connection.CreateDatabase();
    m_connection.Connect();
    for (const QString& sql : statements) {
        Exec(m_connection, sql);
    }
    m_catalog.SetConnection(&m_connection);
    m_struct.SetCatalog(&m_catalog);
    m_struct.SetTableName(table);
    // Append is the default; SetLoadType replaces it and the update key.
    m_struct.SetLoadType(QStringLiteral("Append"));
    // With an empty name the structure stays unfilled, so a caller that creates the table later
    // must call FillStruct itself.
    if (!table.isEmpty()) {
        m_struct.FillStruct();
    }
    m_writer.SetConnection(&m_connection);
    m_writer.SetTableStruct(&m_struct);
}

void TSqliteDest::SetLoadType(const QString& loadType, const QString& updateKey) {
    m_struct.SetLoadType(loadType);
    m_struct.SetUpdateKey(updateKey);
}

// Each row comes back as its cells' AsString values joined by '|', for example "1|old". A
// statement with no rows gives an empty list.
QStringList TSqliteDest::Rows(const QString& sql) {
    TUniQuery query(&m_connection);
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    while (!query.Eof()) {
        QStringList cells;
        for (int i = 0; i < query.FieldCount(); ++i) {
            cells << query.Field(i).AsString();
        }
        rows << cells.join(QLatin1Char('|'));
        query.Next();
    }
    return rows;
}

} // namespace tarnwick::test
