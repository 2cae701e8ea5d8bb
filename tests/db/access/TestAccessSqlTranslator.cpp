/*
 * Checks a SQL translator against fixed statements and, through a live in-memory SQLite
 * connection, against the values its functions give. Two table-driven suites feed source text to
 * `TAccessSqlTranslator`. One compares the SQLite text it produces byte for byte. The other
 * expects a `TDbError` that names the refused construct and where it sits. The `AccessExpressions`
 * fixture registers the `access_*` functions on its own connection, pins the clock, and evaluates
 * single expressions or whole queries. This checks semantics such as rounding, date arithmetic,
 * pattern matching and case-insensitive grouping, not just text shape.
 */
#include "core/UClock.h"
#include "core/UError.h"
#include "db/access/UAccessFunctions.h"
#include "db/access/UAccessSqlTranslator.h"
#include "tests/support/UTestSupport.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick {
namespace {

// One translation case. `name` becomes the gtest name suffix. `access` is the source text.
// `sqlite` is the exact expected output, so spacing, quoting, aliases and `COLLATE` clauses must
// all match.
struct TTranslation {
    const char* name;
    const char* access;
    const char* sqlite;
};

class AccessSqlTranslation : public ::testing::TestWithParam<TTranslation> {};

// A fresh translator is built per case, so no state carries between cases. The QString result is
// converted to std::string so `EXPECT_EQ` can print both sides on mismatch.
TEST_P(AccessSqlTranslation, GivesTheSqliteStatement) {
    const TTranslation& c = GetParam();
    EXPECT_EQ(TAccessSqlTranslator().Translate(QString::fromUtf8(c.access)).toStdString(),
              c.sqlite);
}

// The cases show the output rules. Unnamed expressions get aliases `Expr1000`, `Expr1001` and so
// on, in select order, while plain columns are aliased to their own name. Comparisons gain
// `COLLATE "ACCESS"`. `TOP n` becomes `LIMIT n`. `TOP 25 PERCENT` becomes an integer ceiling: over
// 5 rows, (5*25+99)/100 = 224/100 = 2, that is 1.25 rounded up. In joins, each table is wrapped as
// `SELECT * ... LIMIT -1`, and `LIMIT -1` means no limit in SQLite.
INSTANTIATE_TEST_SUITE_P(
    AccessSql, AccessSqlTranslation,
    ::testing::Values(
        TTranslation{"SelectAll", "select * from [Order Details]",
                     "SELECT * FROM \"Order Details\""},
        TTranslation{"ColumnsAreNamed", "select [a],`b c` from [T]",
                     "SELECT \"a\" AS \"a\", \"b c\" AS \"b c\" FROM \"T\""},
        TTranslation{"QuoteInName", "select * from [Special Chars #1 'q' \"dq\" ;]",
                     "SELECT * FROM \"Special Chars #1 'q' \"\"dq\"\" ;\""},
        TTranslation{"Top", "select top 10 * from [T] order by [a] desc",
                     "SELECT * FROM \"T\" ORDER BY \"a\" COLLATE \"ACCESS\" DESC LIMIT 10"},
        TTranslation{"TopPercentRoundsUp", "select top 25 percent a from T",
                     "SELECT \"a\" AS \"a\" FROM \"T\" LIMIT (SELECT (COUNT(*) * 25 + 99) / 100 "
                     "FROM (SELECT \"a\" AS \"a\" FROM \"T\"))"},
        TTranslation{"CountOfSubquery", "select count(1) from (select * from [T] where 1=0) a",
                     "SELECT COUNT(1) AS \"Expr1000\" FROM (SELECT * FROM \"T\" WHERE 1 = 0 "
                     "COLLATE \"ACCESS\") AS \"a\""},
        TTranslation{"Strings", "select * from T where a = \"it's\" or c='x''y'",
                     "SELECT * FROM \"T\" WHERE \"a\" = 'it''s' COLLATE \"ACCESS\" OR \"c\" = "
                     "'x''y' COLLATE \"ACCESS\""},
        TTranslation{
            "Predicates",
            "SELECT a FROM T WHERE a IS NOT NULL AND b NOT IN (1, 2) AND c BETWEEN 1 AND "
            "5 AND d NOT LIKE 'ab*?'",
            "SELECT \"a\" AS \"a\" FROM \"T\" WHERE \"a\" IS NOT NULL AND \"b\" COLLATE "
            "\"ACCESS\" NOT IN (1, 2) AND \"c\" COLLATE \"ACCESS\" BETWEEN 1 AND 5 AND NOT "
            "access_like(\"d\", 'ab*?')"},
        // Xor, Eqv and Imp were once refused; on values of unknown type they are
        // logical, below Or in precedence (Imp lowest).
        TTranslation{"LogicalOperators", "select * from T where a or b xor c imp d",
                     "SELECT * FROM \"T\" WHERE (NOT ((((\"a\" OR \"b\") <> 0) <> ((\"c\") "
                     "<> 0)) <> 0) OR ((\"d\") <> 0))"},
        TTranslation{
            "Operators", "select a & b, a + b, a - b, a / b, a \\ b, a mod b, a ^ 2, -a from T",
            "SELECT access_concat(\"a\", \"b\") AS \"Expr1000\", access_add(\"a\", \"b\") AS "
            "\"Expr1001\", access_sub(\"a\", \"b\") AS \"Expr1002\", access_div(\"a\", \"b\") "
            "AS \"Expr1003\", access_idiv(\"a\", \"b\") AS \"Expr1004\", access_mod(\"a\", "
            "\"b\") AS \"Expr1005\", access_pow(\"a\", 2) AS \"Expr1006\", "
            "access_neg(\"a\") AS \"Expr1007\" FROM \"T\""},
        TTranslation{
            "DateLiterals", "select * from T where d >= #1/2/2003# and d < #2003-01-03 13:45#",
            "SELECT * FROM \"T\" WHERE \"d\" >= '2003-01-02 00:00:00' COLLATE \"ACCESS\" AND "
            "\"d\" < '2003-01-03 13:45:00' COLLATE \"ACCESS\""},
        TTranslation{"NestedJoins",
                     "SELECT a.x FROM (A a INNER JOIN B ON a.x = B.x) LEFT JOIN C ON B.y = C.y",
                     "SELECT \"a\".\"x\" AS \"x\" FROM ((SELECT * FROM \"A\" LIMIT -1) AS \"a\" "
                     "INNER JOIN (SELECT * FROM \"B\" LIMIT -1) AS \"B\" ON \"a\".\"x\" = "
                     "\"B\".\"x\" COLLATE \"ACCESS\") LEFT JOIN (SELECT * FROM \"C\" LIMIT -1) AS "
                     "\"C\" ON \"B\".\"y\" = \"C\".\"y\" COLLATE \"ACCESS\""},
        TTranslation{"UnionOrdersByResultColumns",
                     "select a from T union all select b from U order by U.b",
                     "SELECT \"a\" AS \"a\" FROM \"T\" UNION ALL SELECT \"b\" AS \"b\" FROM \"U\" "
                     "ORDER BY \"b\""},
        TTranslation{
            "AggregateConditionMovesToHaving",
            "select a from T where ((a > 1) and (sum(b) > 2)) group by a",
            "SELECT \"a\" AS \"a\" FROM \"T\" WHERE (\"a\" > 1 COLLATE \"ACCESS\") GROUP BY "
            "\"a\" COLLATE \"ACCESS\" HAVING (SUM(\"b\") > 2 COLLATE \"ACCESS\")"},
        TTranslation{
            "ConditionalFunctions",
            "select IIf(a, 1, 2), Nz(b), Switch(c=1, 'x'), Choose(2, 'p', 'q') from T",
            "SELECT (CASE WHEN \"a\" THEN 1 ELSE 2 END) AS \"Expr1000\", COALESCE(\"b\", '') "
            "AS \"Expr1001\", (CASE WHEN \"c\" = 1 COLLATE \"ACCESS\" THEN 'x' END) AS "
            "\"Expr1002\", (CASE access_fix(2) WHEN 1 THEN 'p' WHEN 2 THEN 'q' END) AS "
            "\"Expr1003\" FROM \"T\""}),
    [](const ::testing::TestParamInfo<TTranslation>& param) {
        // The name string becomes the parameterized test's suffix, so each must be unique and
        // consist only of letters, digits or underscores, as gtest requires.
        return std::string(param.param.name);
    });

// One refusal case. `construct` and `position` are only searched for as substrings of the error
// message. `position` is either a 1-based character index, for example "position 8" for the `F` of
// `select Foo(a)`, or the names of the unbound parameters.
struct TRefusal {
    const char* name;
    const char* access;
    const char* construct; // must appear in the message
    const char* position;  // must appear in the message
};

class AccessSqlRefusal : public ::testing::TestWithParam<TRefusal> {};

// A statement that translates without throwing is recorded as a failure. A thrown exception of any
// type other than `TDbError` is not caught here and escapes to gtest.
TEST_P(AccessSqlRefusal, NamesTheConstructAndItsPosition) {
    const TRefusal& c = GetParam();
    try {
        TAccessSqlTranslator().Translate(QString::fromUtf8(c.access));
        ADD_FAILURE() << c.access << " was translated";
    } catch (const TDbError& error) {
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.construct)))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QString::fromUtf8(c.position)))
            << error.Message().toStdString();
        // The error must carry the statement exactly as it was given, not a partly translated
        // form.
        EXPECT_EQ(error.Statement(), QString::fromUtf8(c.access));
    }
}

