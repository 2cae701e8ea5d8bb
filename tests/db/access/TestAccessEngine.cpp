// Behaviour of the engine beyond cell values: passwords, damaged files,
// read-only enforcement, interleaved cursors, true row counts, catalog kinds.

#include "core/UError.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UDecryptedAccessFile.h"
#include "tests/support/UTestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace tarnwick {
namespace {

using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Fixture names are resolved under the access folder of the shared fixtures directory, so callers
// pass only the file name.
QString Fixture(const QString& name) {
    return test::FixturesDir() + QStringLiteral("/access/") + name;
}

// An empty password, the default, is what the engine gets when a test gives none. The engine comes
// back as a unique_ptr, so the test owns it.
std::unique_ptr<TAccessEngine> OpenFixture(const QString& name, const QString& password = {}) {
    TAccessOpenOptions options;
    options.password = password;
    return TAccessEngine::Open(Fixture(name), options);
}

// Returns the message of the TDbError that Open throws, or an empty string when the open succeeds.
// On success the engine is dropped at once. Exceptions of any other type are not caught and fail
// the test.
QString OpenError(const QString& path, const QString& password = {}) {
    try {
        TAccessOpenOptions options;
        options.password = password;
        TAccessEngine::Open(path, options);
    } catch (const TDbError& error) {
        return error.Message();
    }
    return {};
}

// The Access-dialect text goes through TranslateSql first, so tests can write bracketed names. A
// failed prepare is recorded as a test failure but still returns a wrapper, holding null.
// Finalizing null is a no-op in SQLite.
TStmtPtr Prepare(TAccessEngine& engine, const QString& accessSql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = engine.TranslateSql(accessSql).toUtf8();
    const int rc = sqlite3_prepare_v2(engine.Handle(), sql.constData(), -1, &statement, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(engine.Handle());
    return TStmtPtr(statement, &sqlite3_finalize);
}

// Stepping stops at the first result other than SQLITE_ROW, so an error ends the count just as
// SQLITE_DONE does. The statement is left stepped out, not reset.
qint64 CountRows(sqlite3_stmt* statement) {
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    return rows;
}

// A failed open is recorded, and readAll then gives no bytes, so the hash is the hash of nothing.
QByteArray Sha256(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST(AccessEngine, JetPasswordIsCheckedAgainstTheHeader) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = Fixture(QStringLiteral("V2000_with-password.mdb"));
    // Without a password the message must name the file and say one is needed. With a wrong one it
    // must name the file and say it is wrong. The two failures are told apart by these phrases.
    const QString missing = OpenError(file);
    EXPECT_TRUE(missing.contains(file) &&
                missing.contains(QStringLiteral("password; none was given")))
        << missing.toStdString();
    const QString wrong = OpenError(file, QStringLiteral("Password"));
    EXPECT_TRUE(wrong.contains(file) && wrong.contains(QStringLiteral("password is wrong")))
        << wrong.toStdString();
    // Only the right password opens the file, and Table1 then reads as three rows.
    const auto engine =
        OpenFixture(QStringLiteral("V2000_with-password.mdb"), QStringLiteral("password"));
    EXPECT_EQ(engine->RowCount(QStringLiteral("Table1")), 3);
    // A database without a password ignores one given.
    EXPECT_NO_THROW(OpenFixture(QStringLiteral("linkee1.mdb"), QStringLiteral("anything")));
}

// One file per scheme Access writes: RC4 CryptoAPI with a 40-bit key, agile
// AES-256 with SHA-512, and AES-256 without the AES flag or key stretching.
TEST(AccessEngine, PasswordEncryptedAceFilesOpenOnlyWithTheirPassword) {
    TARNWICK_REQUIRE_FIXTURES();
    // Each case gives the fixture, a user table in it, and that table's row count once the file is
    // open.
    const struct {
        const char* file;
        const char* table;
        qint64 rows;
    } cases[] = {{"db2007-oldenc.accdb", "Table1", 1},
                 {"db2013-enc.accdb", "Customers", 7},
                 {"db-nonstandard.accdb", "Table_One", 1}};
    // Every fixture goes through the same three opens: no password, a wrong one, and the one
    // test::FixturePassword gives for its name.
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.file);
        const QString file = Fixture(name);
        const QString missing = OpenError(file);
        EXPECT_TRUE(missing.contains(file) &&
                    missing.contains(QStringLiteral("password; none was given")))
            << missing.toStdString();
        // The right password in another case is another password.
        const QString wrong = OpenError(file, test::FixturePassword(name).toUpper() + 'x');
        EXPECT_TRUE(wrong.contains(file) && wrong.contains(QStringLiteral("password is wrong")))
            << wrong.toStdString();
        const auto engine = OpenFixture(name, test::FixturePassword(name));
        EXPECT_EQ(engine->RowCount(QLatin1String(c.table)), c.rows) << c.file;
    }
}

