// The database layer on the SQLite provider: opening and creating files,
// refusing passwords, parameters, transactions, scripts, record counts,
// field text forms and the loader.

#include "core/UError.h"
#include "db/UUniConnection.h"
#include "db/UUniLoader.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "db/UVirtualTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Each test gets a newly created and connected test.db in its own temporary directory. The members
// are declared so that the connection is destroyed before the directory is removed.
class UniLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the directory cannot be made, the assertion ends this test before any file path is
        // used.
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("test.db"));
        m_connection.SetProviderName(QStringLiteral("SQLite"));
        m_connection.SetDatabase(m_file);
        m_connection.CreateDatabase();
        m_connection.Connect();
    }

    // Runs a statement that returns no rows.
    void Exec(const QString& sql) {
        TUniQuery query(&m_connection);
        query.SetSQL(sql);
        query.Execute();
    }

    // Opens a statement and returns the first column of its first row as text.
    QString Scalar(const QString& sql) {
        TUniQuery query(&m_connection);
        query.SetSQL(sql);
        query.Open();
        return query.Field(0).AsString();
    }

    QTemporaryDir m_dir;
    QString m_file;
    TUniConnection m_connection;
};

// With a missing file, Connect throws, names the file in the message and leaves nothing on disk.
TEST(UniConnection, MissingFileIsNeverCreatedByAccident) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing.db"));
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(file);
    connection.SpecificOptions().SetValue(QStringLiteral("Direct"), QStringLiteral("True"));
    try {
        connection.Connect();
        FAIL() << "a missing file was opened";
    } catch (const TDbError& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("SQLite database file \"%1\" does not exist").arg(file));
    }
    EXPECT_FALSE(connection.Connected());
    EXPECT_FALSE(QFile::exists(file));
}

// A file can be created in two ways: Connect with ForceCreateDatabase set, or CreateDatabase,
// which creates the file without connecting.
TEST(UniConnection, CreatesOnlyOnTheExplicitPaths) {
    QTemporaryDir dir;
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));

    const QString byOption = dir.filePath(QStringLiteral("option.db"));
    connection.SetDatabase(byOption);
    connection.SpecificOptions().SetValue(QStringLiteral("ForceCreateDatabase"),
                                          QStringLiteral("True"));
    connection.Connect();
    EXPECT_TRUE(connection.Connected());
    EXPECT_TRUE(QFile::exists(byOption));
    connection.Disconnect();

    const QString byOperation = dir.filePath(QStringLiteral("operation.db"));
    // The option is removed so that the second file can only have come from CreateDatabase.
    connection.SpecificOptions().Remove(QStringLiteral("ForceCreateDatabase"));
    connection.SetDatabase(byOperation);
    connection.CreateDatabase();
    EXPECT_FALSE(connection.Connected());
    EXPECT_TRUE(QFile::exists(byOperation));
    // CreateDatabase does not leave the create option behind.
    EXPECT_FALSE(connection.SpecificOptions().Contains(QStringLiteral("ForceCreateDatabase")));
}

// Both a password and an encryption key are refused on Connect, before any file is written, even
// though ForceCreateDatabase asks for the file to be created.
TEST(UniConnection, PasswordIsRefusedAndNothingIsCreated) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("secret.db"));
    struct TCase {
        const char* name;
        QString password;
        QString key;
    };
    const TCase cases[] = {
        {"password", QStringLiteral("pw"), QString()},
        {"encryption key", QString(), QStringLiteral("pw")},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TUniConnection connection;
        connection.SetProviderName(QStringLiteral("SQLite"));
        connection.SetDatabase(file);
        connection.SetPassword(testCase.password);
        connection.SpecificOptions().SetValue(QStringLiteral("ForceCreateDatabase"),
                                              QStringLiteral("True"));
        connection.SpecificOptions().SetValue(QStringLiteral("EncryptionAlgorithm"),
                                              QStringLiteral("leAES256"));
        connection.SpecificOptions().SetValue(QStringLiteral("EncryptionKey"), testCase.key);
        try {
            connection.Connect();
            FAIL() << "a password was ignored";
        } catch (const TDbError& error) {
            EXPECT_TRUE(error.Message().startsWith(
                QStringLiteral("Encrypted SQLite files are not supported")))
                << error.Message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(file));
    }
}