// Position examples, counted from 1: in `select * from T where d > #31/31/2001#` the `#` is
// character 27. In `select * from [T` the `[` is character 15. In `select * from T T2 T3` only
// `T3`, at 20, is refused, since `T2` is taken as the alias of `T`.
INSTANTIATE_TEST_SUITE_P(
    AccessSql, AccessSqlRefusal,
    ::testing::Values(
        TRefusal{"Insert", "insert into T values (1)", "INSERT statements are not allowed",
                 "read-only"},
        TRefusal{"Delete", "DELETE FROM T", "DELETE", "read-only"},
        TRefusal{"MakeTable", "select a into U from T", "SELECT ... INTO", "read-only"},
        TRefusal{"BadDate", "select * from T where d > #31/31/2001#", "date literal #31/31/2001#",
                 "position 27"},
        TRefusal{"UnknownFunction", "select Foo(a) from T", "function Foo", "position 8"},
        TRefusal{"WrongArguments", "select IIf(a, 1) from T", "function IIf with 2 arguments",
                 "position 8"},
        TRefusal{"ExternalDatabase", "select * from T in 'c:\\x.mdb'", "another database",
                 "position 17"},
        TRefusal{"Parameters",
                 "PARAMETERS [p 1] Text(255), q Long; select * from T where a = [p 1]",
                 "needs values for its parameters", "[p 1], q"},
        TRefusal{"FormReference", "select * from T where a = [Forms]![F]![c]",
                 "needs values for its parameters", "Forms!F!c"},
        TRefusal{"Crosstab", "TRANSFORM Sum(a) SELECT b FROM T GROUP BY b PIVOT c",
                 "TRANSFORM without a database", "position 1"},
        TRefusal{"Unterminated", "select * from [T", "unterminated [name]", "position 15"},
        TRefusal{"UnterminatedString", "select 'abc from T", "unterminated string", "position 8"},
        TRefusal{"Trailing", "select * from T T2 T3", "\"T3\"", "position 20"}),
    [](const ::testing::TestParamInfo<TRefusal>& param) { return std::string(param.param.name); });

