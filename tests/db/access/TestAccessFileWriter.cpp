// CREATE TABLE and DROP TABLE in existing Access files by TAccessFileWriter:
// the tables read back by the program's own reader, by mdbtools' tools and by
// the npm package mdb-reader; refused statements leave the file as it was;
// a writer killed at any moment leaves a file holding a whole prefix of its
// statements, and each batch of a large insert whole or not at all.

#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessIndexTree.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/db/access/UAccessSelect.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

namespace tarnwick {
namespace {

using TType = TAccessColumnType;
using test::HaveMdbTools;
using test::RunTool;
using test::TToolRun;

/// mdb-reader's reading of the file as JSON; empty when node or the package
/// is missing.
QJsonObject ReadByMdbReader(const QString& file, const QString& password) {
    // An empty object tells the callers to skip their mdb-reader checks.
    if (!test::MdbReaderMissing().isEmpty()) {
        return {};
    }
    const TToolRun run = test::RunMdbReader(file, password);
    // The tool must succeed with nothing on stderr; a warning counts as a failure.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    return test::ReadJson(run);
}

/// The permissions (SID in hex, rights) mdbtools reads in MSysACEs for the
/// object of the name in the Tables container.
QStringList PermissionsOf(const QString& file, const QString& name) {
    // Exports MSysObjects as CSV rows. The first column is taken as the object's id, matched by
    // its quoted name in the third column and the value compared in the second.
    const TToolRun objects =
        RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("MSysObjects")});
    QString id;
    for (const QString& line : objects.out.split('\n', Qt::SkipEmptyParts)) {
        // If several rows match, the last one wins.
        if (line.section(',', 2, 2) == '"' + name + '"' && line.section(',', 1, 1) == "251658241") {
            id = line.section(',', 0, 0);
        }
    }
    // No such object gives an empty list, which fails any expected comparison.
    if (id.isEmpty()) {
        return {};
    }
    const TToolRun aces =
        RunTool(QStringLiteral("mdb-export"),
                {QStringLiteral("-b"), QStringLiteral("hex"), file, QStringLiteral("MSysACEs")});
    EXPECT_EQ(aces.exitCode, 0);
    EXPECT_EQ(aces.err, "");
    QStringList permissions;
    for (const QString& line : aces.out.split('\n', Qt::SkipEmptyParts)) {
        if (line.section(',', 0, 0) == id) {
            // Keeps columns two to four of each access control row for the object, joined by
            // commas.
            permissions << line.section(',', 1, 3);
        }
    }
    // Sorting makes the result independent of the order of rows in MSysACEs.
    permissions.sort();
    return permissions;
}

qsizetype AceRows(const QString& file) {
    const TToolRun aces = RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("MSysACEs")});
    EXPECT_EQ(aces.exitCode, 0);
    // Counts output lines minus the header line. This relies on each row ending in a newline.
    return aces.out.count('\n') - 1;
}

/// Within the pages of the file the map covers, the pages the file's map of
/// free pages (page 1, first row, an inline map) sets, and those that hold
/// nothing: the writer keeps the two equal.
std::pair<std::vector<int>, std::vector<int>> FreeAndEmptyPages(const QByteArray& bytes) {
    // Uses a fixed 4096-byte page size, so this only applies to the Jet 4 layouts these tests
    // write.
    constexpr int kPage = 4096;
    const auto u16 = [&](int at) {
        return int(uchar(bytes[at])) | (int(uchar(bytes[at + 1])) << 8);
    };
    // The first row's offset is the value at offset 14 of page 1, masked to its low 13 bits. For
    // example, a stored 0x0F00 puts the map at 4096+3840=7936.
    const int map = kPage + (u16(kPage + 14) & 0x1FFF);
    const int end = 2 * kPage; // the first row lies at the end of the page
    EXPECT_EQ(bytes[map], '\0') << "not an inline map";
    // The map's first page number is 32 bits long, built from the two 16-bit halves after the type
    // byte.
    const int first = u16(map + 1) | (u16(map + 3) << 16);
    std::vector<int> free;
    std::vector<int> empty;
    // The map bits start 5 bytes into the row. A map at 7936 has 4096-5-256... more precisely,
    // (8192-7936-5)*8 = 2008 bits, so it covers 2008 pages. Page 0 is skipped, and so are pages
    // beyond the file's end.
    for (int page = std::max(first, 1);
         page < bytes.size() / kPage && page < first + (end - map - 5) * 8; ++page) {
        const int bit = page - first;
        // Bit i of the map, least significant bit first within each byte, stands for page first+i.
        if ((uchar(bytes[map + 5 + bit / 8]) >> (bit % 8)) & 1U) {
            free.push_back(page);
        }
        // A page counts as empty only when all 4096 bytes are zero.
        if (bytes.mid(page * kPage, kPage).count('\0') == kPage) {
            empty.push_back(page);
        }
    }
    return {free, empty};
}

