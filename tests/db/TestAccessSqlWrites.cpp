// Statements that change an Access file, through the layer's "Access"
// provider on a file the user logged on to in order to change it: CREATE and
// DROP of tables and indexes, INSERT, UPDATE and DELETE with Access
// expressions; read back by the program's reader and by mdbtools. A file
// opened the way a session opens it is only read.

#include "core/UError.h"
#include "db/UDbClasses.h"
#include "db/UUniConnection.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessFileWriter.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/support/UQueryRows.h"
#include "tests/support/UTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

class AccessSqlWritesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDbClasses(); }

    void Connect(const QString& file, bool writable) {
        m_connection.Disconnect();
        m_connection.SetProviderName(QStringLiteral("Access"));
        m_connection.SetDatabase(file);
        m_connection.SpecificOptions().SetValue(QStringLiteral("ReadOnly"),
                                                writable ? QStringLiteral("False")
                                                         : QStringLiteral("True"));
        m_connection.Connect();
    }

    /// Runs the statement; the rows it changed.
    qint64 Run(const QString& sql) {
        TUniQuery query(&m_connection);
        query.SetSQL(sql);
        query.Execute();
        return query.RowsAffected();
    }

    /// Every row of the statement, columns joined by "|", NULL as "-".
    QStringList Rows(const QString& sql) {
        return test::QueryRows(m_connection, sql, QStringLiteral("-"));
    }

    QTemporaryDir m_dir;
    TUniConnection m_connection;
};

QStringList Sorted(QStringList rows) {
    rows.sort();
    return rows;
}

QByteArray FileHash(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST_F(AccessSqlWritesTest, TablesAreMadeFilledChangedAndDroppedInBothFormats) {
    for (const QString& name : {QStringLiteral("new.mdb"), QStringLiteral("new.accdb")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = m_dir.filePath(name);
        CreateAccessDatabase(file, QString(), QString());
        Connect(file, true);
        Run(QStringLiteral(
            "CREATE TABLE [People] (ID COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, "
            "[Name] TEXT(50) NOT NULL, Born DATETIME, Salary CURRENCY, Rate DOUBLE, "
            "Active YESNO, Tag GUID, Notes MEMO, Score DECIMAL(10, 2), Small BYTE)"));
        Run(QStringLiteral("CREATE INDEX ByName ON People ([Name] DESC)"));
        EXPECT_EQ(Run(QStringLiteral(
                      "INSERT INTO People ([Name], Born, Salary, Rate, Active, Tag, Notes, Score, "
                      "Small) VALUES ('Ann', #5/17/1990#, 1234.5678, 0.25, True, "
                      "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}', 'short', 12.346, 7)")),
                  1);
        EXPECT_EQ(Run(QStringLiteral("INSERT INTO People ([Name], Born, Active, Notes, Small) "
                                     "VALUES ('Bob', #1899-12-30 13:30:00#, 0, '") +
                      QString(5000, QLatin1Char('m')) + QStringLiteral("', 2.5)")),
                  1);
        // A SELECT of the table itself reads the rows as they were before it.
        EXPECT_EQ(Run(QStringLiteral("INSERT INTO People ([Name], Salary, Rate, Active) "
                                     "SELECT [Name] & ' Jr', Salary * 2, Rate + 1, Not Active "
                                     "FROM People WHERE ID <= 2")),
                  2);
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from People")), QStringList{"4"});
        EXPECT_EQ(Run(QStringLiteral("UPDATE People SET Salary = Salary + 0.0001, "
                                     "Notes = UCase(Left([Name], 2)) WHERE Active")),
                  2);
        EXPECT_EQ(Run(QStringLiteral("DELETE FROM People WHERE [Name] = 'Bob'")), 1);
        EXPECT_EQ(Rows(QStringLiteral("select ID, [Name], Born, Salary, Rate, Active, Tag, Notes, "
                                      "Score, Small from People order by ID")),
                  (QStringList{"1|Ann|1990-05-17 00:00:00|1234.5679|0.25|True|"
                               "{6F9619FF-8B86-D011-B42D-00C04FC964FF}|AN|12.35|7",
                               "3|Ann Jr|-|2469.1356|1.25|False|-|-|-|-",
                               "4|Bob Jr|-|-|-|True|-|BO|-|-"}));
        Connect(file, false);
        EXPECT_EQ(Rows(QStringLiteral("select [Name] from People order by [Name] desc")),
                  (QStringList{"Bob Jr", "Ann Jr", "Ann"}));
        if (test::HaveMdbTools() && name.endsWith(QLatin1String(".mdb"))) {
            const test::TToolRun run =
                test::RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("People")});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.out.count(QLatin1Char('\n')), 4) << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(QLatin1String("\"Bob Jr\""))) << run.out.toStdString();
            // Its PostgreSQL form lists the indexes too.
            const test::TToolRun schema =
                test::RunTool(QStringLiteral("mdb-schema"), {file, QStringLiteral("postgres")});
            EXPECT_TRUE(schema.out.contains(
                QLatin1String("INDEX \"people_byname_idx\" ON \"people\" (\"name\" DESC)")))
                << schema.out.toStdString();
        }
        Connect(file, true);
        Run(QStringLiteral("DROP INDEX ByName ON People"));
        Run(QStringLiteral("DROP TABLE People"));
        EXPECT_EQ(test::ErrorOf([&] { Rows(QStringLiteral("select * from People")); }),
                  QStringLiteral("The Access database has no table or query named People "
                                 "(position 15)"));
    }
}

