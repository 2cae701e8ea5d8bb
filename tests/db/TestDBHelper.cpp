// The two kinds' SQL dialect answers, and that SQLite's quoted names really
// reach the tables they name.

#include "core/UError.h"
#include "db/UAccessDBHelper.h"
#include "db/USqliteDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Each row gives one input and the exact text each kind must produce. The Access helper brackets
// every name and doubles any closing bracket inside it. The SQLite helper brackets only names
// without a closing bracket; otherwise it wraps the name in double quotes and doubles the double
// quotes inside, so "a]\"b" becomes "\"a]\"\"b\"".
TEST(DBHelper, QuoteName) {
    const TAccessDBHelper access;
    const TSqliteDBHelper sqlite;
    struct TCase {
        const char* name;
        QString input;
        QString access;
        QString sqlite;
    };
    // From "already quoted" on, the rows show that Access returns an input unchanged only when it
    // is one whole bracketed name whose inner closing brackets are all doubled, so "[a]]b]" stays.
    // In "[a]b]" and "[a].[b]" a lone inner bracket breaks that rule, so the whole input is
    // wrapped again and every closing bracket is doubled, giving "[[a]]b]]]".
    const TCase cases[] = {
        {"plain", QStringLiteral("Orders"), QStringLiteral("[Orders]"), QStringLiteral("[Orders]")},
        {"blank and quotes", QStringLiteral("Special Chars #1 'q' \"dq\" ;"),
         QStringLiteral("[Special Chars #1 'q' \"dq\" ;]"),
         QStringLiteral("[Special Chars #1 'q' \"dq\" ;]")},
        {"closing bracket", QStringLiteral("a]b"), QStringLiteral("[a]]b]"),
         QStringLiteral("\"a]b\"")},
        {"bracket and quote", QStringLiteral("a]\"b"), QStringLiteral("[a]]\"b]"),
         QStringLiteral("\"a]\"\"b\"")},
        {"opening bracket only", QStringLiteral("a[b"), QStringLiteral("[a[b]"),
         QStringLiteral("[a[b]")},
        {"already quoted", QStringLiteral("[Order Details]"), QStringLiteral("[Order Details]"),
         QStringLiteral("\"[Order Details]\"")},
        {"already quoted with escape", QStringLiteral("[a]]b]"), QStringLiteral("[a]]b]"),
         QStringLiteral("\"[a]]b]\"")},
        {"looks quoted but is not", QStringLiteral("[a]b]"), QStringLiteral("[[a]]b]]]"),
         QStringLiteral("\"[a]b]\"")},
        {"two quoted names", QStringLiteral("[a].[b]"), QStringLiteral("[[a]].[b]]]"),
         QStringLiteral("\"[a].[b]\"")},
        {"quotes are part of the name", QStringLiteral("\"x\"\"y\""),
         QStringLiteral("[\"x\"\"y\"]"), QStringLiteral("[\"x\"\"y\"]")},
        {"two double quotes", QStringLiteral("\"\""), QStringLiteral("[\"\"]"),
         QStringLiteral("[\"\"]")},
    };
    for (const TCase& testCase : cases) {
        // SCOPED_TRACE adds the row's name to any failure reported in this iteration, so a
        // mismatch points at its row.
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(access.QuoteName(testCase.input), testCase.access);
        EXPECT_EQ(sqlite.QuoteName(testCase.input), testCase.sqlite);
        // The field and schema variants are held to the same expected text, so each kind must
        // quote a name the same way in every position.
        EXPECT_EQ(access.QuoteFieldName(testCase.input), testCase.access);
        EXPECT_EQ(sqlite.QuoteSchemaName(testCase.input), testCase.sqlite);
    }
}