QByteArray Contents(const QString& file) {
    QFile in(file);
    // A file that cannot be opened gives empty contents, which fails any comparison against real
    // bytes.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

/// A table of every column type the writer takes, with a primary key, a
/// unique index of two columns (one descending) and a plain one.
TAccessTableDef EveryType(const QString& name) {
    TAccessTableDef table;
    table.name = name;
    auto add = [&](const char* column, TType type, int length = 0) {
        table.columns.push_back({QString::fromLatin1(column), type, length});
        return &table.columns.back();
    };
    // Columns are numbered from 0: ID is 0, Code 1, Total 5, Amount 9 and Stamp 10. The indexes
    // below refer to columns by these numbers.
    add("ID", TType::Long)->autoNumber = true;
    add("Code", TType::Text, 40)->required = true;
    add("Notes", TType::Memo);
    add("Small", TType::Byte);
    add("Count", TType::Integer);
    add("Total", TType::Long)->required = true;
    add("Ratio", TType::Single);
    add("Measure", TType::Double);
    add("Price", TType::Currency);
    TAccessColumnDef* amount = add("Amount", TType::Decimal);
    amount->precision = 12;
    amount->scale = 3;
    add("Stamp", TType::DateTime);
    add("Done", TType::Boolean);
    add("Key", TType::Guid);
    add("Picture", TType::Ole);
    // CodeStamp covers Code and Stamp, with Stamp also listed in the last field, which the test
    // reads back as the descending column ("Stamp-").
    table.indexes = {{QStringLiteral("PrimaryKey"), {0}, 0x89, true},
                     {QStringLiteral("CodeStamp"), {1, 10}, 0x81, false, {10}},
                     {QStringLiteral("Total"), {5}, 0x80, false}};
    return table;
}

// Two columns with an index on Name. Refusal cases below change single fields of this definition.
TAccessTableDef Small(const QString& name) {
    return {name,
            false,
            {{QStringLiteral("Name"), TType::Text, 100}, {QStringLiteral("Size"), TType::Double}},
            {{QStringLiteral("ByName"), {0}, 0x81, false}}};
}

struct TFormatCase {
    const char* label;
    const char* fileName;
    const char* password;
};

// Each writer test runs against three files: a plain mdb, a password-protected mdb and a plain
// accdb.
const TFormatCase kFormats[] = {
    {"Mdb", "w.mdb", ""},
    {"MdbWithPassword", "p.mdb", "secret"},
    {"Accdb", "w.accdb", ""},
};

class AccessFileWriterTest : public ::testing::TestWithParam<TFormatCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QString::fromUtf8(GetParam().fileName));
        m_password = QString::fromUtf8(GetParam().password);
        // Each test starts from a new empty database in its own temporary folder.
        CreateAccessDatabase(m_file, {}, m_password);
    }

    std::unique_ptr<TAccessEngine> Open() const {
        TAccessOpenOptions options;
        options.password = m_password;
        return TAccessEngine::Open(m_file, options);
    }

    QTemporaryDir m_dir;
    QString m_file;
    QString m_password;
};

