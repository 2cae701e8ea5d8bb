// New, empty Access databases: written by TAccessCreator, read back by the
// program's own reader, by mdbtools' command-line tools and by the npm
// package mdb-reader, with and without a password, and compared with the
// database properties of files Access made.

#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessTableWriter.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/support/UTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace tarnwick {
namespace {

using test::RunTool;
using test::TToolRun;

struct TCreateCase {
    const char* label;
    const char* fileName;
    const char* password;
    int version; // of the header: 1 Jet 4, 2 ACE 12
};

// The four parameter sets cover both formats with and without a password. The .mdb password is
// exactly 20 characters, the limit refused at 21 further down. The .accdb one is 23 characters,
// with non-Latin letters, and creation accepts it. The upper-case extension of new.ACCDB still
// yields a version 2 header.
const TCreateCase kCases[] = {
    {"MdbWithoutPassword", "new.mdb", "", 1},
    {"MdbWithPassword", "secret.mdb", "Pa\u00dfwort 20 chars max", 1},
    {"AccdbWithoutPassword", "new.ACCDB", "", 2},
    {"AccdbWithPassword", "secret.accdb", "long pass phrase \u00e9\u4e2d 123", 2},
};

/// The database properties as mdb-prop lists them: those of Access's new
/// Access 2000 database for a .mdb, the Access version of Access 2007 and
/// later for an .accdb.
QString DatabaseProperties(int version) {
    // The exact text mdb-prop prints for MSysDb, tabs and closing blank line included, since the
    // mdb-tools test compares it whole with the tool's output.
    return version == 1 ? QStringLiteral("name: (none)\n\tAccessVersion: 08.50\n\tBuild: 6620\n\n")
                        : QStringLiteral("name: (none)\n\tAccessVersion: 09.50\n\n");
}

/// The bytes of the text as the file keeps it.
QByteArray Utf16(const QString& text) {
    // Takes two bytes per QChar, in the host's byte order and with no terminator, so contains()
    // can find the text anywhere inside the raw property bytes.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The order is the one the tools list them in: the mdbtools and mdb-reader tests compare this list
// unsorted. Only our reader's list is sorted before comparing. A .mdb gets 4 names; an .accdb gets
// those 4 plus 9, so 13.
QStringList SystemTables(int version) {
    QStringList names = {"MSysObjects", "MSysACEs", "MSysQueries", "MSysRelationships"};
    if (version >= 2) {
        names << "MSysComplexColumns"
              << "MSysComplexType_UnsignedByte"
              << "MSysComplexType_Short"
              << "MSysComplexType_Long"
              << "MSysComplexType_IEEESingle"
              << "MSysComplexType_IEEEDouble"
              << "MSysComplexType_GUID"
              << "MSysComplexType_Text"
              << "MSysComplexType_Attachment";
    }
    return names;
}

// The MSysObjects rows in stored order: four container rows, then one row per system table. That
// makes 8 rows for a .mdb and 17 for an .accdb, which the row-count checks rely on.
QStringList CatalogNames(int version) {
    QStringList names = {"Tables", "Databases", "Relationships", "MSysDb"};
    names << SystemTables(version);
    return names;
}

// Each test gets a fresh temporary folder holding one newly created database. QTemporaryDir
// deletes the folder when the fixture is destroyed.
class AccessCreatorTest : public ::testing::TestWithParam<TCreateCase> {
protected:
    void SetUp() override {
        // An invalid temporary folder stops the test here, before any file is created.
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QString::fromUtf8(GetParam().fileName));
        m_password = QString::fromUtf8(GetParam().password);
        CreateAccessDatabase(m_file, QStringLiteral("Admin"), m_password);
    }

    // Opens a separate engine on every call, with only the password set, so a test can try wrong
    // passwords. The caller owns the engine.
    std::unique_ptr<TAccessEngine> Open(const QString& password) const {
        TAccessOpenOptions options;
        options.password = password;
        return TAccessEngine::Open(m_file, options);
    }

    QTemporaryDir m_dir;
    QString m_file;
    QString m_password;
};

TEST_P(AccessCreatorTest, OurReaderOpensTheEmptyDatabase) {
    const TCreateCase& c = GetParam();
    // QDir::Hidden is included so that a leftover dot-file from creation would also show up in the
    // list.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QString::fromUtf8(c.fileName)}); // no temporary file left
    // Made as any new file is: the file mode mask applies.
    {
        // A file made the ordinary way in the same folder; the block closes it before its mode is
        // read, giving the mode the current file mask produces.
        QFile probe(m_dir.filePath(QStringLiteral("probe")));
        ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(test::FileMode(m_file), test::FileMode(m_dir.filePath(QStringLiteral("probe"))));
    QFile::remove(m_dir.filePath(QStringLiteral("probe")));
    const TJetHeader header = ReadJetHeader(m_file);
    EXPECT_EQ(header.version, c.version);
    // The file must end on a whole number of 4096-byte pages.
    EXPECT_EQ(header.fileSize % 4096, 0);
    if (c.version == 1) {
        // A Jet 4 header keeps the password itself and no encoding key. For an .accdb, a password
        // must go with a nonzero encoding key, and no password with a zero key.
        EXPECT_EQ(header.password, m_password);
        EXPECT_EQ(header.encodingKey, 0U);
    } else {
        EXPECT_EQ(header.encodingKey != 0, !m_password.isEmpty());
    }

    const auto engine = Open(m_password);
    EXPECT_TRUE(engine->TableNames().isEmpty());
    QStringList system = engine->SystemTableNames();
    QStringList expected = SystemTables(c.version);
    // Both lists are sorted because our reader's order is not part of what this test checks.
    system.sort();
    expected.sort();
    EXPECT_EQ(system, expected);
    // A new .mdb says, by its AccessVersion property, that Access 2000 made it.
    EXPECT_EQ(engine->FileFormat(), c.version == 1 ? "V2000" : "V2007");
    EXPECT_EQ(engine->RowCount("MSysObjects"), CatalogNames(c.version).size());
    // The access-control table must not be empty, but its exact row count is left open.
    EXPECT_GT(engine->RowCount("MSysACEs"), 0);
    EXPECT_EQ(engine->RowCount("MSysQueries"), 0);
    EXPECT_TRUE(engine->QueryNames().isEmpty());
    // The catalog's indexes: the id as primary key, parent and name unique.
    const TAccessTableInfo& objects = engine->Table("MSysObjects");
    EXPECT_EQ(objects.primaryKey, QStringList{"Id"});
    // Exactly two catalog indexes: Id as the unique primary key, and a unique one on ParentId with
    // Name.
    ASSERT_EQ(objects.indexes.size(), 2U);
    for (const TAccessIndexInfo& index : objects.indexes) {
        QStringList columns;
        for (const TAccessIndexColumn& column : index.columns) {
            columns << column.name;
        }
        EXPECT_EQ(columns.join(','), index.name == "Id" ? "Id" : "ParentId,Name");
        EXPECT_TRUE(index.unique);
        EXPECT_EQ(index.primaryKey, index.name == "Id");
    }
    EXPECT_EQ(engine->Table("MSysRelationships").indexes.size(), 3U);

    if (!m_password.isEmpty()) {
        // Both guesses differ from the password: the empty one, and the upper-cased one with an
        // extra 'x', which no case-insensitive comparison could match either. ErrorOf yields "(no
        // error)" only if opening does not throw.
        for (const QString& wrong : {QString(), m_password.toUpper() + QLatin1Char('x')}) {
            EXPECT_NE(test::ErrorOf([&] { Open(wrong); }), "(no error)") << wrong.toStdString();
        }
    }
}

TEST_P(AccessCreatorTest, MdbToolsReadTheEmptyDatabase) {
    const TCreateCase& c = GetParam();
    // Checked before looking for the tools, so an encrypted .accdb skips even where mdbtools is
    // installed.
    if (!m_password.isEmpty() && c.version >= 2) {
        GTEST_SKIP() << "mdbtools cannot open encrypted .accdb files";
    }
    if (QStandardPaths::findExecutable(QStringLiteral("mdb-ver")).isEmpty()) {
        GTEST_SKIP() << "mdbtools' command-line tools are not installed";
    }
    const TToolRun version = RunTool(QStringLiteral("mdb-ver"), {m_file});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, c.version == 1 ? "JET4\n" : "ACE12\n");
    EXPECT_EQ(version.err, "");

    // -1 prints one name per line, so empty output means no user tables.
    const TToolRun user = RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), m_file});
    EXPECT_EQ(user.exitCode, 0);
    EXPECT_EQ(user.out, "");
    EXPECT_EQ(user.err, "");

    const TToolRun system =
        RunTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), QStringLiteral("-S"), m_file});
    EXPECT_EQ(system.exitCode, 0);
    // With -S, mdbtools lists the system tables in catalog order, each followed by a line feed.
    EXPECT_EQ(system.out, SystemTables(c.version).join('\n') + '\n');
    EXPECT_EQ(system.err, "");

    const TToolRun schema = RunTool(QStringLiteral("mdb-schema"), {m_file});
    EXPECT_EQ(schema.exitCode, 0);
    // With no user tables, the schema must hold no CREATE TABLE statement.
    EXPECT_FALSE(schema.out.contains("CREATE TABLE")) << schema.out.toStdString();
    EXPECT_EQ(schema.err, "");

    // Bytes in hex: MSysDb's properties hold line feeds.
    const TToolRun objects =
        RunTool(QStringLiteral("mdb-export"), {QStringLiteral("-b"), QStringLiteral("hex"), m_file,
                                               QStringLiteral("MSysObjects")});
    EXPECT_EQ(objects.exitCode, 0);
    EXPECT_EQ(objects.err, "");
    // SkipEmptyParts drops the empty piece after the final line feed.
    QStringList lines = objects.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(),
              "Id,ParentId,Name,Type,DateCreate,DateUpdate,Owner,Flags,Database,Connect,"
              "ForeignName,RmtInfoShort,RmtInfoLong,Lv,LvProp,LvModule,LvExtra");
    QStringList names;
    for (const QString& line : lines) {
        // Field 2 is Name in the header above; splitting on commas works because no catalog name
        // contains one.
        names << line.section(',', 2, 2).remove('"');
    }
    EXPECT_EQ(names, CatalogNames(c.version));
    // The first row is Tables, of type 3. Its Id and ParentId in decimal are 0x0F000001 and
    // 0x0F000000, the same values checked in hex in the mdb-reader test and the key test.
    EXPECT_TRUE(lines.first().startsWith("251658241,251658240,\"Tables\",3,"))
        << lines.first().toStdString();

    const TToolRun properties =
        RunTool(QStringLiteral("mdb-prop"), {m_file, QStringLiteral("MSysDb")});
    EXPECT_EQ(properties.exitCode, 0);
    EXPECT_EQ(properties.out, DatabaseProperties(c.version));
    EXPECT_EQ(properties.err, "");
}

