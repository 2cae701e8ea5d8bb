#pragma once

// The rows a statement gives on a connection of the database layer, as
// texts the tests compare.

#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <QStringList>

namespace tarnwick::test {

/// Every row of the statement, its values joined by "|", NULL written as
/// nullText.
inline QStringList QueryRows(TUniConnection& connection, const QString& sql,
                             const QString& nullText) {
    TUniQuery query(&connection);
    query.SetSQL(sql);
    query.Open();
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList values;
        for (int i = 0; i < query.FieldCount(); ++i) {
            values << (query.Field(i).IsNull() ? nullText : query.Field(i).AsString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace tarnwick::test