TEST_P(AccessFileWriterTest, TablesOfEveryTypeReadBackAndDroppedTablesGiveTheirPagesBack) {
    // Counts the access control rows before any table exists, so the count after the drop can be
    // compared to it.
    const qsizetype acesBefore = HaveMdbTools() ? AceRows(m_file) : 0;
    TAccessFileWriter writer(m_file, m_password);
    writer.CreateTable(EveryType(QStringLiteral("Every Type 1")));
    writer.CreateTable(Small(QStringLiteral("Second_table 2")));
    writer.CreateTable(Small(QStringLiteral("Third")));
    // The folder must hold only the database, so no working copy is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(m_file).fileName()}); // no copy left behind
    {
        // Every page is in use, and the map of free pages says so.
        const auto [free, empty] = FreeAndEmptyPages(Contents(m_file));
        // Right after creation no page is marked free and no page is all zeros.
        EXPECT_TRUE(free.empty());
        EXPECT_TRUE(empty.empty());
    }

    {
        const auto engine = Open();
        QStringList names = engine->TableNames();
        names.sort();
        EXPECT_EQ(names, QStringList({"Every Type 1", "Second_table 2", "Third"}));
        const TAccessTableInfo& table = engine->Table(QStringLiteral("Every Type 1"));
        struct TColumnCase {
            const char* name;
            TAccessType type;
            int length;
        };
        const TColumnCase columns[] = {
            {"ID", TAccessType::Long, 4},
            {"Code", TAccessType::Text, 40},
            {"Notes", TAccessType::Memo, 0},
            {"Small", TAccessType::Byte, 1},
            {"Count", TAccessType::Int, 2},
            {"Total", TAccessType::Long, 4},
            {"Ratio", TAccessType::Float, 4},
            {"Measure", TAccessType::Double, 8},
            {"Price", TAccessType::Money, 8},
            {"Amount", TAccessType::Numeric, 17},
            {"Stamp", TAccessType::ShortDateTime, 8},
            {"Done", TAccessType::Boolean, 1},
            {"Key", TAccessType::Guid, 16},
            {"Picture", TAccessType::Ole, 0},
        };
        ASSERT_EQ(table.columns.size(), std::size(columns));
        for (std::size_t i = 0; i < std::size(columns); ++i) {
            const TAccessColumnInfo& column = table.columns[i];
            EXPECT_EQ(column.name, columns[i].name);
            EXPECT_EQ(column.type, columns[i].type) << columns[i].name;
            EXPECT_EQ(column.length, columns[i].length) << columns[i].name;
            // Only ID is an autonumber, and only Code (1) and Total (5) are required, matching the
            // flags EveryType sets.
            EXPECT_EQ(column.autoNumber, i == 0) << columns[i].name;
            EXPECT_EQ(column.required, i == 1 || i == 5) << columns[i].name;
        }
        // Amount keeps the precision 12 and scale 3 given in EveryType, and the engine reports its
        // length as 17.
        EXPECT_EQ(table.columns[9].precision, 12);
        EXPECT_EQ(table.columns[9].scale, 3);
        EXPECT_EQ(table.primaryKey, QStringList{"ID"});
        ASSERT_EQ(table.indexes.size(), 3U);
        QStringList indexes;
        for (const TAccessIndexInfo& index : table.indexes) {
            QString text =
                index.name + (index.primaryKey ? "*" : "") + (index.unique ? "!" : "") + ":";
            for (const TAccessIndexColumn& column : index.columns) {
                text += column.name + (column.ascending ? "+" : "-");
            }
            indexes << text;
        }
        indexes.sort();
        EXPECT_EQ(indexes,
                  QStringList({"CodeStamp!:Code+Stamp-", "PrimaryKey*!:ID+", "Total:Total+"}));
        EXPECT_EQ(engine->RowCount(QStringLiteral("Every Type 1")), 0);
    }

    if (HaveMdbTools()) {
        const TToolRun tables =
            RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), m_file});
        EXPECT_EQ(tables.exitCode, 0);
        EXPECT_EQ(tables.err, "");
        QStringList listed = tables.out.split('\n', Qt::SkipEmptyParts);
        listed.sort();
        EXPECT_EQ(listed, QStringList({"Every Type 1", "Second_table 2", "Third"}));
        const TToolRun schema = RunTool(QStringLiteral("mdb-schema"), {m_file});
        EXPECT_EQ(schema.exitCode, 0);
        EXPECT_EQ(schema.err, "");
        // These are mdbtools' own renderings: Code prints as Text (20), while the engine above
        // reports length 40.
        for (const char* line : {"CREATE TABLE [Every Type 1]", "[Code]\t\t\tText (20)",
                                 "[Amount]\t\t\tNumeric (12, 3)", "[ID]\t\t\tLong Integer",
                                 "[Key]\t\t\tReplication ID", "[Picture]\t\t\tOLE (255)"}) {
            EXPECT_TRUE(schema.out.contains(QString::fromLatin1(line))) << line << "\n"
                                                                        << schema.out.toStdString();
        }
        const TToolRun rows =
            RunTool(QStringLiteral("mdb-export"), {m_file, QStringLiteral("Every Type 1")});
        EXPECT_EQ(rows.exitCode, 0);
        EXPECT_EQ(rows.err, "");
        // Exporting an empty table prints only the header line.
        EXPECT_EQ(rows.out, "ID,Code,Notes,Small,Count,Total,Ratio,Measure,Price,Amount,Stamp,Done,"
                            "Key,Picture\n");
        // The NOT NULL columns carry Access's Required property.
        const TToolRun properties =
            RunTool(QStringLiteral("mdb-prop"), {m_file, QStringLiteral("Every Type 1")});
        EXPECT_EQ(properties.exitCode, 0);
        EXPECT_EQ(properties.err, "");
        // Only the two required columns have properties, each holding just Required.
        EXPECT_EQ(properties.out,
                  "name: Code\n\tRequired: yes\n\nname: Total\n\tRequired: yes\n\n");
        // The permissions the Tables container hands down, but the creator-owner's.
        EXPECT_EQ(PermissionsOf(m_file, QStringLiteral("Every Type 1")),
                  QStringList({"\"A633\",1048319,0", "\"A733\",1048319,0"}));
    }

    QJsonObject read = ReadByMdbReader(m_file, m_password);
    if (!read.isEmpty()) {
        QStringList user = read["userTables"].toVariant().toStringList();
        user.sort();
        EXPECT_EQ(user, QStringList({"Every Type 1", "Second_table 2", "Third"}));
        QStringList described;
        for (const auto& value : read["columns"].toObject()["Every Type 1"].toArray()) {
            const QJsonObject column = value.toObject();
            // Encodes each column as name:type:size, then "!" when not nullable and "+" for an
            // autonumber long.
            described << column["name"].toString() + ':' + column["type"].toString() + ':' +
                             QString::number(column["size"].toInt()) +
                             (column["nullable"].toBool() ? "" : "!") +
                             (column["autoLong"].toBool() ? "+" : "");
        }
        // mdb-reader gives yes/no columns no size of their own.
        EXPECT_EQ(
            described.join(' '),
            "ID:long:4+ Code:text:40! Notes:memo:0 Small:byte:1 Count:integer:2 Total:long:4! "
            "Ratio:float:4 Measure:double:8 Price:currency:8 Amount:numeric:17 "
            "Stamp:datetime:8 Done:boolean:0 Key:repid:16 Picture:ole:0");
        // The default of -1 makes a missing entry fail instead of passing as 0.
        EXPECT_EQ(read["rowCounts"].toObject()["Third"].toInt(-1), 0);
    }

    // Dropped: gone everywhere, and its pages taken by the next table.
    const qint64 sizeBefore = QFileInfo(m_file).size();
    // The name is given in lower case, so the drop has to match table names regardless of case.
    writer.DropTable(QStringLiteral("every type 1"));
    {
        // Its pages are cleared and offered in the map of free pages.
        const auto [free, empty] = FreeAndEmptyPages(Contents(m_file));
        // At least five pages are freed, and the freed set equals the zeroed set: every freed page
        // is cleared and every cleared page is offered.
        EXPECT_GE(free.size(), 5U);
        EXPECT_EQ(free, empty);
    }
    {
        QStringList names = Open()->TableNames();
        names.sort();
        EXPECT_EQ(names, QStringList({"Second_table 2", "Third"}));
    }
    if (HaveMdbTools()) {
        const TToolRun tables =
            RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), m_file});
        EXPECT_EQ(tables.exitCode, 0);
        EXPECT_EQ(tables.err, "");
        EXPECT_FALSE(tables.out.contains("Every Type")) << tables.out.toStdString();
        const TToolRun schema = RunTool(QStringLiteral("mdb-schema"), {m_file});
        EXPECT_EQ(schema.exitCode, 0);
        EXPECT_EQ(schema.err, "");
        EXPECT_FALSE(schema.out.contains("Every Type"));
        // Its permissions went with it; those of the two tables left stay.
        EXPECT_EQ(AceRows(m_file), acesBefore + 4);
    }
    read = ReadByMdbReader(m_file, m_password);
    if (!read.isEmpty()) {
        EXPECT_FALSE(read["tables"].toVariant().toStringList().contains("Every Type 1"));
        for (const auto& row : read["objects"].toArray()) {
            EXPECT_NE(row.toObject()["Name"].toString(), "Every Type 1");
        }
    }
    writer.CreateTable(EveryType(QStringLiteral("Every Type 1")));
    // The same table fits in the pages the drop freed, so the file does not grow.
    EXPECT_EQ(QFileInfo(m_file).size(), sizeBefore);
    // Recreating the table takes every freed page back.
    EXPECT_TRUE(FreeAndEmptyPages(Contents(m_file)).first.empty());
    EXPECT_EQ(Open()->Table(QStringLiteral("Every Type 1")).columns.size(), 14U);
}

