// Copies of Access files full of names and values that Access accepts and
// SQLite must take as they are: the real program run as a process, its
// SQLite file read back.

#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessCreator.h"
#include "tests/app/UProgramRun.h"
#include "tests/support/UDecimalText.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QJsonValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Reads the whole file as UTF-8; a file that cannot be opened gives an empty string, so a missing
// log shows as empty text in a failure message instead of stopping the test.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// Runs Access SQL statements on a new .accdb, opened to be written.
void MakeAccessFile(const QString& file, const QStringList& statements) {
    // The file is created before the connection is set up, so the connection below has a database
    // to open and write into.
    CreateAccessDatabase(file, QString(), QString());
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("Access"));
    connection.SetDatabase(file);
    connection.SpecificOptions().SetValue(QStringLiteral("ReadOnly"), QStringLiteral("False"));
    connection.Connect();
    // Each statement runs in its own query; a failing one is recorded as a non-fatal failure
    // naming its SQL, and the loop goes on, so one rejected statement does not hide what the
    // others did.
    for (const QString& sql : statements) {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        try {
            query.Execute();
        } catch (const TError& error) {
            ADD_FAILURE() << sql.toStdString() << ": " << error.Message().toStdString();
        }
    }
}

// Each test gets its own temporary directory, and SetUp points XDG_DOCUMENTS_DIR inside it;
// RunProgram builds the child's environment from the system environment at call time, so every run
// started by a test sees that Documents folder rather than the user's.
class HostileCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_DOCUMENTS_DIR", Path(QStringLiteral("Documents")).toUtf8());
    }
    // Joins a name to the test's temporary directory; the file need not exist yet.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The table list defaults to "*", which the first test uses to copy every table it made; the
    // numbers test passes a comma-separated list of table names instead.
    TProgramRun CopyAll(const QString& source, const QString& target, const QString& log,
                        const QString& tables = QStringLiteral("*")) {
        return RunProgram({QStringLiteral("access_database=") + source,
                           QStringLiteral("sqlite_database=") + target,
                           QStringLiteral("tables=") + tables, QStringLiteral("logfile=") + log});
    }

    // Removed with everything in it when the fixture is destroyed, so sources, targets and logs
    // never outlive a test.
    QTemporaryDir m_dir;
};

