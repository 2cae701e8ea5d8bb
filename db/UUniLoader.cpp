/*
 * Copies an in-memory table into the named database table. One insert is built with a quoted
 * column list and numbered parameters, typed from the source columns and prepared once. It is then
 * executed row by row, and a transaction is started and finished here only when the caller has
 * none open.
 */
#include "db/UUniLoader.h"

#include "core/UError.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UVirtualTable.h"

namespace tarnwick {

namespace {

/// The engine's own quoting of a name, safe for any character.
QString QuoteIdentifier(const QString& name) {
    // Embedded quotes are doubled, so a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

void TUniLoader::LoadFromDataSet(const TVirtualTable& table) {
    if (m_connection == nullptr) {
        throw TDbError(QStringLiteral("No connection is set"));
    }
    if (table.FieldCount() == 0) {
        throw TDbError(QStringLiteral("TUniLoader: the table to load has no columns"));
    }
    QStringList names;
    QStringList markers;
    for (int column = 0; column < table.FieldCount(); ++column) {
        names.append(QuoteIdentifier(table.Column(column).name));
        // Markers are numbered from 0 (":p0,:p1,…"), matching the parameter index set below.
        markers.append(QStringLiteral(":p%1").arg(column));
    }
    TUniQuery insert(m_connection);
    insert.SetSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(QuoteIdentifier(m_tableName), names.join(QLatin1Char(',')),
                           markers.join(QLatin1Char(','))));
    for (int column = 0; column < table.FieldCount(); ++column) {
        // Parameter types are fixed before Prepare, and each row then sets only values.
        insert.Params().Items(column).SetDataType(table.Column(column).type);
    }
    insert.Prepare();
    const bool ownTransaction = !m_connection->InTransaction();
    if (ownTransaction) {
        m_connection->StartTransaction();
    }
    int row = 0;
    try {
        // The row counter lives outside the try so the error can report which row failed; a
        // failing first row is reported as 1.
        for (; row < table.RecordCount(); ++row) {
            for (int column = 0; column < table.FieldCount(); ++column) {
                insert.Params().Items(column).SetValue(table.Value(row, column));
            }
            insert.Execute();
        }
    } catch (const TDbError& error) {
        // A caller's transaction is left open, and it is up to the caller to roll it back.
        if (ownTransaction) {
            m_connection->Rollback();
        }
        throw TDbError(QStringLiteral("TUniLoader: row %1 of %2 cannot be loaded into %3: %4")
                           .arg(row + 1)
                           .arg(table.RecordCount())
                           .arg(m_tableName, error.Message()),
                       error.Statement());
    }
    if (ownTransaction) {
        m_connection->Commit();
    }
}

} // namespace tarnwick