INSTANTIATE_TEST_SUITE_P(Files, AccessFileWriterTest, ::testing::ValuesIn(kFormats),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// Access moves a catalog row that outgrows its place and leaves a pointer
// there: the table is found through it, and dropping it frees both places.
TEST(AccessFileWriter, ATableWhoseCatalogRowAccessMovedIsFoundAndDropped) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("moved.mdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("edge_V2000.mdb"), file));
    const QString count = QStringLiteral("select count(*) from MSysObjects");
    const QStringList before = test::SelectRows(*TAccessEngine::Open(file, {}), count);
    TAccessFileWriter writer(file, {});
    // Inserts one seven-value row into Properties before dropping it, so the writer works on this
    // table through its moved catalog row.
    writer.InsertRows(QStringLiteral("Properties"),
                      {{TAccessWriteValue(), QStringLiteral("r"), qint64(5), qint64(42),
                        QStringLiteral("abc"), TAccessWriteValue(), TAccessWriteValue()}});
    writer.DropTable(QStringLiteral("Properties"));
    const auto engine = TAccessEngine::Open(file, {});
    EXPECT_FALSE(engine->TableNames().contains(QStringLiteral("Properties")));
    // MSysObjects ends with exactly one row fewer than before.
    EXPECT_EQ(test::SelectRows(*engine, count),
              QStringList{QString::number(before.value(0).toInt() - 1)});
    if (HaveMdbTools()) {
        const TToolRun tables = RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
        EXPECT_EQ(tables.exitCode, 0);
        EXPECT_EQ(tables.err, "");
        EXPECT_FALSE(tables.out.split('\n').contains(QStringLiteral("Properties")));
    }
}

TEST(AccessFileWriter, RefusedStatementsLeaveTheFileAsItWas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("kept.mdb"));
    CreateAccessDatabase(file, {}, {});
    TAccessFileWriter writer(file, {});
    writer.CreateTable(Small(QStringLiteral("Taken")));
    // A snapshot of the bytes after a successful statement; every refusal below must leave them
    // unchanged.
    const QByteArray before = Contents(file);

    TAccessTableDef unknownType = Small(QStringLiteral("Odd"));
    // 0x42 is used here only as a type value the writer does not accept.
    unknownType.columns[1].type = TAccessColumnType(0x42);
    TAccessTableDef indexedMemo = Small(QStringLiteral("Memos"));
    indexedMemo.columns[0].type = TType::Memo;
    TAccessTableDef twoColumns = Small(QStringLiteral("Twice"));
    // "NAME" clashes with "Name" because column names are compared regardless of case.
    twoColumns.columns[1].name = QStringLiteral("NAME");
    struct TRefusal {
        const char* label;
        std::function<void()> call;
        QString message;
    };
    // Every error message ends with this suffix naming the file.
    const QString suffix = QStringLiteral("  Access file: ") + file;
    const std::vector<TRefusal> refusals = {
        {"name taken", [&] { writer.CreateTable(Small(QStringLiteral("TAKEN"))); },
         "a table or query named \"TAKEN\" already exists"},
        {"name of a system table",
         [&] { writer.CreateTable(Small(QStringLiteral("MSysObjects"))); },
         "a table or query named \"MSysObjects\" already exists"},
        {"character without a known code",
         [&] { writer.CreateTable(Small(QStringLiteral("a\uFFFFb"))); },
         "the table name \"a\uFFFFb\" holds the character \"\uFFFF\" whose sort code is not "
         "known"},
        {"character Access refuses", [&] { writer.CreateTable(Small(QStringLiteral("a.b"))); },
         "the table name \"a.b\" holds a character Access does not take in names"},
        {"empty name", [&] { writer.CreateTable(Small(QString())); },
         "the table name \"\" is empty, longer than 64 characters or starts with a space"},
        {"unknown type", [&] { writer.CreateTable(unknownType); },
         "column \"Size\" has a type this writer does not know (0x42)"},
        {"memo in an index", [&] { writer.CreateTable(indexedMemo); },
         "index \"ByName\" names a Memo or OLE Object column"},
        {"two columns of one name", [&] { writer.CreateTable(twoColumns); },
         "table \"Twice\" has two columns named \"NAME\""},
        {"drop of a missing table", [&] { writer.DropTable(QStringLiteral("Nowhere")); },
         "there is no user table named \"Nowhere\""},
        {"drop of a system table", [&] { writer.DropTable(QStringLiteral("MSysObjects")); },
         "there is no user table named \"MSysObjects\""},
    };
    for (const TRefusal& refusal : refusals) {
        EXPECT_EQ(test::ErrorOf(refusal.call), refusal.message + suffix) << refusal.label;
        EXPECT_EQ(Contents(file), before) << refusal.label;
    }
    // After all these refusals no working copy or other file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.mdb"});

    // A read-only file stays read-only, though its folder could take the copy.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadUser));
    // Skips the check when the process can write the file anyway, as root can.
    if (!QFileInfo(file).isWritable()) { // root may write anyway
        EXPECT_EQ(test::ErrorOf([&] { writer.DropTable(QStringLiteral("Taken")); }),
                  "the file is read-only" + suffix);
        EXPECT_EQ(Contents(file), before);
    }
    // Restores write permission for the lock-file cases below and for removing the temporary
    // folder.
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));

    // A file Access has open is left alone: Access would go on writing the
    // file the statement replaced.
    {
        QFile accessLock(dir.filePath(QStringLiteral("kept.ldb")));
        // An empty lock file named after the database is enough for both statements to be refused.
        ASSERT_TRUE(accessLock.open(QIODevice::WriteOnly));
    }
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { writer.CreateTable(Small(QStringLiteral("New"))); },
             [&] { writer.DropTable(QStringLiteral("Taken")); }}) {
        EXPECT_EQ(test::ErrorOf(call), "the file is open in Access (its lock file \"kept.ldb\" is "
                                       "beside it); close it there first" +
                                           suffix);
        EXPECT_EQ(Contents(file), before);
    }
}

