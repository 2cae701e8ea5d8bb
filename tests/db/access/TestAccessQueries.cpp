// Saved queries and user Access SQL on the fixture files: every saved query
// is listed with its kind and rebuilt SQL, and the ones that give rows give
// the rows of the expected results kept beside the files.

#include "core/UError.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessJson.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace tarnwick {
namespace {

using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Opens one fixture from the access subfolder of the fixtures directory, passing empty options;
// the engine is owned by the caller and each test opens its own.
std::unique_ptr<TAccessEngine> OpenFixture(const QString& file) {
    return TAccessEngine::Open(test::FixturesDir() + QStringLiteral("/access/") + file, {});
}

/// Rows of an Access statement as JSON objects in the expected files' form.
std::vector<QJsonObject> RunAccess(TAccessEngine& engine, const QString& accessSql) {
    // The Access text is first translated into SQL for the engine's SQLite connection, so every
    // failure reported below carries that translated text rather than the Access original.
    const QByteArray sql = engine.TranslateSql(accessSql).toUtf8();
    sqlite3_stmt* raw = nullptr;
    // A failed prepare is turned into TDbError with the connection's message, which is how the
    // tests below observe rejected action queries, missing parameters and unknown tables.
    if (sqlite3_prepare_v2(engine.Handle(), sql.constData(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(engine.Handle())), QString::fromUtf8(sql));
    }
    // The guard finalizes the statement on every exit, including the throw after a failed step, so
    // no statement outlives the call.
    TStmtPtr statement(raw, &sqlite3_finalize);
    std::vector<QJsonObject> rows;
    int rc;
    // Each row is serialized by AccessJsonRow and parsed back into an object, giving the same
    // shape as the expected .jsonl rows so the two can be compared directly.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
        rows.push_back(QJsonDocument::fromJson(AccessJsonRow(raw)).object());
    // Stepping ends on SQLITE_DONE for success; any other code means the query failed partway, and
    // the rows gathered so far are dropped by the throw.
    if (rc != SQLITE_DONE)
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(engine.Handle())), QString::fromUtf8(sql));
    return rows;
}

// Names come from the prepared statement without stepping it, so queries that give no rows, such
// as the crosstab over empty tables, still report their columns.
QStringList ColumnNames(TAccessEngine& engine, const QString& accessSql) {
    const QByteArray sql = engine.TranslateSql(accessSql).toUtf8();
    sqlite3_stmt* raw = nullptr;
    // A prepare failure is recorded as a test failure here rather than thrown, so the calling test
    // keeps running.
    EXPECT_EQ(sqlite3_prepare_v2(engine.Handle(), sql.constData(), -1, &raw, nullptr), SQLITE_OK);
    TStmtPtr statement(raw, &sqlite3_finalize);
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(raw); ++i)
        names << QString::fromUtf8(sqlite3_column_name(raw, i));
    return names;
}

// QJsonObject keeps its keys sorted, so two rows with the same columns and values give the same
// text whatever order the query produced the columns in.
QString Compact(const QJsonObject& row) {
    return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
}

/// The rows as a sorted list of their compact texts: a multiset.
QStringList Multiset(const std::vector<QJsonObject>& rows) {
    // Sorting the texts makes the comparison ignore row order while still counting duplicate rows:
    // two identical rows must appear twice on both sides.
    QStringList texts;
    for (const QJsonObject& row : rows)
        texts << Compact(row);
    texts.sort();
    return texts;
}

// SQL compared loosely: no blanks, brackets, parentheses, semicolons or case.
QString Loose(const QString& sql) {
    // Built once and shared by every call; the class strips whitespace, both square brackets, both
    // parentheses and semicolons.
    static const QRegularExpression kIgnored(QStringLiteral("[\\s\\[\\]();]"));
    QString text = sql;
    text.remove(kIgnored);
    // Access writes a derived table as [SELECT ...]. AS x
    text.replace(QLatin1String(".AS"), QLatin1String("AS"), Qt::CaseInsensitive);
    return text.toLower();
}

// The seven files whose saved queries are checked; each has a folder of the same name under
// query-oracle holding _queries.json and the expected row files.
const QStringList kQueryFiles = {
    QStringLiteral("queryTestV1997.mdb"),        QStringLiteral("queryTestV2007.accdb"),
    QStringLiteral("parameters.accdb"),          QStringLiteral("badDb.accdb"),
    QStringLiteral("odbcLinkerTestV2007.accdb"), QStringLiteral("edge_V2000.mdb"),
    QStringLiteral("edge_V2010.accdb")};

// Queries whose expected rows the reference engine could not give; Access
// itself runs them. What they give here is checked by hand below.
const QStringList kReferenceFailures = {QStringLiteral("UnionQuery"),
                                        QStringLiteral("CrosstabQuery")};