// ---- the functions and operators, run on a connection of their own -------------

using TDbPtr = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Each test gets its own in-memory database, so tables created in one test are not seen by
// another.
class AccessExpressions : public ::testing::Test {
public:
    void SetUp() override {
        sqlite3* db = nullptr;
        // A fatal failure here ends `SetUp`, and gtest then skips the test body.
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        m_db.reset(db);
        // The translated SQL calls `access_*` functions and uses the `ACCESS` collation, so these
        // must be registered on this connection before anything is prepared.
        RegisterAccessFunctions(db);
        // The clock is fixed at 2024-02-29 13:45:30, a Thursday. That makes `Now()`, `Date()` and
        // `Time()` give stable results and explains `Weekday(#2/29/2024#)` = 5.
        SetClock([] { return QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30)); });
    }
    // An empty clock function replaces the fixed one after every test, so the pinned time does not
    // outlive the fixture.
    void TearDown() override { SetClock({}); }

    /// The value of one Access expression as text: "NULL" for NULL, "error: ..." on failure.
    QString Evaluate(const QString& expression) {
        // Every outcome is folded into one string: the value, `NULL`, `refused: ...` or `error:
        // ...`. This lets tables of cases compare them with a single `EXPECT_EQ`.
        QString sql;
        try {
            // The expression is wrapped as `select <expression>`, so it goes through the same
            // translation path as a full query.
            sql = TAccessSqlTranslator().Translate(QStringLiteral("select ") + expression);
        } catch (const TError& error) {
            return QStringLiteral("refused: ") + error.Message();
        }
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr) !=
            SQLITE_OK) {
            // A failed prepare may still hand back a statement. Finalizing it before returning
            // avoids leaking it, and the unique_ptr is only created once prepare has succeeded.
            sqlite3_finalize(raw);
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db.get()));
        }
        TStmtPtr statement(raw, &sqlite3_finalize);
        // Runtime errors raised by registered functions surface at this step rather than at
        // prepare. This is how `1 / 0` yields `error: Division by zero`.
        if (sqlite3_step(raw) != SQLITE_ROW)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db.get()));
        // The column type is tested first because `sqlite3_column_text` returns a null pointer for
        // NULL, and that pointer could not be told apart from an empty string once converted.
        if (sqlite3_column_type(raw, 0) == SQLITE_NULL)
            return QStringLiteral("NULL");
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    }

    // The connection is owned here and closed by `sqlite3_close` when the fixture is destroyed.
    // Statements are finalized inside each call, so none is left open when it closes.
    TDbPtr m_db{nullptr, &sqlite3_close};
};

