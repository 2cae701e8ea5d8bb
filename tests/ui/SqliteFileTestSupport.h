#pragma once

// SQLite files for window tests: made with a few statements before a test,
// read back on a connection of their own afterwards.

#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <QStringList>

namespace tarnwick::test {

/// Runs the statements on the SQLite file, which is created when missing.
inline void RunOnSqliteFile(const QString& file, const QStringList& statements) {
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(file);
    connection.SpecificOptions().SetValue(QStringLiteral("ForceCreateDatabase"),
                                          QStringLiteral("True"));
    connection.Connect();
    for (const QString& statement : statements) {
        TUniQuery query(&connection);
        query.SetSQL(statement);
        query.Execute();
    }
    connection.Disconnect();
}

/// The rows of a query on the SQLite file, each row's values joined by "|",
/// NULL written "<null>".
inline QStringList SqliteRows(const QString& file, const QString& sql) {
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(file);
    connection.Connect();
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i) {
            values << (query.Field(i).IsNull() ? QStringLiteral("<null>")
                                               : query.Field(i).AsString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

/// The file's table names, in order.
inline QStringList SqliteTables(const QString& file) {
    return SqliteRows(file, QStringLiteral("select name from sqlite_master where type = 'table' "
                                           "order by name"));
}

} // namespace tarnwick::test