TEST_P(AccessCreatorTest, PropertiesPageBelongsToTheLvPropColumn) {
    const TCreateCase& c = GetParam();
    if (!m_password.isEmpty() && c.version >= 2) {
        GTEST_SKIP() << "the pages of an encrypted .accdb file are not readable as they are";
    }
    // The properties are longer than a row keeps: Access puts them on a
    // long-value page of their own, which both usage maps of the catalog's
    // LvProp column (pages owned, pages with room) name.
    TAccessFilePages pages(m_file);
    // Walks every page of the file and keeps the data pages whose owner field reads "LVAL", which
    // are the long-value pages.
    std::vector<std::uint32_t> longValuePages;
    for (std::uint32_t page = 0; page < pages.File().PageCount(); ++page) {
        const QByteArray& bytes = pages.Page(page);
        if (bytes[0] == char(TAccessPageType::Data) &&
            bytes.mid(TAccessPageFile::kDataOwnerOffset, 4) == "LVAL") {
            longValuePages.push_back(page);
        }
    }
    // All of MSysDb's properties must fit on one long-value page.
    ASSERT_EQ(longValuePages.size(), 1U);
    const TDefinedTable catalog = pages.ReadDefinition(kCatalogPage);
    const int lvProp = catalog.Column(QStringLiteral("LvProp")).number;
    const auto& columns = catalog.longValueColumns;
    // LvProp must be among the catalog's long-value columns; otherwise the loop below would expect
    // no page anywhere.
    ASSERT_NE(std::find(columns.begin(), columns.end(), lvProp), columns.end());
    // longValueMaps holds two maps per long-value column, at 2*pair and 2*pair+1. Only LvProp's
    // pair may name the page; every other column's maps must be empty.
    for (std::size_t pair = 0; pair < columns.size(); ++pair) {
        const std::vector<std::uint32_t> expected =
            columns[pair] == lvProp ? longValuePages : std::vector<std::uint32_t>{};
        EXPECT_EQ(pages.UsageMapPages(catalog.longValueMaps[2 * pair]), expected) << columns[pair];
        EXPECT_EQ(pages.UsageMapPages(catalog.longValueMaps[2 * pair + 1]), expected)
            << columns[pair];
    }
}