// A stand-in cipher: every byte of page p was stored XOR p.
class TPageXorCipher final : public TOfficePageCipher {
public:
    // XOR is its own inverse, so the same loop would also encrypt. Only the low byte of the page
    // number is used, which for the five pages here is the page number itself.
    void DecryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const override {
        for (std::size_t i = 0; i < size; ++i)
            data[i] ^= static_cast<unsigned char>(page);
    }
};

// libmdb seeks and reads through the stream: reads that start inside a page,
// cross pages or run past the end must give the plain bytes, and page 0 its
// stored bytes with the encoding key cleared.
TEST(AccessEngine, DecryptingStreamGivesThePlainBytesOfAnyRange) {
    // With 256-byte pages and 5 pages, the file is 1280 bytes.
    constexpr int kPageSize = 256;
    constexpr int kPages = 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.bin"));
    QByteArray plain(kPageSize * kPages, '\0');
    // Byte i holds (i*31+7) mod 256; byte 1, for example, is 38. Neighbouring bytes differ, so a
    // read from a wrong offset shows.
    for (int i = 0; i < plain.size(); ++i)
        plain[i] = char((i * 31 + 7) & 0xFF);
    QByteArray stored = plain;
    // The loop starts at the second page, so page 0 is stored as it is. Byte 300 lies in page 1
    // and is stored XOR 1.
    for (int i = kPageSize; i < stored.size(); ++i)
        stored[i] = char(stored[i] ^ char(i / kPageSize));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored);
    }
    const std::uint32_t key = 0x11223344;
    QByteArray expected = plain;
    // In the expected page 0, bytes 0x3E to 0x41 are XORed with the key's bytes low byte first:
    // 0x44, 0x33, 0x22, 0x11. All other bytes are the plain ones.
    for (int i = 0; i < 4; ++i)
        expected[0x3E + i] = char(expected[0x3E + i] ^ char((key >> (8 * i)) & 0xFF));
    // The cipher's ownership moves into the decrypted file along with the page size and key.
    TDecryptedAccessFile decrypted(path, kPageSize, key, std::make_unique<TPageXorCipher>());
    // stream is declared after decrypted, so it is closed before decrypted is destroyed.
    std::unique_ptr<FILE, decltype(&std::fclose)> stream(decrypted.OpenStream(), &std::fclose);
    // Seeking to the end must report the plain size, 1280.
    ASSERT_EQ(fseeko(stream.get(), 0, SEEK_END), 0);
    EXPECT_EQ(ftello(stream.get()), plain.size());
    // In order, the ranges are: a whole first page; a span inside page 0; bytes 253 to 258 across
    // the first page boundary; 768 bytes from 300, over pages 1 to 4; ten bytes from 1274, which
    // run four past the end; and the whole file.
    const struct {
        int offset;
        int length;
    } ranges[] = {{0, kPageSize},
                  {10, 20},
                  {kPageSize - 3, 6},
                  {300, 3 * kPageSize},
                  {4 * kPageSize + 250, 10},
                  {0, kPages * kPageSize}};
    for (const auto& range : ranges) {
        QByteArray got(range.length, '\0');
        ASSERT_EQ(fseeko(stream.get(), range.offset, SEEK_SET), 0);
        // A read past the end comes back short. For 1274+10 only 6 bytes arrive, got is cut to
        // them, and mid also stops at the end, so the two still compare equal.
        const std::size_t read = std::fread(got.data(), 1, std::size_t(got.size()), stream.get());
        got.truncate(qsizetype(read));
        EXPECT_EQ(got, expected.mid(range.offset, range.length))
            << range.offset << "+" << range.length;
    }
}

