// Access tables of the edge-case fixture copied into new SQLite tables by the
// real reader, converter and writer; every cell compared with the fixture's
// expected contents: NULL stays NULL, text exactly, numbers by value, dates
// to the millisecond, binary byte for byte.

#include "db/UAccessDBDictionary.h"
#include "db/UDbClasses.h"
#include "engine/UGridDataConverter.h"
#include "engine/UUniDBReader.h"
#include "parsing/UParsingClasses.h"
#include "sql/UCreateDestTableCommand.h"
#include "sql/USqlClasses.h"
#include "tests/engine/UEngineTestKit.h"
#include "tests/support/UTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

namespace tarnwick {
namespace {

/// Why a stored cell differs from the expected JSON value; empty when equal.
QString Difference(const TUniField& field, const QJsonValue& expected) {
    // A NULL is settled first on both sides, so each later branch can assume a value is present.
    const TUniStorage storage = field.Storage();
    if (expected.isNull()) {
        return storage == TUniStorage::Null ? QString() : QStringLiteral("not NULL");
    }
    if (storage == TUniStorage::Null) {
        return QStringLiteral("NULL");
    }
    // A JSON boolean matches only integer storage holding 1 for true or 0 for false.
    if (expected.isBool()) {
        const bool equal =
            storage == TUniStorage::Integer && field.AsLargeInt() == (expected.toBool() ? 1 : 0);
        return equal ? QString() : QStringLiteral("Yes/No as ") + field.AsString();
    }
    // A JSON number matches only integer storage. The expected value is truncated to qint64, so
    // 3.0 matches 3.
    if (expected.isDouble()) {
        const bool equal = storage == TUniStorage::Integer &&
                           field.AsLargeInt() == static_cast<qint64>(expected.toDouble());
        return equal ? QString() : QStringLiteral("integer as ") + field.AsString();
    }
    // Anything else in the JSON is a string, and how it is compared depends on the stored storage
    // class.
    const QString text = expected.toString();
    switch (storage) {
    case TUniStorage::Text:
        return field.AsString() == text ? QString() : QStringLiteral("text ") + field.AsString();
    case TUniStorage::Blob:
        // Binary is compared as uppercase hex text, so bytes 00 FF must match "00FF".
        return field.AsBytes().toHex().toUpper() == text.toLatin1()
                   ? QString()
                   : QStringLiteral("blob of ") + QString::number(field.AsBytes().size());
    case TUniStorage::Integer:
    // Numbers written as strings are parsed as doubles and compared exactly with AsFloat. A string
    // that does not parse counts as a difference.
    case TUniStorage::Float: {
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && field.AsFloat() == number ? QString()
                                               : QStringLiteral("number ") + field.AsString();
    }
    case TUniStorage::Null:
        break;
    }
    return QStringLiteral("?");
}

// Each table is created in a fresh SQLite file from the Access table's definition, filled by the
// converter, then read back in insertion order. Every cell is checked against its line in the
// expected JSON.
TEST(RowPath, EdgeTablesArriveCellForCell) {
    TARNWICK_REQUIRE_FIXTURES();
    RegisterDbClasses();
    RegisterParsingClasses();
    RegisterSqlClasses();
    const QString file = QStringLiteral("edge_V2000.mdb");
    TUniConnection source;
    source.SetProviderName(QStringLiteral("Access"));
    source.SetDatabase(test::FixturesDir() + QStringLiteral("/access/") + file);
    source.Connect();
    TAccessDBDictionary catalog;
    catalog.SetConnection(&source);

    int cells = 0;
    QStringList unequal;
    // "Empty Table" has a space, which is why the name is bracketed for Access, percent-encoded
    // for the expected file and double-quoted for SQLite.
    for (const QString table :
         {"AllTypes", "Strings", "ControlChars", "Dates", "Integers", "Currency", "Numerics",
          "Booleans", "BinaryData", "GuidKey", "Empty Table"}) {
        SCOPED_TRACE(table.toStdString());
        // The statement runs on the new file and no table name is given, so the structure is not
        // filled until the command below has created the table.
        test::TSqliteDest dest({QStringLiteral("select 1")}, QString());
        TCreateDestTableCommand command(&catalog, QStringLiteral("Sqlite"),
                                        StatementRunnerFor(dest.Connection()));
        // A non-empty result from CreateFromSource is required before the structure is read from
        // the new table.
        ASSERT_FALSE(command
                         .CreateFromSource(QStringLiteral("Access"), QString(), table,
                                           QStringLiteral("Sqlite"), QString(), table)
                         .isEmpty());
        // The structure is filled only now, after the table exists, so the writer gets the created
        // columns.
        TDBTableStruct& tableStruct = dest.TableStruct();
        tableStruct.SetTableName(table);
        tableStruct.FillStruct();

        TUniDBReader reader;
        reader.SetConnection(&source);
        reader.SetTableName(table);
        reader.SetSql(QStringLiteral("select * from [") + table + QLatin1Char(']'));
        test::TTestItem item(reader, dest.Writer());
        TGridDataConverter converter;
        converter.SetItem(&item);
        converter.Execute();
        // The last error is printed so a failing table shows why its rows were refused.
        EXPECT_EQ(converter.Status().Errors, 0) << converter.Status().LastError.toStdString();

        // Expected rows come from one JSON line per row, in a file named after the percent-encoded
        // table, for example "Empty%20Table.jsonl".
        const auto expected = test::ReadJsonLines(
            test::FixturesDir() + QStringLiteral("/oracle/") + file + QLatin1Char('/') +
            QString::fromLatin1(QUrl::toPercentEncoding(table)) + QStringLiteral(".jsonl"));
        EXPECT_EQ(converter.Status().Converted, static_cast<int>(expected.size()));
        TUniQuery stored(&dest.Connection());
        // Ordering by rowid gives the insertion order, which lines the stored rows up with the
        // JSON lines.
        stored.SetSQL(QStringLiteral("select * from \"") + table +
                      QStringLiteral("\" order by rowid"));
        stored.Open();
        for (const QJsonObject& row : expected) {
            // Fewer stored rows than expected lines stops this table's comparison instead of
            // reading past the end.
            ASSERT_FALSE(stored.Eof());
            for (int i = 0; i < stored.FieldCount(); ++i) {
                const TUniField& field = stored.Field(i);
                ++cells;
                // A field missing from the JSON line reads as an undefined value. That value falls
                // through to a comparison with empty text.
                const QString why = Difference(field, row.value(field.FieldName()));
                if (!why.isEmpty()) {
                    // The first column's value labels the row in the message.
                    unequal << table + QLatin1Char('.') + field.FieldName() +
                                   QStringLiteral(" row ") + stored.Field(0).AsString() +
                                   QStringLiteral(": ") + why;
                }
            }
            stored.Next();
        }
    }
    std::cout << cells << " cells compared\n";
    // All differences across all tables are gathered and reported in one message, so a single run
    // lists every unequal cell.
    EXPECT_TRUE(unequal.isEmpty()) << unequal.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tarnwick