// For each saved query this checks its kind, hidden flag, parameter list and rebuilt SQL, then
// checks how running it behaves according to its kind and the status recorded in the expected
// file. Counters are kept so that the totals can be checked at the end.
TEST(AccessQueries, EverySavedQueryIsListedRebuiltAndRunAsTheExpectedResultsSay) {
    TARNWICK_REQUIRE_FIXTURES();
    int queries = 0;
    int sqlMatches = 0;
    int compared = 0;
    for (const QString& file : kQueryFiles) {
        SCOPED_TRACE(file.toStdString());
        const auto engine = OpenFixture(file);
        // Expected data for this file sits in a folder named after the file itself, extension
        // included.
        const QString dir = test::FixturesDir() + QStringLiteral("/query-oracle/") + file;
        const QJsonObject oracle = test::ReadJsonObject(dir + QStringLiteral("/_queries.json"));
        const QJsonArray expected = oracle.value(QStringLiteral("queries")).toArray();
        // The engine must list exactly as many queries as the expected file; with FindQuery below
        // failing on any missing name, this leaves no extra or missing queries.
        ASSERT_EQ(engine->Queries().size(), std::size_t(expected.size()));
        for (const QJsonValue& value : expected) {
            const QJsonObject want = value.toObject();
            const QString name = want.value(QStringLiteral("name")).toString();
            SCOPED_TRACE(name.toStdString());
            const TAccessQueryInfo* query = engine->FindQuery(name);
            ASSERT_NE(query, nullptr);
            ++queries;
            EXPECT_EQ(AccessQueryKindName(query->kind),
                      want.value(QStringLiteral("type")).toString());
            // Hidden queries are exactly those whose names start with "~sq_"; the next check
            // requires QueryNames to list a query only when it is not hidden.
            EXPECT_EQ(query->hidden, name.startsWith(QLatin1String("~sq_")));
            EXPECT_EQ(engine->QueryNames().contains(name), !query->hidden);
            QStringList parameters;
            for (const QJsonValue& p : want.value(QStringLiteral("parameters")).toArray())
                parameters << p.toString();
            // Parameters are compared as an ordered list, so the engine must keep them in the
            // order the expected file records.
            EXPECT_EQ(query->parameters, parameters);
            // A loose SQL mismatch is only printed, not failed, because the count of matches is
            // checked against a fixed number once all files are done.
            if (Loose(query->sql) == Loose(want.value(QStringLiteral("sql")).toString()))
                ++sqlMatches;
            else
                std::cout << "  SQL differs: " << file.toStdString() << " / " << name.toStdString()
                          << "\n    rebuilt:  " << query->sql.simplified().toStdString()
                          << "\n    expected: "
                          << want.value(QStringLiteral("sql")).toString().simplified().toStdString()
                          << '\n';

            // The status string from the expected file decides the branch: action queries,
            // parameter queries, compared queries, and everything else skipped.
            const QString status = want.value(QStringLiteral("status")).toString();
            const QString select = QStringLiteral("select * from [") + name + QLatin1Char(']');
            // Queries that do not give rows must be refused when selected from, with a message
            // naming the query kind.
            if (!AccessQueryReturnsRows(query->kind)) {
                try {
                    RunAccess(*engine, select);
                    ADD_FAILURE() << "an action query ran";
                } catch (const TDbError& error) {
                    EXPECT_TRUE(error.Message().contains(QStringLiteral("is an action query (") +
                                                         AccessQueryKindName(query->kind)))
                        << error.Message().toStdString();
                }
                // Action queries have nothing to compare, so the remaining checks are skipped.
                continue;
            }
            // A parameter query selected without values must fail, and the message must name every
            // parameter of the query.
            if (status.startsWith(QLatin1String("skipped: parameters"))) {
                try {
                    RunAccess(*engine, select);
                    ADD_FAILURE() << "a parameter query ran without values";
                } catch (const TDbError& error) {
                    // The form queries of the ODBC file also name tables it does not hold.
                    if (error.Message().contains(QLatin1String("has no table or query named")))
                        continue;
                    EXPECT_TRUE(
                        error.Message().contains(QLatin1String("needs values for its parameters")))
                        << error.Message().toStdString();
                    for (const QString& p : query->parameterNames)
                        EXPECT_TRUE(error.Message().contains(p)) << error.Message().toStdString();
                }
                // Nothing is compared for parameter queries, whichever of the two errors they
                // raised.
                continue;
            }
            // Only queries that ran for the reference engine, and are not on the hand-checked
            // list, are compared row for row.
            if (status != QLatin1String("ok") || kReferenceFailures.contains(name))
                continue;
            // "C<n>" of the reference engine is Access's Expr1000 + n - 1.
            std::vector<QJsonObject> wantRows;
            // Example of the renaming below: a key "C1" becomes "Expr" plus 999 + 1, that is
            // "Expr1000"; keys not of the form C followed by digits are kept unchanged.
            for (QJsonObject row : test::ReadJsonLines(
                     dir + QLatin1Char('/') + want.value(QStringLiteral("stem")).toString() +
                     QStringLiteral(".jsonl"))) {
                QJsonObject renamed;
                for (auto it = row.begin(); it != row.end(); ++it) {
                    // Static, so the pattern is compiled once and reused across rows and files.
                    static const QRegularExpression kUnnamed(QStringLiteral("^C(\\d+)$"));
                    const auto m = kUnnamed.match(it.key());
                    renamed.insert(m.hasMatch()
                                       ? QStringLiteral("Expr%1").arg(999 + m.captured(1).toInt())
                                       : it.key(),
                                   it.value());
                }
                wantRows.push_back(renamed);
            }
            // Expected column names get the same C<n> renaming as the row keys, so names and rows
            // agree.
            QStringList wantColumns;
            for (const QJsonValue& c : want.value(QStringLiteral("columns")).toArray()) {
                static const QRegularExpression kUnnamed(QStringLiteral("^C(\\d+)$"));
                const auto m = kUnnamed.match(c.toString());
                wantColumns << (m.hasMatch()
                                    ? QStringLiteral("Expr%1").arg(999 + m.captured(1).toInt())
                                    : c.toString());
            }
            // Column order is checked here; the row comparison below ignores both row and column
            // order.
            EXPECT_EQ(ColumnNames(*engine, select), wantColumns);
            EXPECT_EQ(Multiset(RunAccess(*engine, select)), Multiset(wantRows));
            ++compared;
        }
    }
    // Summary printed so that SQL that was rebuilt differently shows up in the test log.
    std::cout << queries << " saved queries, " << sqlMatches
              << " rebuilt as the expected SQL (loosely), " << compared
              << " compared row for row\n";
    // SelectQuery of the two queryTest files differs only in the order of the
    // two conditions of one join: they are rebuilt in the order they are stored.
    EXPECT_EQ(sqlMatches, queries - 2);
    // The total count of saved queries over all seven files, 95; a change in how many queries any
    // file yields fails here.
    EXPECT_EQ(queries, 56 + 5 + 16 + 9 + 9);
}

