// INSERT, UPDATE and DELETE of rows in Access tables by TAccessFileWriter: values of
// every type read back equal by the program's reader, mdbtools' mdb-export
// and the npm package mdb-reader; AutoNumbers, row counts, long values and
// the entries of the indexes kept; refused rows leave the file as it was.

#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessFileWriter.h"
#include "tests/db/access/UAccessIndexScan.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/db/access/UAccessSelect.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace tarnwick {
namespace {

using TType = TAccessColumnType;
using TRow = std::vector<TAccessWriteValue>;

// A thin wrapper so the tests call one name; rows come back as strings with their columns joined
// by '|' and SQL NULL shown as NULL, as the expected lists show.
QStringList Select(const TAccessEngine& engine, const QString& sql) {
    return test::SelectRows(engine, sql);
}

/// What the tool printed; it must succeed.
QString RunTool(const QString& program, const QStringList& arguments) {
    // A nonzero exit fails the current test and reports the tool's error output, but whatever the
    // tool printed is still returned, so the caller goes on comparing.
    const test::TToolRun run = test::RunTool(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out;
}

/// The rows mdb-reader reads in the table.
int MdbReaderRows(const QString& file, const QString& table) {
    // Runs mdb-reader over the whole file and takes the count from the "rowCounts" object of its
    // JSON, keyed by table name; a table not listed there reads as 0 through toInt().
    const test::TToolRun run = test::RunMdbReader(file, {});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return test::ReadJson(run)[QStringLiteral("rowCounts")].toObject()[table].toInt();
}

QByteArray Contents(const QString& file) {
    // A file that cannot be opened gives an empty array, so a comparison of bytes before and after
    // fails instead of stopping the run.
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

/// A table of every type the writer takes in a row; its primary key on the
/// AutoNumber, an index on the date (descending) and one on the text.
TAccessTableDef EveryType() {
    TAccessTableDef table;
    table.name = QStringLiteral("Every Type");
    // The returned pointer points into table.columns and is only good until the next add, because
    // push_back may reallocate; that is why Amount's precision and scale are set straight after
    // its own add.
    auto add = [&](const char* column, TType type, int length = 0) {
        table.columns.push_back({QString::fromLatin1(column), type, length});
        return &table.columns.back();
    };
    // These positions are the numbers that the indexes and the test rows use: 0 is ID, 6 Price, 8
    // Stamp and 11 Code. Every TRow below lists its 14 values in this order.
    add("ID", TType::Long)->autoNumber = true;
    add("Small", TType::Byte);
    add("Count", TType::Integer);
    add("Total", TType::Long);
    add("Ratio", TType::Single);
    add("Measure", TType::Double);
    add("Price", TType::Currency);
    TAccessColumnDef* amount = add("Amount", TType::Decimal);
    amount->precision = 18;
    amount->scale = 4;
    add("Stamp", TType::DateTime);
    add("Done", TType::Boolean);
    add("Key", TType::Guid);
    add("Code", TType::Text, 40);
    add("Bytes", TType::Binary, 10);
    add("Notes", TType::Memo);
    // Each index names its columns by their position in table.columns. The Stamp index repeats
    // position 8 in its fifth field for the descending order, and only PrimaryKey passes true in
    // its fourth field.
    table.indexes = {{QStringLiteral("PrimaryKey"), {0}, 0x89, true},
                     {QStringLiteral("Stamp"), {8}, 0x80, false, {8}},
                     {QStringLiteral("Code"), {11}, 0x80, false},
                     {QStringLiteral("Price"), {6}, 0x80, false}};
    return table;
}

// Parameterized on the file name, so every test of this fixture runs once on an .mdb file and once
// on an .accdb file.
class AccessRowInsertTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The QTemporaryDir removes the directory and the database with the fixture, so each test
        // starts from a newly created, empty database.
        m_file = m_dir.filePath(QString::fromUtf8(GetParam()));
        CreateAccessDatabase(m_file, {}, {});
    }

    QTemporaryDir m_dir;
    QString m_file;
};

TEST_P(AccessRowInsertTest, ValuesOfEveryTypeReadBackEqual) {
    TAccessFileWriter writer(m_file, {});
    writer.CreateTable(EveryType());
    const QByteArray guid = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    // An empty {} writes NULL; in the ID column it asks for the next AutoNumber.
    const std::vector<TRow> rows = {
        // Lowest values; dates before 1900.
        {{},
         qint64(0),
         qint64(-32768),
         qint64(std::numeric_limits<qint32>::min()),
         -3.0e38,
         -1.7976931348623157e308,
         QStringLiteral("-922337203685477.5808"),
         QStringLiteral("-99999999999999.9999"),
         -657434.0,
         false,
         guid,
         QString(),
         QByteArray(),
         QString()},
        // Highest values; dates after 2100.
        {{},
         qint64(255),
         qint64(32767),
         qint64(std::numeric_limits<qint32>::max()),
         3.0e38,
         1.7976931348623157e308,
         QStringLiteral("922337203685477.5807"),
         QStringLiteral("99999999999999.9999"),
         2958465.75,
         true,
         guid,
         QStringLiteral("Zz 09 \"#&?_~"),
         QByteArray("\x00\x01\xFF", 3),
         QStringLiteral("Ünïcode ✓ memo")},
        // NULL wherever a column takes one.
        {{}, {}, {}, {}, {}, {}, {}, {}, {}, false, {}, {}, {}, {}},
        // A number given to the AutoNumber moves its counter on.
        {qint64(10), qint64(7), qint64(-1), qint64(0), 0.5, 0.1, 0.0001, QStringLiteral("-0.5"),
         1.5, true, guid, QStringLiteral("a"), QByteArray("x"), QString()},
        {{}, {}, {}, {}, {}, {}, qint64(3), qint64(12), {}, false, {}, QStringLiteral("b"), {}, {}},
    };
    // All five rows go in one call. The AutoNumber gives 1, 2 and 3 to the first three rows, takes
    // the given 10 for the fourth and then gives 11 to the fifth, as the expected IDs show.
    writer.InsertRows(QStringLiteral("Every Type"), rows);

    TAccessOpenOptions options;
    const auto engine = TAccessEngine::Open(m_file, options);
    EXPECT_EQ(engine->RowCount(QStringLiteral("Every Type")), 5);
    // The first three groups of the GUID read back with their bytes reversed (00112233 as
    // 33221100, 4455 as 5544, 6677 as 7766) and the last two groups as given, which is the byte
    // order of a Windows GUID.
    const QString guidText = QStringLiteral("{33221100-5544-7766-8899-AABBCCDDEEFF}");
    // Row 1 writes empty Code, Bytes and Notes values, not NULL, and they read back empty, while
    // row 3's {} reads NULL; hex of a NULL is empty. Currency and Decimal come back at a scale of
    // 4: "-0.5" reads -0.5000 and 3 reads 3.0000. A date is a count of days from 1899-12-30 with
    // the fraction as the time of day: 1.5 is 1899-12-31 12:00 and 2958465.75 is 9999-12-31 18:00.
    // Done is written as false in row 3 and reads 0.
    EXPECT_EQ(
        Select(*engine, QStringLiteral("select ID, Small, Count, Total, Price, Amount, Stamp, "
                                       "Done, Key, Code, hex(Bytes), Notes from \"Every Type\" "
                                       "order by ID")),
        QStringList({
            "1|0|-32768|-2147483648|-922337203685477.5808|-99999999999999.9999|0100-01-01 "
            "00:00:00|0|" +
                guidText + "|||",
            "2|255|32767|2147483647|922337203685477.5807|99999999999999.9999|9999-12-31 "
            "18:00:00|1|" +
                guidText + "|Zz 09 \"#&?_~|0001FF|Ünïcode ✓ memo",
            "3|NULL|NULL|NULL|NULL|NULL|NULL|0|NULL|NULL||NULL",
            "10|7|-1|0|0.0001|-0.5000|1899-12-31 12:00:00|1|" + guidText + "|a|78|",
            "11|NULL|NULL|NULL|3.0000|12.0000|NULL|0|NULL|b||NULL",
        }));
    // Floating values exactly, as doubles.
    EXPECT_EQ(Select(*engine, QStringLiteral("select Ratio = -3.0e38 and Measure = "
                                             "-1.7976931348623157e308 from \"Every Type\" "
                                             "where ID = 1")),
              QStringList{"0"}); // a Single holds -3e38 only to its precision
    // Values that a Single and a Double hold exactly come back unchanged.
    EXPECT_EQ(Select(*engine, QStringLiteral("select Ratio, Measure from \"Every Type\" "
                                             "where ID = 10")),
              QStringList{"0.5|0.1"});

    if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        // The first line is the header, so lines[1] to lines[5] are the rows in the order
        // mdb-export gives them, here the order they were inserted: IDs 1, 2, 3, 10 and 11.
        const QStringList lines =
            RunTool(QStringLiteral("mdb-export"), {m_file, QStringLiteral("Every Type")})
                .split('\n', Qt::SkipEmptyParts);
        // An ASSERT rather than an EXPECT, so the indexing below never runs past the list.
        ASSERT_EQ(lines.size(), 6);
        EXPECT_TRUE(lines[1].startsWith("1,0,-32768,-2147483648,")) << lines[1].toStdString();
        // mdb-export quotes text and doubles any quote inside it, so the written Zz 09 "#&?_~
        // appears as "Zz 09 ""#&?_~".
        EXPECT_TRUE(lines[2].contains(",\"Zz 09 \"\"#&?_~\",")) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(",922337203685477.5807,")) << lines[2].toStdString();
        // lines[4] is the row with ID 10; its date 1.5 is printed in mdb-export's two-digit-year
        // format.
        EXPECT_TRUE(lines[4].contains(",\"12/31/99 12:00:00\",")) << lines[4].toStdString();
        // Row 3's NULLs print as nothing between the commas; only Done prints, as 0.
        EXPECT_TRUE(lines[3].startsWith("3,,,,,,,,,0,")) << lines[3].toStdString();
        EXPECT_TRUE(lines[4].contains(",-0.5000,")) << lines[4].toStdString();
    }
    // MdbReaderMissing gives an empty string when mdb-reader can be run; otherwise the check is
    // skipped.
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(m_file, QStringLiteral("Every Type")), 5);
    }
}