// Each name below is used as a table name and as the only column name in one real SQLite file. A
// statement with a wrong quote fails at once.
TEST(DBHelper, SqliteQuotedNamesReachTheirTables) {
    // The folder and the database file in it are removed when dir goes out of scope at the end of
    // the test.
    QTemporaryDir dir;
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(dir.filePath(QStringLiteral("q.db")));
    connection.CreateDatabase();
    connection.Connect();
    const TSqliteDBHelper helper;
    const QString names[] = {QStringLiteral("a]b"),
                             QStringLiteral("x'); drop table keep; --"),
                             QStringLiteral("Special Chars #1 'q' \"dq\" ;"),
                             QStringLiteral("[br]ack\"ets"),
                             QStringLiteral("\"\""),
                             QStringLiteral("\"k ref\""),
                             QStringLiteral("[x]"),
                             QStringLiteral(" lead and trail "),
                             QStringLiteral("顧客 Größe 🙂")};
    TUniQuery query(&connection);
    // The table keep is made before any quoted name is used and is counted at the end. It must
    // still exist after the name that holds a quote, a statement separator and a drop of keep.
    query.SetSQL(QStringLiteral("create table keep (n)"));
    query.Execute();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        query.SetSQL(QStringLiteral("create table ") + helper.QuoteName(name) +
                     QStringLiteral(" (") + helper.QuoteName(name) + QStringLiteral(" integer)"));
        query.Execute();
        // With an empty schema the qualified name is the quoted name alone, so the insert reaches
        // the table just created.
        query.SetSQL(QStringLiteral("insert into ") + helper.GetQualifiedName(QString(), name) +
                     QStringLiteral(" values (5)"));
        query.Execute();
        query.SetSQL(QStringLiteral("select ") + helper.JoinQuotedNames({name}) +
                     QStringLiteral(" from ") + helper.QuoteName(name));
        query.Open();
        // The column comes back under its exact unquoted name, so neither quoting nor trimming
        // alters names such as " lead and trail ".
        EXPECT_EQ(query.Field(0).FieldName(), name);
        EXPECT_EQ(query.Field(0).AsString(), QStringLiteral("5"));
    }
    // One row named keep in sqlite_master shows that no name ran as a second statement.
    query.SetSQL(QStringLiteral("select count(*) from sqlite_master where name = 'keep'"));
    query.Open();
    EXPECT_EQ(query.Field(0).AsString(), QStringLiteral("1"));
}

TEST(DBHelper, DialectAnswers) {
    const TAccessDBHelper access;
    const TSqliteDBHelper sqlite;
    // The Access limit is "top N " placed straight after the select keyword, while SQLite's is "
    // limit N" appended at the end.
    EXPECT_EQ(access.LimitRows(QStringLiteral("select * from [T]"), 10),
              QStringLiteral("select top 10 * from [T]"));
    // The outer keyword here is upper case, so the limit lands in the subquery and "(select b from
    // c)" becomes "(select top 5 b from c)".
    EXPECT_EQ(access.LimitRows(QStringLiteral("SELECT a from (select b from c)"), 5),
              QStringLiteral("SELECT a from (select top 5 b from c)"))
        << "only a lower-case select is found";
    EXPECT_EQ(sqlite.LimitRows(QStringLiteral("select * from [T]"), 10),
              QStringLiteral("select * from [T] limit 10"));

    // Escaping doubles each single quote, so "it's" becomes "it''s".
    EXPECT_EQ(access.EscapeText(QStringLiteral("it's 'x'")), QStringLiteral("it''s ''x''"));
    EXPECT_EQ(access.GetBlobTypeName(), QStringLiteral("OLE Object"));
    EXPECT_EQ(access.GetClobTypeName(), QStringLiteral("Memo"));
    EXPECT_EQ(sqlite.GetBlobTypeName(), QStringLiteral("BLOB"));
    EXPECT_EQ(sqlite.GetClobTypeName(), QStringLiteral("CLOB"));
    EXPECT_EQ(sqlite.GetParamPlaceholder(QStringLiteral("p1"), QStringLiteral("int")),
              QStringLiteral(":p1"));
    EXPECT_TRUE(sqlite.UseTransactions());
    EXPECT_FALSE(access.UseTransactions());
    EXPECT_TRUE(sqlite.GetTestSql().isEmpty());
    EXPECT_TRUE(access.GetStringToDateFunction(TFieldType::ftDate).isEmpty());

    // The schema is trimmed and the name is not. " main " becomes "[main]", while the trailing
    // blank of "Trailing Space " stays inside its brackets.
    EXPECT_EQ(sqlite.GetQualifiedName(QStringLiteral(" main "), QStringLiteral("Trailing Space ")),
              QStringLiteral("[main].[Trailing Space ]"));
    EXPECT_EQ(access.GetQualifiedName(QString(), QStringLiteral("T")), QStringLiteral("[T]"));
    // Joined names are quoted one by one and separated by a comma with no blank.
    EXPECT_EQ(access.JoinQuotedNames({QStringLiteral("a"), QStringLiteral("b c")}),
              QStringLiteral("[a],[b c]"));

    // The values callback maps a column's zero-based position to its placeholder, so "id" and "v"
    // get ":p0" and ":p1".
    const auto values = [](int index) { return QStringLiteral(":p%1").arg(index); };
    EXPECT_EQ(sqlite.GetUpsertSql(QString(), QStringLiteral("T"),
                                  {QStringLiteral("id"), QStringLiteral("v")}, values,
                                  QStringLiteral("id")),
              QStringLiteral("INSERT OR REPLACE INTO [T] ([id],[v])\r\nVALUES (:p0,:p1)"));
    // Access gives no upsert text: asking it for one throws TDbError.
    EXPECT_THROW(access.GetUpsertSql(QString(), QStringLiteral("T"), {QStringLiteral("id")}, values,
                                     QStringLiteral("id")),
                 TDbError);
}

} // namespace
} // namespace tarnwick
