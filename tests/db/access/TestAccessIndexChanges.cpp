// CREATE INDEX and DROP INDEX on Access tables that hold rows, by
// TAccessFileWriter: the index's pages made from the rows and scanned in
// order, the index listed by the program's reader and by mdb-schema, the rows
// read back equal by the three readers; definitions that outgrow their page;
// refused changes leave the file as it was.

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
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace tarnwick {
namespace {

using TType = TAccessColumnType;
using TRow = std::vector<TAccessWriteValue>;

// Reads the whole file, or gives an empty array when it can't be opened. ExpectRefusals compares
// two such reads to show that a refused call left every byte as it was.
QByteArray Contents(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Each call opens its own engine on the file, so every query reads what the writer has put on disk
// by that point in the test.
QStringList Select(const QString& file, const QString& sql) {
    return test::SelectRows(*TAccessEngine::Open(file, {}), sql);
}

/// The table's indexes as the program's reader lists them: name, "PK" or
/// "U" when primary or unique, and the columns ("-" before a descending one).
QStringList IndexesOf(const QString& file, const QString& table) {
    // Each entry reads as, for example, "ByLabel Label,-N": the name, then an optional " PK" or "
    // U", then a space and the key columns joined by commas.
    QStringList indexes;
    const auto engine = TAccessEngine::Open(file, {});
    for (const TAccessIndexInfo& index : engine->Table(table).indexes) {
        QStringList columns;
        for (const TAccessIndexColumn& column : index.columns) {
            columns << (column.ascending ? QString() : QStringLiteral("-")) + column.name;
        }
        // A primary key shows only " PK", never " PK U", even though it is also unique. That is
        // why the expected lists read "PrimaryKey PK ID".
        indexes << index.name + (index.primaryKey ? QStringLiteral(" PK") : QString()) +
                       (index.unique && !index.primaryKey ? QStringLiteral(" U") : QString()) +
                       QStringLiteral(" ") + columns.join(',');
    }
    // The list is sorted so that comparisons don't depend on the order in which the definition
    // stores its indexes.
    indexes.sort();
    return indexes;
}

/// mdb-schema's lines that make the table's indexes (its PostgreSQL output), sorted.
QStringList SchemaIndexes(const QString& file, const QString& table) {
    QStringList lines;
    // "-T" limits the output to the one table, and "postgres" picks the dialect whose lines the
    // expected strings below are written in.
    const test::TToolRun run =
        test::RunTool(QStringLiteral("mdb-schema"),
                      {QStringLiteral("-T"), table, file, QStringLiteral("postgres")});
    // EXPECT rather than ASSERT lets a failed run still return a list, most likely empty, so the
    // caller's comparison reports the difference.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString& line : run.out.split('\n')) {
        // Lines starting with "--" are mdb-schema's own comments and are skipped. Both CREATE
        // INDEX lines and ALTER TABLE … PRIMARY KEY lines are kept, so a primary key counts as one
        // line.
        if (!line.startsWith(QStringLiteral("--")) &&
            (line.contains(QStringLiteral("INDEX")) || line.contains(QStringLiteral("PRIMARY")))) {
            lines << line.trimmed();
        }
    }
    lines.sort();
    return lines;
}

int MdbReaderRows(const QString& file, const QString& table) {
    const test::TToolRun run = test::RunMdbReader(file, {});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // If the table is absent from "rowCounts", toInt on the undefined value gives 0, so a missing
    // table reads as zero rows.
    return test::ReadJson(run)[QStringLiteral("rowCounts")].toObject()[table].toInt();
}

std::vector<std::pair<qint64, qint64>> LongIndexScan(const QString& file, std::uint32_t definition,
                                                     int index, int* leafPages) {
    // Every scan in this file passes true as the last argument of test::LongIndexScan. The first
    // test reads each returned pair as the index key and the N value of the row the entry points
    // at.
    return test::LongIndexScan(file, definition, index, leafPages, true);
}

// label names the case in failure output; call is expected to raise an error; message is that
// error's text without the "  Access file: " suffix, which ExpectRefusals appends.
struct TRefusal {
    const char* label;
    std::function<void()> call;
    QString message;
};

void ExpectRefusals(const QString& file, const std::vector<TRefusal>& refusals) {
    // The snapshot is taken once, before all the calls. If one refusal wrote to the file, that
    // case fails and so does every later one.
    const QByteArray before = Contents(file);
    for (const TRefusal& refusal : refusals) {
        EXPECT_EQ(test::ErrorOf(refusal.call),
                  refusal.message + QStringLiteral("  Access file: ") + file)
            << refusal.label;
        EXPECT_EQ(Contents(file), before) << refusal.label;
    }
}

TEST(AccessIndexChanges, IndexesAddedToATableWithRowsAreScannedInOrderAndGoAgain) {
    for (const char* name : {"indexes.mdb", "indexes.accdb"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QString::fromLatin1(name));
        // Each pass of the loop builds a fresh database in its own temporary folder, once as .mdb
        // and once as .accdb.
        CreateAccessDatabase(file, {}, {});
        TAccessFileWriter writer(file, {});
        // ID (column 1) is the column later checked as the AutoNumber. The only index at creation
        // is the primary key on column 1.
        TAccessTableDef table{QStringLiteral("T"),
                              false,
                              {{QStringLiteral("N"), TType::Long},
                               {QStringLiteral("ID"), TType::Long, 0, true},
                               {QStringLiteral("Label"), TType::Text, 100},
                               {QStringLiteral("Maybe"), TType::Long}},
                              {{QStringLiteral("PrimaryKey"), {1}, 0x89, true}}};
        writer.CreateTable(table);
        // This is the number of the table's definition page. The scans use it, and so does the
        // byte patch of the Label column further down.
        const std::uint32_t definition = test::LastDefinition(file);
        // 3,000 distinct numbers, shuffled; labels repeat; every seventh
        // Maybe is NULL. A fifth of the rows then grow, some moving away.
        std::vector<qint64> numbers(3000);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // For example, i = 1 gives 7919 - 50000 = -42081, and i = 13 gives 102947 % 100003 -
            // 50000 = -47056. Keys therefore run from -50000 to 50002, so the ordered scan also
            // covers negative keys.
            numbers[i] = qint64(i) * 7919 % 100003 - 50000;
        }
        // After the shuffle, insertion order differs from key order, so the index that is built
        // has to sort its keys itself.
        std::shuffle(numbers.begin(), numbers.end(), *QRandomGenerator::global());
        std::vector<TRow> rows;
        rows.reserve(numbers.size());
        for (const qint64 n : numbers) {
            // ID is left empty so the AutoNumber fills it. abs(n) % 50 gives 50 label texts, each
            // repeated. Because % keeps the sign, n % 7 == 0 also picks negative multiples of 7.
            rows.push_back({n,
                            {},
                            QStringLiteral("label %1").arg(std::abs(n) % 50),
                            n % 7 == 0 ? TAccessWriteValue() : TAccessWriteValue(n)});
        }
        writer.InsertRows(QStringLiteral("T"), rows);
        // Returning true marks a row as changed. Only rows whose N is a multiple of 5 get the
        // longer label.
        writer.UpdateRows(QStringLiteral("T"), [](TRow& values) {
            if (std::get<qint64>(values[0]) % 5 != 0) {
                return false;
            }
            values[2] = std::get<QString>(values[2]) + QStringLiteral(" grown a good deal longer");
            return true;
        });
        // This snapshot, ordered by ID, is the reference the later checks compare against after
        // the index changes.
        const QStringList rowsBefore =
            Select(file, QStringLiteral("select N, ID, Label, Maybe from T order by ID"));
        ASSERT_EQ(rowsBefore.size(), 3000);

        writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("ByN"), {0}, 0x81});
        // The listing checked below shows this index as "Label,-N", that is, Label ascending and
        // then N descending.
        writer.CreateIndex(QStringLiteral("T"),
                           {QStringLiteral("ByLabel"), {2, 0}, 0x80, false, {0}});
        // Rows of NULL keys repeat in a unique index.
        writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("UniqueMaybe"), {3}, 0x81});
        // Sorting the numbers gives the order an ascending scan of the index on N must return.
        std::sort(numbers.begin(), numbers.end());
        int leafPages = 0;
        // Index number 1 is scanned. Its keys must equal the sorted numbers, and each entry must
        // lead back to the row holding that same N.
        auto scan = LongIndexScan(file, definition, 1, &leafPages);
        ASSERT_EQ(scan.size(), numbers.size());
        for (std::size_t i = 0; i < scan.size(); ++i) {
            ASSERT_EQ(scan[i].first, numbers[i]) << i;
            ASSERT_EQ(scan[i].second, numbers[i]) << i; // the entry points at its row
        }
        // 3000 * 9 = 27000, and 27000 / 3616 truncates to 7, so 8 leaf pages are expected.
        EXPECT_EQ(leafPages, int(3000 * 9 / 3616) + 1);
        EXPECT_EQ(IndexesOf(file, QStringLiteral("T")),
                  QStringList(
                      {"ByLabel Label,-N", "ByN U N", "PrimaryKey PK ID", "UniqueMaybe U Maybe"}));
        EXPECT_EQ(Select(file, QStringLiteral("select N, ID, Label, Maybe from T order by ID")),
                  rowsBefore);
        // mdb-schema writes names in lower case and builds its own index names from them, as the
        // expected strings show.
        if (test::HaveMdbTools()) {
            EXPECT_EQ(
                SchemaIndexes(file, QStringLiteral("T")),
                QStringList({"ALTER TABLE \"t\" ADD CONSTRAINT \"t_pkey\" PRIMARY KEY (\"id\");",
                             "CREATE INDEX \"t_bylabel_idx\" ON \"t\" (\"label\", \"n\" DESC);",
                             "CREATE UNIQUE INDEX \"t_byn_idx\" ON \"t\" (\"n\");",
                             "CREATE UNIQUE INDEX \"t_uniquemaybe_idx\" ON \"t\" (\"maybe\");"}));
        }
        // An empty answer from MdbReaderMissing means the reader is there to run.
        if (test::MdbReaderMissing().isEmpty()) {
            EXPECT_EQ(MdbReaderRows(file, QStringLiteral("T")), 3000);
        }

        // The AutoNumber counter stayed; a new row goes into the new index.
        writer.InsertRows(QStringLiteral("T"), {{qint64(60000), {}, QStringLiteral("new"), {}}});
        // The table held 3,000 rows with IDs 1 to 3000, so ID 3001 shows the AutoNumber counter
        // went on from where it was.
        EXPECT_EQ(Select(file, QStringLiteral("select ID from T where N = 60000")),
                  QStringList{"3001"});
        // N = 60000 is above every earlier key (at most 50002), so it must come last in the scan.
        // This scan also resets leafPages, and that count is what the drop check further down
        // relies on.
        scan = LongIndexScan(file, definition, 1, &leafPages);
        ASSERT_EQ(scan.size(), 3001U);
        EXPECT_EQ(scan.back(), std::make_pair(qint64(60000), qint64(60000)));

        ExpectRefusals(
            file,
            {{"name taken",
              [&] {
                  // "BYLABEL" differs from "ByLabel" only in case and is still refused, so index
                  // names are compared without regard to case.
                  writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("BYLABEL"), {0}});
              },
              "table \"T\" has an index named \"BYLABEL\" already"},
             {"unknown column",
              [&] {
                  // The table has four columns, numbered 0 to 3, so column 9 does not exist.
                  writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("Odd"), {9}});
              },
              "index \"Odd\" names a column the table does not have"},
             {"repeated key",
              [&] {
                  // The 50 label texts repeat across 3,000 rows, so a unique index on Label cannot
                  // be built.
                  writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("Labels"), {2}, 0x81});
              },
              "the unique index \"Labels\" would hold a key of table \"T\" twice"},
             {"second primary key",
              [&] {
                  writer.CreateIndex(QStringLiteral("T"),
                                     {QStringLiteral("Other"), {0}, 0x89, true});
              },
              "table \"T\" has a primary key already"},
             {"drop of a missing index",
              [&] { writer.DropIndex(QStringLiteral("T"), QStringLiteral("Nowhere")); },
              "table \"T\" has no index named \"Nowhere\""},
             {"index of a missing table",
              [&] {
                  writer.CreateIndex(QStringLiteral("Nowhere"), {QStringLiteral("X"), {0}});
              },
              "there is no user table named \"Nowhere\""}});

        // Text kept in Access 2010's General sort order (sort version 1, set
        // here on the Label column's entry) gets no index from this writer.
        const auto setLabelSortVersion = [&](char version) {
            // The file is patched directly while the writer stays open. An ASSERT failing inside
            // this lambda ends only the lambda, not the test.
            QFile patch(file);
            ASSERT_TRUE(patch.open(QIODevice::ReadWrite));
            // The offset follows the layout LogicalIndexes reads: 63 bytes, then 12 bytes per real
            // index (4 here), then 25 bytes per column. So 25 * 2 skips N and ID, and +14 lands
            // within Label's entry on the definition page.
            ASSERT_TRUE(patch.seek(qint64(definition) * 4096 + 63 + 12 * 4 + 25 * 2 + 14));
            ASSERT_EQ(patch.write(&version, 1), 1);
        };
        setLabelSortVersion(1);
        ExpectRefusals(
            file, {{"text of another sort order",
                    [&] {
                        writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("Labels"), {2}});
                    },
                    "column \"Label\" of table \"T\" is kept in a sort order whose "
                    "index keys this writer does not make"}});
        // The byte is set back to 0 so that the later CreateIndex calls in this test are not
        // refused for the sort order.
        setLabelSortVersion(0);

        // Dropped: the primary key (the real indexes after it close up) and
        // the index on N with its pages.
        const auto freePages = [&] {
            // A page counts as free only when all 4096 of its bytes are zero. Pages are counted
            // from the start of the file.
            const QByteArray bytes = Contents(file);
            int count = 0;
            for (qsizetype at = 0; at < bytes.size(); at += 4096) {
                count += bytes.mid(at, 4096) == QByteArray(4096, '\0') ? 1 : 0;
            }
            return count;
        };
        const int freeBefore = freePages();
        writer.DropIndex(QStringLiteral("T"), QStringLiteral("PrimaryKey"));
        // "byn" is lower case yet drops ByN, matching names the same way the "BYLABEL" refusal
        // did.
        writer.DropIndex(QStringLiteral("T"), QStringLiteral("byn"));
        // The drops must leave at least ByN's leaf pages, counted by the last scan, plus two more
        // pages zeroed.
        EXPECT_GE(freePages(), freeBefore + leafPages + 2);
        EXPECT_EQ(IndexesOf(file, QStringLiteral("T")),
                  QStringList({"ByLabel Label,-N", "UniqueMaybe U Maybe"}));
        if (test::HaveMdbTools()) {
            // Two lines remain, one for each index left. The ALTER TABLE line of the primary key
            // is gone.
            EXPECT_EQ(SchemaIndexes(file, QStringLiteral("T")).size(), 2);
        }
        ExpectRefusals(file,
                       {{"primary key over a NULL",
                         [&] {
                             // Maybe is NULL in every row whose N is a multiple of 7, so no
                             // primary key can cover it.
                             writer.CreateIndex(QStringLiteral("T"),
                                                {QStringLiteral("PrimaryKey"), {3}, 0x89, true});
                         },
                         "the primary key \"PrimaryKey\" would hold a NULL of table \"T\""},
                        {"primary key over a repeated key",
                         [&] {
                             // Label repeats, and the message for a primary key over repeated keys
                             // is the unique-index one.
                             writer.CreateIndex(QStringLiteral("T"),
                                                {QStringLiteral("PrimaryKey"), {2}, 0x89, true});
                         },
                         "the unique index \"PrimaryKey\" would hold a key of table \"T\" twice"}});
        // The rows are written on: the remaining indexes take them.
        writer.InsertRows(QStringLiteral("T"), {{qint64(60001), {}, QStringLiteral("newer"), {}}});
        // ID is distinct in all 3,002 rows, so the primary key can be made again after the drop.
        writer.CreateIndex(QStringLiteral("T"), {QStringLiteral("PrimaryKey"), {1}, 0x89, true});
        // Output is "count|max": 3,002 rows, and the highest ID shows the counter still ran on
        // while the table had no primary key.
        EXPECT_EQ(Select(file, QStringLiteral("select count(*), max(ID) from T")),
                  QStringList{"3002|3002"});
        if (test::MdbReaderMissing().isEmpty()) {
            EXPECT_EQ(MdbReaderRows(file, QStringLiteral("T")), 3002);
        }
    }
}