// Covers the two queries on the reference-failures list, in both queryTest files, by stating
// directly what the engine should give.
TEST(AccessQueries, QueriesTheReferenceEngineCouldNotRun) {
    TARNWICK_REQUIRE_FIXTURES();
    for (const QString& file :
         {QStringLiteral("queryTestV1997.mdb"), QStringLiteral("queryTestV2007.accdb")}) {
        const auto engine = OpenFixture(file);
        // The tables are empty: the crosstab has its row headings and no pivot column.
        EXPECT_TRUE(RunAccess(*engine, QStringLiteral("select * from CrosstabQuery")).empty());
        // Only the row headings and the aggregate are columns; with no data no pivot value exists
        // to add a further column.
        EXPECT_EQ(ColumnNames(*engine, QStringLiteral("select * from CrosstabQuery")),
                  (QStringList{QStringLiteral("col1"), QStringLiteral("col3"),
                               QStringLiteral("AvgOfcol2")}));
        // Its parts have no FROM: Table1.col1 is a value Access asks for.
        try {
            // The union's column references have no table to come from, so they become parameters
            // and the query must be refused.
            RunAccess(*engine, QStringLiteral("select * from UnionQuery"));
            ADD_FAILURE() << "UnionQuery ran";
        } catch (const TDbError& error) {
            // The message must name the saved query and list all seven unresolved references in
            // this order.
            EXPECT_TRUE(error.Message().contains(QLatin1String("In the saved query UnionQuery")));
            EXPECT_TRUE(error.Message().contains(
                QLatin1String("cannot be given here: Table1.col1, Table1.col2, Table2.col1, "
                              "Table2.col2, Table3.col1, Table3.col2, Table3.col3")))
                << error.Message().toStdString();
        }
    }
}

// Row-giving queries that are not hidden are the ones expected as views; action queries are listed
// by QueryNames but are not views.
TEST(AccessQueries, ViewsOfTheCatalogAreTheQueriesThatGiveRows) {
    TARNWICK_REQUIRE_FIXTURES();
    const auto engine = OpenFixture(QStringLiteral("queryTestV2007.accdb"));
    QStringList views;
    for (const TAccessQueryInfo& query : engine->Queries()) {
        if (!query.hidden && AccessQueryReturnsRows(query.kind))
            views << query.name;
    }
    views.sort();
    EXPECT_EQ(views, (QStringList{QStringLiteral("CrosstabQuery"), QStringLiteral("SelectQuery"),
                                  QStringLiteral("UnionQuery")}));
    // QueryNames holds nine names while only three are views, so it includes the action queries
    // that are not hidden.
    EXPECT_EQ(engine->QueryNames().size(), 9);
    const auto hidden = OpenFixture(QStringLiteral("odbcLinkerTestV2007.accdb"));
    // Every one of this file's 56 queries is hidden, so none are listed by name.
    EXPECT_EQ(hidden->Queries().size(), 56u);
    EXPECT_TRUE(hidden->QueryNames().isEmpty());
}

// ---- user statements on the edge files, expected rows worked out from their contents

class AccessUserSql : public ::testing::TestWithParam<const char*> {
protected:
    // Skips the body when no fixtures directory is set; otherwise it opens the file named by the
    // test parameter, which every test of the suite then uses through m_engine.
    void SetUp() override {
        if (test::FixturesDir().isEmpty())
            GTEST_SKIP() << "TARNWICK_FIXTURES is not set or missing: fixture test skipped";
        m_file = QString::fromUtf8(GetParam());
        m_engine = OpenFixture(m_file);
    }
    std::vector<QJsonObject> Table(const QString& stem) const {
        return test::ReadJsonLines(test::FixturesDir() + QStringLiteral("/oracle/") + m_file +
                                   QLatin1Char('/') + stem + QStringLiteral(".jsonl"));
    }
    // Turns one column into text so it can be compared as a list: null becomes "NULL", numbers are
    // cut to whole numbers (2.7 gives "2"), and any other value goes through QJsonValue::toString,
    // which gives text only for strings.
    QStringList Column(const std::vector<QJsonObject>& rows, const QString& name) const {
        QStringList values;
        for (const QJsonObject& row : rows) {
            const QJsonValue v = row.value(name);
            values << (v.isNull()     ? QStringLiteral("NULL")
                       : v.isDouble() ? QString::number(qint64(v.toDouble()))
                                      : v.toString());
        }
        return values;
    }
    // Runs the Access statement and keeps only the named column, in the order the query returned
    // its rows.
    QStringList Run(const char* sql, const QString& column) const {
        return Column(RunAccess(*m_engine, QString::fromUtf8(sql)), column);
    }

    QString m_file;
    std::unique_ptr<TAccessEngine> m_engine;
};