TEST(AccessFileWriter, AWriterToldOfAStampWritesOnlyTheFileItStamped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("stamped.mdb"));
    CreateAccessDatabase(file, {}, {});
    TAccessFileWriter writer(file, {});
    // Before any statement the writer has no stamp.
    EXPECT_FALSE(writer.Stamp());
    // From here on, the writer refuses to write if the file differs from this stamp.
    writer.RequireUnchangedSince(TAccessFileStamp::Of(file));
    // Its own statements follow one another: each leaves the new file's stamp.
    writer.CreateTable(Small(QStringLiteral("First")));
    ASSERT_TRUE(writer.Stamp());
    // After each of its own statements the writer holds the file's new stamp, so its next
    // statement is accepted.
    EXPECT_EQ(*writer.Stamp(), TAccessFileStamp::Of(file));
    writer.InsertRows(QStringLiteral("First"), {{QStringLiteral("a"), 1.0}});
    EXPECT_EQ(*writer.Stamp(), TAccessFileStamp::Of(file));

    // Another writer (another program) changes the file: every statement of
    // the first is refused until it is told of the file as it is now.
    TAccessFileWriter(file, {}).CreateTable(Small(QStringLiteral("Other")));
    const QByteArray changed = Contents(file);
    const QString message = QStringLiteral("the file was changed by another program since it was "
                                           "read  Access file: ") +
                            file;
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { writer.CreateTable(Small(QStringLiteral("Second"))); },
             [&] { writer.DropTable(QStringLiteral("First")); },
             [&] {
                 writer.InsertRows(QStringLiteral("First"), {{QStringLiteral("b"), 2.0}});
             },
             [&] { writer.DeleteRows(QStringLiteral("First"), [](const auto&) { return true; }); },
             [&] {
                 writer.CreateIndex(QStringLiteral("First"), {QStringLiteral("BySize"), {1}});
             },
             [&] { writer.DropIndex(QStringLiteral("First"), QStringLiteral("ByName")); }}) {
        EXPECT_EQ(test::ErrorOf(call), message);
        // Each refusal leaves the other writer's change byte for byte.
        EXPECT_EQ(Contents(file), changed);
    }
    // Giving the writer the current stamp lets it write again.
    writer.RequireUnchangedSince(TAccessFileStamp::Of(file));
    writer.DropTable(QStringLiteral("Other"));
    EXPECT_EQ(TAccessEngine::Open(file, {})->TableNames(), QStringList{"First"});
    // Reading the stamp of a missing file fails with the system's error text.
    EXPECT_EQ(test::ErrorOf([] { TAccessFileStamp::Of(QStringLiteral("/nonexistent/x.mdb")); }),
              "cannot read the file's state: No such file or directory");
}