// The tables use SQLite's reserved "sqlite_" prefix in any case, names that differ only by slash
// or underscore, quotes, a semicolon, a trailing space, non-Latin letters, and index names equal
// to column names. A reserved name gets a leading underscore; "sqlite_master" would then collide
// with the existing "_sqlite_master", so it becomes "_sqlite_master_2".
TEST_F(HostileCopyTest, EveryNameArrivesAsAccessHasItOrRenamedOnceAndSaid) {
    const QString source = Path(QStringLiteral("names.accdb"));
    MakeAccessFile(
        source,
        {QStringLiteral("create table [sqlite_sequence] (id counter primary key, v text(10))"),
         QStringLiteral("insert into [sqlite_sequence] (v) values ('counted')"),
         QStringLiteral("create table [sqlite_master] (a integer)"),
         QStringLiteral("insert into [sqlite_master] values (1)"),
         QStringLiteral("create table [SQLITE_STAT1] (a integer)"),
         QStringLiteral("insert into [SQLITE_STAT1] values (2)"),
         QStringLiteral("create table [_sqlite_master] (b integer)"),
         QStringLiteral("insert into [_sqlite_master] values (3)"),
         QStringLiteral("create table [Sales/Returns] (k integer, s text(10))"),
         QStringLiteral("insert into [Sales/Returns] values (1, 'slash')"),
         QStringLiteral("create table [Sales_Returns] (k integer, t text(10), u text(10))"),
         QStringLiteral("insert into [Sales_Returns] values (2, 'under', 'score')"),
         QStringLiteral("create table [\"Quoted whole\"] (id integer primary key, [\"\"] text(10), "
                        "[\"k ref\"] integer, [lead;trail ] text(10), [顧客 Größe] text(10))"),
         QStringLiteral("insert into [\"Quoted whole\"] values (1, 'q', 7, 'x', 'y')"),
         QStringLiteral("create table [Order Details] (id integer primary key, [Product ID] "
                        "integer, [When] datetime not null)"),
         QStringLiteral("create index [Product ID] on [Order Details] ([Product ID] desc)"),
         QStringLiteral("insert into [Order Details] values (1, 5, #2020-01-02#)"),
         QStringLiteral("create table [OrderDetails] (id integer primary key, ProductID integer)"),
         QStringLiteral("create unique index [ProductID] on [OrderDetails] (ProductID)"),
         QStringLiteral("insert into [OrderDetails] values (1, 5)")});
    const QString target = Path(QStringLiteral("names.db"));
    const QString log = Path(QStringLiteral("names.log"));
    TProgramRun run = CopyAll(source, target, log);
    // The log is read before the assertion so that a failing run shows the log together with the
    // program's standard error.
    const QString text = ReadText(log);
    ASSERT_EQ(run.exitCode, 0) << text.toStdString() << run.err.toStdString();

    // Every table, under its own name unless SQLite reserves it.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select name from sqlite_master where type = "
                                                "'table' and name not like 'sqlite!_%' escape "
                                                "'!' order by name")),
              (QStringList{QStringLiteral("\"Quoted whole\""), QStringLiteral("Order Details"),
                           QStringLiteral("OrderDetails"), QStringLiteral("Sales/Returns"),
                           QStringLiteral("Sales_Returns"), QStringLiteral("_SQLITE_STAT1"),
                           QStringLiteral("_sqlite_master"), QStringLiteral("_sqlite_master_2"),
                           QStringLiteral("_sqlite_sequence")}));
    // Each rename must be logged exactly once: counting the note catches both a missing note and a
    // repeated one.
    for (const char* note : {"The table \"sqlite_sequence\" is written as \"_sqlite_sequence\"",
                             "The table \"sqlite_master\" is written as \"_sqlite_master_2\"",
                             "The table \"SQLITE_STAT1\" is written as \"_SQLITE_STAT1\""}) {
        EXPECT_EQ(text.count(QLatin1String(note)), 1) << note << "\n" << text.toStdString();
    }
    // The values 'counted', 1 and 3 show that each row followed its own table: "_sqlite_master_2"
    // holds what was in "sqlite_master", while the table already named "_sqlite_master" keeps its
    // own row.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select v from [_sqlite_sequence]")),
              QStringList{QStringLiteral("counted")});
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select a from [_sqlite_master_2]")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select b from [_sqlite_master]")),
              QStringList{QStringLiteral("3")});
    // SQLite's own counters hold only the tables whose keys it counts.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select name from sqlite_sequence")),
              QStringList{QStringLiteral("_sqlite_sequence")});
    // Neither name is rewritten into the other, so the slash and underscore tables stay apart,
    // with two and three columns respectively.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select * from [Sales/Returns]")),
              QStringList{QStringLiteral("1|slash")});
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select * from [Sales_Returns]")),
              QStringList{QStringLiteral("2|under|score")});
    // Ordering by cid checks position as well as text: each column name arrives with its quotes,
    // its trailing space and its non-Latin letters unchanged.
    EXPECT_EQ(
        SqliteRows(target, QStringLiteral("select name from pragma_table_info('\"Quoted "
                                          "whole\"') order by cid")),
        (QStringList{QStringLiteral("id"), QStringLiteral("\"\""), QStringLiteral("\"k ref\""),
                     QStringLiteral("lead;trail "), QStringLiteral("顧客 Größe")}));
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select * from [\"Quoted whole\"]")),
              QStringList{QStringLiteral("1|q|7|x|y")});

    // The indexes keep their order and uniqueness and do not collide.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select il.name, il.[unique], ii.name, ii.desc "
                                                "from pragma_index_list('Order Details') il, "
                                                "pragma_index_xinfo(il.name) ii where ii.key")),
              QStringList{QStringLiteral("Product ID_Order Details|0|Product ID|1")});
    // SQLite index names share one namespace across all tables, so an index named like its column
    // gets "_" plus the table name, e.g. "Product ID" becomes "Product ID_Order Details"; origin
    // 'c' keeps only indexes made by CREATE INDEX and leaves out those SQLite makes for keys.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select il.name, il.[unique] from "
                                                "pragma_index_list('OrderDetails') il where "
                                                "il.origin = 'c'")),
              QStringList{QStringLiteral("ProductID_OrderDetails|1")});
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select [notnull] from pragma_table_info('Order "
                                                "Details') where name = 'When'")),
              QStringList{QStringLiteral("1")})
        << "a column Access requires stays required";

    // Run again over the copy: the same tables are replaced, none is added.
    run = CopyAll(source, target, log);
    // The second run writes over the same target and log, and run is reassigned to it.
    EXPECT_EQ(run.exitCode, 0) << ReadText(log).toStdString();
    // Ten tables: the nine listed above plus sqlite_sequence, which this query does not filter
    // out.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select count(*) from sqlite_master where type = "
                                                "'table'")),
              QStringList{QStringLiteral("10")});
    // Still one row, so the rerun replaced the table's rows rather than appending to them.
    EXPECT_EQ(SqliteRows(target, QStringLiteral("select count(*) from [_sqlite_sequence]")),
              QStringList{QStringLiteral("1")});
}

