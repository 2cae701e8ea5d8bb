// Files the writer changes, in many orders of statements, each change
// followed by a look at the whole file: the file checker, and now and then
// mdbtools and mdb-reader reading every row.

#include "db/access/UAccessCreator.h"
#include "db/access/UAccessFileCheck.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>

namespace tarnwick {
namespace {

using TType = TAccessColumnType;
using TRow = std::vector<TAccessWriteValue>;

// Faults are joined one per line. An empty list gives the empty string, which is what the tests
// expect.
QString Joined(const std::vector<QString>& faults) {
    return QStringList(faults.begin(), faults.end()).join(QLatin1Char('\n'));
}

/// The faults of the file it did not have before.
QString NewFaults(const QString& file, const std::vector<QString>& before) {
    std::vector<QString> added;
    for (const QString& fault : CheckAccessFile(file)) {
        if (std::find(before.begin(), before.end(), fault) == before.end()) {
            added.push_back(fault);
        }
    }
    return Joined(added);
}

// Values are rendered so whole rows compare as text. Doubles get 17 significant digits, enough to
// tell any two doubles apart. Text is quoted and bytes are written as hex. Anything that is none
// of the earlier alternatives is taken as a QByteArray, and std::get throws if it is not.
QString ValueText(const TAccessWriteValue& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        return QStringLiteral("NULL");
    }
    if (const auto* flag = std::get_if<bool>(&value)) {
        return *flag ? QStringLiteral("yes") : QStringLiteral("no");
    }
    if (const auto* number = std::get_if<qint64>(&value)) {
        return QString::number(*number);
    }
    if (const auto* real = std::get_if<double>(&value)) {
        return QString::number(*real, 'g', 17);
    }
    if (const auto* text = std::get_if<QString>(&value)) {
        return QLatin1Char('\'') + *text + QLatin1Char('\'');
    }
    return QString::fromLatin1(std::get<QByteArray>(value).toHex());
}

/// The tables the catalog lists: name and definition page.
std::vector<std::pair<QString, std::uint32_t>> CatalogTables(TAccessFilePages& pages) {
    // The catalog is read as a table from its fixed page. Its columns are found by name rather
    // than position.
    TAccessTableRows catalog(pages, kCatalogPage, QStringLiteral("MSysObjects"));
    const TAccessTableDef& columns = catalog.Definition();
    // A column name the catalog lacks throws TDbError.
    auto column = [&](const char* name) {
        for (std::size_t i = 0; i < columns.columns.size(); ++i) {
            if (columns.columns[i].name == QLatin1String(name)) {
                return i;
            }
        }
        throw TDbError(QStringLiteral("the catalog has no column ") + QLatin1String(name));
    };
    std::vector<std::pair<QString, std::uint32_t>> tables;
    for (const std::uint32_t row : catalog.Rows()) {
        const TRow values = catalog.Values(row);
        const auto* name = std::get_if<QString>(&values[column("Name")]);
        // Only rows whose Type equals the integer 1 and whose Name is text count. Their Id is
        // taken as the table's definition page, and std::get throws if Id is not an integer.
        if (name != nullptr && values[column("Type")] == TAccessWriteValue(qint64(1))) {
            tables.emplace_back(*name, std::uint32_t(std::get<qint64>(values[column("Id")])));
        }
    }
    return tables;
}

/// The definition page of the table of the name.
std::uint32_t TableId(TAccessFilePages& pages, const QString& table) {
    // The first catalog entry whose name matches exactly, case included, wins. No match throws.
    for (const auto& [name, id] : CatalogTables(pages)) {
        if (name == table) {
            return id;
        }
    }
    throw TDbError(QStringLiteral("no table ") + table);
}

/// The table's rows as texts, sorted: equal for equal tables whatever
/// pages and places their rows have.
QStringList TableRows(const QString& file, const QString& table) {
    // Sorting drops the page order of rows, while duplicate rows stay. Two tables with the same
    // rows therefore give equal lists.
    TAccessFilePages pages(file);
    TAccessTableRows rows(pages, TableId(pages, table), table);
    QStringList texts;
    for (const std::uint32_t row : rows.Rows()) {
        QStringList values;
        for (const TAccessWriteValue& value : rows.Values(row)) {
            values << ValueText(value);
        }
        texts << values.join(QLatin1Char('|'));
    }
    texts.sort();
    return texts;
}

/// What mdb-export says of the table: its rows, and what it warns of.
std::pair<int, QString> MdbExport(const QString& file, const QString& table) {
    // Rows end in a mark no value of the tests holds.
    const QString end = QStringLiteral("<end of row 7f3c>");
    const test::TToolRun run =
        test::RunTool(QStringLiteral("mdb-export"), {QStringLiteral("-R"), end, file, table});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The header line also ends with the mark, so rows are the marks less one. A run with no
    // output gives -1.
    return {int(run.out.count(end)) - 1, run.err};
}

/// The row count mdb-reader reads of the table, or -1.
int MdbReaderRows(const QString& file, const QString& table) {
    // The count-rows.mjs script runs under node. Output that does not parse as an integer gives
    // -1.
    const test::TToolRun run =
        test::RunTool(QStandardPaths::findExecutable(QStringLiteral("node")),
                      {QStringLiteral(TARNWICK_TEST_TOOLS_DIR "/count-rows.mjs"), file, table});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    bool number = false;
    const int rows = run.out.trimmed().toInt(&number);
    return number ? rows : -1;
}

/// The rows of orders in the benchmark file: a third of them deleted and
/// inserted again, then an index dropped, in a .mdb of Access and in a new
/// .accdb of this writer. Every page stays what it was: the table holds the
/// same rows, and every reader reads them.
class BenchOrdersTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BenchOrdersTest, DeletedRowsInsertedAgainAndAnIndexDroppedLeaveEveryPageWhole) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bench = test::FixturesDir() + QStringLiteral("/bench/bench_small_V2000.mdb");
    const QString orders = QStringLiteral("orders");
    const QString file = dir.filePath(QString::fromUtf8(GetParam()));
    // An .mdb is the Access fixture copied and made owner-writable so the writer can open it. An
    // .accdb is rebuilt by this writer.
    if (file.endsWith(QStringLiteral(".mdb"))) {
        ASSERT_TRUE(QFile::copy(bench, file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // The same table, rows and indexes in a file this writer made.
        TAccessFilePages pages(bench);
        TAccessTableRows source(pages, TableId(pages, orders), orders);
        TAccessTableDef table = source.Definition();
        // The indexes are cleared so the table is created bare. The rows go in first, and the two
        // indexes are then built over all of them.
        table.indexes.clear();
        std::vector<TRow> values;
        for (const std::uint32_t row : source.Rows()) {
            values.push_back(source.Values(row));
        }
        CreateAccessDatabase(file, {}, {});
        TAccessFileWriter writer(file, {});
        writer.CreateTable(table);
        writer.InsertRows(orders, values);
        writer.CreateIndex(orders, {QStringLiteral("PrimaryKey"), {0}, 0x89, true});
        writer.CreateIndex(orders, {QStringLiteral("IX_CustomerID"), {1}, 0x80, false});
    }
    // The faults the file has before any change are the baseline. Only faults added after that
    // fail the test.
    const std::vector<QString> before = CheckAccessFile(file);
    const QStringList rows = TableRows(file, orders);
    ASSERT_EQ(rows.size(), 100000);

    TAccessFileWriter writer(file, {});
    std::vector<TRow> deleted;
    // Rows whose first column is a multiple of 3 are deleted, a third of 100000, and kept to be
    // inserted again. Returning true is what deletes a row.
    writer.DeleteRows(orders, [&](const TRow& values) {
        if (std::get<qint64>(values[0]) % 3 != 0) {
            return false;
        }
        deleted.push_back(values);
        return true;
    });
    EXPECT_EQ(NewFaults(file, before), QString());
    // The same values go back in, probably on other pages. TableRows sorts, so the later
    // comparison with rows still holds.
    writer.InsertRows(orders, deleted);
    EXPECT_EQ(NewFaults(file, before), QString());
    writer.DropIndex(orders, QStringLiteral("IX_CustomerID"));
    EXPECT_EQ(NewFaults(file, before), QString());

    // The table must hold exactly the rows it started with, whatever pages they now sit on.
    EXPECT_EQ(TableRows(file, orders), rows);
    if (test::HaveMdbTools()) {
        const auto [exported, warnings] = MdbExport(file, orders);
        EXPECT_EQ(exported, 100000);
        EXPECT_EQ(warnings, QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, BenchOrdersTest, ::testing::Values("orders.mdb", "orders.accdb"));

/// System tables and their indexes grow as Access grows them: a new file
/// takes hundreds of tables (TARNWICK_ACCESS_TABLES of them, a thousand and
/// more, when set), each listed once by every reader.
class ManyTablesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ManyTablesTest, HundredsOfTablesGoIntoANewFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QString::fromUtf8(GetParam()));
    CreateAccessDatabase(file, {}, {});
    const std::vector<QString> before = CheckAccessFile(file);
    TAccessFileWriter writer(file, {});
    // TARNWICK_ACCESS_TABLES, when set, replaces the default of 400 tables.
    const int kTables = qEnvironmentVariableIsSet("TARNWICK_ACCESS_TABLES")
                            ? qEnvironmentVariableIntValue("TARNWICK_ACCESS_TABLES")
                            : 400;
    for (int i = 0; i < kTables; ++i) {
        // Each table has one text column of length 100 and one index on it.
        writer.CreateTable({QStringLiteral("Table number %1").arg(i),
                            false,
                            {{QStringLiteral("Name"), TType::Text, 100}},
                            {{QStringLiteral("ByName"), {0}, 0x81, false}}});
    }
    // The middle table is dropped, so every reader must list kTables - 1 of them.
    writer.DropTable(QStringLiteral("Table number %1").arg(kTables / 2));
    EXPECT_EQ(NewFaults(file, before), QString());
    TAccessFilePages pages(file);
    int listed = 0;
    for (const auto& [name, id] : CatalogTables(pages)) {
        listed += name.startsWith(QStringLiteral("Table number ")) ? 1 : 0;
    }
    EXPECT_EQ(listed, kTables - 1);
    if (test::HaveMdbTools()) {
        const test::TToolRun run =
            test::RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
        EXPECT_EQ(run.err, QString());
        // mdb-tables -1 prints one name per line, so counting the prefix counts tables.
        EXPECT_EQ(run.out.count(QStringLiteral("Table number ")), kTables - 1);
    }
    if (test::MdbReaderMissing().isEmpty()) {
        const test::TToolRun run = test::RunMdbReader(file, {});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // mdb-reader's JSON lists user tables under userTables.
        EXPECT_EQ(test::ReadJson(run).value(QStringLiteral("userTables")).toArray().size(),
                  kTables - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ManyTablesTest, ::testing::Values("many.mdb", "many.accdb"));

/// A table whose definition takes many pages (255 columns of long names,
/// ten indexes) is created whole, takes rows, and reads back in every
/// reader; an index added and one dropped later rewrite its pages.
TEST_P(ManyTablesTest, ADefinitionOverManyPagesIsWrittenWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QString::fromUtf8(GetParam()));
    CreateAccessDatabase(file, {}, {});
    const std::vector<QString> before = CheckAccessFile(file);
    TAccessTableDef wide{QStringLiteral("Wide"), false, {}, {}};
    // There are 255 columns, each name padded to 64 characters with 'w'. Every third column is
    // Text of length 20, and the rest are Long.
    for (int c = 0; c < 255; ++c) {
        wide.columns.push_back({QStringLiteral("Column %1 ").arg(c).leftJustified(64, QChar('w')),
                                c % 3 == 0 ? TType::Text : TType::Long, 20});
    }
    // Nine indexes go in with the table, each on columns i and i+10. Index Last is added after the
    // rows and Index 4 dropped, so both rewrite the multi-page definition.
    for (int i = 0; i < 9; ++i) {
        wide.indexes.push_back({QStringLiteral("Index %1").arg(i), {i, i + 10}, 0x80, false});
    }
    TAccessFileWriter writer(file, {});
    writer.CreateTable(wide);
    std::vector<TRow> rows;
    for (int r = 0; r < 50; ++r) {
        TRow row;
        for (int c = 0; c < 255; ++c) {
            // Cell c of row r is the text r<r> when c is a multiple of 3, and otherwise r*c. Row
            // 2, column 5 holds 10.
            row.push_back(c % 3 == 0 ? TAccessWriteValue(QStringLiteral("r%1").arg(r))
                                     : TAccessWriteValue(qint64(r * c)));
        }
        rows.push_back(row);
    }
    writer.InsertRows(QStringLiteral("Wide"), rows);
    writer.CreateIndex(QStringLiteral("Wide"), {QStringLiteral("Last"), {254}, 0x80, false});
    writer.DropIndex(QStringLiteral("Wide"), QStringLiteral("Index 4"));
    EXPECT_EQ(NewFaults(file, before), QString());
    {
        TAccessFilePages pages(file);
        // The definition must now span more than three pages.
        EXPECT_GT(pages.ReadDefinition(TableId(pages, QStringLiteral("Wide"))).pages.size(), 3U);
    }
    EXPECT_EQ(TableRows(file, QStringLiteral("Wide")).size(), 50);
    if (test::HaveMdbTools()) {
        EXPECT_EQ(MdbExport(file, QStringLiteral("Wide")), std::make_pair(50, QString()));
    }
    if (test::MdbReaderMissing().isEmpty()) {
        const test::TToolRun run = test::RunMdbReader(file, {});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QJsonObject json = test::ReadJson(run);
        // mdb-reader must see all 255 columns and 50 rows of Wide.
        EXPECT_EQ(json.value(QStringLiteral("columns")).toObject().value("Wide").toArray().size(),
                  255);
        EXPECT_EQ(json.value(QStringLiteral("rowCounts")).toObject().value("Wide").toInt(), 50);
    }
}

/// An index of long text keys grows to three levels of pages and shrinks
/// again; every reader finds its rows, the checker every entry in its place.
TEST_P(ManyTablesTest, AnIndexGrowsToThreeLevelsAndBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QString::fromUtf8(GetParam()));
    CreateAccessDatabase(file, {}, {});
    const std::vector<QString> before = CheckAccessFile(file);
    const QString table = QStringLiteral("Long keys");
    TAccessFileWriter writer(file, {});
    writer.CreateTable({table,
                        false,
                        {{QStringLiteral("Name"), TType::Text, 510}},
                        {{QStringLiteral("ByName"), {0}, 0x81, false}}});
    std::vector<TRow> rows;
    for (int i = 0; i < 3000; ++i) {
        // Because 7919 is prime and does not divide 3000, i*7919 mod 3000 takes each value from 0
        // to 2999 once, so the 3000 keys are distinct and arrive out of order. For i=1 the key is
        // "01919 " followed by 150 'b'.
        rows.push_back({QStringLiteral("%1 ").arg(i * 7919 % 3000, 5, 10, QChar('0')) +
                        QString(150, QChar(u'a' + i % 26))});
    }
    writer.InsertRows(table, rows);
    // The walk starts at the index's first page and follows kIndexTailPage while the page is an
    // index node, counting one level per node plus the page it stops at. Root node, node, then
    // leaf gives 3.
    auto depth = [&] {
        TAccessFilePages pages(file);
        std::uint32_t page = pages.ReadDefinition(TableId(pages, table)).indexes.front().firstPage;
        int levels = 1;
        for (; pages.Page(page)[0] == char(TAccessPageType::IndexNode); ++levels) {
            page = GetUInt32(pages.Page(page), kIndexTailPage);
        }
        return levels;
    };
    EXPECT_EQ(depth(), 3);
    EXPECT_EQ(NewFaults(file, before), QString());
    int kept = 0;
    // The counter makes every tenth row survive, so 3000 rows shrink to 300.
    writer.DeleteRows(table, [&](const TRow&) { return ++kept % 10 != 0; });
    EXPECT_EQ(depth(), 2);
    EXPECT_EQ(NewFaults(file, before), QString());
    EXPECT_EQ(TableRows(file, table).size(), 300);
    if (test::HaveMdbTools()) {
        EXPECT_EQ(MdbExport(file, table), std::make_pair(300, QString()));
    }
    if (test::MdbReaderMissing().isEmpty()) {
        EXPECT_EQ(MdbReaderRows(file, table), 300);
    }
}

/// A table some sequence of statements changes.
struct TSubject {
    QString fixture; // empty: a new file of this writer
    QString fileName;
    QString table;
};

/// A new file with a table of many kinds of columns and indexes.
void MakeItems(const QString& file) {
    CreateAccessDatabase(file, {}, {});
    TAccessFileWriter writer(file, {});
    // The table holds an ID, text, memo, double, binary and OLE column. PrimaryKey is on ID,
    // ByName on Name and Size (with {3} as its extra list), and BySize on Size.
    TAccessTableDef table{QStringLiteral("Items"),
                          false,
                          {{QStringLiteral("ID"), TType::Long},
                           {QStringLiteral("Name"), TType::Text, 200},
                           {QStringLiteral("Notes"), TType::Memo},
                           {QStringLiteral("Size"), TType::Double},
                           {QStringLiteral("Bytes"), TType::Binary, 40},
                           {QStringLiteral("Picture"), TType::Ole}},
                          {{QStringLiteral("PrimaryKey"), {0}, 0x89, true},
                           {QStringLiteral("ByName"), {1, 3}, 0x80, false, {3}},
                           {QStringLiteral("BySize"), {3}, 0x80, false}}};
    // ID is set to autoNumber, and each row passes monostate for it.
    table.columns[0].autoNumber = true;
    writer.CreateTable(table);
    std::vector<TRow> rows;
    for (int i = 0; i < 400; ++i) {
        // Row i's Name is "name <i*37 mod 101>", so only 101 names occur across 400 rows. Every
        // fifth row has a 5000-character Notes, and every seventh a 9000-byte Picture. Row 5 has
        // name 84 and 5000 'ä'.
        rows.push_back({std::monostate(), QStringLiteral("name %1").arg(i * 37 % 101),
                        QString(i % 5 == 0 ? 5000 : i % 40, QChar(u'ä')), double(i % 17) / 4,
                        QByteArray(i % 20, char(i)), QByteArray(i % 7 == 0 ? 9000 : 10, 'o')});
    }
    writer.InsertRows(QStringLiteral("Items"), rows);
}

/// The fixtures whose tables the writer takes, with a user table of rows
/// whose values it reads.
std::vector<TSubject> Subjects() {
    // The two new files built by MakeItems come first, so they are always among the subjects.
    std::vector<TSubject> subjects = {{{}, QStringLiteral("items.mdb"), QStringLiteral("Items")},
                                      {{}, QStringLiteral("items.accdb"), QStringLiteral("Items")}};
    const QDir fixtures(test::FixturesDir() + QStringLiteral("/access"));
    for (const QString& fixture : fixtures.entryList({"*.mdb", "*.accdb"}, QDir::Files)) {
        const QString file = fixtures.filePath(fixture);
        // Fixtures that need a password are skipped.
        if (!test::FixturePassword(fixture).isEmpty()) {
            continue;
        }
        try {
            // The catch sits outside the table loop, so a throw from the writer or from reading
            // drops the fixture's later tables. Tables already added stay.
            TAccessFileWriter writer(file, {});
            TAccessFilePages pages(file);
            for (const auto& [name, id] : CatalogTables(pages)) {
                // Catalog names starting with MSys, '~' or f_ are skipped.
                if (name.startsWith(QStringLiteral("MSys")) || name.startsWith(QLatin1Char('~')) ||
                    name.startsWith(QStringLiteral("f_"))) {
                    continue;
                }
                TAccessTableRows rows(pages, id, name);
                const std::vector<std::uint32_t> all = rows.Rows();
                // A table qualifies with at least three rows and fewer than eight indexes. Every
                // row is read once, so a table whose values cannot be read throws here and is left
                // out.
                if (all.size() >= 3 && rows.Definition().indexes.size() < 8) {
                    for (const std::uint32_t one : all) {
                        rows.Values(one);
                    }
                    subjects.push_back({fixture, fixture, name});
                }
            }
        } catch (const TError&) {
            // A file or table the writer does not change.
        }
    }
    return subjects;
}

/// Short random sequences of statements on tables of the fixtures and of
/// new files, each statement followed by the file checker; the readers of
/// other programs read the table after each sequence. A failure names the
/// seed, and TARNWICK_ACCESS_SEED runs that sequence again.
TEST(AccessFileChanges, RandomSequencesOfStatementsKeepEveryFileSound) {
    TARNWICK_REQUIRE_FIXTURES();
    const std::vector<TSubject> subjects = Subjects();
    ASSERT_GT(subjects.size(), 8U);
    const int sequences = qEnvironmentVariableIsSet("TARNWICK_ACCESS_SEQUENCES")
                              ? qEnvironmentVariableIntValue("TARNWICK_ACCESS_SEQUENCES")
                              : 30;
    const unsigned firstSeed = qEnvironmentVariableIsSet("TARNWICK_ACCESS_SEED")
                                   ? unsigned(qEnvironmentVariableIntValue("TARNWICK_ACCESS_SEED"))
                                   : 1;
    int statements = 0;
    // Each sequence has its own seed, counting up from firstSeed. Setting TARNWICK_ACCESS_SEED to
    // a failing seed makes that sequence the first one run.
    for (unsigned seed = firstSeed; seed < firstSeed + unsigned(sequences); ++seed) {
        std::mt19937 random(seed);
        auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(random) < p; };
        // below(n) is uniform over 0 to n-1, and n must not be zero. Callers check that their
        // lists are not empty first.
        auto below = [&](std::size_t n) {
            return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
        };
        // One engine drives the subject, the statements and their values, so a seed fixes the
        // whole sequence.
        const TSubject& subject = subjects[below(subjects.size())];
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(subject.fileName);
        if (subject.fixture.isEmpty()) {
            MakeItems(file);
        } else {
            ASSERT_TRUE(test::CopyAccessFixture(subject.fixture, file));
        }
        const std::vector<QString> before = CheckAccessFile(file);
        // mdb-export's warnings are taken before any change, so the end checks only that they did
        // not change.
        const std::pair<int, QString> exportedBefore =
            test::HaveMdbTools() ? MdbExport(file, subject.table) : std::pair<int, QString>();
        TAccessFileWriter writer(file, {});
        std::vector<TRow> deleted;
        std::vector<QString> added;
        QStringList done;
        // The definition is read again at every step, from a new page view, because earlier steps
        // add and drop indexes.
        for (int step = 0; step < 8; ++step) {
            TAccessTableDef table;
            {
                TAccessFilePages pages(file);
                table = TAccessTableRows(pages, TableId(pages, subject.table), subject.table)
                            .Definition();
            }
            // Columns no unique index holds may take any value.
            std::vector<int> free;
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                const bool inUnique = std::any_of(
                    table.indexes.begin(), table.indexes.end(), [&](const TAccessIndexDef& index) {
                        return (index.flags & kIndexFlagUnique) != 0 &&
                               std::count(index.columns.begin(), index.columns.end(), int(c));
                    });
                const TType type = table.columns[c].type;
                if (!inUnique && (type == TType::Text || type == TType::Memo)) {
                    free.push_back(int(c));
                }
            }
            // Of the five kinds, three need something first: deleted rows to insert, a free column
            // to update, or an added index to drop. Without it, statement stays empty and the step
            // is neither counted nor checked.
            const int kind = int(below(5));
            QString statement;
            try {
                if (kind == 0) {
                    // A delete removes about a tenth or half of the rows, and every removed row is
                    // kept in deleted.
                    const double share = chance(0.5) ? 0.1 : 0.5;
                    const qint64 count = writer.DeleteRows(subject.table, [&](const TRow& values) {
                        if (!chance(share)) {
                            return false;
                        }
                        deleted.push_back(values);
                        return true;
                    });
                    statement = QStringLiteral("delete %1").arg(count);
                } else if (kind == 1 && !deleted.empty()) {
                    // After the shuffle, a random count from 1 to all of the deleted rows is taken
                    // from the front, inserted and removed from deleted.
                    std::shuffle(deleted.begin(), deleted.end(), random);
                    const std::size_t count = 1 + below(deleted.size());
                    writer.InsertRows(subject.table,
                                      std::vector<TRow>(deleted.begin(), deleted.begin() + count));
                    deleted.erase(deleted.begin(), deleted.begin() + count);
                    statement = QStringLiteral("insert %1").arg(count);
                } else if (kind == 2 && !free.empty()) {
                    const int column = free[below(free.size())];
                    // A memo gets up to 6000 characters. A text column gets up to half its length,
                    // but at least 1, so length 200 allows 100. The new value is that many copies
                    // of one random letter.
                    const int most =
                        table.columns[std::size_t(column)].type == TType::Memo
                            ? 6000
                            : std::max(1, table.columns[std::size_t(column)].length / 2);
                    const qint64 count = writer.UpdateRows(subject.table, [&](TRow& values) {
                        if (!chance(0.3)) {
                            return false;
                        }
                        values[std::size_t(column)] = QString(int(below(std::size_t(most))) + 1,
                                                              QChar(u'a' + int(below(26))));
                        return true;
                    });
                    statement = QStringLiteral("update %1 of column %2").arg(count).arg(column);
                } else if (kind == 3) {
                    // The index is named RandomN after the step, and in 30% of cases the column
                    // also goes in the extra list.
                    const int column = int(below(table.columns.size()));
                    const QString name = QStringLiteral("Random%1").arg(step);
                    writer.CreateIndex(subject.table, {name,
                                                       {column},
                                                       0x80,
                                                       false,
                                                       chance(0.3) ? std::vector<int>{column}
                                                                   : std::vector<int>{}});
                    added.push_back(name);
                    statement = QStringLiteral("create index on column %1").arg(column);
                } else if (kind == 4 && !added.empty()) {
                    const std::size_t at = below(added.size());
                    writer.DropIndex(subject.table, added[at]);
                    added.erase(added.begin() + std::ptrdiff_t(at));
                    statement = QStringLiteral("drop index");
                }
            } catch (const TDbError& error) {
                // Refusals (a column no index takes) leave the file as it was.
                statement = QStringLiteral("refused: ") + error.Message();
            }
            if (statement.isEmpty()) {
                continue;
            }
            ++statements;
            done << statement;
            // Every statement, refused ones too, is followed by a check against the baseline.
            // ASSERT ends the test at the first new fault, printing the seed and the statements so
            // far.
            const QString faults = NewFaults(file, before);
            ASSERT_EQ(faults, QString())
                << "seed " << seed << ", " << subject.fixture.toStdString() << " "
                << subject.table.toStdString() << ": " << done.join("; ").toStdString();
        }
        // Once the sequence ends, this code's reader counts the rows, and mdb-export and
        // mdb-reader must give the same count.
        const int rows = int(TableRows(file, subject.table).size());
        if (test::HaveMdbTools()) {
            const auto [exported, warnings] = MdbExport(file, subject.table);
            const std::string trace =
                "seed " + std::to_string(seed) + ", " + subject.fileName.toStdString() + " " +
                subject.table.toStdString() + ": " + done.join("; ").toStdString();
            EXPECT_EQ(exported, rows) << trace;
            EXPECT_EQ(warnings, exportedBefore.second) << trace;
        }
        if (test::MdbReaderMissing().isEmpty()) {
            EXPECT_EQ(MdbReaderRows(file, subject.table), rows)
                << "seed " << seed << ": " << done.join("; ").toStdString();
        }
    }
    // The totals show how much a run covered, since refused and skipped steps vary by seed.
    std::cout << sequences << " sequences, " << statements << " statements\n";
}

} // namespace
} // namespace tarnwick