TEST(AccessFileWriter, FilesItCannotWriteAreRefusedOnOpening) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString locked = dir.filePath(QStringLiteral("locked.mdb"));
    CreateAccessDatabase(locked, {}, QStringLiteral("pw"));
    // A wrong password is refused when the writer is built, before any statement is run.
    EXPECT_EQ(test::ErrorOf([&] { TAccessFileWriter(locked, QStringLiteral("wrong")); }),
              "the password is wrong  Access file: " + locked);
    const QString encrypted = dir.filePath(QStringLiteral("encrypted.accdb"));
    CreateAccessDatabase(encrypted, {}, QStringLiteral("pw"));
    // An accdb with a password is refused even with the right password.
    EXPECT_EQ(test::ErrorOf([&] { TAccessFileWriter(encrypted, QStringLiteral("pw")); }),
              "the file's pages are encrypted or encoded; writing to such files is not supported"
              "  Access file: " +
                  encrypted);
    if (!test::FixturesDir().isEmpty()) {
        // Access 2010's General sort order keys names with other codes.
        const QString newSort =
            test::FixturesDir() + QStringLiteral("/access/binIdxTestV2010.accdb");
        // This fixture is refused because of its catalog sort order.
        EXPECT_EQ(test::ErrorOf([&] { TAccessFileWriter(newSort, {}); }),
                  "the catalog's names are kept in a sort order this writer does not know"
                  "  Access file: " +
                      newSort);
    }
}

TEST(AccessFileWriter, TablesGoIntoAndOutOfFilesAccessMade) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir fixtures(test::FixturesDir() + QStringLiteral("/access"));
    int written = 0;
    for (const QString& fixture : fixtures.entryList({"*.mdb", "*.accdb"}, QDir::Files)) {
        const QString file = dir.filePath(fixture);
        ASSERT_TRUE(test::CopyAccessFixture(fixture, file));
        const QString password = test::FixturePassword(fixture);
        std::unique_ptr<TAccessFileWriter> writer;
        const QString refusal =
            test::ErrorOf([&] { writer = std::make_unique<TAccessFileWriter>(file, password); });
        if (!writer) {
            // Files the writer does not take are refused for a reason of their own.
            EXPECT_TRUE(refusal.startsWith("the file's pages are encrypted or encoded") ||
                        refusal.startsWith("the catalog's names are kept in a sort order") ||
                        refusal.startsWith("Jet 3 files") ||
                        refusal.startsWith("the catalog's index spans more than one page") ||
                        refusal.startsWith("an index page of a system table holds shortened"))
                << refusal.toStdString();
            continue;
        }
        ++written;
        TAccessOpenOptions options;
        options.password = password;
        QStringList before = TAccessEngine::Open(file, options)->TableNames();
        // Creating a table adds exactly one name to what the engine lists.
        writer->CreateTable(EveryType(QStringLiteral("New 1")));
        QStringList after = TAccessEngine::Open(file, options)->TableNames();
        EXPECT_TRUE(after.contains("New 1")) << fixture.toStdString();
        EXPECT_EQ(after.size(), before.size() + 1) << fixture.toStdString();
        if (HaveMdbTools()) {
            const TToolRun schema = RunTool(QStringLiteral("mdb-schema"), {file});
            EXPECT_EQ(schema.exitCode, 0) << fixture.toStdString();
            EXPECT_TRUE(schema.out.contains("CREATE TABLE [New 1]")) << fixture.toStdString();
            const TToolRun rows =
                RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("New 1")});
            EXPECT_EQ(rows.exitCode, 0) << fixture.toStdString();
            EXPECT_TRUE(rows.out.startsWith("ID,Code,")) << fixture.toStdString();
        }
        writer->DropTable(QStringLiteral("New 1"));
        const auto [free, empty] = FreeAndEmptyPages(Contents(file));
        // After the drop, the free-page map and the zeroed pages must agree in each Access-made
        // file too.
        EXPECT_EQ(free, empty) << fixture.toStdString();
        after = TAccessEngine::Open(file, options)->TableNames();
        before.sort();
        after.sort();
        // Dropping the table restores the file's original list of tables.
        EXPECT_EQ(after, before) << fixture.toStdString();
    }
    // At least ten fixtures must have been accepted by the writer.
    EXPECT_GE(written, 10);
}