// Every file of the attachment columns, row by row: name, type, size and
// SHA-256 of the unwrapped bytes against what the expected contents (read by
// an independent reader) hold.
TEST(AccessEngine, AttachmentFilesAreReadUnwrappedRowByRow) {
    TARNWICK_REQUIRE_FIXTURES();
    const struct {
        const char* file;
        const char* column;
    } cases[] = {{"attachments.accdb", "Attachments"},
                 {"complexDataTestV2007.accdb", "attach-data"}};
    for (const auto& c : cases) {
        const auto engine = OpenFixture(QLatin1String(c.file));
        // There is one JSON object per line, and the test indexes them by the row number the
        // callback receives.
        const std::vector<QJsonObject> expected =
            test::ReadJsonLines(test::FixturesDir() + QStringLiteral("/oracle/") + c.file +
                                QStringLiteral("/Table1.jsonl"));
        qint64 rows = 0;
        int files = 0;
        // The callback runs per row with that row's attachments in order. The test takes the row
        // argument as a zero-based index into the expected lines.
        engine->ReadAttachments(
            QStringLiteral("Table1"), QLatin1String(c.column),
            [&](qint64 row, const std::vector<TAccessAttachment>& got) {
                // An ASSERT inside the lambda only returns from that call, so the remaining rows
                // are still read.
                ASSERT_LT(std::size_t(row), expected.size());
                ++rows;
                const QJsonArray want = expected[std::size_t(row)]
                                            .value(QLatin1String(c.column))
                                            .toObject()
                                            .value(QStringLiteral("values"))
                                            .toArray();
                ASSERT_EQ(std::size_t(want.size()), got.size()) << c.file << " row " << row;
                for (std::size_t i = 0; i < got.size(); ++i) {
                    const QJsonObject file = want[qsizetype(i)].toObject();
                    // The expected bytes are stored as hex text under fileData.
                    const QByteArray bytes = QByteArray::fromHex(
                        file.value(QStringLiteral("fileData")).toString().toLatin1());
                    EXPECT_EQ(got[i].fileName, file.value(QStringLiteral("fileName")).toString());
                    EXPECT_EQ(got[i].fileType, file.value(QStringLiteral("fileType")).toString());
                    EXPECT_EQ(got[i].data.size(), bytes.size()) << got[i].fileName.toStdString();
                    // Comparing sizes and digests makes a mismatch print two short hashes rather
                    // than whole files.
                    EXPECT_EQ(QCryptographicHash::hash(got[i].data, QCryptographicHash::Sha256),
                              QCryptographicHash::hash(bytes, QCryptographicHash::Sha256))
                        << got[i].fileName.toStdString();
                    ++files;
                }
            });
        // Every expected row must have been visited, and at least one file seen, so a run in which
        // the callback never fires cannot pass.
        EXPECT_EQ(rows, qint64(expected.size())) << c.file;
        EXPECT_GT(files, 0) << c.file;
    }
    // Comment is not an attachment column, so reading attachments from it throws.
    EXPECT_THROW(OpenFixture(QStringLiteral("attachments.accdb"))
                     ->ReadAttachments(QStringLiteral("Table1"), QStringLiteral("Comment"),
                                       [](qint64, const std::vector<TAccessAttachment>&) {}),
                 TDbError);
}