/// An index scan of the file's last table's index.
std::vector<std::pair<qint64, qint64>> LongIndexScan(const QString& file, int index, int* leafPages,
                                                     bool followMoves = false) {
    // Each pair holds the key of an index entry and a value read from the row that the entry
    // points to; the tests index N and expect the two to be equal. With followMoves set, the scan
    // goes on from a row's place to the place an updated row was moved to.
    return test::LongIndexScan(file, test::LastDefinition(file), index, leafPages, followMoves);
}

TEST_P(AccessRowInsertTest, IndexesStaySortedAndTablesGrowOverManyPages) {
    TAccessFileWriter writer(m_file, {});
    // A single non-unique index, ByN, on column 0; the 200 after Label is the length of that text
    // column.
    writer.CreateTable(
        {QStringLiteral("Numbers"),
         false,
         {{QStringLiteral("N"), TType::Long}, {QStringLiteral("Label"), TType::Text, 200}},
         {{QStringLiteral("ByN"), {0}, 0x81, false}}});
    // Numbers in a shuffled order, in batches of 1, 10, 100 and 1,000 and
    // more, with long labels so that the rows take many data pages and the
    // index many leaf pages.
    std::vector<qint64> numbers(3000);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The numbers fall between -50000 and 50002. Because i stays below 100003 and 7919 shares
        // no factor with it, no two values of i give the same number, and the count(distinct N) of
        // 3000 at the end relies on that. For i = 13: 102947 % 100003 - 50000 = -47056.
        numbers[i] = qint64(i) * 7919 % 100003 - 50000;
    }
    // The order changes from run to run, so each batch lands at places spread over the index and
    // not only at its end.
    std::shuffle(numbers.begin(), numbers.end(), *QRandomGenerator::global());
    std::size_t done = 0;
    // The batch sizes add up to 3000, so the last batch takes exactly the numbers that are left.
    for (const std::size_t batch : {std::size_t(1), std::size_t(10), std::size_t(100),
                                    std::size_t(1000), std::size_t(1889)}) {
        std::vector<TRow> rows;
        for (std::size_t i = done; i < done + batch; ++i) {
            // Each label is 90 copies of one letter, going from a to z by turns.
            rows.push_back({numbers[i], QString(90, QLatin1Char(char('a' + i % 26)))});
        }
        writer.InsertRows(QStringLiteral("Numbers"), rows);
        done += batch;
        // Everything inserted so far, sorted, is what a full scan of the index must give after
        // this batch.
        std::vector<qint64> sorted(numbers.begin(), numbers.begin() + qsizetype(done));
        std::sort(sorted.begin(), sorted.end());
        int leafPages = 0;
        const auto scan = LongIndexScan(m_file, 0, &leafPages);
        ASSERT_EQ(scan.size(), sorted.size());
        for (std::size_t i = 0; i < scan.size(); ++i) {
            ASSERT_EQ(scan[i].first, sorted[i]) << i;
            ASSERT_EQ(scan[i].second, sorted[i]) << i; // the entry points at its row
        }
        // The expected number of leaf pages grows with the rows written: after 1, 11, 111, 1111
        // and 3000 rows it is 1, 1, 1, 3 and 8 (for example 3000 * 9 / 3616 = 7 by integer
        // division, plus 1).
        EXPECT_EQ(leafPages, int(done * 9 / 3616) + 1);
    }
    std::vector<qint64> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    TAccessOpenOptions options;
    // The engine is opened only after all the writes, so it reads the finished file.
    const auto engine = TAccessEngine::Open(m_file, options);
    EXPECT_EQ(engine->RowCount(QStringLiteral("Numbers")), 3000);
    EXPECT_EQ(Select(*engine, QStringLiteral("select count(distinct N), min(N), max(N) from "
                                             "Numbers")),
              QStringList{QStringLiteral("3000|%1|%2").arg(sorted.front()).arg(sorted.back())});
}