struct TCase {
    const char* expression;
    const char* value;
};

// Each case is a separate non-fatal expectation tagged with its expression, so one wrong value
// does not hide the others in the same list.
void ExpectAll(AccessExpressions& test, QString (AccessExpressions::*evaluate)(const QString&),
               std::initializer_list<TCase> cases) {
    for (const TCase& c : cases) {
        EXPECT_EQ((test.*evaluate)(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value))
            << c.expression;
    }
}

// The macro expands to use `*this` and the fixture's member pointer, so it only works inside
// `TEST_F(AccessExpressions, ...)` bodies.
#define EXPECT_VALUES(...) ExpectAll(*this, &AccessExpressions::Evaluate, {__VA_ARGS__})

TEST_F(AccessExpressions, Operators) {
    EXPECT_VALUES(TCase{"'a' & NULL", "a"}, TCase{"NULL & NULL", "NULL"}, TCase{"1 & 2.5", "12.5"},
                  TCase{"'a' + 'b'", "ab"}, TCase{"'a' + NULL", "NULL"}, TCase{"'2' + 3", "5"},
                  TCase{"1 + 2", "3"}, TCase{"7 / 2", "3.5"},
                  TCase{"1 / 0", "error: Division by zero"}, TCase{"7 \\ 2", "3"},
                  TCase{"7.5 \\ 2", "4"}, TCase{"-7 \\ 2", "-3"}, TCase{"7 mod 3", "1"},
                  TCase{"-7 mod 3", "-1"}, TCase{"6.5 mod 4", "2"}, TCase{"2 ^ 10", "1024"},
                  TCase{"-2 ^ 2", "-4"}, TCase{"2 + 3 * 4", "14"}, TCase{"'abc' = 'ABC'", "1"},
                  TCase{"'abc' < 'ABD'", "1"}, TCase{"True + 0", "-1"}, TCase{"No + 0", "0"},
                  TCase{"(1 < 2) * 1", "-1"}, TCase{"NULL = NULL", "NULL"},
                  TCase{"3 between 1 and 5", "1"}, TCase{"'B' in ('a', 'b')", "1"});
}