// Multi-value and attachment columns read, in SQL, as their values joined
// the way Access shows them.
TEST(AccessEngine, ComplexColumnsReadAsTheirJoinedValues) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto engine = OpenFixture(QStringLiteral("complexDataTestV2007.accdb"));
    // The order by id puts row2 before row3, so values holds row2's two cells, then row3's.
    auto statement =
        Prepare(*engine, QStringLiteral("select [multi-value-data], [attach-data] from Table1 "
                                        "where id = 'row3' or id = 'row2' order by id"));
    QStringList values;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        for (int i = 0; i < 2; ++i)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i)));
    }
    // The joined values are separated by "; ". row3 has no attachments, sqlite3_column_text gives
    // null, and fromUtf8 of null is a null QString.
    EXPECT_EQ(values, (QStringList{QStringLiteral("value1; value4"),
                                   QStringLiteral("test_data.txt; test_data2.txt"),
                                   QStringLiteral("value1; value2; value3; value4"), QString()}));
}

// A table linked to a file that was moved: read from the file of the same
// name beside the linking one, in any case; a target found nowhere fails
// naming both places.
TEST(AccessEngine, LinkedTablesAreReadFromTheTargetBesideTheFile) {
    TARNWICK_REQUIRE_FIXTURES();
    // table2 of linked.mdb is a link into linkee2.mdb, so both engines must report the same row
    // and column counts.
    const auto linking = OpenFixture(QStringLiteral("linked.mdb"));
    const auto target = OpenFixture(QStringLiteral("linkee2.mdb"));
    EXPECT_EQ(linking->RowCount(QStringLiteral("table2")),
              target->RowCount(QStringLiteral("table2")));
    EXPECT_EQ(linking->Table(QStringLiteral("table2")).columns.size(),
              target->Table(QStringLiteral("table2")).columns.size());

    QTemporaryDir dir;
    // Only the linker is copied into an empty directory, so its target is missing both at the
    // recorded path and beside the file.
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("linkerTestV2007.accdb")),
                            dir.filePath(QStringLiteral("linker.accdb"))));
    const QString missing = OpenError(dir.filePath(QStringLiteral("linker.accdb")));
    EXPECT_TRUE(missing.isEmpty()) << missing.toStdString(); // opens; only reading fails
    {
        const auto engine = TAccessEngine::Open(dir.filePath(QStringLiteral("linker.accdb")), {});
        // Reading the link must throw, and the message must carry both the recorded path and the
        // path beside the linking file.
        try {
            engine->RowCount(QStringLiteral("Table2"));
            ADD_FAILURE() << "a missing target was read";
        } catch (const TDbError& error) {
            EXPECT_TRUE(
                error.Message().contains(QStringLiteral("Z:\\jackcess_test\\linkeeTest.accdb")) &&
                error.Message().contains(dir.filePath(QStringLiteral("linkeeTest.accdb"))))
                << error.Message().toStdString();
        }
    }
    // The target is copied under an upper-case name, so the link resolves only if the lookup
    // beside the file ignores case.
    ASSERT_TRUE(QFile::copy(Fixture(QStringLiteral("linkeeTest.accdb")),
                            dir.filePath(QStringLiteral("LINKEETEST.ACCDB"))));
    const auto engine = TAccessEngine::Open(dir.filePath(QStringLiteral("linker.accdb")), {});
    EXPECT_EQ(engine->RowCount(QStringLiteral("Table2")),
              OpenFixture(QStringLiteral("linkeeTest.accdb"))->RowCount(QStringLiteral("Table2")));
}