// 4096 bytes of 'x' are not a SQLite file. Connect must fail on this file itself, not on some
// later query.
TEST(UniConnection, FileThatIsNoDatabaseFailsOnConnect) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("text.db"));
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(4096, 'x'));
    text.close();
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(file);
    EXPECT_THROW(connection.Connect(), TDbError);
    EXPECT_FALSE(connection.Connected());
}

TEST(UniConnection, LogonKey) {
    struct TCase {
        const char* name;
        QString user;
        QString server;
        int port;
        QString database;
        QString key;
    };
    const TCase cases[] = {
        {"file alone", QString(), QString(), 0, QStringLiteral("/d/a.db"),
         QStringLiteral("/d/a.db")},
        {"user", QStringLiteral("Admin"), QString(), 0, QStringLiteral("/d/a.mdb"),
         QStringLiteral("Admin@/d/a.mdb")},
        {"tunnel", QString(), QStringLiteral("127.0.0.1"), 4217, QStringLiteral("x"),
         QStringLiteral("127.0.0.1:4217:x")},
        {"no database", QString(), QStringLiteral("h"), 0, QString(), QStringLiteral("h")},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TUniConnection connection;
        connection.SetUsername(testCase.user);
        connection.SetServer(testCase.server);
        connection.SetPort(testCase.port);
        connection.SetDatabase(testCase.database);
        EXPECT_EQ(LogonKeyOf(connection), testCase.key);
    }
}

// A provider name that was never registered fails on Connect, and the message names the provider.
TEST(UniConnection, UnknownProviderIsNamed) {
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("Oracle"));
    connection.SetDatabase(QStringLiteral("x"));
    try {
        connection.Connect();
        FAIL();
    } catch (const TDbError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Provider not registered: Oracle"));
    }
}

// The columns of t are declared without types, so typeof(v) shows the storage class that each kind
// of binding produced.
TEST_F(UniLayerTest, ParametersAreBoundByNameWithTheirTypes) {
    Exec(QStringLiteral("create table t (k, v)"));
    struct TCase {
        const char* name;
        std::function<void(TUniParam&)> set;
        const char* storedType;
        QString storedText;
    };
    // The large integer is 2^53 + 1, which a double cannot hold exactly. Reading back
    // "9007199254740993" shows that it was bound as a 64-bit integer.
    const TCase cases[] = {
        {"string", [](TUniParam& p) { p.SetAsString(QStringLiteral("it's ; :x")); }, "text",
         "it's ; :x"},
        {"wide string", [](TUniParam& p) { p.SetAsWideString(QStringLiteral("Größe 顧客 😀")); },
         "text", QStringLiteral("Größe 顧客 😀")},
        {"integer", [](TUniParam& p) { p.SetAsInteger(-42); }, "integer", "-42"},
        {"large integer", [](TUniParam& p) { p.SetAsLargeInt(9007199254740993LL); }, "integer",
         "9007199254740993"},
        {"float", [](TUniParam& p) { p.SetAsFloat(0.1); }, "real", "0.1"},
        {"boolean", [](TUniParam& p) { p.SetAsBoolean(true); }, "integer", "1"},
        {"date time",
         [](TUniParam& p) { p.SetAsDateTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890))); },
         "text", "2021-03-04 05:06:07.890"},
        {"date", [](TUniParam& p) { p.SetAsDate(QDate(1899, 12, 30)); }, "text", "1899-12-30"},
        {"integer from text",
         [](TUniParam& p) {
             // With the type set first, the text " 17 " is converted and stored as the integer 17.
             p.SetDataType(TFieldType::ftInteger);
             p.SetValue(QStringLiteral(" 17 "));
         },
         "integer", "17"},
        {"typed null",
         [](TUniParam& p) {
             p.SetDataType(TFieldType::ftInteger);
             // Clearing a typed parameter binds SQL null, which typeof reports as "null" and which
             // reads back as empty text.
             p.Clear();
         },
         "null", ""},
        {"empty blob stays a blob", [](TUniParam& p) { p.SetAsBlob(QByteArray()); }, "blob", ""},
        {"blob from text",
         [](TUniParam& p) {
             // The blob bytes come from the Latin-1 code of each character, here 0xFF and 0x01.
             p.SetDataType(TFieldType::ftBlob);
             p.SetValue(QString::fromLatin1("\xff\x01"));
         },
         "blob", QString::fromLatin1("\xff\x01")},
    };
    // Each case inserts under a new key, 1, 2, 3 and so on, so the read-back finds only its own
    // row.
    int key = 0;
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TUniQuery insert(&m_connection);
        insert.SetSQL(QStringLiteral("insert into t (k, v) values (:K, :value)"));
        // :K and :value are two parameters. Looking them up as "k" and "VALUE" shows that
        // parameter names are matched without regard to case.
        ASSERT_EQ(insert.Params().Count(), 2);
        insert.ParamByName(QStringLiteral("k")).SetAsInteger(++key);
        testCase.set(insert.ParamByName(QStringLiteral("VALUE")));
        insert.Execute();
        EXPECT_EQ(insert.RowsAffected(), 1);

        TUniQuery read(&m_connection);
        read.SetSQL(QStringLiteral("select typeof(v), v from t where k = :k"));
        read.ParamByName(QStringLiteral("k")).SetAsInteger(key);
        read.Open();
        ASSERT_FALSE(read.Eof());
        EXPECT_EQ(read.Field(0).AsString().toStdString(), testCase.storedType);
        EXPECT_EQ(read.Field(1).AsString(), testCase.storedText);
    }
}