// Dates act as day counts from 1899-12-30. A time-only literal lands on that day, and 12/29/1899
// 06:00 is -1 + 0.25 = -1.25. Subtracting two dates gives the day difference as a real number.
TEST_F(AccessExpressions, DatesAndDateArithmetic) {
    EXPECT_VALUES(
        TCase{"#1/2/2003#", "2003-01-02 00:00:00"},
        TCase{"#2003-01-02 13:45:10#", "2003-01-02 13:45:10"},
        TCase{"#13:45#", "1899-12-30 13:45:00"}, TCase{"#1 Feb 99#", "1999-02-01 00:00:00"},
        TCase{"#1/2/2003# + 1", "2003-01-03 00:00:00"},
        TCase{"#1/2/2003# - 0.5", "2003-01-01 12:00:00"}, TCase{"#1/3/2003# - #1/2/2003#", "1.0"},
        TCase{"#1/2/2003# < #1/10/2003#", "1"}, TCase{"CDbl(#12/29/1899 06:00#)", "-1.25"},
        TCase{"CDate(-1.25)", "1899-12-29 06:00:00"}, TCase{"Now()", "2024-02-29 13:45:30"},
        TCase{"Date()", "2024-02-29 00:00:00"}, TCase{"Time()", "1899-12-30 13:45:30"},
        TCase{"Int(Now())", "2024-02-29 00:00:00"});
}

// `DateDiff` counts boundaries crossed, not elapsed time. 12/31/2023 to 1/1/2024 is 1 year, and
// 10:59 to 11:00 is 1 hour. Saturday 2/24 to Sunday 2/25 crosses one week start. `DateAdd('m', 1,
// #1/31/2024#)` clamps to the last day of February.
TEST_F(AccessExpressions, DateFunctions) {
    EXPECT_VALUES(
        TCase{"Year(#2/29/2024#)", "2024"}, TCase{"Month(NULL)", "NULL"},
        TCase{"Day('2024-02-29 10:00:00')", "29"}, TCase{"Hour(#13:45:30#)", "13"},
        TCase{"Minute(#13:45:30#)", "45"}, TCase{"Second(#13:45:30#)", "30"},
        TCase{"Weekday(#2/29/2024#)", "5"}, TCase{"Weekday(#2/29/2024#, 2)", "4"},
        TCase{"WeekdayName(1)", "Sunday"}, TCase{"WeekdayName(1, True, 2)", "Mon"},
        TCase{"MonthName(2)", "February"}, TCase{"MonthName(12, 1)", "Dec"},
        TCase{"DateAdd('m', 1, #1/31/2024#)", "2024-02-29 00:00:00"},
        TCase{"DateAdd('yyyy', -1, #2/29/2024#)", "2023-02-28 00:00:00"},
        TCase{"DateAdd('h', 25, #1/1/2024#)", "2024-01-02 01:00:00"},
        TCase{"DateAdd('d', NULL, #1/1/2024#)", "NULL"},
        TCase{"DateDiff('d', #1/1/2024 23:00#, #1/2/2024 01:00#)", "1"},
        TCase{"DateDiff('yyyy', #12/31/2023#, #1/1/2024#)", "1"},
        TCase{"DateDiff('m', #3/31/2024#, #1/1/2024#)", "-2"},
        TCase{"DateDiff('h', #1/1/2024 10:59#, #1/1/2024 11:00#)", "1"},
        TCase{"DateDiff('ww', #2/24/2024#, #2/25/2024#)", "1"},
        TCase{"DateDiff('x', #1/1/2024#, #1/2/2024#)", "error: Invalid procedure call or argument"},
        TCase{"DatePart('q', #8/15/2024#)", "3"}, TCase{"DatePart('y', #2/1/2024#)", "32"},
        TCase{"DatePart('ww', #1/7/2024#)", "2"},
        TCase{"DateSerial(2024, 14, 0)", "2025-01-31 00:00:00"},
        TCase{"DateSerial(99, 1, 1)", "1999-01-01 00:00:00"},
        TCase{"TimeSerial(25, 0, 0)", "1899-12-31 01:00:00"},
        TCase{"DateValue('3/4/2024 10:00')", "2024-03-04 00:00:00"},
        TCase{"TimeValue('2024-03-04 10:30:00')", "1899-12-30 10:30:00"});
}