TEST(AccessIndexChanges, ADefinitionThatOutgrowsItsPageGoesOnOnAnotherAndBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("long.mdb"));
    CreateAccessDatabase(file, {}, {});
    TAccessFileWriter writer(file, {});
    // 25 columns of 60-letter names: some 3,700 bytes of definition.
    TAccessTableDef table{QStringLiteral("Wide"), false, {}, {}};
    // Each name is 59 copies of one letter plus a digit, 60 characters in all. For example, i = 12
    // gives 59 'm's followed by "2".
    for (int i = 0; i < 25; ++i) {
        table.columns.push_back(
            {QString(59, QChar(u'a' + i)) + QString::number(i % 10), TType::Long});
    }
    writer.CreateTable(table);
    const std::uint32_t definition = test::LastDefinition(file);
    std::vector<TRow> rows;
    for (qint64 n = 0; n < 500; ++n) {
        // Every column of row n holds n, for n from 0 to 499.
        rows.emplace_back(25, TAccessWriteValue(n));
    }
    writer.InsertRows(QStringLiteral("Wide"), rows);
    // An index of a 64-letter name, then one whose name fills the page to
    // its last byte (each index takes 94 bytes and its name), then another
    // of a 64-letter name takes the definition past its page.
    const auto length = [&] {
        // The pair is the length word at byte 8 of the definition and the number of pages the
        // definition spans.
        const TDefinedTable defined = TAccessFilePages(file).ReadDefinition(definition);
        return std::make_pair(int(GetUInt32(defined.bytes, 8)), defined.pages.size());
    };
    QStringList names;
    QStringList expected;
    for (int i = 0; i < 3; ++i) {
        // An index adds 94 bytes plus a name of 2 * (letters + 1) bytes, that is 96 + 2 * letters.
        // So this many letters makes the definition reach exactly 4096 bytes, as checked at i ==
        // 1.
        const int letters = i == 1 ? (4096 - length().first - 96) / 2 : 63;
        // The filling name must not be longer than the 63 letters the other names have.
        ASSERT_LE(letters, 63);
        // The names use the letters 'x', 'w' and 'v' with digits 0 to 2. Index i is built on
        // column i.
        names << QString(letters, QChar(u'x' - i)) + QString::number(i);
        writer.CreateIndex(QStringLiteral("Wide"), {names.back(), {i}, 0x81});
        expected << names.back() + QStringLiteral(" U ") + table.columns[std::size_t(i)].name;
        if (i == 1) {
            // The definition exactly fills one page and has not yet moved to a second one.
            EXPECT_EQ(length(), std::make_pair(4096, std::size_t(1)));
            EXPECT_EQ(IndexesOf(file, QStringLiteral("Wide")).size(), 2);
        }
    }
    expected.sort();
    // The third index pushed the definition past its first page, so it now spans two.
    EXPECT_EQ(length().second, 2U);
    EXPECT_EQ(IndexesOf(file, QStringLiteral("Wide")), expected);
    writer.InsertRows(QStringLiteral("Wide"), {TRow(25, TAccessWriteValue(qint64(500)))});
    const QString sum = QStringLiteral("select count(*), sum(") + table.columns[24].name +
                        QStringLiteral(") from Wide");
    // The last column holds 0 to 500 across 501 rows: 500 * 501 / 2 = 125250.
    EXPECT_EQ(Select(file, sum), QStringList{"501|125250"});
    if (test::HaveMdbTools()) {
        EXPECT_EQ(SchemaIndexes(file, QStringLiteral("Wide")).size(), 3);
        EXPECT_EQ(test::RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("Wide")})
                      .out.count('\n'),
                  502);
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(file, QStringLiteral("Wide")), 501);
    }
    // Back on one page; the further page is freed.
    const std::uint32_t further = TAccessFilePages(file).ReadDefinition(definition).pages[1];
    for (const QString& name : names) {
        writer.DropIndex(QStringLiteral("Wide"), name);
    }
    TAccessFilePages pages(file);
    EXPECT_EQ(pages.ReadDefinition(definition).pages.size(), 1U);
    EXPECT_EQ(pages.Page(further), QByteArray(4096, '\0'));
    EXPECT_TRUE(IndexesOf(file, QStringLiteral("Wide")).isEmpty());
    EXPECT_EQ(Select(file, sum), QStringList{"501|125250"});
}