TEST(AccessEngine, RcFourEncodedJetFilesAreRead) {
    TARNWICK_REQUIRE_FIXTURES();
    // Both RC4-encoded files open with no password and list exactly one user table, Table1, which
    // has rows.
    for (const char* name : {"db97-enc.mdb", "db-enc.mdb"}) {
        const auto engine = OpenFixture(QLatin1String(name));
        EXPECT_EQ(engine->TableNames(), QStringList{QStringLiteral("Table1")}) << name;
        EXPECT_GT(engine->RowCount(QStringLiteral("Table1")), 0) << name;
    }
}

// What is no Access file is refused, naming the file.
TEST(AccessEngine, GarbageAndMissingFilesFailCleanly) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath(QStringLiteral("garbage.mdb"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This is 64 KiB with byte i set to (i*7919) mod 256.
        QByteArray bytes(64 * 1024, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) & 0xFF);
        file.write(bytes);
    }
    const QString message = OpenError(garbage);
    EXPECT_TRUE(message.contains(garbage) &&
                message.contains(QStringLiteral("not an Access database")))
        << message.toStdString();
    // For an absent file only the wording is checked, not the path.
    EXPECT_TRUE(OpenError(dir.filePath(QStringLiteral("absent.mdb")))
                    .contains(QStringLiteral("does not exist")));
    // Files cut short: TestDamagedFiles.
}

TEST(AccessEngine, WritesAreRefusedAndTheFileStaysByteIdentical) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = Fixture(QStringLiteral("edge_V2000.mdb"));
    // The hash is taken before the engine exists, so bytes written by opening, reading, refusing
    // or closing all show in the final comparison.
    const QByteArray before = Sha256(file);
    {
        const auto engine = OpenFixture(QStringLiteral("edge_V2000.mdb"));
        struct TCase {
            const char* accessSql;
            const char* verb;
        };
        // Each statement that changes data or schema must be refused by the translator itself,
        // with a message naming its verb.
        for (const TCase& c :
             {TCase{"insert into [Order] ([ID]) values (1)", "INSERT"},
              TCase{"UPDATE [Order] SET [ID] = 2", "UPDATE"},
              TCase{"delete from [Order]", "DELETE"}, TCase{"create table x (a int)", "CREATE"},
              TCase{"drop table [Order]", "DROP"},
              TCase{"alter table [Order] add column b int", "ALTER"}}) {
            try {
                engine->TranslateSql(QLatin1String(c.accessSql));
                ADD_FAILURE() << c.accessSql << " was translated";
            } catch (const TDbError& error) {
                EXPECT_TRUE(error.Message().contains(QLatin1String(c.verb)))
                    << error.Message().toStdString();
            }
        }
        // Straight to the connection, past the translator.
        QTemporaryDir dir;
        struct TRawCase {
            QByteArray sql;
            const char* named; // in SQLite's message or the engine's refusal
        };
        // ATTACH and VACUUM INTO aim at files in a fresh temporary directory. A check further down
        // requires that the directory is still empty, so neither may create a file.
        const QByteArray attach =
            "ATTACH '" + dir.filePath(QStringLiteral("x.db")).toUtf8() + "' AS x";
        const QByteArray vacuum =
            "VACUUM INTO '" + dir.filePath(QStringLiteral("v.db")).toUtf8() + "'";
        for (const TRawCase& c :
             {TRawCase{"CREATE TABLE t(a)", "CREATE is not allowed"},
              TRawCase{"CREATE TEMP TABLE t(a)", "CREATE is not allowed"},
              TRawCase{"DELETE FROM \"Order\"", "Order"},
              TRawCase{"INSERT INTO \"Order\" DEFAULT VALUES", "Order"},
              TRawCase{"PRAGMA query_only=0", "PRAGMA query_only"}, TRawCase{attach, "ATTACH"},
              TRawCase{vacuum, "read"}, TRawCase{"DROP TABLE \"Order\"", "DROP is not allowed"}}) {
            char* error = nullptr;
            // Each raw statement must fail. The message joins SQLite's error text with the
            // engine's LastRefusal, because the refusal may come from either one. A null error
            // gives empty text, and sqlite3_free of null is a no-op.
            EXPECT_NE(sqlite3_exec(engine->Handle(), c.sql.constData(), nullptr, nullptr, &error),
                      SQLITE_OK)
                << c.sql.constData();
            const QString message =
                QString::fromUtf8(error) + QLatin1Char(' ') + engine->LastRefusal();
            sqlite3_free(error);
            EXPECT_TRUE(message.contains(QLatin1String(c.named)))
                << c.sql.constData() << ": " << message.toStdString();
        }
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        // After all the refusals, the connection must still prepare and run a full scan.
        auto statement = Prepare(*engine, QStringLiteral("select * from [Order]"));
        CountRows(statement.get());
    }
    // The engine is destroyed at the closing brace above, so closing is covered by the comparison
    // too.
    EXPECT_EQ(Sha256(file), before);
}

