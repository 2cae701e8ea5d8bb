#include "db/access/UAccessSqlTranslator.h"
#include "util/UError.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

struct TTranslation {
    const char* name;
    const char* access;
    const char* sqlite;
};

class AccessSqlTranslation : public ::testing::TestWithParam<TTranslation> {};

TEST_P(AccessSqlTranslation, GivesTheSqliteStatement) {
    const TTranslation& c = GetParam();
    EXPECT_EQ(TAccessSqlTranslator().Translate(QString::fromUtf8(c.access)).toStdString(),
              c.sqlite);
}

INSTANTIATE_TEST_SUITE_P(
    AccessSql, AccessSqlTranslation,
    ::testing::Values(
        TTranslation{"SelectAll", "select * from [Order Details]",
                     "SELECT * FROM \"Order Details\""},
        TTranslation{"Columns", "select [a],[b c] from [T]", "SELECT \"a\", \"b c\" FROM \"T\""},
        TTranslation{"Backquotes", "select `x` from `T`", "SELECT \"x\" FROM \"T\""},
        TTranslation{"QuoteInName", "select * from [Special Chars #1 'q' \"dq\" ;]",
                     "SELECT * FROM \"Special Chars #1 'q' \"\"dq\"\" ;\""},
        TTranslation{"Top", "select top 10 * from [T] order by [a] desc",
                     "SELECT * FROM \"T\" ORDER BY \"a\" DESC LIMIT 10"},
        TTranslation{"CountOfSubquery", "select count(1) from (select * from [T] where 1=0) a",
                     "SELECT COUNT(1) FROM (SELECT * FROM \"T\" WHERE 1 = 0) AS \"a\""},
        TTranslation{"TopInsideSubquery", "select count(*) from (select top 5 [a] from [T]) as q",
                     "SELECT COUNT(*) FROM (SELECT \"a\" FROM \"T\" LIMIT 5) AS \"q\""},
        TTranslation{"Strings",
                     "select * from T where a = \"it's\" or b <> 'say \"\"hi\"\"' or c='x''y'",
                     "SELECT * FROM \"T\" WHERE \"a\" = 'it''s' OR \"b\" <> 'say \"\"hi\"\"' OR "
                     "\"c\" = 'x''y'"},
        TTranslation{"DoubledDoubleQuote", "select * from T where a = \"say \"\"hi\"\"\"",
                     "SELECT * FROM \"T\" WHERE \"a\" = 'say \"hi\"'"},
        TTranslation{"Predicates",
                     "SELECT a FROM T WHERE a IS NOT NULL AND b NOT IN (1, 2) AND c BETWEEN 1 AND "
                     "5 AND d LIKE 'ab*?'",
                     "SELECT \"a\" FROM \"T\" WHERE \"a\" IS NOT NULL AND \"b\" NOT IN (1, 2) AND "
                     "\"c\" BETWEEN 1 "
                     "AND 5 AND \"d\" LIKE 'ab%_'"},
        TTranslation{
            "Qualified", "select t.[a] as x, t.* from [T] t where not t.a = -1 ;",
            "SELECT \"t\".\"a\" AS \"x\", \"t\".* FROM \"T\" AS \"t\" WHERE NOT \"t\".\"a\" = -1"},
        TTranslation{"Concatenation", "select a & ' ' & b from T",
                     "SELECT (COALESCE((COALESCE(\"a\", '') || COALESCE(' ', '')), '') || "
                     "COALESCE(\"b\", '')) FROM "
                     "\"T\""},
        TTranslation{
            "GroupBy", "select a, count(*) from T group by a having count(*) > 1 order by 2",
            "SELECT \"a\", COUNT(*) FROM \"T\" GROUP BY \"a\" HAVING COUNT(*) > 1 ORDER BY 2"}),
    [](const ::testing::TestParamInfo<TTranslation>& param) {
        return std::string(param.param.name);
    });

struct TRefusal {
    const char* name;
    const char* access;
    const char* construct; // must appear in the message
    const char* position;  // must appear in the message
};

class AccessSqlRefusal : public ::testing::TestWithParam<TRefusal> {};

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
        EXPECT_EQ(error.Statement(), QString::fromUtf8(c.access));
    }
}

INSTANTIATE_TEST_SUITE_P(
    AccessSql, AccessSqlRefusal,
    ::testing::Values(
        TRefusal{"Insert", "insert into T values (1)", "INSERT statements are not allowed",
                 "read-only"},
        TRefusal{"Delete", "DELETE FROM T", "DELETE", "read-only"},
        TRefusal{"DateLiteral", "select * from T where d > #2001-01-01#",
                 "date literal #2001-01-01#", "position 27"},
        TRefusal{"Join", "select * from A inner join B on A.x = B.x", "INNER", "position 17"},
        TRefusal{"Function", "select Format(a, 'x') from T", "function Format", "position 8"},
        TRefusal{"Division", "select a / 2 from T", "operator /", "position 10"},
        TRefusal{"TopPercent", "select top 5 percent * from T", "TOP ... PERCENT", "position 14"},
        TRefusal{"Unterminated", "select * from [T", "unterminated [name]", "position 15"},
        TRefusal{"UnterminatedString", "select 'abc from T", "unterminated string", "position 8"},
        TRefusal{"Trailing", "select * from T T2 T3", "\"T3\"", "position 20"}),
    [](const ::testing::TestParamInfo<TRefusal>& param) { return std::string(param.param.name); });

} // namespace
} // namespace tarnwick