TEST_P(AccessRowInsertTest, ATableOfMorePagesThanAnInlineMapHoldsReadsBackWhole) {
    // 6,000 rows of 400 bytes take some 600 pages: past the 512 pages an
    // inline usage map covers, so the table's maps become maps of pages of
    // bits.
    TAccessFileWriter writer(m_file, {});
    // ID is an AutoNumber (true in its fourth field), and the table has no index.
    writer.CreateTable({QStringLiteral("Wide"),
                        false,
                        {{QStringLiteral("ID"), TType::Long, 0, true},
                         {QStringLiteral("Label"), TType::Text, 400}},
                        {}});
    std::vector<TRow> rows;
    rows.reserve(6000);
    for (int i = 0; i < 6000; ++i) {
        // 199 letters plus one digit make every label 200 characters long.
        rows.push_back(
            {{}, QString(199, QLatin1Char(char('a' + i % 26))) + QString::number(i % 10)});
    }
    // The 6000 rows go in one call and one more row follows in a second call onto the grown table,
    // so the IDs run from 1 to 6001.
    writer.InsertRows(QStringLiteral("Wide"), rows);
    writer.InsertRows(QStringLiteral("Wide"), {{{}, QStringLiteral("last")}});
    TAccessOpenOptions options;
    const auto engine = TAccessEngine::Open(m_file, options);
    // 6000 labels of 200 characters plus "last", which is 4, give the summed length.
    EXPECT_EQ(Select(*engine, QStringLiteral("select count(*), count(distinct ID), min(ID), "
                                             "max(ID), sum(length(Label)) from Wide")),
              QStringList{QStringLiteral("6001|6001|1|6001|%1").arg(6000 * 200 + 4)});
    if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        // One header line plus 6001 rows, each ending in a newline.
        EXPECT_EQ(
            RunTool(QStringLiteral("mdb-export"), {m_file, QStringLiteral("Wide")}).count('\n'),
            6002);
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(m_file, QStringLiteral("Wide")), 6001);
    }
    // Dropped, the table gives back its pages, the pages of bits of its
    // maps among them.
    const qint64 size = Contents(m_file).size();
    writer.DropTable(QStringLiteral("Wide"));
    const QByteArray bytes = Contents(m_file);
    EXPECT_EQ(bytes.size(), size);
    int bitPages = 0;
    int emptyPages = 0;
    // The loop walks the file in pages of 4096 bytes and compares the first byte of each page with
    // the usage-bitmap page type; a page made only of zero bytes counts as empty.
    for (qsizetype page = 0; page < bytes.size() / 4096; ++page) {
        bitPages += bytes[page * 4096] == char(TAccessPageType::UsageBitmap) ? 1 : 0;
        emptyPages += bytes.mid(page * 4096, 4096).count('\0') == 4096 ? 1 : 0;
    }
    EXPECT_EQ(bitPages, 0);
    EXPECT_GT(emptyPages, 600);
}

