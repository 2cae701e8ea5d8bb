// Behaviour of the engine beyond cell values: passwords, damaged files,
// read-only enforcement, interleaved cursors, true row counts, catalog kinds.

#include "db/access/UAccessEngine.h"
#include "tests/support/UTestSupport.h"
#include "util/UError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace tarnwick {
namespace {

using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

QString Fixture(const QString& name) {
    return test::FixturesDir() + QStringLiteral("/access/") + name;
}

std::unique_ptr<TAccessEngine> OpenFixture(const QString& name, const QString& password = {}) {
    TAccessOpenOptions options;
    options.password = password;
    return TAccessEngine::Open(Fixture(name), options);
}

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

TStmtPtr Prepare(TAccessEngine& engine, const QString& accessSql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = engine.TranslateSql(accessSql).toUtf8();
    const int rc = sqlite3_prepare_v2(engine.Handle(), sql.constData(), -1, &statement, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(engine.Handle());
    return TStmtPtr(statement, &sqlite3_finalize);
}

qint64 CountRows(sqlite3_stmt* statement) {
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
        ++rows;
    return rows;
}

QByteArray Sha256(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST(AccessEngine, JetPasswordIsCheckedAgainstTheHeader) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = Fixture(QStringLiteral("V2000_with-password.mdb"));
    const QString missing = OpenError(file);
    EXPECT_TRUE(missing.contains(file) &&
                missing.contains(QStringLiteral("password; none was given")))
        << missing.toStdString();
    const QString wrong = OpenError(file, QStringLiteral("Password"));
    EXPECT_TRUE(wrong.contains(file) && wrong.contains(QStringLiteral("password is wrong")))
        << wrong.toStdString();
    const auto engine =
        OpenFixture(QStringLiteral("V2000_with-password.mdb"), QStringLiteral("password"));
    EXPECT_EQ(engine->RowCount(QStringLiteral("Table1")), 3);
    // A database without a password ignores one given.
    EXPECT_NO_THROW(OpenFixture(QStringLiteral("linkee1.mdb"), QStringLiteral("anything")));
}

TEST(AccessEngine, EncryptedAceFilesAreRefusedByName) {
    TARNWICK_REQUIRE_FIXTURES();
    for (const char* name : {"db2013-enc.accdb", "db-nonstandard.accdb", "db2007-oldenc.accdb"}) {
        const QString file = Fixture(QLatin1String(name));
        const QString message = OpenError(file, QStringLiteral("wrong"));
        EXPECT_TRUE(message.contains(file) && message.contains(QStringLiteral("encrypted")))
            << message.toStdString();
    }
}

TEST(AccessEngine, RcFourEncodedJetFilesAreRead) {
    TARNWICK_REQUIRE_FIXTURES();
    for (const char* name : {"db97-enc.mdb", "db-enc.mdb"}) {
        const auto engine = OpenFixture(QLatin1String(name));
        EXPECT_EQ(engine->TableNames(), QStringList{QStringLiteral("Table1")}) << name;
        EXPECT_GT(engine->RowCount(QStringLiteral("Table1")), 0) << name;
    }
}

// Damaged input must give an error or partial data, never a crash or a hang.
TEST(AccessEngine, TruncatedAndGarbageFilesFailCleanly) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString garbage = dir.filePath(QStringLiteral("garbage.mdb"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(64 * 1024, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) & 0xFF);
        file.write(bytes);
    }
    const QString message = OpenError(garbage);
    EXPECT_TRUE(message.contains(garbage) &&
                message.contains(QStringLiteral("not an Access database")))
        << message.toStdString();
    EXPECT_TRUE(OpenError(dir.filePath(QStringLiteral("absent.mdb")))
                    .contains(QStringLiteral("does not exist")));

    QFile source(Fixture(QStringLiteral("edge_V2000.mdb")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    for (const qsizetype size : {qsizetype(200), qsizetype(3 * 4096), qsizetype(10 * 4096),
                                 whole.size() / 3, whole.size() * 2 / 3}) {
        const QString truncated = dir.filePath(QStringLiteral("truncated-%1.mdb").arg(size));
        QFile file(truncated);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(whole.left(size));
        file.close();
        try {
            const auto engine = TAccessEngine::Open(truncated, {});
            for (const QString& table : engine->TableNames()) {
                sqlite3_stmt* raw = nullptr;
                const QByteArray sql =
                    engine->TranslateSql(QStringLiteral("select * from [") + table + "]").toUtf8();
                if (sqlite3_prepare_v2(engine->Handle(), sql.constData(), -1, &raw, nullptr) ==
                    SQLITE_OK) {
                    TStmtPtr statement(raw, &sqlite3_finalize);
                    CountRows(statement.get());
                }
            }
        } catch (const TDbError& error) {
            EXPECT_TRUE(error.Message().contains(truncated)) << error.Message().toStdString();
        }
    }
}

TEST(AccessEngine, WritesAreRefusedAndTheFileStaysByteIdentical) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = Fixture(QStringLiteral("edge_V2000.mdb"));
    const QByteArray before = Sha256(file);
    {
        const auto engine = OpenFixture(QStringLiteral("edge_V2000.mdb"));
        struct TCase {
            const char* accessSql;
            const char* verb;
        };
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
        auto statement = Prepare(*engine, QStringLiteral("select * from [Order]"));
        CountRows(statement.get());
    }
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
    EXPECT_EQ(sqlite3_column_int64(join.get(), 0), 200);

    // Two statements stepped alternately give what each gives alone; long
    // values make both follow chains on other pages.
    auto alone = Prepare(*engine, QStringLiteral("select [ID], [MemoC] from [MemoSizes]"));
    std::vector<QByteArray> expected;
    while (sqlite3_step(alone.get()) == SQLITE_ROW) {
        expected.push_back(
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(alone.get(), 1))));
    }
    ASSERT_FALSE(expected.empty());
    auto first = Prepare(*engine, QStringLiteral("select [ID], [MemoC] from [MemoSizes]"));
    auto second = Prepare(*engine, QStringLiteral("select [ID], [MemoC] from [MemoSizes]"));
    for (const QByteArray& want : expected) {
        ASSERT_EQ(sqlite3_step(first.get()), SQLITE_ROW);
        ASSERT_EQ(sqlite3_step(second.get()), SQLITE_ROW);
        auto count = Prepare(*engine, QStringLiteral("select count(1) from [Indexed]"));
        ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(first.get(), 1))),
                  want);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(second.get(), 1))),
                  want);
    }
}