TEST_F(AccessSqlWritesTest, AFileOpenedToReadIsNeverWritten) {
    const QString file = m_dir.filePath(QStringLiteral("read.mdb"));
    CreateAccessDatabase(file, QString(), QString());
    Connect(file, true);
    Run(QStringLiteral("CREATE TABLE T (A LONG)"));
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    const QByteArray before = FileHash(file);
    Connect(file, false);
    struct TCase {
        const char* sql;
        const char* message;
    };
    for (const TCase& refused : {
             TCase{"INSERT INTO T VALUES (2)",
                   "The Access database is opened read-only: INSERT statements are not allowed"},
             TCase{"UPDATE T SET A = 3",
                   "The Access database is opened read-only: UPDATE statements are not allowed"},
             TCase{"DELETE FROM T",
                   "The Access database is opened read-only: DELETE statements are not allowed"},
             TCase{"CREATE TABLE U (B LONG)",
                   "The Access database is opened read-only: CREATE statements are not allowed"},
             TCase{"DROP TABLE T",
                   "The Access database is opened read-only: DROP statements are not allowed"},
         }) {
        EXPECT_TRUE(test::ErrorOf([&] {
                        Run(QString::fromUtf8(refused.sql));
                    }).startsWith(QString::fromUtf8(refused.message)))
            << refused.sql;
    }
    EXPECT_EQ(FileHash(file), before);
    EXPECT_EQ(Rows(QStringLiteral("select A from T")), QStringList{"1"});
}

TEST_F(AccessSqlWritesTest, StatementsThatCannotBeWrittenChangeNothing) {
    const QString file = m_dir.filePath(QStringLiteral("refusals.accdb"));
    CreateAccessDatabase(file, QString(), QString());
    Connect(file, true);
    Run(QStringLiteral("CREATE TABLE T (K LONG CONSTRAINT PK PRIMARY KEY, D DATETIME, N BYTE, "
                       "R TEXT(5) NOT NULL)"));
    Run(QStringLiteral("INSERT INTO T (K, R) VALUES (1, 'one')"));
    const QByteArray before = FileHash(file);
    struct TCase {
        const char* sql;
        const char* message;
    };
    for (const TCase& refused : {
             TCase{"INSERT INTO T (K, R, D) VALUES (2, 'x', 'soon')", "Data type mismatch"},
             TCase{"INSERT INTO T (K, R, N) VALUES (3, 'x', 300)", "is out of range"},
             TCase{"INSERT INTO T (K, R) VALUES (6, 'longer')", "is longer than 10 bytes"},
             TCase{"INSERT INTO T (K, R) VALUES (1, 'x')",
                   "would create duplicate values in the index, primary key, or relationship "
                   "(table T, key K)"},
             TCase{"INSERT INTO T (K, R) SELECT 7, 'x' FROM T UNION ALL SELECT 7, 'y' FROM T",
                   "would create duplicate values"},
             TCase{"INSERT INTO T (R) VALUES ('x')",
                   "Index or primary key cannot contain a Null value."},
             TCase{"UPDATE T SET R = Null", "You must enter a value in the 'T.R' field."},
             TCase{"INSERT INTO T (K, X) VALUES (4, 1)",
                   "The INSERT INTO statement contains the following unknown field name: 'X'."},
             TCase{"INSERT INTO T (K, N) VALUES (5)",
                   "Number of query values and destination fields are not the same."},
             TCase{"UPDATE MSysObjects SET Name = 'x'", "The table MSysObjects cannot be changed"},
             TCase{"ALTER TABLE T ADD COLUMN Z LONG", "ALTER TABLE (position 1) is not supported"},
             TCase{"CREATE TABLE U (A LONG REFERENCES T)", "REFERENCES of column A"},
             TCase{"CREATE TABLE U (A FANCY)", "the type \"FANCY\" of column A"},
         }) {
        EXPECT_TRUE(test::ErrorOf([&] {
                        Run(QString::fromUtf8(refused.sql));
                    }).contains(QString::fromUtf8(refused.message)))
            << refused.sql << ": "
            << test::ErrorOf([&] { Run(QString::fromUtf8(refused.sql)); }).toStdString();
    }
    EXPECT_EQ(FileHash(file), before);
}