TEST_F(UniLayerTest, ParameterMarkersInsideQuotesAndCommentsAreText) {
    TUniQuery query(&m_connection);
    query.SetSQL(
        QStringLiteral("select ':a' as x, [:b] as y, \":c\" as z, :d as w -- :e\n /* :f */"));
    // Markers inside single quotes, square brackets, double quotes, a line comment or a block
    // comment are left as text, so only :d becomes a parameter.
    ASSERT_EQ(query.Params().Count(), 1);
    EXPECT_EQ(query.Params().Items(0).Name(), QStringLiteral("d"));
    query.Params().Items(0).SetAsString(QStringLiteral("D"));
    Exec(QStringLiteral("create table [:b] (n)"));
    // :d and :D are one parameter, so a single value feeds both columns, and ':a' is still read as
    // text.
    query.SetSQL(QStringLiteral("select ':a', :d, :D"));
    EXPECT_EQ(query.Params().Count(), 1);
    query.ParamByName(QStringLiteral("d")).SetAsString(QStringLiteral("same"));
    query.Open();
    EXPECT_EQ(query.Field(0).AsString(), QStringLiteral(":a"));
    EXPECT_EQ(query.Field(1).AsString(), QStringLiteral("same"));
    EXPECT_EQ(query.Field(2).AsString(), QStringLiteral("same"));
    // Asking for a parameter name the statement does not have throws.
    EXPECT_THROW(query.ParamByName(QStringLiteral("nope")), TDbError);
}

TEST_F(UniLayerTest, TransactionsCommitAndRollBack) {
    Exec(QStringLiteral("create table t (n integer)"));
    m_connection.StartTransaction();
    EXPECT_TRUE(m_connection.InTransaction());
    // Starting a transaction while one is already open throws and leaves the open one in place.
    EXPECT_THROW(m_connection.StartTransaction(), TDbError);
    Exec(QStringLiteral("insert into t values (1)"));
    // The rollback discards the insert, so the count is 0. After the commit in the next block, the
    // count is 1.
    m_connection.Rollback();
    EXPECT_FALSE(m_connection.InTransaction());
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t")), QStringLiteral("0"));

    m_connection.StartTransaction();
    Exec(QStringLiteral("insert into t values (2)"));
    m_connection.Commit();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t")), QStringLiteral("1"));
}

TEST_F(UniLayerTest, QueryRunsOneStatementAndRefusesMore) {
    TUniQuery query(&m_connection);
    // A trailing semicolon followed by a comment still counts as one statement.
    query.SetSQL(QStringLiteral("select 1; -- just a comment\n"));
    query.Open();
    EXPECT_EQ(query.Field(0).AsString(), QStringLiteral("1"));
    // A query takes only one statement. Two statements are refused on Execute, and a statement
    // that returns no rows is refused on Open.
    query.SetSQL(QStringLiteral("create table a (n); drop table a"));
    EXPECT_THROW(query.Execute(), TDbError);
    query.SetSQL(QStringLiteral("create table b (n)"));
    EXPECT_THROW(query.Open(), TDbError) << "Open needs a statement that returns rows";
}