TEST(AccessEngine, JetThreeTextFollowsTheCodePageOption) {
    TARNWICK_REQUIRE_FIXTURES();
    auto read = [](const QString& codePage) {
        TAccessOpenOptions options;
        options.jet3CodePage = codePage;
        const auto engine = TAccessEngine::Open(Fixture(QStringLiteral("charsetGBK.mdb")), options);
        auto statement = Prepare(*engine, QStringLiteral("select [field1] from [table1]"));
        EXPECT_EQ(sqlite3_step(statement.get()), SQLITE_ROW);
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)));
    };
    EXPECT_EQ(read(QStringLiteral("windows-1252")), QStringLiteral("GBK\u00B1\u00E0\u00C2\u00EB"));
    EXPECT_EQ(read(QStringLiteral("GBK")), QStringLiteral("GBK\u7F16\u7801"));
    EXPECT_THROW(read(QStringLiteral("no-such-code-page")), TDbError);
}

TEST(AccessEngine, RowCountIsTheTrueCount) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto engine = OpenFixture(QStringLiteral("calcFieldTestV2010.accdb"));
    // The table definition still says 3.
    EXPECT_EQ(engine->RowCount(QStringLiteral("table1")), 4);
    auto count =
        Prepare(*engine, QStringLiteral("select count(1) from (select * from [Table1]) a"));
    ASSERT_EQ(sqlite3_step(count.get()), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(count.get(), 0), 4);
}

TEST(AccessEngine, CatalogKindsAndDeclaredTypes) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto queries = OpenFixture(QStringLiteral("queryTestV2007.accdb"));
    EXPECT_FALSE(queries->TableNames().contains(QStringLiteral("MSysCompactError")));
    EXPECT_TRUE(queries->SystemTableNames().contains(QStringLiteral("MSysCompactError")));
    EXPECT_TRUE(queries->SystemTableNames().contains(QStringLiteral("MSysObjects")));
    EXPECT_TRUE(queries->Table(QStringLiteral("MSysCompactError")).system);

    const auto linked = OpenFixture(QStringLiteral("linked.mdb"));
    const TAccessTableInfo& table1 = linked->Table(QStringLiteral("Table1"));
    EXPECT_TRUE(table1.linked);
    EXPECT_EQ(table1.linkedDatabase, QStringLiteral("C:\\db\\linkee1.mdb"));
    sqlite3_stmt* raw = nullptr;
    EXPECT_NE(sqlite3_prepare_v2(linked->Handle(), "SELECT * FROM \"Table1\"", -1, &raw, nullptr),
              SQLITE_OK);
    sqlite3_finalize(raw);
    EXPECT_TRUE(QString::fromUtf8(sqlite3_errmsg(linked->Handle()))
                    .contains(QStringLiteral("C:\\db\\linkee1.mdb")));

    const auto edge = OpenFixture(QStringLiteral("edge_V2010.accdb"));
    EXPECT_EQ(edge->FileFormat(), QStringLiteral("V2010"));
    EXPECT_EQ(
        edge->Table(QStringLiteral("compoundpk")).primaryKey,
        (QStringList{QStringLiteral("Region"), QStringLiteral("YearNo"), QStringLiteral("Seq")}));
    EXPECT_THROW(edge->Table(QStringLiteral("NoSuchTable")), TDbError);
    auto all = Prepare(*edge, QStringLiteral("select * from [AllTypes]"));
    QStringList declared;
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