TEST_F(AccessSqlWritesTest, ATransactionUndoesWhatItCreatedAndRefusesWhatItCannotUndo) {
    const QString file = m_dir.filePath(QStringLiteral("transaction.mdb"));
    CreateAccessDatabase(file, QString(), QString());
    Connect(file, true);
    Run(QStringLiteral("CREATE TABLE Kept (A LONG, B TEXT(10))"));
    m_connection.StartTransaction();
    Run(QStringLiteral("CREATE TABLE Gone (A LONG)"));
    Run(QStringLiteral("CREATE INDEX ByA ON Gone (A)"));
    Run(QStringLiteral("CREATE UNIQUE INDEX ByB ON Kept (B)"));
    EXPECT_TRUE(test::ErrorOf([&] {
                    Run(QStringLiteral("INSERT INTO Kept VALUES (1, 'x')"));
                }).startsWith(QLatin1String("Rows of an Access file are written at once")));
    EXPECT_TRUE(test::ErrorOf([&] {
                    Run(QStringLiteral("DROP TABLE Kept"));
                }).startsWith(QLatin1String("A DROP is written to the Access file at once")));
    m_connection.Rollback();
    Connect(file, false);
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from Kept")), QStringList{"0"});
    EXPECT_TRUE(test::ErrorOf([&] {
                    Rows(QStringLiteral("select * from Gone"));
                }).contains(QLatin1String("no table or query named Gone")));
    TNameValueList kept;
    kept.SetValue(QStringLiteral("TABLE_NAME"), QStringLiteral("Kept"));
    EXPECT_TRUE(m_connection.Session().MetaData(QStringLiteral("Indexes"), kept).rows.empty());
}