TEST_P(AccessRowInsertTest, LongValuesOnPagesOfTheirOwnReadBackEqual) {
    TAccessFileWriter writer(m_file, {});
    writer.CreateTable({QStringLiteral("Documents"),
                        false,
                        {{QStringLiteral("ID"), TType::Long, 0, true},
                         {QStringLiteral("Body"), TType::Memo},
                         {QStringLiteral("Picture"), TType::Ole}},
                        {{QStringLiteral("PrimaryKey"), {0}, 0x89, true}}});
    // Lengths around a row's 64 bytes, one long-value row (up to 4,076
    // bytes) and chains of rows over several pages.
    const int memoChars[] = {32, 33, 2038, 2039, 5000, 20000};
    // For the first four pairs each OLE count is twice its memo count: 64 and 65 fall on either
    // side of a row's 64 bytes, and 4076 and 4077 on either side of one long-value row. The last
    // two lengths need chains of rows.
    const int oleBytes[] = {64, 65, 4076, 4077, 9000, 100000};
    std::vector<TRow> rows;
    QStringList memos;
    std::vector<QByteArray> oles;
    for (std::size_t i = 0; i < std::size(memoChars); ++i) {
        QString memo;
        for (int c = 0; c < memoChars[i]; ++c) {
            // Letters follow a period of 26, shifted by the row number i, so memos of different
            // rows differ.
            memo += QChar(u'a' + char16_t((c * 7 + int(i)) % 26));
        }
        QByteArray ole(oleBytes[i], '\0');
        for (int b = 0; b < ole.size(); ++b) {
            // Because 31 is odd, a value of 256 bytes or more holds every byte value, zero and the
            // high bytes included.
            ole[b] = char((b * 31 + int(i)) & 0xFF);
        }
        memos << memo;
        oles.push_back(ole);
        rows.push_back({{}, memo, ole});
    }
    writer.InsertRows(QStringLiteral("Documents"), rows);
    // A seventh row repeats the longest memo and OLE value in a separate call, adding long-value
    // chains to a table that already has some; it gets ID 7.
    writer.InsertRows(QStringLiteral("Documents"), {{{}, memos.back(), oles.back()}});

    TAccessOpenOptions options;
    const auto engine = TAccessEngine::Open(m_file, options);
    QStringList expected;
    for (std::size_t i = 0; i <= std::size(memoChars); ++i) {
        // Row 7 (i = 6) reuses the values at index 5, the ones inserted a second time.
        const std::size_t value = std::min(i, std::size(memoChars) - 1);
        expected << QStringLiteral("%1|%2|%3")
                        .arg(i + 1)
                        .arg(memos[qsizetype(value)])
                        .arg(QString::fromLatin1(oles[value].toHex().toUpper()));
    }
    EXPECT_EQ(Select(*engine, QStringLiteral("select ID, Body, hex(Picture) from Documents "
                                             "order by ID")),
              expected);
    if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        QStringList exported;
        // -b hex makes mdb-export print binary columns as hex, and mid(1) drops the header line.
        for (const QString& line :
             RunTool(QStringLiteral("mdb-export"), {QStringLiteral("-b"), QStringLiteral("hex"),
                                                    m_file, QStringLiteral("Documents")})
                 .split('\n', Qt::SkipEmptyParts)
                 .mid(1)) {
            exported << line;
        }
        ASSERT_EQ(exported.size(), expected.size());
        for (qsizetype i = 0; i < exported.size(); ++i) {
            // mdb-export quotes the memo field and the hex field; sections 1 and 2 of each
            // expected line are Body and the uppercase hex of Picture.
            EXPECT_EQ(exported[i], QStringLiteral("%1,\"%2\",\"%3\"")
                                       .arg(i + 1)
                                       .arg(expected[i].section('|', 1, 1))
                                       .arg(expected[i].section('|', 2, 2)))
                << i;
        }
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(m_file, QStringLiteral("Documents")), 7);
    }
}