TEST_F(UniLayerTest, EngineErrorsCarryTheStatement) {
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select * from nowhere"));
    try {
        query.Open();
        FAIL();
    } catch (const TDbError& error) {
        // The message is the engine's own text, and the error also carries the statement that
        // failed.
        EXPECT_EQ(error.Message(), QStringLiteral("no such table: nowhere"));
        EXPECT_EQ(error.Statement(), QStringLiteral("select * from nowhere"));
    }
}

TEST_F(UniLayerTest, ScriptRunsEveryStatementAndLeavesTheLastRowsInItsDataSet) {
    TUniQuery rows(&m_connection);
    TUniScript script(&m_connection);
    script.SetDataSet(&rows);
    script.SetSQL(
        QStringLiteral("create table t (n integer, s text);\n"
                       "create trigger tr after insert on t begin update t set s = s || ';x' where "
                       "rowid = new.rowid; end;\n"
                       "insert into t values (1, 'a;b');  -- a comment; with a semicolon\n"
                       "/* block; comment */ insert into t values (2, 'c');\n"
                       "select count(*) from t;\n"
                       "select n, s from t order by n;"));
    // Semicolons inside the trigger body, inside quotes and inside comments do not split the
    // script, so it has exactly 6 statements.
    EXPECT_EQ(script.Statements().size(), 6);
    script.Execute();
    // After Execute, the data set holds the rows of the last select. The trigger has appended ";x"
    // to s in each inserted row.
    ASSERT_TRUE(rows.Active());
    EXPECT_EQ(rows.FieldNames(), (QStringList{QStringLiteral("n"), QStringLiteral("s")}));
    EXPECT_EQ(rows.Field(1).AsString(), QStringLiteral("a;b;x"));
    rows.Next();
    EXPECT_EQ(rows.Field(1).AsString(), QStringLiteral("c;x"));
}

TEST_F(UniLayerTest, ScriptErrorActions) {
    Exec(QStringLiteral("create table t (n integer)"));
    const QString text = QStringLiteral(
        "insert into t values (1); insert into nowhere values (2); insert into t values (3)");
    struct TCase {
        const char* name;
        TErrorAction action;
        bool raises;
        const char* rows;
    };
    // Fail throws and keeps the first row. Abort stops quietly, also with one row. Continue skips
    // the failing insert and runs the third one, giving two rows.
    const TCase cases[] = {
        {"fail", TErrorAction::eaFail, true, "1"},
        {"abort", TErrorAction::eaAbort, false, "1"},
        {"continue", TErrorAction::eaContinue, false, "2"},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Exec(QStringLiteral("delete from t"));
        TUniScript script(&m_connection);
        script.SetSQL(text);
        QString failed;
        // The handler receives the failing statement without its semicolon or surrounding spaces,
        // and chooses how the script goes on by setting the action.
        script.OnError = [&](const TDbError&, const QString& statement, TErrorAction& action) {
            failed = statement;
            action = testCase.action;
        };
        if (testCase.raises) {
            EXPECT_THROW(script.Execute(), TDbError);
        } else {
            EXPECT_NO_THROW(script.Execute());
        }
        EXPECT_EQ(failed, QStringLiteral("insert into nowhere values (2)"));
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t")).toStdString(), testCase.rows);
    }
}