TEST(AccessEngine, InterleavedCursorsDoNotDisturbEachOther) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto engine = OpenFixture(QStringLiteral("edge_V2000.mdb"));
    // A self-join walks two cursors of one table in step.
    auto join = Prepare(
        *engine,
        QStringLiteral("select count(1) from [Indexed] a, [Indexed] b where a.[ID] = b.[ID]"));
    ASSERT_EQ(sqlite3_step(join.get()), SQLITE_ROW);
    // 200 is the number of row pairs whose IDs match.
    EXPECT_EQ(sqlite3_column_int64(join.get(), 0), 200);

    // Two statements stepped alternately give what each gives alone; long
    // values make both follow chains on other pages.
    auto alone = Prepare(*engine, QStringLiteral("select [ID], [MemoC] from [MemoSizes]"));
    // These are the reference MemoC values, read with one statement alone, as raw bytes.
    std::vector<QByteArray> expected;
    while (sqlite3_step(alone.get()) == SQLITE_ROW) {
        expected.push_back(
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(alone.get(), 1))));
    }
    ASSERT_FALSE(expected.empty());
    auto first = Prepare(*engine, QStringLiteral("select [ID], [MemoC] from [MemoSizes]"));
    auto second = Prepare(*engine, QStringLiteral("select [ID], [MemoC] from [MemoSizes]"));
    // first and second each move one row per turn, and a third statement on another table runs
    // between them. Any position or page state the cursors share would show as a changed value.
    for (const QByteArray& want : expected) {
        ASSERT_EQ(sqlite3_step(first.get()), SQLITE_ROW);
        ASSERT_EQ(sqlite3_step(second.get()), SQLITE_ROW);
        auto count = Prepare(*engine, QStringLiteral("select count(1) from [Indexed]"));
        ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
        // The text pointers are read after the count statement ran, so they must still hold each
        // cursor's own row.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(first.get(), 1))),
                  want);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(second.get(), 1))),
                  want);
    }
}

TEST(AccessEngine, JetThreeTextFollowsTheCodePageOption) {
    TARNWICK_REQUIRE_FIXTURES();
    // Each call opens a new engine with only the Jet 3 code page set, and returns field1 of the
    // first row.
    auto read = [](const QString& codePage) {
        TAccessOpenOptions options;
        options.jet3CodePage = codePage;
        const auto engine = TAccessEngine::Open(Fixture(QStringLiteral("charsetGBK.mdb")), options);
        auto statement = Prepare(*engine, QStringLiteral("select [field1] from [table1]"));
        EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    };
    // The same stored bytes decode to four Latin letters under windows-1252 and to two CJK
    // characters under GBK.
    EXPECT_EQ(read(QStringLiteral("windows-1252")), QStringLiteral("GBK\u00B1\u00E0\u00C2\u00EB"));
    EXPECT_EQ(read(QStringLiteral("GBK")), QStringLiteral("GBK\u7F16\u7801"));
    // An unknown code page name makes Open throw.
    EXPECT_THROW(read(QStringLiteral("no-such-code-page")), TDbError);
}