TEST_P(AccessRowInsertTest, DeletedRowsLeaveTheTableItsIndexAndItsLongValues) {
    TAccessFileWriter writer(m_file, {});
    writer.CreateTable({QStringLiteral("Numbers"),
                        false,
                        {{QStringLiteral("N"), TType::Long},
                         {QStringLiteral("Label"), TType::Text, 200},
                         {QStringLiteral("Body"), TType::Memo}},
                        {{QStringLiteral("ByN"), {0}, 0x81, false}}});
    // The same spread of distinct numbers as in the test above, 2000 of them.
    std::vector<qint64> numbers(2000);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = qint64(i) * 7919 % 100003 - 50000;
    }
    std::shuffle(numbers.begin(), numbers.end(), *QRandomGenerator::global());
    // Every seventh row has a memo on a chain of long-value pages.
    auto rowOf = [](qint64 n) -> TRow {
        // Multiples of 7 get 3000 'm's, negative ones too, since C++ % gives 0 for them as well;
        // every other row gets "short", which is 5 characters.
        return {n, QStringLiteral("label %1").arg(n),
                n % 7 == 0 ? TAccessWriteValue(QString(3000, QLatin1Char('m')))
                           : TAccessWriteValue(QStringLiteral("short"))};
    };
    std::vector<TRow> rows;
    rows.reserve(numbers.size());
    for (const qint64 n : numbers) {
        rows.push_back(rowOf(n));
    }
    writer.InsertRows(QStringLiteral("Numbers"), rows);

    // The numbers not divisible by 3 stay. Their count subtracted from 2000 is the count
    // DeleteRows must report.
    std::vector<qint64> left;
    for (const qint64 n : numbers) {
        if (n % 3 != 0) {
            left.push_back(n);
        }
    }
    EXPECT_EQ(writer.DeleteRows(
                  QStringLiteral("Numbers"),
                  [](const TRow& values) {
                      // The predicate gets each row's values in column order. It checks that Label
                      // read back matches N before it decides.
                      EXPECT_EQ(std::get<QString>(values[1]),
                                QStringLiteral("label %1").arg(std::get<qint64>(values[0])));
                      return std::get<qint64>(values[0]) % 3 == 0;
                  }),
              qint64(numbers.size() - left.size()));
    // Rows added after the deletes, then a scan of what is left.
    const std::vector<qint64> added = {-1000003, 1000003, 21, 22};
    rows.clear();
    for (const qint64 n : added) {
        rows.push_back(rowOf(n));
        left.push_back(n);
    }
    writer.InsertRows(QStringLiteral("Numbers"), rows);
    std::sort(left.begin(), left.end());
    int leafPages = 0;
    const auto scan = LongIndexScan(m_file, 0, &leafPages);
    ASSERT_EQ(scan.size(), left.size());
    for (std::size_t i = 0; i < scan.size(); ++i) {
        ASSERT_EQ(scan[i].first, left[i]) << i;
        ASSERT_EQ(scan[i].second, left[i]) << i;
    }
    // The expected memo length is 3000 for each multiple of 7 left and 5 for each "short".
    qint64 bodyLength = 0;
    for (const qint64 n : left) {
        bodyLength += n % 7 == 0 ? 3000 : 5;
    }
    {
        TAccessOpenOptions options;
        const auto engine = TAccessEngine::Open(m_file, options);
        // sum(N % 3 = 0) counts only the added 21.
        EXPECT_EQ(Select(*engine, QStringLiteral("select count(*), sum(length(Body)), "
                                                 "sum(N % 3 = 0) from Numbers")),
                  QStringList{QStringLiteral("%1|%2|1").arg(left.size()).arg(bodyLength)});
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
        EXPECT_EQ(
            RunTool(QStringLiteral("mdb-export"), {m_file, QStringLiteral("Numbers")}).count('\n'),
            qsizetype(left.size()) + 1);
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(m_file, QStringLiteral("Numbers")), int(left.size()));
    }
    // All of them: the index is one empty leaf again.
    EXPECT_EQ(writer.DeleteRows(QStringLiteral("Numbers"), [](const TRow&) { return true; }),
              qint64(left.size()));
    // This scan overwrites the leafPages value from the scan above.
    EXPECT_TRUE(LongIndexScan(m_file, 0, &leafPages).empty());
    EXPECT_EQ(leafPages, 1);
    TAccessOpenOptions options;
    EXPECT_EQ(TAccessEngine::Open(m_file, options)->RowCount(QStringLiteral("Numbers")), 0);
}