/// A copy of the fixture file in the folder, writable.
QString FixtureCopy(const QTemporaryDir& dir, const QString& fixture) {
    QString file = dir.filePath(fixture);
    // EXPECT rather than ASSERT means the path is returned even when the copy failed, and the
    // later reads then fail in turn.
    EXPECT_TRUE(test::CopyAccessFixture(fixture, file));
    return file;
}

/// The table's definition as far as its length goes.
QByteArray DefinitionBytes(const QString& file, const QString& table) {
    const auto engine = TAccessEngine::Open(file, {});
    TAccessFilePages pages(file);
    // Each definition page stores, at byte 4, the page it continues on. Those continuation pages
    // are not treated as starts of definitions.
    std::set<std::uint32_t> further; // pages that go on another's definition
    for (std::uint32_t page = 3; page < pages.File().PageCount(); ++page) {
        if (pages.Page(page)[0] == char(TAccessPageType::TableDefinition)) {
            further.insert(GetUInt32(pages.Page(page), 4));
        }
    }
    for (std::uint32_t page = 3; page < pages.File().PageCount(); ++page) {
        if (pages.Page(page)[0] != char(TAccessPageType::TableDefinition) ||
            further.count(page) != 0) {
            continue;
        }
        const TDefinedTable defined = pages.ReadDefinition(page);
        // The first starting page whose column count and first column name match the engine's
        // table is taken. An empty array is returned when no page matches.
        if (defined.columns.size() == engine->Table(table).columns.size() &&
            defined.columns.front().name == engine->Table(table).columns.front().name) {
            // The bytes are trimmed to the length word at byte 8, so padding after the definition
            // is left out of comparisons.
            return defined.bytes.left(qsizetype(GetUInt32(defined.bytes, 8)));
        }
    }
    return {};
}

