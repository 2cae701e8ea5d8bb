// The table structure: reset, the date parser of its kind, sample-based
// filling, and filling from a live SQLite table.

#include "core/UError.h"
#include "db/UDbClasses.h"
#include "db/USqliteDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniScript.h"
#include "parsing/UParsingClasses.h"
#include "parsing/USqliteDateFormatParser.h"
#include "sql/UDBTableStruct.h"
#include "tests/support/UTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class TableStructTest : public ::testing::Test {
protected:
    // Registers the database and parsing classes once, before the suite's first test, not once per
    // test.
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
    }
};

TEST_F(TableStructTest, ResetKeepsTheKindAndItsParser) {
    TTableStruct table;
    // Before any kind is set the table holds the base parser; setting Sqlite swaps in the SQLite
    // one.
    EXPECT_EQ(typeid(table.DateParser()), typeid(TDateFormatParser));
    table.SetDBType(QStringLiteral("Sqlite"));
    EXPECT_NE(dynamic_cast<TSqliteDateFormatParser*>(&table.DateParser()), nullptr);
    table.SetSchema(QStringLiteral("s"));
    table.SetTableName(QStringLiteral("t"));
    table.SetLoadType(QStringLiteral("Update"));
    table.SetUpdateKey(QStringLiteral("id"));
    table.SetColumns({QStringLiteral("id")});
    table.FieldTypes().SetValue(QStringLiteral("id"), TFieldType::ftInteger);
    // One column whose format is Auto Detect is enough to make the table ask for detection; Reset
    // must clear that flag along with the formats.
    table.DateFormats().SetValue(QStringLiteral("d"), QStringLiteral("Auto Detect"));
    EXPECT_TRUE(table.NeedsDateDetection());
    // Reset empties what describes one table but keeps the kind, and with it the parser, as the
    // checks below show.
    table.Reset();
    EXPECT_EQ(table.LoadType(), QStringLiteral("Replace"));
    EXPECT_TRUE(table.Schema().isEmpty() && table.TableName().isEmpty() &&
                table.UpdateKey().isEmpty() && table.Columns().isEmpty());
    EXPECT_TRUE(table.FieldTypes().IsEmpty() && table.DateFormats().IsEmpty());
    EXPECT_FALSE(table.NeedsDateDetection());
    EXPECT_EQ(table.DBType(), QStringLiteral("Sqlite"));
    EXPECT_NE(dynamic_cast<TSqliteDateFormatParser*>(&table.DateParser()), nullptr);
    EXPECT_THROW(table.SetDBType(QStringLiteral("Nowhere")), TError);
    EXPECT_EQ(table.DBType(), QStringLiteral("Sqlite")) << "a failed change keeps the kind";
}

TEST_F(TableStructTest, SamplesFillFormatsNumbersAndTypes) {
    TTableStruct table;
    table.SetDBType(QStringLiteral("Sqlite"));
    table.SetColumns({QStringLiteral("when"), QStringLiteral("qty"), QStringLiteral("price"),
                      QStringLiteral("text"), QStringLiteral("long")});
    // Two rows for five columns: qty's second value is N/A, text holds one letter and one number,
    // and long's first value is 300 characters.
    const TTableStruct::TSampleRows rows{
        {QStringLiteral("2020-01-05 10:11:12"), QStringLiteral("12"), QStringLiteral("1.5"),
         QStringLiteral("a"), QString(300, QLatin1Char('x'))},
        {QStringLiteral("2021-02-06 11:12:13"), QStringLiteral("N/A"), QStringLiteral("3"),
         QStringLiteral("4"), QStringLiteral("y")}};
    // Only when counts as a date column, and only qty and price as number columns: the N/A in qty
    // does not rule it out, while the letter in text does.
    table.ReadSourceSampleForToFile(rows);
    EXPECT_EQ(table.DateFormats().Names(), QStringList{QStringLiteral("when")});
    EXPECT_EQ(table.NumberColumns().Names(),
              (QStringList{QStringLiteral("qty"), QStringLiteral("price")}));

    // text is given its type before the field-type pass, and the expected list shows that type
    // kept.
    table.FieldTypes().SetValue(QStringLiteral("text"), TFieldType::ftWideString);
    table.ReadSourceSampleForFieldTypes(rows);
    // From the samples: 12 and N/A give qty ftInteger, 1.5 and 3 give price ftFloat, and the
    // 300-character value makes long ftMemo.
    EXPECT_EQ(table.GetColumnTypeNames(),
              (QStringList{QStringLiteral("when=ftDateTime"), QStringLiteral("qty=ftInteger"),
                           QStringLiteral("price=ftFloat"), QStringLiteral("text=ftWideString"),
                           QStringLiteral("long=ftMemo")}));
    EXPECT_TRUE(table.IsDateColumn(QStringLiteral("WHEN")));

    // A lowercase auto detect is still replaced by a detected format, so that match ignores case.
    table.DateFormats().SetValue(QStringLiteral("when"), QStringLiteral("auto detect"));
    table.ReadSourceSample(rows);
    EXPECT_NE(table.DateFormats().Value(QStringLiteral("when")), QStringLiteral("auto detect"));

    table.ReadSourceSample({});
    EXPECT_FALSE(table.DateFormats().Value(QStringLiteral("when")).isEmpty())
        << "an empty source keeps a usable format";

    try {
        // The one-column row is enough for when, at index 0, and the error comes at qty, index 1,
        // the first column the row lacks.
        table.ReadSourceSampleForToFile({{QStringLiteral("only one column")}});
        ADD_FAILURE() << "a column beyond the sample was read";
    } catch (const TError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("TTableStruct.ReadSourceSampleForToFile, FieldName: qty "
                                 "FieldIndex: 1 >  Source Column Count: 1 - 1"));
    }
}

// Builds a real SQLite file in a temporary folder, creates one table whose name holds a space, and
// fills a TDBTableStruct from the catalog.
TEST_F(TableStructTest, FilledFromALiveTable) {
    QTemporaryDir dir;
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(dir.filePath(QStringLiteral("live.db")));
    connection.CreateDatabase();
    connection.Connect();
    TUniScript script(&connection);
    script.SetSQL(
        QStringLiteral("create table [Order Details] (id integer primary key, "
                       "name nvarchar(40), price numeric(10,2), due datetime, pic blob)"));
    script.Execute();
    TSqliteDBDictionary catalog;
    catalog.SetConnection(&connection);

    TDBTableStruct table;
    table.SetCatalog(&catalog);
    // Setting the catalog alone gives the table its Sqlite kind.
    EXPECT_EQ(table.DBType(), QStringLiteral("Sqlite"));
    table.SetTableName(QStringLiteral("Order Details"));
    table.FillStruct();
    // Columns come in the order the create statement declares them.
    EXPECT_EQ(table.Columns(),
              (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("price"),
                           QStringLiteral("due"), QStringLiteral("pic")}));
    EXPECT_EQ(table.AllFieldNames(), table.Columns());
    // The declared type is kept as written, length included, next to the mapped field type.
    EXPECT_EQ(table.FieldDBTypes().Value(QStringLiteral("name")), QStringLiteral("nvarchar(40)"));
    EXPECT_TRUE(table.IsDateColumn(QStringLiteral("due")));
    EXPECT_EQ(table.FieldTypes().TryValue(QStringLiteral("pic")), TFieldType::ftBlob);
}

} // namespace
} // namespace tarnwick