// String positions are 1-based, and comparisons ignore case unless a compare argument of 0 is
// passed. `Asc` and `Chr` map the euro sign to and from 128. In `like` patterns, `*`, `?` and `#`
// are wildcards, `[...]` is a class, and `[*]` or `[%]` matches that character literally.
TEST_F(AccessExpressions, TextFunctions) {
    EXPECT_VALUES(
        TCase{"Left('abcdef', 2)", "ab"}, TCase{"Left(NULL, 2)", "NULL"},
        TCase{"Left('abc', -1)", "error: Invalid procedure call or argument"},
        TCase{"Right('abcdef', 10)", "abcdef"}, TCase{"Mid('abcdef', 2, 3)", "bcd"},
        TCase{"Mid('abcdef', 3)", "cdef"}, TCase{"Len('abc')", "3"}, TCase{"Len(NULL)", "NULL"},
        TCase{"Len(12.5)", "4"}, TCase{"InStr('abcabc', 'C')", "3"},
        TCase{"InStr(4, 'abcabc', 'c')", "6"}, TCase{"InStr(1, 'abc', 'C', 0)", "0"},
        TCase{"InStr('abc', '')", "1"}, TCase{"InStr(NULL, 'a')", "NULL"},
        TCase{"InStrRev('abcabc', 'b')", "5"}, TCase{"UCase('aé')", "AÉ"},
        TCase{"LCase('AB')", "ab"}, TCase{"Trim('  a b  ')", "a b"}, TCase{"LTrim('  a ')", "a "},
        TCase{"RTrim('  a ')", "  a"}, TCase{"Space(3) & '|'", "   |"},
        TCase{"String(3, 'xy')", "xxx"}, TCase{"String(2, 65)", "AA"},
        TCase{"Replace('aAaA', 'a', 'b')", "bAbA"},
        TCase{"Replace('aAaA', 'a', 'b', 1, -1, 1)", "bbbb"},
        TCase{"Replace('abcabc', 'b', '', 3)", "cac"}, TCase{"StrComp('a', 'A')", "0"},
        TCase{"StrComp('a', 'A', 0)", "1"}, TCase{"StrComp('a', NULL)", "NULL"},
        TCase{"StrReverse('abc')", "cba"}, TCase{"Asc('A')", "65"}, TCase{"Asc('€')", "128"},
        TCase{"Chr(65)", "A"}, TCase{"Chr(128)", "€"}, TCase{"Val(' 1 2.5abc')", "12.5"},
        TCase{"Val('&H1F')", "31.0"}, TCase{"Val('x')", "0.0"}, TCase{"Str(5)", " 5"},
        TCase{"Str(-5)", "-5"}, TCase{"'a' like 'A*'", "1"}, TCase{"'a1' like '?#'", "1"},
        TCase{"'b' like '[a-c]'", "1"}, TCase{"'b' like '[!a-c]'", "0"},
        TCase{"'a*b' like 'a[*]b'", "1"}, TCase{"'axxb' like 'a*b'", "1"},
        TCase{"'abc' like 'a?'", "0"}, TCase{"NULL like '*'", "NULL"},
        TCase{"'50%' like '*[%]'", "1"});
}

