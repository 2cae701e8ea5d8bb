#pragma once

// SQLite files for window tests: made with a few statements before a test,
// read back on a connection of their own afterwards.

#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "tests/support/UQueryRows.h"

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
/// NULL written as nullText.
inline QStringList SqliteRows(const QString& file, const QString& sql,
                              const QString& nullText = QStringLiteral("<null>")) {
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(file);
    connection.Connect();
    return QueryRows(connection, sql, nullText);
}

/// The file's table names, in order.
inline QStringList SqliteTables(const QString& file) {
    return SqliteRows(file, QStringLiteral("select name from sqlite_master where type = 'table' "
                                           "order by name"));
}

} // namespace tarnwick::test