/// The logical indexes of the table's definition by name: their number and
/// the number of the other table's index their relationship names (-1 for
/// none).
std::map<QString, std::pair<int, int>> LogicalIndexes(const QString& file, const QString& table) {
    const QByteArray def = DefinitionBytes(file, table);
    // The counts are read from fixed offsets: columns at 45 (16-bit), logical indexes at 47 and
    // real indexes at 51.
    const int columns = int(GetUInt16(def, 45));
    const int logical = int(GetUInt32(def, 47));
    const int real = int(GetUInt32(def, 51));
    // Entries come in this order: 63 header bytes, 12 per real index, 25 per column, then each
    // column name with a 2-byte length before it, then 52 per real index, then 28 per logical
    // index, then the names. For example, 2 columns and 1 real index put the first column name at
    // 63 + 12 + 50 = 125.
    int at = 63 + 12 * real + 25 * columns;
    for (int i = 0; i < columns; ++i) {
        at += 2 + int(GetUInt16(def, at));
    }
    at += 52 * real;
    const int names = at + 28 * logical;
    std::map<QString, std::pair<int, int>> indexes;
    for (int i = 0, name = names; i < logical; ++i) {
        const int length = int(GetUInt16(def, name));
        // Each name is read as length / 2 16-bit characters, taken straight from the bytes.
        const QString text(reinterpret_cast<const QChar*>(def.constData() + name + 2), length / 2);
        indexes[text] = {int(GetUInt32(def, at + 28 * i + 4)),
                         int(qint32(GetUInt32(def, at + 28 * i + 13)))};
        name += 2 + length;
    }
    return indexes;
}