// `CInt` and `Round` without digits round half to even: 2.5 goes to 2 and 3.5 goes to 4. `Int`
// floors -2.5 to -3 while `Fix` truncates it to -2. `CSng(0.1)` shows the single-precision value
// widened back to a double. `Choose` truncates its index, so 2.4 picks the second value.
TEST_F(AccessExpressions, ConversionAndNumberFunctions) {
    EXPECT_VALUES(TCase{"CStr(12.5)", "12.5"}, TCase{"CStr(NULL)", "NULL"}, TCase{"CInt(2.5)", "2"},
                  TCase{"CInt(3.5)", "4"}, TCase{"CInt('-2.5')", "-2"},
                  TCase{"CInt(40000)", "error: Overflow"},
                  TCase{"CLng(2147483647.4)", "2147483647"}, TCase{"CByte(256)", "error: Overflow"},
                  TCase{"CDbl('1.5')", "1.5"}, TCase{"CDbl('x')", "error: Type mismatch"},
                  TCase{"CSng(0.1)", "0.100000001490116"}, TCase{"CCur(1.00005)", "1.0001"},
                  TCase{"CCur(1.00015)", "1.0002"}, TCase{"CDec('12.5')", "12.5"},
                  TCase{"CDate('2/3/2024')", "2024-02-03 00:00:00"}, TCase{"CBool('yes')", "1"},
                  TCase{"CBool(0)", "0"}, TCase{"Int(-2.5)", "-3.0"}, TCase{"Fix(-2.5)", "-2.0"},
                  TCase{"Int(7)", "7"}, TCase{"Abs(-3)", "3"}, TCase{"Sgn(-0.5)", "-1"},
                  TCase{"Round(2.5)", "2"}, TCase{"Round(3.5)", "4"},
                  TCase{"Round(2.675, 2)", "2.68"}, TCase{"Round(0.125, 2)", "0.12"},
                  TCase{"Round(NULL)", "NULL"}, TCase{"Sqr(16)", "4.0"},
                  TCase{"Sqr(-1)", "error: Invalid procedure call or argument"},
                  TCase{"Exp(0)", "1.0"}, TCase{"Log(1)", "0.0"}, TCase{"IIf(NULL, 'y', 'n')", "n"},
                  TCase{"Nz(NULL, 5)", "5"}, TCase{"Nz(NULL)", ""}, TCase{"IsNull(NULL)", "1"},
                  TCase{"Switch(1=2, 'a', 2=2, 'b')", "b"}, TCase{"Switch(1=2, 'a')", "NULL"},
                  TCase{"Choose(2.4, 'a', 'b')", "b"}, TCase{"Choose(5, 'a')", "NULL"});
}

// Named formats such as `Short Date` and `Currency` are expected to use US conventions: month
// first, a `$` sign and a 12-hour clock in `General Date`. `;` separates the positive and negative
// sections, so -3 with `0;(0)` gives (3).
TEST_F(AccessExpressions, Format) {
    EXPECT_VALUES(
        TCase{"Format(#2/29/2024 13:05:09#, 'yyyy-mm-dd hh:nn:ss')", "2024-02-29 13:05:09"},
        TCase{"Format(#2/29/2024#, 'dd/mm/yy')", "29/02/24"},
        TCase{"Format(#2/29/2024#, 'mmmm d, yyyy')", "February 29, 2024"},
        TCase{"Format(#2/29/2024#, 'ddd')", "Thu"},
        TCase{"Format(#2/29/2024 13:05#, 'Short Date')", "2/29/2024"},
        TCase{"Format(#2/29/2024 13:05#, 'Long Date')", "Thursday, February 29, 2024"},
        TCase{"Format(#2/29/2024 13:05#, 'Short Time')", "13:05"},
        TCase{"Format(#2/29/2024 13:05#, 'General Date')", "2/29/2024 1:05:00 PM"},
        TCase{"Format(#8/15/2024#, 'q')", "3"}, TCase{"Format(1234.5, '0.00')", "1234.50"},
        TCase{"Format(1234.5, '#,##0.00')", "1,234.50"}, TCase{"Format(0.5, '0%')", "50%"},
        TCase{"Format(-3, '0;(0)')", "(3)"}, TCase{"Format(1234.5, 'Currency')", "$1,234.50"},
        TCase{"Format(1234.5, 'Standard')", "1,234.50"}, TCase{"Format(0.25, 'Percent')", "25.00%"},
        TCase{"Format(1, 'Yes/No')", "Yes"}, TCase{"Format(12345, 'Scientific')", "1.23E+04"},
        TCase{"Format(NULL, '0')", "NULL"}, TCase{"Format(2.5)", "2.5"});
}