// Builds inner, left and right join results from the expected Parent and Child rows, then checks
// several join forms against them as sorted "parent|child" pairs.
TEST_P(AccessUserSql, JoinsOfParentAndChild) {
    const auto parents = Table(QStringLiteral("Parent"));
    const auto children = Table(QStringLiteral("Child"));
    const auto notes = Table(QStringLiteral("ParentNote"));
    // Maps each ParentID to its name; a later row with the same ID replaces an earlier one.
    std::map<qint64, QString> parentName;
    for (const QJsonObject& p : parents)
        parentName[p.value("ParentID").toInteger()] = p.value("Name").toString();
    QStringList inner;
    QStringList right;
    for (const QJsonObject& c : children) {
        const auto found = parentName.find(c.value("ParentID").toInteger());
        const QString child = c.value("Name").toString();
        if (found != parentName.end())
            inner << found->second + '|' + child;
        // The right join keeps every child: a child with no matching parent pairs with "NULL", the
        // text Column gives for a null value.
        right << (found != parentName.end() ? found->second : QStringLiteral("NULL")) + '|' + child;
    }
    QStringList left;
    for (const QJsonObject& p : parents) {
        bool any = false;
        for (const QJsonObject& c : children) {
            if (c.value("ParentID").toInteger() == p.value("ParentID").toInteger()) {
                left << p.value("Name").toString() + '|' + c.value("Name").toString();
                any = true;
            }
        }
        // The left join keeps every parent: a parent with no children appears once, paired with
        // "NULL".
        if (!any)
            left << p.value("Name").toString() + QStringLiteral("|NULL");
    }
    // Runs a query whose columns are aliased P and C, pairs them row by row, and sorts, so join
    // results compare without regard to row order.
    auto pairs = [&](const char* sql) {
        const auto rows = RunAccess(*m_engine, QString::fromUtf8(sql));
        const QStringList a = Column(rows, QStringLiteral("P"));
        const QStringList b = Column(rows, QStringLiteral("C"));
        QStringList out;
        for (qsizetype i = 0; i < a.size(); ++i)
            out << a[i] + '|' + b[i];
        out.sort();
        return out;
    };
    inner.sort();
    left.sort();
    right.sort();
    // Guards against the comparisons below passing vacuously on data with no matching pairs.
    ASSERT_FALSE(inner.isEmpty());
    EXPECT_EQ(pairs("SELECT Parent.Name AS P, Child.Name AS C FROM Parent INNER JOIN Child ON "
                    "Parent.ParentID = Child.ParentID"),
              inner);
    // The comma join filtered in WHERE must give the same pairs as the explicit INNER JOIN.
    EXPECT_EQ(pairs("SELECT p.Name AS P, c.Name AS C FROM Parent AS p, Child AS c WHERE "
                    "p.ParentID = c.ParentID"),
              inner);
    EXPECT_EQ(pairs("SELECT Parent.Name AS P, Child.Name AS C FROM Parent LEFT JOIN Child ON "
                    "Parent.ParentID = Child.ParentID"),
              left);
    EXPECT_EQ(pairs("SELECT Parent.Name AS P, Child.Name AS C FROM Parent RIGHT OUTER JOIN Child "
                    "ON Parent.ParentID = Child.ParentID"),
              right);
    // Access's nesting: the notes of parents that have children, once per child.
    QStringList nested;
    // The outer side of the nested join is the inner result, so a parent appears once per child;
    // for each of those it pairs with every note of that parent, matched by name, or with "NULL"
    // when it has none.
    for (const QString& pair : inner) {
        const QString parent = pair.section('|', 0, 0);
        bool any = false;
        for (const QJsonObject& n : notes) {
            const auto found = parentName.find(n.value("ParentID").toInteger());
            if (found != parentName.end() && found->second == parent) {
                nested << parent + '|' + n.value("Note").toString();
                any = true;
            }
        }
        if (!any)
            nested << parent + QStringLiteral("|NULL");
    }
    nested.sort();
    // The parentheses make the inner join happen first, and the left join to notes then applies to
    // its rows, which is the nesting built above.
    EXPECT_EQ(pairs("SELECT Parent.Name AS P, ParentNote.Note AS C FROM (Parent INNER JOIN Child "
                    "ON Parent.ParentID = Child.ParentID) LEFT JOIN ParentNote ON "
                    "Parent.ParentID = ParentNote.ParentID"),
              nested);
    // Two columns of one name are told apart by their table.
    EXPECT_EQ(
        ColumnNames(*m_engine, QStringLiteral("SELECT Parent.*, Child.Name FROM Parent INNER "
                                              "JOIN Child ON Parent.ParentID = Child.ParentID")),
        (QStringList{QStringLiteral("ParentID"), QStringLiteral("Parent.Name"),
                     QStringLiteral("Child.Name")}));
    // Totals per parent, with the aggregate condition in WHERE as Access allows.
    const auto counted = RunAccess(
        *m_engine,
        QStringLiteral(
            "SELECT Parent.Name, Count(*) AS N FROM Parent INNER JOIN Child ON Parent.ParentID = "
            "Child.ParentID WHERE Count(*) >= 1 GROUP BY Parent.Name"));
    // Each group's N is that parent's number of children, so the N values together must add up to
    // the number of inner pairs.
    qint64 total = 0;
    for (const QJsonObject& row : counted)
        total += row.value("N").toInteger();
    EXPECT_EQ(total, inner.size());
}

// TOP n, TOP n PERCENT and keeping ties are checked against the Dates and Child tables; the
// expected lists are sorted here the same way the queries order them.
TEST_P(AccessUserSql, TopAndTopPercent) {
    // IDs come out as text, so they are sorted by integer value below; sorting as text would put
    // "10" before "9".
    QStringList ids = Column(Table(QStringLiteral("Dates")), QStringLiteral("ID"));
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    EXPECT_EQ(Run("select top 3 ID from Dates order by ID desc", QStringLiteral("ID")),
              ids.mid(0, 3));
    // 10 percent of 39 rows is 3.9: Access gives 4.
    const qsizetype tenth = (ids.size() * 10 + 99) / 100;
    EXPECT_EQ(Run("select top 10 percent ID from Dates order by ID desc", QStringLiteral("ID")),
              ids.mid(0, tenth));
    // Rows that tie with the last one are kept, as Access does.
    QStringList parents = Column(Table(QStringLiteral("Child")), QStringLiteral("ParentID"));
    // Orders NULL before every number, matching the ascending order the query uses, with numbers
    // compared as integers.
    std::sort(parents.begin(), parents.end(), [](const QString& a, const QString& b) {
        return a == QLatin1String("NULL") ? b != QLatin1String("NULL")
                                          : (b != QLatin1String("NULL") && a.toInt() < b.toInt());
    });
    // Example: sorted [NULL, 1, 1, 1, 2] has parents[1] = 1, which occurs three times, and
    // parents[0] differs, so ties is 3 and four rows are expected; for [1, 1, 1, 2], three 1s less
    // one gives 2, so three rows are expected. Needs at least two Child rows.
    const qsizetype ties = parents.count(parents[1]) - (parents[0] == parents[1] ? 1 : 0);
    EXPECT_EQ(Run("select top 2 ParentID from Child order by ParentID", QStringLiteral("ParentID")),
              parents.mid(0, 1 + ties));
    EXPECT_GT(ties, 1) << "the data should hold a tie at the second row";
    // TOP inside a derived table must limit the rows seen by the outer count; this needs Dates to
    // hold at least five rows.
    EXPECT_EQ(
        RunAccess(*m_engine,
                  QStringLiteral("select count(*) as n from (select top 5 * from Dates) as t"))
            .front()
            .value("n")
            .toInteger(),
        5);
}