TEST_F(UniLayerTest, ScriptReportsTheRowsOfEachStatementAndStopsWhenAsked) {
    TUniQuery rows(&m_connection);
    TUniScript script(&m_connection);
    script.SetDataSet(&rows);
    // The create after the inserts changed no row: it must not report theirs.
    script.SetSQL(QStringLiteral("create table t (n integer); insert into t values (1), (2), (3);"
                                 "create table u (n integer); select n from t; delete from t;"
                                 "insert into t values (4)"));
    QStringList seen;
    script.AfterExecute = [&](const QString& statement, qint64 rowsAffected, bool returnedRows,
                              bool& stop) {
        // Each entry is recorded as first word, rows affected and whether rows were returned. The
        // second create reports 0 even though the inserts before it changed 3 rows.
        seen.append(QStringLiteral("%1:%2:%3")
                        .arg(statement.section(QLatin1Char(' '), 0, 0))
                        .arg(rowsAffected)
                        .arg(returnedRows));
        // Setting stop after the delete means the final insert never runs, so the count afterwards
        // is 0, not 1.
        stop = statement.startsWith(QLatin1String("delete"));
    };
    script.Execute();
    EXPECT_EQ(seen.join(QLatin1Char(' ')),
              QStringLiteral("create:0:0 insert:3:0 create:0:0 select:0:1 delete:3:0"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t")), QStringLiteral("0"));
}

TEST_F(UniLayerTest, RecordCountIsTheTotalAndLeavesThePositionAlone) {
    Exec(QStringLiteral("create table t (n integer)"));
    // A recursive query fills t with 1..250, so n > 100 matches 150 rows.
    Exec(QStringLiteral(
        "with recursive c(i) as (select 1 union all select i + 1 from c where i < 250) "
        "insert into t select i from c"));
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select n from t where n > :low order by n"));
    query.ParamByName(QStringLiteral("low")).SetAsInteger(100);
    query.Open();
    query.Next();
    // RecordCount gives the total without moving the cursor. After one Next the cursor is still on
    // the second record, whose value is 102.
    EXPECT_EQ(query.RecordCount(), 150);
    EXPECT_EQ(query.RecNo(), 2);
    EXPECT_EQ(query.Field(0).AsInteger(), 102);

    query.SetSQL(QStringLiteral("pragma table_info(t)"));
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    query.Close();
    EXPECT_EQ(query.RecordCount(), 0);
}

TEST_F(UniLayerTest, FieldTypesAndTextForms) {
    Exec(QStringLiteral(
        "create table t (b boolean, d double, r real, m numeric(18,2), dt datetime, c char(5), "
        "v varchar(10), x text, bl blob, i integer)"));
    Exec(QStringLiteral(
        "insert into t values (1, 0.30000000000000004, 1e20, 12.5, '2021-03-04 05:06:07.890', "
        "'ab   ', 'v', 'x', x'0aff00', 7)"));
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select t.*, 1 + 1 as expr, null as empty_value from t"));
    query.Open();
    // The expected list maps each declared type to a field type and text form. For example,
    // integer and the expression 1 + 1 become ftLargeint, a null expression becomes ftString, 1e20
    // prints as 1E+20, and the blob's text is its bytes 0A FF 00 as Latin-1 characters.
    const std::vector<std::pair<TFieldType, QString>> expected{
        {TFieldType::ftBoolean, QStringLiteral("True")},
        {TFieldType::ftFloat, QStringLiteral("0.30000000000000004")},
        {TFieldType::ftFloat, QStringLiteral("1E+20")},
        {TFieldType::ftFMTBcd, QStringLiteral("12.5")},
        {TFieldType::ftDateTime, QStringLiteral("2021-03-04 05:06:07.890")},
        {TFieldType::ftFixedChar, QStringLiteral("ab   ")},
        {TFieldType::ftString, QStringLiteral("v")},
        {TFieldType::ftMemo, QStringLiteral("x")},
        {TFieldType::ftBlob, QString::fromLatin1("\x0a\xff", 2) + QChar(0)},
        {TFieldType::ftLargeint, QStringLiteral("7")},
        {TFieldType::ftLargeint, QStringLiteral("2")},
        {TFieldType::ftString, QString()},
    };
    ASSERT_EQ(query.FieldCount(), static_cast<int>(expected.size()));
    for (int index = 0; index < query.FieldCount(); ++index) {
        SCOPED_TRACE(query.Field(index).FieldName().toStdString());
        EXPECT_EQ(FieldTypeName(query.Field(index).DataType()),
                  FieldTypeName(expected[index].first));
        EXPECT_EQ(query.Field(index).AsString(), expected[index].second);
    }
    // FieldByName matches names without regard to case: "B" finds column b.
    EXPECT_TRUE(query.FieldByName(QStringLiteral("B")).AsBoolean());
    EXPECT_EQ(query.FieldByName(QStringLiteral("dt")).AsDateTime(),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890)));
    EXPECT_EQ(query.FieldByName(QStringLiteral("bl")).AsBytes(), QByteArray::fromHex("0aff00"));
    EXPECT_TRUE(query.FieldByName(QStringLiteral("empty_value")).IsNull());
    const QString blobFile = m_dir.filePath(QStringLiteral("blob.bin"));
    // SaveToFile writes the blob's raw bytes, which are checked against the same hex on the next
    // lines.
    query.FieldByName(QStringLiteral("bl")).SaveToFile(blobFile);
    QFile saved(blobFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray::fromHex("0aff00"));
    // A number read as a date counts days from 1899-12-30.
    EXPECT_EQ(query.FieldByName(QStringLiteral("i")).AsDateTime(),
              QDateTime(QDate(1900, 1, 6), QTime(0, 0)));
    // The text 'x' cannot be converted to an integer, so reading it as one throws instead of
    // giving 0.
    EXPECT_THROW(query.FieldByName(QStringLiteral("x")).AsInteger(), TDbError);
    // Trimming takes effect on the next read, without reopening: "ab   " becomes "ab".
    query.SetTrimFixedChar(true);
    EXPECT_EQ(query.FieldByName(QStringLiteral("c")).AsString(), QStringLiteral("ab"));

    // UseUnicode is picked up on the next Open: varchar becomes ftWideString and text becomes
    // ftWideMemo.
    m_connection.SpecificOptions().SetValue(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    query.Open();
    EXPECT_EQ(query.FieldByName(QStringLiteral("v")).DataType(), TFieldType::ftWideString);
    EXPECT_EQ(query.FieldByName(QStringLiteral("x")).DataType(), TFieldType::ftWideMemo);
}

TEST_F(UniLayerTest, DayNumbersAsDates) {
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select -1.25, 0.5, 36526.75, 'not a date'"));
    query.Open();
    // The integer part counts whole days and the fraction is then added forward. So -1.25 is
    // 1899-12-29 plus 6 hours, and 36526.75 is 2000-01-01 18:00. Text that is not a number throws.
    EXPECT_EQ(query.Field(0).AsDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(query.Field(1).AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(12, 0)));
    EXPECT_EQ(query.Field(2).AsDateTime(), QDateTime(QDate(2000, 1, 1), QTime(18, 0)));
    EXPECT_THROW(query.Field(3).AsDateTime(), TDbError);
}

TEST_F(UniLayerTest, DisconnectClosesTheQueriesOnIt) {
    TUniQuery query(&m_connection);
    query.SetSQL(QStringLiteral("select 1"));
    query.Open();
    // Disconnecting closes the queries on the connection. Open then throws until Connect is called
    // again, after which the same query works again.
    m_connection.Disconnect();
    EXPECT_FALSE(query.Active());
    EXPECT_THROW(query.Open(), TDbError);
    m_connection.Connect();
    query.Open();
    EXPECT_EQ(query.Field(0).AsString(), QStringLiteral("1"));
}

TEST_F(UniLayerTest, LoaderCopiesAllRowsOrNone) {
    Exec(QStringLiteral(
        "create table [load \"me\"] (id integer primary key, name text, data blob)"));
    TVirtualTable table;
    table.AddField(QStringLiteral("id"), TFieldType::ftInteger);
    table.AddField(QStringLiteral("name"), TFieldType::ftWideString);
    table.AddField(QStringLiteral("data"), TFieldType::ftBlob);
    for (int id = 1; id <= 3; ++id) {
        const int row = table.Append();
        table.SetValue(row, 0, id);
        // A value can be set by column index or by column name, and the name is matched without
        // regard to case.
        table.SetValue(row, QStringLiteral("NAME"), QStringLiteral("n%1").arg(id));
        table.SetValue(row, 2, QByteArray::fromHex("00ff"));
    }
    TUniLoader loader(&m_connection);
    // The table name contains double quotes, and the load still finds the table.
    loader.SetTableName(QStringLiteral("load \"me\""));
    loader.LoadFromDataSet(table);
    EXPECT_EQ(Scalar(QStringLiteral("select group_concat(name) from [load \"me\"]")),
              QStringLiteral("n1,n2,n3"));
    EXPECT_EQ(Scalar(QStringLiteral("select hex(data) from [load \"me\"] where id = 2")),
              QStringLiteral("00FF"));

    // A duplicate key in the last row keeps every row of this load out.
    TVirtualTable clash;
    clash.AddField(QStringLiteral("id"), TFieldType::ftInteger);
    // The first row's id, 10, is new, but the second row's id, 1, already exists. The error names
    // row 2 of 2, and the count stays at 3, so id 10 was not kept either. No transaction is left
    // open afterwards.
    clash.SetValue(clash.Append(), 0, 10);
    clash.SetValue(clash.Append(), 0, 1);
    try {
        loader.LoadFromDataSet(clash);
        FAIL();
    } catch (const TDbError& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("TUniLoader: row 2 of 2")))
            << error.Message().toStdString();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from [load \"me\"]")), QStringLiteral("3"));
    EXPECT_FALSE(m_connection.InTransaction());
}

} // namespace
} // namespace tarnwick