TEST(AccessFileWriter, AWriterKilledAtAnyMomentLeavesAWholePrefixOfItsTables) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("killed.mdb"));
    CreateAccessDatabase(file, {}, {});
    QStringList expected;
    // A whole run first: the kills then fall anywhere within the time a run
    // takes on this build (a sanitized one is many times slower).
    QElapsedTimer clock;
    clock.start();
    {
        QProcess whole;
        whole.start(
            QStringLiteral(TARNWICK_ACCESS_WRITER_HELPER),
            {file, QStringLiteral("tables"), QStringLiteral("Whole T"), QStringLiteral("8")});
        // A full run of eight tables, allowed up to two minutes, has to succeed first. Its names
        // are then expected in every later check.
        ASSERT_TRUE(whole.waitForFinished(120000));
        ASSERT_EQ(whole.exitCode(), 0);
        for (int i = 1; i <= 8; ++i) {
            expected << QStringLiteral("Whole T%1").arg(i);
        }
    }
    // Kill times are spread over the duration of that run, with at least 80 ms.
    const int span = int(std::max<qint64>(clock.elapsed(), 80));
    // The fixed seed repeats the same sleep times on every run of the test.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 25; ++round) {
        // Each round uses its own prefix, so round 3 creates "R3 T1" to "R3 T8".
        const QString prefix = QStringLiteral("R%1 T").arg(round);
        QProcess helper;
        helper.start(QStringLiteral(TARNWICK_ACCESS_WRITER_HELPER),
                     {file, QStringLiteral("tables"), prefix, QStringLiteral("8")});
        ASSERT_TRUE(helper.waitForStarted());
        QThread::msleep(random.bounded(0, span));
        helper.kill(); // SIGKILL
        helper.waitForFinished();
        // Each line of the helper's output is counted as one statement it finished before the
        // kill.
        const QStringList done =
            QString::fromUtf8(helper.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

        const QStringList all = TAccessEngine::Open(file, {})->TableNames();
        QStringList mine;
        for (const QString& name : all) {
            if (name.startsWith(prefix)) {
                mine << name;
            }
        }
        // Every finished statement is there; the one under way is there whole or not at all.
        ASSERT_GE(mine.size(), done.size()) << round;
        // At most one table beyond the finished ones, the one under way when the kill came.
        ASSERT_LE(mine.size(), done.size() + 1) << round;
        for (int i = 1; i <= mine.size(); ++i) {
            // The tables present are T1 to Tn with no gap, so the statements took effect in order.
            EXPECT_TRUE(mine.contains(prefix + QString::number(i))) << round << " " << i;
        }
        expected << mine;
        QStringList sortedAll = all;
        sortedAll.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        // The file holds exactly the tables of the full run and of every round so far: no table is
        // lost or half-made.
        ASSERT_EQ(sortedAll, sortedExpected) << round;
        if (HaveMdbTools()) {
            const TToolRun tables =
                RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file});
            EXPECT_EQ(tables.exitCode, 0) << round;
            EXPECT_EQ(tables.err, "") << round;
            QStringList listed = tables.out.split('\n', Qt::SkipEmptyParts);
            listed.sort();
            EXPECT_EQ(listed, sortedExpected) << round;
        }
    }
    EXPECT_FALSE(expected.isEmpty());
    // The next statement clears what killed writers left beside the file.
    TAccessFileWriter(file, {}).CreateTable(Small(QStringLiteral("After")));
    // After one more statement, no leftover files from the killed writers remain beside the
    // database.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"killed.mdb"});
}