// Each Access LIKE pattern is paired with a regular expression that should select the same rows;
// the regex is applied to the expected rows, and its IDs in file order are compared with the query
// ordered by ID.
TEST_P(AccessUserSql, LikePatterns) {
    const auto strings = Table(QStringLiteral("Strings"));
    auto expected = [&](const QString& regex) {
        // Case-insensitive to match Access comparisons; DotMatchesEverything lets "." stand for
        // any character, including a line break.
        const QRegularExpression re(regex, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
        QStringList ids;
        for (const QJsonObject& row : strings) {
            // Null texts never match, as a LIKE on a null value is not true.
            if (!row.value("TextC").isNull() && re.match(row.value("TextC").toString()).hasMatch())
                ids << QString::number(row.value("ID").toInteger());
        }
        return ids;
    };
    struct TCase {
        const char* like;
        const char* regex;
    };
    // The regexes are unanchored where the pattern starts or ends with *, because Access LIKE
    // matches the whole text; "?" is exactly one character; "#" is one digit; "[%]" and "[[]" are
    // literal characters; "[!a-z]" is a negated class.
    for (const TCase& c : {TCase{"*a*", "a"}, TCase{"[a-c]*", "^[a-c]"}, TCase{"#*", "^[0-9]"},
                           TCase{"?", "^.$"}, TCase{"*[%]*", "%"}, TCase{"*[[]*", "\\["},
                           TCase{"[!a-z]*", "^[^a-z]"}, TCase{"*n?ll*", "n.ll"}}) {
        const QString sql = QStringLiteral("select ID from Strings where TextC like '") +
                            QString::fromUtf8(c.like) + QStringLiteral("' order by ID");
        EXPECT_EQ(Column(RunAccess(*m_engine, sql), QStringLiteral("ID")),
                  expected(QString::fromUtf8(c.regex)))
            << c.like;
    }
    // '*' matches every text and nulls do not count, so no row is left for NOT LIKE.
    EXPECT_EQ(
        Run("select count(*) as n from Strings where TextC not like '*'", QStringLiteral("n")),
        QStringList{QStringLiteral("0")});
}

// Uses Access date literals, Year, date arithmetic and Format on the stored dates; the expected
// values come from the D text of the expected rows.
TEST_P(AccessUserSql, DateLiteralsAndDateFunctionsOnStoredDates) {
    const auto dates = Table(QStringLiteral("Dates"));
    QStringList between;
    QStringList years;
    for (const QJsonObject& row : dates) {
        // D is held as "yyyy-mm-dd hh:mm:ss" text, so comparing it as a string follows date order
        // for four-digit years.
        const QString d = row.value("D").toString();
        if (!row.value("D").isNull() && d >= QLatin1String("1970-01-01 00:00:00") &&
            d < QLatin1String("2038-01-19 03:14:08"))
            between << QString::number(row.value("ID").toInteger());
        // Year is read from the first four characters of the text; a null date gives "NULL".
        years << (row.value("D").isNull() ? QStringLiteral("NULL")
                                          : QString::number(d.left(4).toInt()));
    }
    EXPECT_EQ(
        Run("select ID from Dates where D >= #1/1/1970# and D < #1/19/2038 3:14:08 AM# order by ID",
            QStringLiteral("ID")),
        between);
    EXPECT_EQ(Run("select ID, Year(D) as Y from Dates order by ID", QStringLiteral("Y")), years);
    // A day added to a date is the day number plus one; past 9999-12-31 is an
    // overflow. (Before 1899-12-30 a time of day counts backwards in the day
    // number, which the date text does not keep: -0.25 and 0.25 read alike.)
    const auto moved =
        RunAccess(*m_engine, QStringLiteral("select ID, CDbl(D + 1) - CDbl(D) as diff from Dates "
                                            "where D >= #12/30/1899# and D < #12/31/9999#"));
    // The range check guards against a vacuous pass: more than 20 rows must lie inside it.
    EXPECT_GT(moved.size(), std::size_t(20));
    for (const QJsonObject& row : moved)
        EXPECT_EQ(row.value("diff").toString(), QStringLiteral("1.0"))
            << row.value("ID").toInteger();
    // Only dates on or after the last day are selected, so adding a day must overflow and fail the
    // query.
    EXPECT_THROW(
        RunAccess(*m_engine, QStringLiteral("select D + 1 from Dates where D >= #12/31/9999#")),
        TDbError);
    // A literal leap day is formatted, using ID = 2 to get exactly one row; this needs a row with
    // that ID.
    EXPECT_EQ(Run("select format(#2/29/2024#, 'yyyy-mm-dd') as f from Dates where ID = 2",
                  QStringLiteral("f")),
              QStringList{QStringLiteral("2024-02-29")});
}

// Currency values arrive as exact text in the expected rows; they are read as doubles here only to
// decide which rows exceed 1 and how they sort.
TEST_P(AccessUserSql, CurrencyComparesAndSortsAsANumber) {
    const auto rows = Table(QStringLiteral("Currency"));
    QStringList above;
    std::vector<std::pair<double, QString>> sorted;
    for (const QJsonObject& row : rows) {
        if (row.value("Amount").isNull())
            continue;
        // Null amounts were skipped above, since the query excludes them with "is not null" and
        // NULL > 1 is not true.
        const double amount = row.value("Amount").toString().toDouble();
        if (amount > 1)
            above << QString::number(row.value("ID").toInteger());
        sorted.emplace_back(amount, QString::number(row.value("ID").toInteger()));
    }
    // Pairs sort by amount first and then by the ID text.
    std::sort(sorted.begin(), sorted.end());
    QStringList order;
    for (const auto& entry : sorted)
        order << entry.second;
    EXPECT_EQ(Run("select ID from Currency where Amount > 1 order by ID", QStringLiteral("ID")),
              above);
    EXPECT_EQ(Run("select ID from Currency where Amount is not null order by Amount, ID",
                  QStringLiteral("ID")),
              order);
    // Sums are exact: a number when a double holds them, else the exact text.
    EXPECT_EQ(
        Run("select sum(Amount) as s from Currency where ID between 5 and 10", QStringLiteral("s")),
        QStringList{QStringLiteral("20.6")});
    // Twenty significant digits, more than a double holds, so the sum must come back as text
    // rather than a rounded number.
    EXPECT_EQ(
        Run("select sum(Amount) as s from Currency where ID between 2 and 13", QStringLiteral("s")),
        QStringList{QStringLiteral("100000001234568.5001")});
    EXPECT_EQ(Run("select max(Amount) as m from Currency where ID < 14", QStringLiteral("m")),
              QStringList{QStringLiteral("100000000000000.0")});
    // Grouping by ID makes each group's sum that row's amount, so this is the Amount > 1 filter in
    // HAVING form, limited to IDs below 12.
    EXPECT_EQ(Run("select ID from Currency where ID < 12 group by ID having sum(Amount) > 1",
                  QStringLiteral("ID")),
              QStringList{QStringLiteral("10")});
    // A bare column keeps its exact text.
    EXPECT_EQ(Run("select Amount from Currency where ID = 14", QStringLiteral("Amount")),
              QStringList{QStringLiteral("922337203685477.5807")});
}

// Yes/No values act as -1 and 0 in expressions; the expected counts come from the JSON booleans of
// the Booleans table.
TEST_P(AccessUserSql, YesNoIsMinusOneInExpressions) {
    qint64 both = 0;
    qint64 flags = 0;
    for (const QJsonObject& row : Table(QStringLiteral("Booleans"))) {
        // QJsonValue::toBool gives false for anything that is not true, null included.
        flags += row.value("Flag").toBool() ? 1 : 0;
        both += row.value("Flag").toBool() && row.value("Flag2").toBool() ? 1 : 0;
    }
    EXPECT_EQ(Run("select count(*) as n from Booleans where Flag = True", QStringLiteral("n")),
              QStringList{QString::number(flags)});
    EXPECT_EQ(Run("select count(*) as n from Booleans where Flag = -1 and Flag2 = Yes",
                  QStringLiteral("n")),
              QStringList{QString::number(both)});
    // The expected count is five less the Yes rows, which presumes five rows in Booleans and no
    // nulls among them.
    EXPECT_EQ(Run("select count(*) as n from Booleans where not Flag", QStringLiteral("n")),
              QStringList{QString::number(5 - flags)});
    // Access counts Yes values down: Sum of -1s.
    EXPECT_EQ(Run("select sum(Flag) as s from Booleans", QStringLiteral("s")),
              QStringList{QString::number(-flags)});
    // The column itself still reads as a Yes/No value.
    const auto rows =
        RunAccess(*m_engine, QStringLiteral("select Flag from Booleans where ID = 1"));
    // Selected bare, the column keeps its Yes/No type and comes back as a JSON boolean, not -1.
    EXPECT_EQ(rows.front().value("Flag"), QJsonValue(true));
}

// A date compared with a number or a text converts the other side to a date; each form must select
// the same IDs as the text comparison done here.
TEST_P(AccessUserSql, DatesCompareWithNumbersAndTextsAsDates) {
    QStringList after;
    for (const QJsonObject& row : Table(QStringLiteral("Dates"))) {
        if (!row.value("D").isNull() &&
            row.value("D").toString() >= QLatin1String("2000-01-01 00:00:00"))
            after << QString::number(row.value("ID").toInteger());
    }
    // Guards against all the comparisons below passing vacuously on an empty result.
    ASSERT_FALSE(after.isEmpty());
    // 36526 is 2000-01-01 as a day number.
    EXPECT_EQ(Run("select ID from Dates where D >= 36526 order by ID", QStringLiteral("ID")),
              after);
    EXPECT_EQ(Run("select ID from Dates where D >= '1/1/2000' order by ID", QStringLiteral("ID")),
              after);
    // Text on the left and the date on the right must convert the same way as the reverse order.
    EXPECT_EQ(Run("select ID from Dates where '2000-01-01' <= D order by ID", QStringLiteral("ID")),
              after);
    EXPECT_THROW(
        RunAccess(*m_engine,
                  QStringLiteral("select ID from Dates where D < DateSerial(9999, 12, 31) + 1")),
        TDbError)
        << "past the last day is an overflow";
    // BETWEEN with a day number as the lower bound and text as the upper bound must select the
    // same rows.
    EXPECT_EQ(Run("select ID from Dates where D between 36526 and '9999-12-31 23:59:59.999' "
                  "order by ID",
                  QStringLiteral("ID")),
              after);
}

// The expected crosstab is counted directly from the Child rows and compared cell by cell with
// what TRANSFORM gives.
TEST_P(AccessUserSql, CrosstabColumnsComeFromTheData) {
    // Rows: ParentID; columns: the last character of the child's name; cells: counts.
    std::map<QString, std::map<QString, int>> counts;
    QStringList pivots;
    for (const QJsonObject& row : Table(QStringLiteral("Child"))) {
        const QString parent = row.value("ParentID").isNull()
                                   ? QStringLiteral("NULL")
                                   : QString::number(row.value("ParentID").toInteger());
        // The last character of the name is the pivot value, matching Right(Name, 1) in the query.
        const QString last = row.value("Name").toString().right(1);
        ++counts[parent][last];
        if (!pivots.contains(last))
            pivots << last;
    }
    // Sorted because the check below looks cells up by name and only needs the set of pivot
    // values; one key per value is expected in each row.
    pivots.sort();
    const auto rows = RunAccess(
        *m_engine, QStringLiteral("TRANSFORM Count(*) AS n SELECT ParentID FROM Child GROUP BY "
                                  "ParentID PIVOT Right(Name, 1)"));
    // One result row for each distinct ParentID, a null ParentID forming its own group.
    ASSERT_EQ(rows.size(), counts.size());
    for (const QJsonObject& row : rows) {
        // Each row has the row heading plus one key for each pivot value, so every pivot value
        // gives a column in every row.
        EXPECT_EQ(row.keys().size(), pivots.size() + 1);
        const QString parent = row.value("ParentID").isNull()
                                   ? QStringLiteral("NULL")
                                   : QString::number(row.value("ParentID").toInteger());
        for (const QString& pivot : pivots) {
            // operator[] reads zero for a pivot value this parent never had, which is the case
            // whose cell must be null.
            const int want = counts[parent][pivot];
            if (want == 0)
                EXPECT_TRUE(row.value(pivot).isNull()) << "an empty cell is empty, not 0";
            else
                EXPECT_EQ(row.value(pivot).toInteger(), want);
        }
    }
    // With an IN list the pivot columns are exactly those values in the listed order, b before a,
    // even though the pivot expression 'x' equals neither.
    EXPECT_EQ(
        ColumnNames(*m_engine, QStringLiteral("TRANSFORM Sum(ChildID) SELECT ParentID FROM "
                                              "Child GROUP BY ParentID PIVOT 'x' IN ('b', 'a')")),
        (QStringList{QStringLiteral("ParentID"), QStringLiteral("b"), QStringLiteral("a")}));
}

// Counts the distinct names ignoring case in the expected rows; the query unions each name with
// its capitals and must keep one of each.
TEST_P(AccessUserSql, DistinctIgnoresCaseAsAccessDoes) {
    QStringList lower;
    for (const QJsonObject& row : Table(QStringLiteral("Parent")))
        if (!lower.contains(row.value("Name").toString().toLower()))
            lower << row.value("Name").toString().toLower();
    // The same names once as written and once in capitals: DISTINCT keeps one of each.
    const auto rows = RunAccess(
        *m_engine,
        QStringLiteral(
            "select distinct n from (select Name as n from Parent union all select UCase(Name) "
            "from Parent) as t"));
    // Only the number of rows is compared, since which spelling DISTINCT keeps is not checked.
    EXPECT_EQ(rows.size(), std::size_t(lower.size()));
}

// An unknown table is an error naming it, while an unknown column name becomes a parameter that
// cannot be supplied.
TEST_P(AccessUserSql, UnknownNamesAreParametersNotText) {
    try {
        RunAccess(*m_engine, QStringLiteral("select * from Parent, [No Such]"));
        ADD_FAILURE() << "a missing table was read";
    } catch (const TDbError& error) {
        // Position 23 is the 1-based offset of "[No Such]": "select * from Parent, " is 22
        // characters long.
        EXPECT_EQ(error.Message(),
                  QStringLiteral(
                      "The Access database has no table or query named No Such (position 23)"));
    }
    try {
        RunAccess(*m_engine, QStringLiteral("select ParentID from Parent where Nope = 1"));
        ADD_FAILURE() << "an unknown column was read";
    } catch (const TDbError& error) {
        EXPECT_TRUE(error.Message().contains(
            QLatin1String("needs values for its parameters, which cannot be given here: Nope")))
            << error.Message().toStdString();
    }
}

// Runs each AccessUserSql test on both edge files; the test name is the file name up to its first
// dot, for example "edge_V2000".
INSTANTIATE_TEST_SUITE_P(EdgeFiles, AccessUserSql,
                         ::testing::Values("edge_V2000.mdb", "edge_V2010.accdb"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return QString::fromUtf8(param.param).section('.', 0, 0).toStdString();
                         });

// The type Access gives each result column of a query, expressions included,
// over the edge file's table of every column type.
TEST(AccessResultTypes, ExpressionsAreTypedAsAccessTypesThem) {
    TARNWICK_REQUIRE_FIXTURES();
    // Every case selects from the AllTypes table of this one file, where each column name states
    // its type.
    const auto engine = OpenFixture(QStringLiteral("edge_V2000.mdb"));
    using T = TAccessType;
    // The expression text and the Access type its single result column must be given.
    struct TCase {
        const char* expression;
        T type;
    };
    const TCase cases[] = {
        {"[colMoney]", T::Money},
        {"[colDate]", T::ShortDateTime},
        {"1", T::Int},
        {"100000", T::Long},
        {"1.5", T::Double},
        {"NULL", T::Unknown},
        {"[colInt]*[colLong]", T::Long},
        {"[colLong]*[colFloat]", T::Double},
        {"[colByte]+[colByte]", T::Byte},
        {"[colMoney]+1", T::Money},
        {"[colNumeric]*2", T::Numeric},
        {"[colInt]/2", T::Double},
        {"[colDouble]\\2", T::Long},
        {"[colLong] Mod 3", T::Long},
        {"2^3", T::Double},
        {"-[colBoolean]", T::Int},
        {"[colLong]+NULL", T::Long},
        {"NULL+NULL", T::Unknown},
        {"[colText]+1", T::Double},
        {"[colText] & 'x'", T::Text},
        {"[colMemo] & 'x'", T::Memo},
        {"'EEE' & NULL", T::Text},
        {"'EEE'+NULL", T::Text},
        {"Left([colText],3)", T::Text},
        {"Mid([colMemo],2)", T::Memo},
        {"UCase(NULL)", T::Text},
        {"Len([colText])", T::Long},
        {"Format([colDate],'yyyy')", T::Text},
        {"Count(*)", T::Long},
        {"Count([colText])", T::Long},
        {"Sum([colInt])", T::Long},
        {"Sum([colMoney])", T::Money},
        {"Sum([colNumeric])", T::Numeric},
        {"Sum([colFloat])", T::Double},
        {"Sum(NULL)", T::Unknown},
        {"Avg([colLong])", T::Double},
        {"StDev([colInt])", T::Double},
        {"Min([colDate])", T::ShortDateTime},
        {"Max([colText])", T::Text},
        {"First([colByte])", T::Byte},
        {"IIf([colBoolean],1,2)", T::Int},
        {"IIf([colBoolean],[colLong],NULL)", T::Long},
        {"IIf([colBoolean],[colText],1)", T::Text},
        {"IIf([colBoolean],NULL,NULL)", T::Unknown},
        {"Nz([colLong],0)", T::Long},
        {"Nz([colLong])", T::Text},
        {"Switch([colInt]>1,'a',True,[colMemo])", T::Memo},
        {"Choose(1,[colDouble],[colInt])", T::Double},
        {"DateAdd('d',1,[colDate])", T::ShortDateTime},
        {"DateSerial(2020,1,1)", T::ShortDateTime},
        {"Now()", T::ShortDateTime},
        {"[colDate]+1", T::ShortDateTime},
        {"[colDate]-[colDate]", T::Double},
        {"Year([colDate])", T::Int},
        {"DateDiff('d',[colDate],#1/2/2020#)", T::Long},
        {"[colInt]>1", T::Boolean},
        {"[colText] Like 'a*'", T::Boolean},
        {"[colText] Is Null", T::Boolean},
        {"Not [colBoolean]", T::Boolean},
        {"[colInt] Between 1 And 2", T::Boolean},
        {"IsNull([colText])", T::Boolean},
        {"CInt('1')", T::Int},
        {"CLng([colText])", T::Long},
        {"CDbl([colText])", T::Double},
        {"CSng([colText])", T::Float},
        {"CCur([colText])", T::Money},
        {"CDec([colText])", T::Numeric},
        {"CStr([colLong])", T::Text},
        {"CBool([colLong])", T::Boolean},
        {"CByte([colLong])", T::Byte},
        {"CDate([colText])", T::ShortDateTime},
        {"Abs([colMoney])", T::Money},
        {"Round([colText])", T::Double},
        {"(SELECT Count(*) FROM AllTypes)", T::Long},
    };
    for (const TCase& c : cases) {
        const QString sql = QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) +
                            QStringLiteral(" AS x FROM AllTypes");
        // TranslateTyped gives both the translated SQL and one type for each result column.
        const std::vector<TAccessType> types = engine->TranslateTyped(sql).types;
        ASSERT_EQ(types.size(), 1u) << c.expression;
        // These two column infos exist only to turn the types into words via TypeWord for the
        // failure message.
        TAccessColumnInfo expected;
        expected.type = c.type;
        TAccessColumnInfo actual;
        actual.type = types.front();
        EXPECT_EQ(types.front(), c.type)
            << c.expression << ": " << TAccessEngine::TypeWord(actual).toStdString()
            << " instead of " << TAccessEngine::TypeWord(expected).toStdString();
    }
    // Columns of a *, of a union (the wider of its parts) and of a crosstab
    // (the aggregate's type in every pivot column).
    EXPECT_EQ(engine->TranslateTyped(QStringLiteral("SELECT Count(*) FROM AllTypes")).sql,
              engine->TranslateSql(QStringLiteral("SELECT Count(*) FROM AllTypes")));
    // A star expands to one type for each column of the table.
    EXPECT_EQ(engine->TranslateTyped(QStringLiteral("SELECT * FROM AllTypes")).types.size(),
              engine->Table(QStringLiteral("AllTypes")).columns.size());
    // A union column takes the wider type of its parts: Int and Long give Long.
    EXPECT_EQ(engine
                  ->TranslateTyped(QStringLiteral(
                      "SELECT [colInt] FROM AllTypes UNION SELECT [colLong] FROM AllTypes"))
                  .types,
              (std::vector<T>{T::Long}));
    const std::vector<T> crosstab =
        engine
            ->TranslateTyped(QStringLiteral("TRANSFORM Sum([colInt]) SELECT [colText] FROM "
                                            "AllTypes GROUP BY [colText] PIVOT [colBoolean]"))
            .types;
    // At least two columns, so at least one pivot column exists besides the row heading.
    ASSERT_GE(crosstab.size(), 2u);
    EXPECT_EQ(crosstab.front(), T::Text);
    for (std::size_t i = 1; i < crosstab.size(); ++i)
        EXPECT_EQ(crosstab[i], T::Long);
    // A query on a saved query keeps the types of the saved query's columns.
    const auto bad = OpenFixture(QStringLiteral("badDb.accdb"));
    // Types pass through a saved query: selecting * from it gives the types of its columns.
    EXPECT_EQ(bad->TranslateTyped(QStringLiteral("SELECT * FROM [q 1 Query]")).types,
              (std::vector<T>{T::Long, T::Text, T::Text}));
    // Expressions over a saved query's columns are typed from those columns, here with names that
    // need brackets.
    EXPECT_EQ(bad->TranslateTyped(QStringLiteral("SELECT [Expr1001] & 'x', [_eeeee£%] * 1.5 "
                                                 "FROM [q 1 Query]"))
                  .types,
              (std::vector<T>{T::Text, T::Double}));
}

} // namespace
} // namespace tarnwick
