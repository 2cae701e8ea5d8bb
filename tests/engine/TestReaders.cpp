// Column and row ranges over a reader, and the bad-record file's name.

#include "engine/UDBReader.h"
#include "engine/UFilterDataReader.h"
#include "platform/UKnownFolders.h"
#include "tests/engine/UEngineTestKit.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using test::TRowsReader;

// Four rows in columns a and b; row 2 has a NULL in b, so both a mapped NULL and plain text can be
// checked.
TRowsReader FourRows() {
    return TRowsReader({QStringLiteral("a"), QStringLiteral("b")},
                       {{QStringLiteral("1"), QStringLiteral("x")},
                        {QStringLiteral("2"), std::nullopt},
                        {QStringLiteral("3"), QStringLiteral("z")},
                        {QStringLiteral("4"), QStringLiteral("w")}});
}

// Works on any reader through its own positions: it goes to row 1, then reads one column with
// FilteredValue until HasNext is false. A NULL is written as "NULL" so it can be told apart from
// empty text.
QStringList ReadAll(TDataReader& reader, int column) {
    QStringList values;
    reader.GotoIndex(1);
    TValue value;
    while (reader.HasNext()) {
        reader.FilteredValue(column, value);
        values << (value.isNull ? QStringLiteral("NULL") : value.Text());
        reader.Next();
    }
    return values;
}

// Each case gives the range (first row, most rows) and the total the inner reader reports. For
// example, a first row of 3 and up to 5 rows over 4 inner rows gives rows 3 and 4 with a total of
// 2. A first row of 6 gives nothing. An unknown total (-1) stays -1 while the rows still end where
// the inner reader ends.
TEST(PartRowDataReader, TakesItsRangeAndCountsWithinIt) {
    struct TCase {
        const char* name;
        int firstRow;
        int maxRows;
        int innerTotal;
        int total;
        QStringList rows;
    };
    const std::vector<TCase> cases = {
        {"range past the end", 3, 5, 4, 2, {"3", "4"}},
        {"range inside", 2, 2, 4, 2, {"2", "3"}},
        {"start beyond the last row", 6, 5, 4, 0, {}},
        {"no rows taken", 1, 0, 4, 0, {}},
        {"unknown total stays unknown", 2, 2, -1, -1, {"2", "3"}},
        {"unknown total, range past the end", 3, 9, -1, -1, {"3", "4"}},
    };
    for (const TCase& range : cases) {
        // A fresh inner reader is made for every case, because reading moves its position forward.
        TRowsReader inner = FourRows();
        inner.SetReportedTotal(range.innerTotal);
        TPartRowDataReader reader(inner, range.firstRow, range.maxRows);
        reader.Open();
        EXPECT_EQ(reader.TotalRows(), range.total) << range.name;
        EXPECT_EQ(ReadAll(reader, 0), range.rows) << range.name;
    }
    // The part reader counts from its own first row. Its row 1 is the inner reader's row 3, and
    // PositionText shows the part's own index.
    TRowsReader inner = FourRows();
    TPartRowDataReader reader(inner, 3, 5);
    reader.Open();
    reader.GotoIndex(1);
    EXPECT_EQ(inner.CurrentIndex(), 3);
    EXPECT_EQ(reader.CurrentIndex(), 1);
    EXPECT_EQ(reader.PositionText(), " Row 1");
}

// The map {1,-1,0} makes part column 0 read inner column b, leaves column 1 unmapped, and makes
// column 2 read a. An unmapped column has an empty name and reads as empty text, not NULL.
TEST(PartColumnDataReader, MapsColumnsAndLeavesUnmappedOnesEmpty) {
    TRowsReader inner = FourRows();
    TPartColumnDataReaderAdapter adapter;
    TPartColumnDataReader& reader = adapter.Wrap(inner, {1, -1, 0});
    reader.Open();
    EXPECT_EQ(reader.ColumnCount(), 3);
    EXPECT_EQ(reader.ColumnName(0), "b");
    EXPECT_EQ(reader.ColumnName(1), "");
    EXPECT_EQ(ReadAll(reader, 0), QStringList({"x", "NULL", "z", "w"}));
    // Opened again before the second read, because TRowsReader::GotoIndex only moves forward and
    // the first read left it past the last row.
    reader.Open();
    EXPECT_EQ(ReadAll(reader, 1), QStringList({"", "", "", ""}));
    EXPECT_EQ(reader.ColumnMapText(), "1,-1,0");
}

// Every reading method is a stub, so the test exercises only the description that TDBReader builds
// from table, schema, source type and SQL.
class TTestDBReader : public TDBReader {
public:
    void Open() override {}
    void Close() override {}
    void GotoIndex(int) override {}
    bool HasNext() override { return false; }
    void Next() override {}
    QString ColumnName(int) const override { return {}; }
    QString Value(int) const override { return {}; }
    void FilteredValue(int, TValue&) const override {}
    QString ClassName() const override { return QStringLiteral("TTestDBReader"); }
    void SetFetchRows(int) override {}
    int GetFetchRows() const override { return 0; }
};

TEST(DBReader, DescribesTablesAndShortensLongQueries) {
    TTestDBReader reader;
    reader.SetTableName(QStringLiteral("Orders"));
    EXPECT_EQ(reader.Describe(), "From Table: Orders");
    reader.SetSchema(QStringLiteral("dbo"));
    EXPECT_EQ(reader.Describe(), "From Table: dbo.Orders");
    reader.SetSourceType(QStringLiteral("Query"));
    const QString sql =
        QStringLiteral("select ") + QString(283, QLatin1Char('x')) + QStringLiteral(" from tail");
    ASSERT_EQ(sql.size(), 300);
    reader.SetSql(sql);
    EXPECT_EQ(reader.Describe(),
              QStringLiteral("From Query: ") + sql.left(40) + "   ......   " + sql.right(20));
}

// The names hold spaces, path separators, parent references, a drive-like colon, control
// characters and punctuation.
TEST(BadFileName, StaysInTheDocumentsFolderWhateverTheTableIsCalled) {
    const QString folder = QDir::cleanPath(GetDocumentsFolder(QStringLiteral("Tarnwick")));
    for (const char* table :
         {"Order Details", "../../etc/passwd", "a/b\\c:d", "x\ny\tz", "..", "Tab>\"e@ll/a'2;*,"}) {
        const QString path = BadFileNameFor(QString::fromUtf8(table));
        // However the name is written, the file's directory must equal the cleaned documents
        // folder, so no separator or ".." in a table name moves the file elsewhere.
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder) << table;
        EXPECT_TRUE(path.endsWith(QStringLiteral("_bad.csv"))) << table;
        EXPECT_FALSE(QFileInfo(path).fileName().contains(QLatin1Char('\n'))) << table;
    }
    // An ordinary name keeps its space, is lowercased and gets "_bad.csv" appended.
    EXPECT_EQ(QFileInfo(BadFileNameFor(QStringLiteral("Order Details"))).fileName(),
              "order details_bad.csv");
}

} // namespace
} // namespace tarnwick