TEST(AccessIndexChanges, IndexesComeAndGoOnTablesOfFilesAccessMade) {
    // The test needs the fixture files these copies are made from.
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A table of dates and texts Access made without indexes: two added
    // (one the primary key), read back, dropped; the definition is again
    // the one Access wrote, byte for byte.
    const QString dates = FixtureCopy(dir, QStringLiteral("DateTestDatabase.mdb"));
    const QString select = QStringLiteral("select * from DateTest order by IDCol");
    const QStringList rows = Select(dates, select);
    // The definition bytes as Access wrote them. After both drops the definition must equal these
    // again.
    const QByteArray definition = DefinitionBytes(dates, QStringLiteral("DateTest"));
    ASSERT_EQ(rows.size(), 6);
    TAccessFileWriter writer(dates, {});
    // The expected listing names columns 1 and 0 as DateTimeCol and IDCol.
    writer.CreateIndex(QStringLiteral("DateTest"), {QStringLiteral("Stamp"), {1, 0}, 0x80});
    writer.CreateIndex(QStringLiteral("DateTest"), {QStringLiteral("PrimaryKey"), {0}, 0x89, true});
    EXPECT_EQ(IndexesOf(dates, QStringLiteral("DateTest")),
              QStringList({"PrimaryKey PK IDCol", "Stamp DateTimeCol,IDCol"}));
    EXPECT_EQ(Select(dates, select), rows);
    if (test::HaveMdbTools()) {
        EXPECT_EQ(SchemaIndexes(dates, QStringLiteral("DateTest")).size(), 2);
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(dates, QStringLiteral("DateTest")), 6);
    }
    writer.DropIndex(QStringLiteral("DateTest"), QStringLiteral("Stamp"));
    writer.DropIndex(QStringLiteral("DateTest"), QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(IndexesOf(dates, QStringLiteral("DateTest")).isEmpty());
    EXPECT_EQ(Select(dates, select), rows);
    EXPECT_EQ(DefinitionBytes(dates, QStringLiteral("DateTest")), definition);

    // A definition Access spread over two pages: rewritten over them with an
    // index more, and again as Access wrote it once the index is gone.
    const QString wide = FixtureCopy(dir, QStringLiteral("test2V2000.mdb"));
    const QByteArray wideDefinition = DefinitionBytes(wide, QStringLiteral("MSP_PROJECTS"));
    TAccessFileWriter wideWriter(wide, {});
    wideWriter.CreateIndex(QStringLiteral("MSP_PROJECTS"), {QStringLiteral("ByNumber"), {6, 7}});
    EXPECT_EQ(IndexesOf(wide, QStringLiteral("MSP_PROJECTS")).size(), 3);
    EXPECT_EQ(DefinitionBytes(wide, QStringLiteral("MSP_PROJECTS")).size(),
              wideDefinition.size() + 12 + 52 + 28 + 2 + 16);
    wideWriter.DropIndex(QStringLiteral("MSP_PROJECTS"), QStringLiteral("ByNumber"));
    EXPECT_EQ(DefinitionBytes(wide, QStringLiteral("MSP_PROJECTS")), wideDefinition);

    // A table whose indexes Access made: one of its own dropped and made
    // again by this writer, another added and dropped.
    const QString nulls = FixtureCopy(dir, QStringLiteral("testIndexPropertiesV2003.mdb"));
    const QString table = QStringLiteral("TableIgnoreNulls1");
    const QStringList nullsRows = Select(nulls, QStringLiteral("select * from ") + table);
    const QStringList nullsIndexes = IndexesOf(nulls, table);
    TAccessFileWriter nullsWriter(nulls, {});
    nullsWriter.DropIndex(table, QStringLiteral("DataIndex"));
    EXPECT_EQ(IndexesOf(nulls, table).size(), nullsIndexes.size() - 1);
    // The listing compared at 460 carries only name, PK/U and columns, so it shows the remade
    // index matches in those.
    nullsWriter.CreateIndex(table, {QStringLiteral("DataIndex"), {1}, 0x82});
    nullsWriter.CreateIndex(table, {QStringLiteral("Both"), {1, 0}, 0x80});
    nullsWriter.DropIndex(table, QStringLiteral("Both"));
    EXPECT_EQ(IndexesOf(nulls, table), nullsIndexes);
    EXPECT_EQ(Select(nulls, QStringLiteral("select * from ") + table), nullsRows);
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(nulls, table), int(nullsRows.size()));
    }

    // Relationships of a file Jackcess made: their indexes stay, also the
    // primary key a relationship shares; an index dropped before one of a
    // relationship closes up the numbers, and both tables read on.
    const QString edge = FixtureCopy(dir, QStringLiteral("edge_V2000.mdb"));
    TAccessFileWriter edgeWriter(edge, {});
    // Neither drop may change a byte of the file.
    ExpectRefusals(
        edge,
        {{"index of a relationship",
          [&] { edgeWriter.DropIndex(QStringLiteral("Child"), QStringLiteral("ParentChild")); },
          "index \"ParentChild\" of table \"Child\" is used by a relationship"},
         {"primary key a relationship shares",
          [&] { edgeWriter.DropIndex(QStringLiteral("Parent"), QStringLiteral("PrimaryKey")); },
          "index \"PrimaryKey\" of table \"Parent\" is used by a relationship"}});
    const QStringList parentIndexes = IndexesOf(edge, QStringLiteral("Parent"));
    // Child's own primary key is dropped; the index the relationship uses stays.
    edgeWriter.DropIndex(QStringLiteral("Child"), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(IndexesOf(edge, QStringLiteral("Child")), QStringList{"ParentChild ParentID"});
    EXPECT_EQ(IndexesOf(edge, QStringLiteral("Parent")), parentIndexes);
    // The parent's side of the relationship names the child's index by its new number.
    const auto childIndexes = LogicalIndexes(edge, QStringLiteral("Child"));
    // ParentChild now carries number 0, which is the number the parent's ".rB" entry must name.
    EXPECT_EQ(childIndexes.at(QStringLiteral("ParentChild")).first, 0);
    EXPECT_EQ(LogicalIndexes(edge, QStringLiteral("Parent")).at(QStringLiteral(".rB")).second, 0);
    EXPECT_EQ(Select(edge, QStringLiteral("select count(*) from Child")), QStringList{"13"});
    if (test::HaveMdbTools()) {
        // mdb-schema's output for Child holds no INDEX or PRIMARY lines after the drop.
        EXPECT_TRUE(SchemaIndexes(edge, QStringLiteral("Child")).isEmpty());
    }
}

} // namespace
} // namespace tarnwick