// Group 'a' holds 2, NULL and 4, while group 'b' holds only 5. So `Count(v)` is 2 but `Count(*)`
// is 3. `StDev` of 2 and 4 is sqrt(2), and the sample statistics of one value in 'b' are NULL
// while the population ones are 0.
TEST_F(AccessExpressions, Aggregates) {
    ASSERT_EQ(
        sqlite3_exec(m_db.get(),
                     "CREATE TABLE T (g TEXT, v REAL); INSERT INTO T VALUES ('a', 2), ('a', NULL), "
                     "('a', 4), ('b', 5)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    // This runs a whole translated query and joins the first column of every row with commas. NULL
    // cells are spelled `NULL`, so row order and nulls are both checked by one string comparison.
    auto column = [&](const char* accessSql) {
        const QString sql = TAccessSqlTranslator().Translate(QString::fromUtf8(accessSql));
        sqlite3_stmt* raw = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(m_db.get(), sql.toUtf8().constData(), -1, &raw, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(m_db.get());
        TStmtPtr statement(raw, &sqlite3_finalize);
        QStringList values;
        while (sqlite3_step(raw) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
            values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
        }
        return values.join(QLatin1Char(','));
    };
    EXPECT_EQ(column("select First(v) from T group by g order by g"), "2.0,5.0");
    EXPECT_EQ(column("select Last(v) from T group by g order by g"), "4.0,5.0");
    EXPECT_EQ(column("select Count(v) from T group by g order by g"), "2,1");
    EXPECT_EQ(column("select Count(*) from T group by g order by g"), "3,1");
    EXPECT_EQ(column("select StDev(v) from T group by g order by g"), "1.4142135623731,NULL");
    EXPECT_EQ(column("select StDevP(v) from T group by g order by g"), "1.0,0.0");
    EXPECT_EQ(column("select Var(v) from T group by g order by g"), "2.0,NULL");
    EXPECT_EQ(column("select VarP(v) from T where g = 'a'"), "1.0");
    // `'A'` matches the lower-case 'a' rows through the case-insensitive comparison, giving 2 + 4
    // = 6.
    EXPECT_EQ(column("select Sum(v) from T where g = 'A'"), "6.0");
    // `order by 1` sorts by the count, so group 'b' (1) comes before group 'a' (3).
    EXPECT_EQ(column("select Count(*) from T group by UCase(g) & '' order by 1"), "1,3");
    // Adding ('A', 1) tests grouping. If groups ignore case, the new row joins group 'a', which
    // grows from 3 to 4 instead of forming a group of its own.
    ASSERT_EQ(sqlite3_exec(m_db.get(), "INSERT INTO T VALUES ('A', 1)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(column("select Count(*) from T group by g order by 1"), "1,4")
        << "groups ignore case";
    // The trailing `with owneraccess option;` must be accepted, and the count of 4 includes the
    // upper-case 'A' row.
    EXPECT_EQ(column("select Count(*) from T where g = 'a' with owneraccess option;"), "4");
    // `Avg` over only NULL values must give NULL, not zero.
    EXPECT_EQ(column("select Avg(v) from T where v is null"), "NULL");
}

} // namespace
} // namespace tarnwick