TEST_F(AccessSqlWritesTest, AnotherWriterBetweenStatementsIsSeenBeforeTheNextOne) {
    const QString file = m_dir.filePath(QStringLiteral("shared.mdb"));
    CreateAccessDatabase(file, QString(), QString());
    Connect(file, true);
    Run(QStringLiteral("CREATE TABLE T (A LONG)"));
    Run(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_EQ(Rows(QStringLiteral("select A from T")), QStringList{"1"});
    // Another program adds a row after this session read the file.
    TAccessFileWriter(file, QString()).InsertRows(QStringLiteral("T"), {{qint64(2)}});
    EXPECT_EQ(Run(QStringLiteral("UPDATE T SET A = A * 10")), 2);
    EXPECT_EQ(Rows(QStringLiteral("select A from T order by A")), (QStringList{"10", "20"}));
}

TEST_F(AccessSqlWritesTest, RowsOfTablesAccessMadeComeBackAsTheyWere) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = m_dir.filePath(QStringLiteral("edge.mdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("edge_V2000.mdb"), file));
    Connect(file, true);
    const auto columns = m_connection.Session().MetaData(QStringLiteral("Columns"), {}).rows;
    int updated = 0;
    int copied = 0;
    QStringList refused;
    for (const auto& tableRow :
         m_connection.Session().MetaData(QStringLiteral("Tables"), {}).rows) {
        const QString table = tableRow.at(2).toString();
        if (tableRow.at(3).toString() != QLatin1String("TABLE")) {
            continue;
        }
        QStringList names;
        for (const auto& row : columns) {
            if (row.at(2).toString() == table && row.at(11).toInt() == 0) {
                names << QLatin1Char('[') + row.at(3).toString() + QLatin1Char(']');
            }
        }
        const QString quoted = QLatin1Char('[') + table + QLatin1Char(']');
        const QString select = QStringLiteral("select ") + names.join(QStringLiteral(", ")) +
                               QStringLiteral(" from ") + quoted;
        QStringList before;
        if (names.isEmpty() || !test::ErrorOf([&] { before = Rows(select); }).startsWith("(no")) {
            continue; // linked tables whose files are missing, tables of no columns to set
        }
        // Each column set to itself, then every row copied: the values come back as they were.
        QStringList assignments;
        for (const QString& name : names) {
            assignments << name + QStringLiteral(" = ") + name;
        }
        QByteArray hash = FileHash(file);
        QString error = test::ErrorOf([&] {
            EXPECT_EQ(Run(QStringLiteral("UPDATE ") + quoted + QStringLiteral(" SET ") +
                          assignments.join(QStringLiteral(", "))),
                      before.size());
        });
        if (error != QLatin1String("(no error)")) {
            refused << table + QStringLiteral(": ") + error;
            EXPECT_EQ(FileHash(file), hash) << "a refused statement changed the file";
            continue;
        }
        // A row that grew may move: the order of a scan is no promise.
        EXPECT_EQ(Sorted(Rows(select)), Sorted(before)) << table.toStdString();
        hash = FileHash(file);
        error = test::ErrorOf([&] {
            Run(QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") +
                names.join(QStringLiteral(", ")) + QStringLiteral(") ") + select);
        });
        if (error == QLatin1String("(no error)")) {
            EXPECT_EQ(Sorted(Rows(select)), Sorted(before + before)) << table.toStdString();
            ++copied;
        } else {
            // Tables with a unique key refuse the copies.
            EXPECT_TRUE(error.contains(QLatin1String("duplicate values"))) << error.toStdString();
            EXPECT_EQ(FileHash(file), hash) << "a refused statement changed the file";
        }
        // Every write copies the whole file: enough tables to hold each kind of column.
        if (++updated == 8) {
            break;
        }
    }
    EXPECT_EQ(updated, 8) << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(copied, 3);
}

TEST_F(AccessSqlWritesTest, ColumnsAnInsertLeavesOutGetTheirDefaultValues) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = m_dir.filePath(QStringLiteral("defaults.accdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("testV2007.accdb"), file));
    Connect(file, true);
    // C, D, E, F and H default to 0; G and I have no default.
    EXPECT_EQ(Run(QStringLiteral("INSERT INTO Table1 (A, B, E) VALUES ('new', 'b', 7)")), 1);
    EXPECT_EQ(Run(QStringLiteral("INSERT INTO Table1 (A) SELECT A & '2' FROM Table1 WHERE A = "
                                 "'new'")),
              1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT A, C, D, E, F, G, H FROM Table1 WHERE A LIKE 'new*' "
                                  "ORDER BY A")),
              (QStringList{QStringLiteral("new|0|0|7|0|-|0.0000"),
                           QStringLiteral("new2|0|0|0|0|-|0.0000")}));

    // Defaults of text and date, in a file of the other format.
    const QString edge = m_dir.filePath(QStringLiteral("defaults.mdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("edge_V2000.mdb"), edge));
    Connect(edge, true);
    EXPECT_EQ(Run(QStringLiteral("INSERT INTO Properties (ReqText, ReqLong) VALUES ('r', 1)")), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT DefLong, DefText, Format(DefDate, 'yyyy-mm-dd hh:nn:ss') "
                                  "FROM Properties WHERE ReqText = 'r'")),
              QStringList{QStringLiteral("42|abc|2003-01-02 04:05:06")});
}

// Large Number columns (Access 2016 on) take 64-bit values, their index kept.
TEST_F(AccessSqlWritesTest, LargeNumbersKeepAllTheirDigits) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString file = m_dir.filePath(QStringLiteral("bigint.accdb"));
    ASSERT_TRUE(test::CopyAccessFixture(QStringLiteral("bigint.accdb"), file));
    Connect(file, true);
    EXPECT_EQ(Run(QStringLiteral("INSERT INTO [Table] (ID, [Numeric]) VALUES (2, "
                                 "9223372036854775807)")),
              1);
    EXPECT_EQ(Run(QStringLiteral("INSERT INTO [Table] (ID, [Numeric]) VALUES (3, "
                                 "-9223372036854775807 - 1)")),
              1);
    EXPECT_EQ(Run(QStringLiteral("INSERT INTO [Table] (ID) VALUES (4)")), 1); // its default, 0
    EXPECT_EQ(Rows(QStringLiteral("SELECT ID, [Numeric] FROM [Table] ORDER BY [Numeric]")),
              (QStringList{QStringLiteral("3|-9223372036854775808"), QStringLiteral("4|0"),
                           QStringLiteral("1|42"), QStringLiteral("2|9223372036854775807")}));
}

} // namespace
} // namespace tarnwick