TEST_P(AccessRowInsertTest, UpdatedRowsStayOrMoveWithNewKeysAndLongValues) {
    TAccessFileWriter writer(m_file, {});
    writer.CreateTable({QStringLiteral("Numbers"),
                        false,
                        {{QStringLiteral("N"), TType::Long},
                         {QStringLiteral("Label"), TType::Text, 200},
                         {QStringLiteral("Body"), TType::Memo}},
                        {{QStringLiteral("ByN"), {0}, 0x81, false}}});
    // The numbers are 0 to 1499, inserted in order.
    std::vector<qint64> numbers(1500);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = qint64(i);
    }
    // In order, so that every page holds odd and even rows by turns.
    std::vector<TRow> rows;
    rows.reserve(numbers.size());
    for (const qint64 n : numbers) {
        rows.push_back({n, QStringLiteral("label %1").arg(n), QStringLiteral("short")});
    }
    writer.InsertRows(QStringLiteral("Numbers"), rows);
    // On full pages the grown rows move to other pages, their places
    // keeping pointers to them; the index entries stay with the places.
    const auto grow = [](TRow& values) {
        // Each label grows from "label N" to "a label grown longer N". Returning true tells
        // UpdateRows to write the row, and the call returns the number of rows written.
        values[1] = QStringLiteral("a label grown longer %1").arg(std::get<qint64>(values[0]));
        return true;
    };
    EXPECT_EQ(writer.UpdateRows(QStringLiteral("Numbers"), grow), 1500);
    {
        int leafPages = 0;
        // followMoves is set because moved rows are reached through the pointers left at their
        // first places, and the index entries still point at those places.
        const auto scan = LongIndexScan(m_file, 0, &leafPages, true);
        ASSERT_EQ(scan.size(), 1500U);
        for (std::size_t i = 0; i < scan.size(); ++i) {
            ASSERT_EQ(scan[i].first, qint64(i));
            ASSERT_EQ(scan[i].second, qint64(i));
        }
        TAccessOpenOptions options;
        const auto engine = TAccessEngine::Open(m_file, options);
        // This counts the rows whose label is the grown one for their own N; 1500 means every row
        // was rewritten with the right label.
        EXPECT_EQ(Select(*engine, QStringLiteral("select count(*), sum(Label = 'a label grown "
                                                 "longer ' || N) from Numbers")),
                  QStringList{QStringLiteral("1500|1500")});
        if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
            EXPECT_EQ(RunTool(QStringLiteral("mdb-export"), {m_file, QStringLiteral("Numbers")})
                          .count(QStringLiteral("a label grown longer")),
                      1500);
        }
        if (test::MdbReaderMissing().isEmpty()) {
            EXPECT_EQ(MdbReaderRows(m_file, QStringLiteral("Numbers")), 1500);
        }
    }
    // With the odd rows deleted the even ones are written again; every
    // fifth gets a new key and a memo on long-value pages, then a short memo again.
    writer.DeleteRows(QStringLiteral("Numbers"),
                      [](const TRow& values) { return std::get<qint64>(values[0]) % 2 == 1; });
    // The 750 even rows left run through grow again; their labels already hold the grown text, so
    // each is rewritten at the same length.
    EXPECT_EQ(writer.UpdateRows(QStringLiteral("Numbers"), grow), 750);
    const auto fifth = [](const QString& body) {
        // Builds an updater that sets body as the memo; body is captured by value, so each
        // returned lambda keeps its own copy.
        return [body](TRow& values) {
            const qint64 n = std::get<qint64>(values[0]);
            // Rows whose N is not a multiple of 5 and that have not moved are left as they are. On
            // the first run the multiples of 5 move up by 100000, so 10 becomes 100010; a later
            // run finds them at 100000 or more and only replaces the memo, keeping the key.
            if (n % 5 != 0 && n < 100000) {
                return false;
            }
            values[0] = n < 100000 ? n + 100000 : n;
            values[2] = body;
            return true;
        };
    };
    // The even multiples of 5 below 1500 are the multiples of 10 from 0 to 1490: 150 rows.
    EXPECT_EQ(writer.UpdateRows(QStringLiteral("Numbers"), fifth(QString(3000, QLatin1Char('m')))),
              150);
    std::vector<qint64> left;
    // The keys the index must give: the even numbers, with each multiple of 10 moved up by 100000.
    for (qint64 n = 0; n < 1500; n += 2) {
        left.push_back(n % 5 == 0 ? n + 100000 : n);
    }
    std::sort(left.begin(), left.end());
    const auto check = [&](int memoLength) {
        int leafPages = 0;
        const auto scan = LongIndexScan(m_file, 0, &leafPages, true);
        ASSERT_EQ(scan.size(), left.size());
        for (std::size_t i = 0; i < scan.size(); ++i) {
            ASSERT_EQ(scan[i].first, left[i]) << i;
            ASSERT_EQ(scan[i].second, left[i]) << i;
        }
        TAccessOpenOptions options;
        const auto engine = TAccessEngine::Open(m_file, options);
        // Body length is 600 short memos of 5 plus 150 rows of memoLength each. Label is compared
        // against N % 100000 because moved keys keep the label of their old number: N = 100010
        // carries "a label grown longer 10".
        EXPECT_EQ(Select(*engine,
                         QStringLiteral("select count(*), sum(length(Body)), sum(Label = 'a label "
                                        "grown longer ' || (N % 100000)) from Numbers")),
                  QStringList{QStringLiteral("750|%1|750").arg(600 * 5 + 150 * memoLength)});
        if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
            EXPECT_EQ(RunTool(QStringLiteral("mdb-export"), {m_file, QStringLiteral("Numbers")})
                          .count(QStringLiteral("a label grown longer")),
                      750);
        }
    };
    check(3000);
    // The second run replaces the 3000-character memos on long-value pages with "again", which is
    // also 5 characters long.
    EXPECT_EQ(writer.UpdateRows(QStringLiteral("Numbers"), fifth(QStringLiteral("again"))), 150);
    check(5);
}

// Access leaves the numbers of deleted columns unused: a row's null mask
// and column count follow the numbers, not the places.
TEST(AccessRowInserts, ATableWithDeletedColumnsKeepsEachValueInItsColumn) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("deleted.accdb"));
    // The test works on a copy, so the fixture itself stays unchanged.
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("withdeletedcol.accdb"), file));
    TAccessFileWriter writer(file, {});
    // Seven values, in the order of the columns the select below reads (col1 to col8 without
    // col4). The fourth value, for col5, is NULL here, and the update sets it to 14.
    writer.InsertRows(QStringLiteral("Table1"),
                      {{qint64(10), qint64(11), qint64(12), TAccessWriteValue(), qint64(15),
                        qint64(16), qint64(17)}});
    EXPECT_EQ(writer.UpdateRows(QStringLiteral("Table1"),
                                [](TRow& values) {
                                    // Only the new row, the one with 10 as its first value, is
                                    // changed.
                                    if (values[0] != TAccessWriteValue(qint64(10))) {
                                        return false;
                                    }
                                    values[3] = qint64(14);
                                    return true;
                                }),
              1);
    const QString select =
        QStringLiteral("select col1, col2, col3, col5, col6, col7, col8 from Table1");
    // The fixture's existing row still reads 0 to 7 without 4, and each value of the new row reads
    // back under the column it was given for.
    EXPECT_EQ(
        Select(*TAccessEngine::Open(file, {}), select),
        (QStringList{QStringLiteral("0|1|2|4|5|6|7"), QStringLiteral("10|11|12|14|15|16|17")}));
    if (test::HaveMdbTools()) {
        // mdb-export lists the columns in the order of their entries.
        EXPECT_EQ(RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("Table1")}),
                  QStringLiteral("col2,col3,col5,col6,col7,col8,col1\n1,2,4,5,6,7,0\n"
                                 "11,12,14,15,16,17,10\n"));
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(file, QStringLiteral("Table1")), 2);
    }
    // An index names its column by number.
    writer.CreateIndex(QStringLiteral("Table1"), {QStringLiteral("ByCol5"), {3}, 0x80, false});
    // Position 3 in the index definition resolves to col5, the fourth of a row's values.
    const auto indexes = TAccessEngine::Open(file, {})->Table(QStringLiteral("Table1")).indexes;
    ASSERT_EQ(indexes.size(), 1U);
    ASSERT_EQ(indexes[0].columns.size(), 1U);
    EXPECT_EQ(indexes[0].columns[0].name, QStringLiteral("col5"));
    int leafPages = 0;
    // The new index holds the col5 values of both rows in order: 4 from the fixture's row and 14
    // from the updated row.
    const auto scan = test::LongIndexScan(file, test::LastDefinition(file), 0, &leafPages);
    ASSERT_EQ(scan.size(), 2U);
    EXPECT_EQ(scan[0].first, 4);
    EXPECT_EQ(scan[1].first, 14);
}