TEST(AccessEngine, RowCountIsTheTrueCount) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto engine = OpenFixture(QStringLiteral("calcFieldTestV2010.accdb"));
    // The table definition still says 3.
    EXPECT_EQ(engine->RowCount(QStringLiteral("table1")), 4);
    // Counting over a subquery makes SQLite step through every row, and that count must agree with
    // RowCount.
    auto count =
        Prepare(*engine, QStringLiteral("select count(1) from (select * from [Table1]) a"));
    ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(count.get(), 0), 4);
}

TEST(AccessEngine, CatalogKindsAndDeclaredTypes) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto queries = OpenFixture(QStringLiteral("queryTestV2007.accdb"));
    // MSysCompactError is listed among the system tables but not among the user tables, and its
    // info carries the system flag.
    EXPECT_FALSE(queries->TableNames().contains(QStringLiteral("MSysCompactError")));
    EXPECT_TRUE(queries->SystemTableNames().contains(QStringLiteral("MSysCompactError")));
    EXPECT_TRUE(queries->SystemTableNames().contains(QStringLiteral("MSysObjects")));
    EXPECT_TRUE(queries->Table(QStringLiteral("MSysCompactError")).system);

    const auto linked = OpenFixture(QStringLiteral("edge_V2000.mdb"));
    // LinkedMissing is listed as a link, with its recorded target path, even though that file does
    // not exist.
    const TAccessTableInfo& missing = linked->Table(QStringLiteral("LinkedMissing"));
    EXPECT_TRUE(missing.linked);
    EXPECT_EQ(missing.linkedDatabase, QStringLiteral("C:\\nowhere\\missing.mdb"));
    sqlite3_stmt* raw = nullptr;
    // Preparing a select on the link straight through SQLite fails, and SQLite's error text names
    // the recorded target.
    EXPECT_NE(
        sqlite3_prepare_v2(linked->Handle(), "SELECT * FROM \"LinkedMissing\"", -1, &raw, nullptr),
        SQLITE_OK);
    // raw may be null here, and finalizing null is a no-op.
    sqlite3_finalize(raw);
    EXPECT_TRUE(QString::fromUtf8(sqlite3_errmsg(linked->Handle()))
                    .contains(QStringLiteral("C:\\nowhere\\missing.mdb")));

    const auto edge = OpenFixture(QStringLiteral("edge_V2010.accdb"));
    EXPECT_EQ(edge->FileFormat(), QStringLiteral("V2010"));
    // The primary key columns come back in key order, not in table column order.
    EXPECT_EQ(
        edge->Table(QStringLiteral("compoundpk")).primaryKey,
        (QStringList{QStringLiteral("Region"), QStringLiteral("YearNo"), QStringLiteral("Seq")}));
    // An unknown table name throws rather than returning empty info.
    EXPECT_THROW(edge->Table(QStringLiteral("NoSuchTable")), TDbError);
    auto all = Prepare(*edge, QStringLiteral("select * from [AllTypes]"));
    QStringList declared;
    // The declared type SQLite reports for each result column must equal TypeWord of the matching
    // column in Table order.
    for (int i = 0; i < sqlite3_column_count(all.get()); ++i) {
        declared << QString::fromUtf8(sqlite3_column_decltype(all.get(), i));
    }
    QStringList words;
    for (const TAccessColumnInfo& column : edge->Table(QStringLiteral("AllTypes")).columns) {
        words << TAccessEngine::TypeWord(column);
    }
    EXPECT_EQ(declared, words);
    EXPECT_TRUE(
        words.contains(QStringLiteral("COUNTER")) && words.contains(QStringLiteral("LONGCHAR")) &&
        words.contains(QStringLiteral("CURRENCY")) && words.contains(QStringLiteral("GUID")))
        << words.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace tarnwick