TEST(AccessFileWriter, AWriterKilledDuringALargeInsertLeavesEachBatchWholeOrAbsent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("inserts.mdb"));
    CreateAccessDatabase(file, {}, {});
    TAccessFileWriter(file, {}).CreateTable({QStringLiteral("Big"),
                                             false,
                                             {{QStringLiteral("ID"), TType::Long},
                                              {QStringLiteral("Label"), TType::Text, 100},
                                              {QStringLiteral("Body"), TType::Memo}},
                                             {{QStringLiteral("PrimaryKey"), {0}, 0x89, true},
                                              {QStringLiteral("ByLabel"), {1}, 0x80}}});
    // Each run adds 6 batches of 500 rows, 3000 rows in all.
    constexpr int kBatch = 500; // the helper's batch
    constexpr int kBatches = 6;
    auto run = [&](qint64 first) {
        auto helper = std::make_unique<QProcess>();
        helper->start(QStringLiteral(TARNWICK_ACCESS_WRITER_HELPER),
                      {file, QStringLiteral("rows"), QStringLiteral("Big"), QString::number(first),
                       QString::number(kBatches)});
        return helper;
    };
    // How many rows with IDs from first to first + a run's rows, and how many
    // entries each index holds.
    auto count = [&](qint64 first) {
        const auto engine = TAccessEngine::Open(file, {});
        return test::SelectRows(*engine, QStringLiteral("select count(*), count(distinct ID) "
                                                        "from Big where ID between %1 and %2")
                                             .arg(first)
                                             .arg(first + kBatch * kBatches - 1))
            .value(0);
    };
    QElapsedTimer clock;
    clock.start();
    {
        const auto whole = run(1);
        ASSERT_TRUE(whole->waitForFinished(300000));
        ASSERT_EQ(whole->exitCode(), 0) << whole->readAllStandardError().toStdString();
    }
    // As above, kills fall anywhere within the length of a full run, with at least 80 ms.
    const int span = int(std::max<qint64>(clock.elapsed(), 80));
    qint64 total = kBatch * kBatches;
    QRandomGenerator random(20261214);
    for (int round = 1; round <= 15; ++round) {
        // Runs start at IDs one million apart, far more than a run's 3000 rows, so the rounds
        // never share IDs.
        const qint64 first = qint64(round) * 1000000;
        const auto helper = run(first);
        ASSERT_TRUE(helper->waitForStarted());
        QThread::msleep(random.bounded(0, span));
        helper->kill(); // SIGKILL
        helper->waitForFinished();
        const qsizetype done = QString::fromUtf8(helper->readAllStandardOutput())
                                   .split('\n', Qt::SkipEmptyParts)
                                   .size();
        // Every finished batch is there; the one under way is there whole or not at all.
        const QStringList counts = count(first).split('|');
        ASSERT_EQ(counts.size(), 2) << round;
        const int rows = counts[0].toInt();
        // The distinct count matches the row count, so no ID appears twice.
        EXPECT_EQ(counts[1].toInt(), rows) << round;
        // A row count that is a multiple of 500 shows that no batch was left partly written.
        EXPECT_EQ(rows % kBatch, 0) << round << ": " << rows;
        // At least every batch the helper reported, and at most one more.
        EXPECT_GE(rows, done * kBatch) << round;
        EXPECT_LE(rows, (done + 1) * kBatch) << round;
        total += rows;
        std::printf("round %d: %lld batches printed, %d rows\n", round,
                    static_cast<long long>(done), rows);
    }
    // The table as a whole: its row count, its indexes and its long values
    // agree with the rows, for the program's reader and for mdbtools.
    const auto engine = TAccessEngine::Open(file, {});
    EXPECT_EQ(test::SelectRows(*engine, QStringLiteral("select count(*), sum(length(Body) > 200) "
                                                       "from Big")),
              QStringList{QStringLiteral("%1|%2").arg(total).arg(total / 10)});
    if (HaveMdbTools()) {
        const TToolRun exported =
            RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("Big")});
        EXPECT_EQ(exported.exitCode, 0);
        EXPECT_EQ(exported.err, "");
        // One line per row plus the header.
        EXPECT_EQ(exported.out.count('\n'), total + 1);
    }
    const QStringList page = test::SelectRows(
        *engine, QStringLiteral("select Id & 16777215 from MSysObjects where Name = 'Big'"));
    ASSERT_EQ(page.size(), 1);
    TAccessFilePages pages(file);
    for (const TDefinedIndex& index : pages.ReadDefinition(page[0].toUInt()).indexes) {
        const std::vector<QByteArray> entries =
            TAccessIndexTree(pages, page[0].toUInt(), index.firstPage, index.usageMap).Entries();
        // Each index holds one entry per row, and its entries are in the tree's sort order.
        EXPECT_EQ(qint64(entries.size()), total);
        EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), TAccessIndexTree::Before));
    }
}

} // namespace
} // namespace tarnwick