// Later versions of Access keep Decimal values in the variable part of a
// row; a GUID AutoNumber is made for each new row; calculated columns hold
// values only Access computes.
TEST(AccessRowInserts, DecimalsAndGuidsGoAsAccessKeepsThemAndCalculatedColumnsAreRefused) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("numerics.mdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("edge_V2000.mdb"), file));
    // The values follow the table's columns; the first and the tenth are NULL.
    TAccessFileWriter(file, {}).InsertRows(
        QStringLiteral("Numerics"),
        {{TAccessWriteValue(), QStringLiteral("written"), QStringLiteral("-12345678901234.5678"),
          QStringLiteral("9999999999999999999999999999"), QStringLiteral("1.5"),
          QStringLiteral("-0.01"), QStringLiteral("0.12345"), qint64(7),
          QStringLiteral("0.0000000000000000000000000001"), TAccessWriteValue(),
          QStringLiteral("123.456")}});
    const QString select = QStringLiteral("select N18_4, N28_0, N28_10, N10_2, N5_5, N1_0, N28_28, "
                                          "N19_0, N15_3 from Numerics where Kind = 'written'");
    // Decimals come back at their column's scale, so 1.5 reads 1.5000000000; the NULL reads back
    // as NULL.
    EXPECT_EQ(Select(*TAccessEngine::Open(file, {}), select),
              QStringList{QStringLiteral(
                  "-12345678901234.5678|9999999999999999999999999999|1.5000000000|-0.01|0.12345|7|"
                  "0.0000000000000000000000000001|NULL|123.456")});

    // A GUID AutoNumber (replication ID) left out gets a new GUID.
    TAccessFileWriter(file, {}).InsertRows(QStringLiteral("GuidKey"),
                                           {{TAccessWriteValue(), QStringLiteral("first")},
                                            {TAccessWriteValue(), QStringLiteral("second")}});
    // Both rows were written with NULL IDs. Each must read back as an uppercase GUID in braces,
    // and the two must differ.
    const QStringList guids = Select(*TAccessEngine::Open(file, {}),
                                     QStringLiteral("select ID from GuidKey where Name in "
                                                    "('first', 'second')"));
    ASSERT_EQ(guids.size(), 2);
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
    EXPECT_TRUE(guid.match(guids[0]).hasMatch()) << guids[0].toStdString();
    EXPECT_TRUE(guid.match(guids[1]).hasMatch()) << guids[1].toStdString();
    EXPECT_NE(guids[0], guids[1]);

    const QString calculated = dir.filePath(QStringLiteral("calculated.accdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("calcFieldTestV2010.accdb"), calculated));
    // The bytes before the refused call, compared afterwards to show that nothing was written.
    const QByteArray before = Contents(calculated);
    EXPECT_EQ(
        test::ErrorOf([&] {
            // A delete is refused too, for a table with a calculated column.
            TAccessFileWriter(calculated, {}).DeleteRows(QStringLiteral("Table1"), [](const TRow&) {
                return true;
            });
        }),
        QStringLiteral("column \"LastFirst\" of table \"Table1\" is calculated by Access; "
                       "rows of tables with calculated columns are not written  Access "
                       "file: ") +
            calculated);
    // The file is unchanged byte for byte.
    EXPECT_EQ(Contents(calculated), before);
}

TEST(AccessRowInserts, RowsGoIntoAndOutOfTablesAccessMade) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir fixtures(test::FixturesDir() + QStringLiteral("/access"));
    int tablesWritten = 0;
    QStringList refusals;
    // Each fixture is copied into the temporary directory and opened with the password
    // FixturePassword gives for it.
    for (const QString& fixture : fixtures.entryList({"*.mdb", "*.accdb"}, QDir::Files)) {
        const QString file = dir.filePath(fixture);
        ASSERT_TRUE(test::CopyAccessFixture(fixture, file));
        const QString password = test::FixturePassword(fixture);
        std::unique_ptr<TAccessFileWriter> writer;
        // ErrorOf catches the constructor's error, so writer stays null for a file the writer
        // refuses.
        test::ErrorOf([&] { writer = std::make_unique<TAccessFileWriter>(file, password); });
        if (!writer) {
            continue; // the file writer's own test covers the files it refuses
        }
        TAccessOpenOptions options;
        options.password = password;
        // Every check opens the engine again, so each one reads the file as it was last written.
        const QStringList tables = TAccessEngine::Open(file, options)->TableNames();
        for (const QString& table : tables) {
            const TAccessTableInfo info = TAccessEngine::Open(file, options)->Table(table);
            // A table that names a linked database is skipped.
            if (!info.linkedDatabase.isEmpty()) {
                continue;
            }
            const qint64 before = TAccessEngine::Open(file, options)->RowCount(table);
            // The rows as the reader reads them, but for the AutoNumbers.
            QStringList columns;
            // AutoNumber columns are left out of the select because the copies get new numbers;
            // every other column must match.
            for (const TAccessColumnInfo& column : info.columns) {
                if (!column.autoNumber) {
                    // Names are quoted, with any double quote doubled, so names with spaces or
                    // quotes work in the SQL.
                    columns << QLatin1Char('"') + QString(column.name).replace('"', "\"\"") +
                                   QLatin1Char('"');
                }
            }
            const QString select = QStringLiteral("select ") + columns.join(',') +
                                   QStringLiteral(" from \"") +
                                   QString(table).replace('"', "\"\"") + QLatin1Char('"');
            QStringList rowsBefore;
            if (!columns.isEmpty()) {
                rowsBefore = Select(*TAccessEngine::Open(file, options), select);
            }
            // A copy of every row read back and written again, then all rows
            // deleted.
            std::vector<TRow> copies;
            const QString error = test::ErrorOf([&] {
                // Returning false reads every row without writing it, so this pass only collects
                // copies of the values.
                writer->UpdateRows(table, [&](TRow& values) {
                    copies.push_back(values);
                    return false;
                });
                for (TRow& copy : copies) {
                    // Treats each copy's values as being in the order of info.columns, and clears
                    // AutoNumber values so the insert makes new ones.
                    for (std::size_t i = 0; i < info.columns.size(); ++i) {
                        if (info.columns[i].autoNumber) {
                            copy[i] = {};
                        }
                    }
                }
                writer->InsertRows(table, copies);
            });
            // A refused table is recorded and must keep its row count; ErrorOf gives "(no error)"
            // when nothing was thrown.
            if (error != QStringLiteral("(no error)")) {
                refusals << fixture + QStringLiteral(" ") + table + QStringLiteral(": ") + error;
                EXPECT_EQ(TAccessEngine::Open(file, options)->RowCount(table), before);
                continue;
            }
            ++tablesWritten;
            // Every copy was added, so the count doubles; a table with 0 rows stays at 0.
            EXPECT_EQ(TAccessEngine::Open(file, options)->RowCount(table), 2 * before)
                << fixture.toStdString() << " " << table.toStdString();
            if (!columns.isEmpty()) {
                // Every row twice: the copies read back equal.
                QStringList doubled = rowsBefore + rowsBefore;
                doubled.sort();
                QStringList rowsAfter = Select(*TAccessEngine::Open(file, options), select);
                rowsAfter.sort();
                EXPECT_EQ(rowsAfter, doubled)
                    << fixture.toStdString() << " " << table.toStdString();
            }
            EXPECT_EQ(test::ErrorOf([&] {
                          // The delete must report every row, the originals and the copies.
                          EXPECT_EQ(writer->DeleteRows(table, [](const TRow&) { return true; }),
                                    2 * before);
                      }),
                      QStringLiteral("(no error)"))
                << fixture.toStdString() << " " << table.toStdString();
            EXPECT_EQ(TAccessEngine::Open(file, options)->RowCount(table), 0)
                << fixture.toStdString() << " " << table.toStdString();
        }
    }
    // The run prints how many tables were written and why each of the others was refused.
    std::printf("tables written: %d\n", tablesWritten);
    for (const QString& refusal : refusals) {
        std::printf("refused: %s\n", refusal.toUtf8().constData());
    }
    EXPECT_GT(tablesWritten, 0);
}

TEST(AccessRowInserts, RefusedRowsLeaveTheFileAsItWas) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.mdb"));
    CreateAccessDatabase(file, {}, {});
    TAccessFileWriter writer(file, {});
    writer.CreateTable(EveryType());
    const QByteArray before = Contents(file);
    // Each case below changes one value of this row.
    const TRow good = {
        {},  qint64(1), qint64(1), qint64(1),           1.0, 1.0, 1.0, QStringLiteral("1"),
        1.0, true,      {},        QStringLiteral("x"), {},  {}};
    struct TCase {
        const char* name;
        int column;
        TAccessWriteValue value;
        const char* error;
    };
    // 256 is beyond the 255 a Byte holds. A Long does not take text. 123456789012345 has 15 digits
    // before the point, which with a scale of 4 makes 19, more than Amount's precision of 18. 21
    // characters are reported as over 40 bytes, so the length check counts more than one byte for
    // each character. U+FFFF has no index code in the indexed Code column.
    const TCase cases[] = {
        {"ByteTooBig", 1, qint64(256),
         "the value of column \"Small\" of table \"Every Type\" is out of range"},
        {"TextForNumber", 3, QStringLiteral("1"),
         "the value of column \"Total\" of table \"Every Type\" is not a number"},
        {"DecimalTooLong", 7, QStringLiteral("123456789012345"),
         "the value of column \"Amount\" of table \"Every Type\" has more than 18 digits"},
        {"TextTooLong", 11, QString(21, QLatin1Char('x')),
         "the value of column \"Code\" of table \"Every Type\" is longer than 40 bytes"},
        {"UnknownSortCode", 11, QString(QChar(0xFFFF)),
         "the index code of the character \"\uFFFF\" in column \"Code\" is not known"},
    };
    for (const TCase& test : cases) {
        TRow bad = good;
        bad[std::size_t(test.column)] = test.value;
        EXPECT_EQ(test::ErrorOf([&] {
                      // The good row goes first in the same call. Because the file is unchanged at
                      // the end, no row of a refused call is left in it.
                      writer.InsertRows(QStringLiteral("Every Type"), {good, bad});
                  }),
                  QString::fromUtf8(test.error) + QStringLiteral("  Access file: ") + file)
            << test.name;
    }
    // MSysObjects is refused even when there are no rows to insert.
    EXPECT_EQ(test::ErrorOf([&] { writer.InsertRows(QStringLiteral("MSysObjects"), {}); }),
              QStringLiteral("there is no user table named \"MSysObjects\"  Access file: ") + file);
    EXPECT_EQ(Contents(file), before);
}

INSTANTIATE_TEST_SUITE_P(Files, AccessRowInsertTest, ::testing::Values("i.mdb", "i.accdb"),
                         [](const auto& testCase) {
                             // substr(2) strips "i.", so the two instances are named mdb and
                             // accdb.
                             return std::string(testCase.param).substr(2);
                         });

} // namespace
} // namespace tarnwick