// Each stored value is compared with the oracle's JSON lines for the same fixture, row by row, by
// ID.
TEST_F(HostileCopyTest, ExactNumbersStayExactAndNanIsKeptAsText) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString source = FixturesDir() + QStringLiteral("/access/edge_V2000.mdb");
    const QString target = Path(QStringLiteral("numbers.db"));
    const QString log = Path(QStringLiteral("numbers.log"));
    const TProgramRun run =
        CopyAll(source, target, log, QStringLiteral("Currency,Numerics,Floats"));
    ASSERT_EQ(run.exitCode, 0) << ReadText(log).toStdString();
    // The trailing slash lets a table name plus ".jsonl" be appended directly.
    const QString oracle = FixturesDir() + QStringLiteral("/oracle/edge_V2000.mdb/");
    int checked = 0;
    // Currency is checked in one column and Numerics in nine; Floats is copied too but checked
    // separately below for its special values.
    for (const auto& [table, columns] : std::vector<std::pair<QString, QStringList>>{
             {QStringLiteral("Currency"), {QStringLiteral("Amount")}},
             {QStringLiteral("Numerics"),
              {"N18_4", "N28_0", "N28_10", "N10_2", "N5_5", "N1_0", "N28_28", "N19_0", "N15_3"}}}) {
        for (const QJsonObject& row : ReadJsonLines(oracle + table + QStringLiteral(".jsonl"))) {
            for (const QString& column : columns) {
                const QJsonValue expected = row.value(column);
                // The first arg fills %1 (used twice) and %2, the second fills %3, giving for
                // example "select typeof([N18_4]), [N18_4] from [Numerics] where ID = 3".
                const QStringList stored = SqliteRows(
                    target, QStringLiteral("select typeof([%1]), [%1] from [%2] where ID = %3")
                                .arg(column, table)
                                .arg(row.value(QStringLiteral("ID")).toInt()));
                // A statement that fails also yields exactly one row, starting with "error: ",
                // which the type checks below then reject.
                ASSERT_EQ(stored.size(), 1);
                // Splitting at the first '|' gives the storage class before it and the whole value
                // text after it.
                const QString type = stored.first().section(QLatin1Char('|'), 0, 0);
                const QString value = stored.first().section(QLatin1Char('|'), 1);
                SCOPED_TRACE((table + QLatin1Char('.') + column + QStringLiteral(" = ") +
                              expected.toString() + QStringLiteral(" stored ") + stored.first())
                                 .toStdString());
                // Counted before the type checks, so null values count towards the total too.
                ++checked;
                if (expected.isNull()) {
                    EXPECT_EQ(type, QStringLiteral("null"));
                    continue;
                }
                // The plain decimal text chooses the storage class expected: a value that fits a
                // 64-bit integer must be an integer with the same digits; up to 15 significant
                // digits, which a double always holds exactly, a real equal as a double; anything
                // longer, such as a 28-digit N28_10 value, must stay text equal to the oracle's
                // own text.
                const QString plain = PlainDecimal(expected.toString());
                bool whole = false;
                // toLongLong reports failure both for a decimal point and for a value beyond the
                // 64-bit range.
                plain.toLongLong(&whole);
                if (whole) {
                    EXPECT_EQ(type, QStringLiteral("integer"));
                    EXPECT_EQ(value, plain);
                } else if (SignificantDigits(plain) <= 15) {
                    EXPECT_EQ(type, QStringLiteral("real"));
                    EXPECT_EQ(value.toDouble(), plain.toDouble());
                } else {
                    EXPECT_EQ(type, QStringLiteral("text"));
                    EXPECT_EQ(value, expected.toString());
                }
            }
        }
    }
    // Guards against a pass that checked nothing, for example because the oracle files were empty.
    EXPECT_GT(checked, 100);
    // A REAL cannot hold NaN (SQLite stores NULL) nor, by the program's rule,
    // infinities: their texts stand in, and the log says so once per column.
    int specials = 0;
    for (const QJsonObject& row : ReadJsonLines(oracle + QStringLiteral("Floats.jsonl"))) {
        const QString label = row.value(QStringLiteral("Label")).toString();
        const QString d = row.value(QStringLiteral("D")).toString();
        // Maps the oracle's spellings of the three special doubles to the texts expected in the
        // copy; every other value gives an empty string and is skipped.
        const QString special = d == QLatin1String("nan")    ? QStringLiteral("NaN")
                                : d == QLatin1String("inf")  ? QStringLiteral("Infinity")
                                : d == QLatin1String("-inf") ? QStringLiteral("-Infinity")
                                                             : QString();
        if (!special.isEmpty()) {
            ++specials;
            // Both the D and F columns of the row must hold the same text, e.g.
            // "text|NaN|text|NaN".
            EXPECT_EQ(SqliteRows(target, QStringLiteral("select typeof(D), D, typeof(F), F from "
                                                        "Floats where ID = %1")
                                             .arg(row.value(QStringLiteral("ID")).toInt())),
                      QStringList{QStringLiteral("text|%1|text|%1").arg(special)})
                << label.toStdString();
        }
    }
    // The fixture's Floats table must have given exactly three special rows, so the loop cannot
    // pass by finding none.
    EXPECT_EQ(specials, 3);
    const QString text = ReadText(log);
    // Column D has three special rows but must be noted once, since the note is made per column.
    EXPECT_EQ(text.count(QStringLiteral("Column \"D\" holds NaN or infinite values")), 1)
        << text.toStdString();
}

} // namespace
} // namespace tarnwick::test