TEST_P(AccessCreatorTest, MdbReaderPackageReadsTheEmptyDatabase) {
    const TCreateCase& c = GetParam();
    if (const QString missing = test::MdbReaderMissing(); !missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    const TToolRun run = test::RunMdbReader(m_file, m_password);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, "");
    const QJsonObject read = test::ReadJson(run);
    // mdb-reader's table list is compared unsorted, so its order must match the catalog order.
    EXPECT_EQ(read["tables"].toVariant().toStringList(), SystemTables(c.version));
    EXPECT_TRUE(read["userTables"].toArray().isEmpty());
    const QJsonObject counts = read["rowCounts"].toObject();
    EXPECT_EQ(counts["MSysObjects"].toInt(), CatalogNames(c.version).size());
    EXPECT_EQ(counts["MSysQueries"].toInt(), 0);
    EXPECT_EQ(counts["MSysRelationships"].toInt(), 0);
    QStringList names;
    for (const auto& row : read["objects"].toArray()) {
        const QJsonObject object = row.toObject();
        names << object["Name"].toString();
        // Type 1 rows are tables.
        if (object["Type"].toInt() == 1) {
            // A table's id is the page of its definition; it is a system table.
            EXPECT_EQ(object["ParentId"].toInt(), 0x0F000001);
            // The int cast lets the high bit of Flags be tested against the value toInt() returns.
            EXPECT_NE(object["Flags"].toInt() & int(0x80000000), 0);
        }
    }
    EXPECT_EQ(names, CatalogNames(c.version));
    // MSysDb's properties, read from their long-value page (decrypted in an
    // encrypted file).
    const QByteArray properties =
        QByteArray::fromHex(read["databaseProperties"].toString().toLatin1());
    // The property blob must begin with the four bytes M, R, 2, NUL.
    EXPECT_TRUE(properties.startsWith(QByteArray("MR2\0", 4))) << properties.toHex().toStdString();
    EXPECT_TRUE(properties.contains(Utf16("AccessVersion")));
    // The version string is stored as UTF-16, so it is searched for in that form.
    EXPECT_TRUE(properties.contains(Utf16(c.version == 1 ? "08.50" : "09.50")));
    // The header: a .mdb's password unmasked with the creation date, none in
    // an .accdb (its password is the encryption's); the date is today's.
    EXPECT_EQ(read["password"].toString(), c.version == 1 ? m_password : QString());
    const QDateTime created = QDateTime::fromString(read["created"].toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(created.isValid()) << read["created"].toString().toStdString();
    // A whole day of leeway keeps time-zone and clock differences from failing the check, while
    // still catching a missing or fixed date.
    EXPECT_LT(qAbs(created.toUTC().secsTo(QDateTime::currentDateTimeUtc())), 24 * 3600);
}

// Each instance is named after its case label, such as MdbWithPassword.
INSTANTIATE_TEST_SUITE_P(Files, AccessCreatorTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

/// MSysDb's properties (the LvProp of its catalog row) as mdb-export gives
/// them: hex digits.
QString PropertiesHex(const QString& file) {
    // -H drops the header row, -Q the quotes, and -b hex prints bytes as hex digits. By the header
    // checked above, field 14 is LvProp.
    const TToolRun run = RunTool(QStringLiteral("mdb-export"),
                                 {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-b"),
                                  QStringLiteral("hex"), file, QStringLiteral("MSysObjects")});
    for (const QString& line : run.out.split('\n')) {
        const QStringList fields = line.split(',');
        // The size check keeps short or empty lines, such as the one after the last line feed,
        // from indexing past the fields.
        if (fields.size() > 14 && fields[2] == "MSysDb") {
            return fields[14];
        }
    }
    // A text that never equals hex digits, carrying the tool's stderr, so a failed comparison
    // shows why.
    return QStringLiteral("(no MSysDb row) ") + run.err;
}

TEST(AccessCreator, DatabasePropertiesAreAsInFilesAccessMade) {
    // Needs the database files made by Access among the test fixtures.
    TARNWICK_REQUIRE_FIXTURES();
    if (!test::HaveMdbTools()) {
        GTEST_SKIP() << "mdbtools' command-line tools are not installed";
    }
    struct TPropertiesCase {
        const char* label;
        const char* fileName;
        const char* accessFile; // made by Access in the same format
        bool sameBytes;         // whether Access's file holds no other property
    };
    const TPropertiesCase cases[] = {
        {"new Access 2000 database", "new.mdb", "empty.mdb", true},
        {"Access 2007 database", "new.accdb", "testV2007.accdb", false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TPropertiesCase& c : cases) {
        const QString file = dir.filePath(QString::fromLatin1(c.fileName));
        // Created with no owner name and no password.
        CreateAccessDatabase(file, {}, {});
        const QString accessFile =
            test::FixturesDir() + QStringLiteral("/access/") + QString::fromLatin1(c.accessFile);
        const QString ours = RunTool(QStringLiteral("mdb-prop"), {file, "MSysDb"}).out;
        const QString access = RunTool(QStringLiteral("mdb-prop"), {accessFile, "MSysDb"}).out;
        // Every property of ours has the value Access gave it.
        const QStringList lines = ours.split('\n', Qt::SkipEmptyParts);
        // The first line is the "name:" line; at least one property line must follow it.
        ASSERT_GE(lines.size(), 2) << c.label;
        for (const QString& line : lines.mid(1)) {
            // Appending the line feed means each value of ours must end where Access's line ends,
            // not merely start that line.
            EXPECT_TRUE(access.contains(line + '\n')) << c.label << ": " << line.toStdString();
        }
        // The Access 2007 fixture holds further properties, so only the .mdb case compares the
        // bytes.
        if (c.sameBytes) {
            EXPECT_EQ(PropertiesHex(file), PropertiesHex(accessFile)) << c.label;
        }
    }
}

TEST(AccessCreator, ExistingFilesMissingFoldersAndBadNamesAreRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("kept.accdb"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not to be touched");
    }
    // Each error text is the reason, two spaces, then "Access file: " and the path.
    EXPECT_EQ(test::ErrorOf([&] { CreateAccessDatabase(existing, {}, {}); }),
              "the file already exists  Access file: " + existing);
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // A refused existing file must keep its bytes.
    EXPECT_EQ(kept.readAll(), "not to be touched");

    const QString nowhere = dir.filePath(QStringLiteral("nowhere/new.mdb"));
    EXPECT_EQ(test::ErrorOf([&] { CreateAccessDatabase(nowhere, {}, {}); }),
              "the folder \"" + dir.filePath(QStringLiteral("nowhere")) +
                  "\" does not exist  Access file: " + nowhere);
    const QString text = dir.filePath(QStringLiteral("new.txt"));
    EXPECT_EQ(test::ErrorOf([&] { CreateAccessDatabase(text, {}, {}); }),
              "a new Access database is an .mdb or an .accdb file  Access file: " + text);
    const QString longPassword = dir.filePath(QStringLiteral("long.mdb"));
    // 21 characters, one over the limit that the 20-character password in the parameterised cases
    // just meets.
    EXPECT_EQ(test::ErrorOf([&] { CreateAccessDatabase(longPassword, {}, QString(21, 'x')); }),
              "the password is longer than 20 characters  Access file: " + longPassword);
    // None of the refused calls may leave a file behind, not even a hidden one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.accdb"});
}

TEST(AccessCreator, IndexKeysAreThoseAccessWrites) {
    // Keys as Access's own files hold them: a flag byte, numbers most
    // significant byte first with the sign bit flipped, text as General
    // sort codes without regard to case, ended by 01 00.
    struct TKeyCase {
        const char* label;
        TAccessColumnType type;
        TAccessWriteValue value;
        const char* hex; // nullptr: refused
    };
    // Traced through the rule above: long 2 is flag 7f then 00000002 with the sign bit flipped,
    // giving 80000002. The smallest long, 80000000, flips to 00000000. Integer -1 is ffff and
    // flips to 7fff, two bytes. Byte 200 stays c8. Null is the lone flag 00. The two texts
    // differing only in case get the same key.
    const TKeyCase cases[] = {
        {"long", TAccessColumnType::Long, qint64(2), "7f80000002"},
        {"smallest long", TAccessColumnType::Long, qint64(-2147483647 - 1), "7f00000000"},
        {"container id", TAccessColumnType::Long, qint64(0x0F000001), "7f8f000001"},
        {"integer", TAccessColumnType::Integer, qint64(-1), "7f7fff"},
        {"byte", TAccessColumnType::Byte, qint64(200), "7fc8"},
        {"null", TAccessColumnType::Long, std::monostate{}, "00"},
        {"text", TAccessColumnType::Text, QStringLiteral("MSysDb"), "7f606b766b4f4c0100"},
        {"same text in other case", TAccessColumnType::Text, QStringLiteral("msysDB"),
         "7f606b766b4f4c0100"},
        {"underscore", TAccessColumnType::Text, QStringLiteral("Type_Text"),
         "7f6d766651"
         "2b03"
         "6d51756d0100"},
        {"letters and digits", TAccessColumnType::Text, QStringLiteral("Kwz 09"),
         "7f5c737807364801"
         "00"},
        {"character of no known code", TAccessColumnType::Text, QString(QChar(0xFFFF)), nullptr},
        {"text key of a number", TAccessColumnType::Long, QStringLiteral("1"), nullptr},
        {"binary", TAccessColumnType::Binary, QByteArray("\x01", 1), "7f010000000000000001"},
        {"text key of bytes", TAccessColumnType::Binary, QStringLiteral("1"), nullptr},
    };
    for (const TKeyCase& c : cases) {
        const TAccessColumnDef column{QStringLiteral("C"), c.type, 510};
        // A null hex string means IndexKey must throw. Here the value does not suit the column
        // type, or the character has no sort code.
        if (c.hex == nullptr) {
            EXPECT_NE(test::ErrorOf([&] { TAccessTableWriter::IndexKey(column, c.value); }),
                      "(no error)")
                << c.label;
        } else {
            // toHex gives lowercase digits, so the expected strings are written in lowercase.
            EXPECT_EQ(TAccessTableWriter::IndexKey(column, c.value).toHex(), QByteArray(c.hex))
                << c.label;
        }
    }
}

} // namespace
} // namespace tarnwick
