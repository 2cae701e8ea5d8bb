// Column type mapping between Access and SQLite, default values, and the
// keys of a mapped table description.

#include "db/UDbClasses.h"
#include "sql/UDBFieldTypeMap.h"
#include "sql/UTableInfoMapper.h"
#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// One mapping case: a source type text and the text it must map to.
struct TTypeCase {
    const char* from;
    const char* to;
};

// Runs every case through one map set to both kinds. A failure names the source kind and the input
// type.
void ExpectTypes(const QString& sourceKind, const QString& destKind,
                 std::initializer_list<TTypeCase> cases) {
    TDBFieldTypeMap map;
    map.SetSourceDBType(sourceKind);
    map.SetDestDBType(destKind);
    for (const TTypeCase& testCase : cases) {
        EXPECT_EQ(map.ConvertType(QString::fromUtf8(testCase.from)), QString::fromUtf8(testCase.to))
            << sourceKind.toStdString() << " " << testCase.from;
    }
}

// Only lower-case varchar(n) with a positive size keeps that size. VARCHAR in capitals, a zero
// size or no size give nvarchar(255). hyperlink keeps a numeric size and otherwise falls back to
// 255.
TEST(FieldTypeMap, AccessToSqlite) {
    // Every type word the Access catalog reports for the fixture files, and
    // the size forms around them.
    ExpectTypes(QStringLiteral("Access"), QStringLiteral("Sqlite"),
                {{"varchar(50)", "nvarchar(50)"},
                 {"varchar(255)", "nvarchar(255)"},
                 {"varchar", "nvarchar(255)"},
                 {"varchar(0)", "nvarchar(255)"},
                 {"VARCHAR(50)", "nvarchar(255)"},
                 {"longchar", "ntext"},
                 {"byte", "integer"},
                 {"integer", "integer"},
                 {"counter", "integer"},
                 {"real", "real"},
                 {"double", "real"},
                 // No affinity: an exact decimal too precise for a double stays text.
                 {"numeric(18,4)", "decimal_blob(18,4)"},
                 {"numeric(28,28)", "decimal_blob(28,28)"},
                 {"numeric(,)", "decimal_blob"},
                 {"currency", "currency_blob"},
                 {"guid", "varchar(255)"},
                 {"datetime", "datetime"},
                 {"date", "date"},
                 {"time", "datetime"},
                 {"timestamp", "datetime"},
                 {"bit", "boolean"},
                 {"longbinary", "blob"},
                 {"binary", "bit varying"},
                 {"binary(16)", "bit varying(16)"},
                 {"decimal(18,2)", "varchar(255)"},
                 {"hyperlink(10)", "varchar(10)"},
                 {"hyperlink", "varchar(255)"},
                 {"hyperlink(MAX)", "varchar(255)"},
                 {"hyperlink(x)", "varchar(255)"}});
}

// varchar(100), nvarchar(50) and char(10) keep their sizes as varchar, while varchar(300) and
// nchar(300) become longchar. A size that is not a number and an unknown type word both give
// varchar(255). Every numeric, decimal or float becomes plain numeric.
TEST(FieldTypeMap, SqliteToAccess) {
    ExpectTypes(QStringLiteral("Sqlite"), QStringLiteral("Access"),
                {{"integer", "integer"},
                 {"int", "integer"},
                 {"tinyint", "integer"},
                 {"real", "real"},
                 {"numeric(10,0)", "numeric"},
                 {"decimal(10,2)", "numeric"},
                 {"float", "numeric"},
                 {"text", "longchar"},
                 {"clob", "longchar"},
                 {"ntext", "longchar"},
                 {"blob", "longbinary"},
                 {"boolean", "bit"},
                 {"bit", "bit"},
                 {"date", "date"},
                 {"datetime", "datetime"},
                 {"varchar(300)", "longchar"},
                 {"varchar(100)", "varchar(100)"},
                 {"nvarchar(50)", "varchar(50)"},
                 {"char(10)", "varchar(10)"},
                 {"nchar(300)", "longchar"},
                 {"varchar(abc)", "varchar(255)"},
                 {"geometry", "varchar(255)"}});
}

TEST(FieldTypeMap, SameKindAndUnselectedKinds) {
    // Even with the same kind on both sides, ConvertType rewrites varchar(300) as clob while
    // numeric(10,0) passes through.
    ExpectTypes(QStringLiteral("Sqlite"), QStringLiteral("Sqlite"),
                {{"numeric(10,0)", "numeric(10,0)"}, {"varchar(300)", "clob"}});

    TDBFieldTypeMap map;
    map.SetSourceDBType(QStringLiteral("MsSql"));
    map.SetDestDBType(QStringLiteral("Sqlite"));
    // MsSql to Sqlite has no table and maps every type to an empty string.
    EXPECT_EQ(map.ConvertType(QStringLiteral("int")), QString())
        << "a kind without a table maps to empty";
    // Oracle is not a known kind, so the Access source set just before stays in force.
    map.SetSourceDBType(QStringLiteral("Access"));
    map.SetSourceDBType(QStringLiteral("Oracle"));
    EXPECT_EQ(map.ConvertType(QStringLiteral("longchar")), QStringLiteral("ntext"))
        << "an unknown kind keeps the previous table";

    TNameValueList types;
    types.Add(QStringLiteral("a"), QStringLiteral("varchar(50)"));
    types.Add(QStringLiteral("b"), QStringLiteral("counter"));
    map.SetSourceDBType(QStringLiteral("Access"));
    // ConvertTypes maps each value of a name=value list and keeps the names and their order.
    EXPECT_EQ(map.ConvertTypes(types).Lines(),
              (QStringList{QStringLiteral("a=nvarchar(50)"), QStringLiteral("b=integer")}));
    map.SetDestDBType(QStringLiteral("Access"));
    // With Access on both sides ConvertTypes returns the list unchanged, unlike the single-type
    // rewrite above.
    EXPECT_EQ(map.ConvertTypes(types), types) << "a copy to the same kind keeps its types";
    // CanonicalKind gives the lower-case form, as SQLite becomes sqlite here.
    EXPECT_EQ(TDBFieldTypeMap::CanonicalKind(QStringLiteral("SQLite")), QStringLiteral("sqlite"));
}

// SimplifyDefaultValue strips wrapping parentheses and quotes and undoes doubled quotes. It turns
// Access # literals into ISO dates and keeps Now, Date and Time in one spelling. Other function
// calls become empty.
TEST(FieldTypeMap, DefaultValues) {
    struct TCase {
        const char* kind;
        const char* from;
        const char* to;
    };
    // #1/2/2003 04:05:06# reads month first, so January 2 becomes 2003-01-02 04:05:06. A # literal
    // that does not parse gives an empty default.
    const TCase cases[] = {
        {"access", "(0)", "0"},
        {"access", "((0))", "0"},
        {"access", "42", "42"},
        // Access's clock is local time; the destination writes its own form of it.
        {"access", "Now()", "Now()"},
        {"access", "=Date()", "Date()"},
        {"access", "time ( )", "Time()"},
        {"access", "GenGUID()", ""},
        {"access", "Format(Now(),\"yyyy\")", ""},
        {"access", "\"abc\"", "abc"},
        {"access", "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"access", "\"Πλήθος\"", "Πλήθος"},
        {"access", "#1/2/2003 04:05:06#", "2003-01-02 04:05:06"},
        {"access", "#12/31/1999#", "1999-12-31"},
        {"access", "#not a date#", ""},
        {"access", "No", "No"},
        {"sqlite", "'abc'", "abc"},
        {"sqlite", "'it''s'", "it's"},
        {"sqlite", "'a (b)'", "a (b)"},
        {"sqlite", "N'x'", "x"},
        {"sqlite", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
        {"sqlite", "(datetime('now'))", ""},
        {"sqlite", "'a'::text", "a"},
        {"sqlite", "-1", "-1"},
    };
    for (const TCase& testCase : cases) {
        EXPECT_EQ(
            SimplifyDefaultValue(QString::fromUtf8(testCase.from), QLatin1String(testCase.kind)),
            QString::fromUtf8(testCase.to))
            << testCase.kind << " " << testCase.from;
    }
}

// Builds a table t whose field list and name=type list follow the given columns in order, with no
// keys, defaults or auto-increments.
TTableInfo SourceTable(std::initializer_list<std::pair<const char*, const char*>> columns) {
    TTableInfo info;
    info.SetTableName(QStringLiteral("t"));
    for (const auto& [name, type] : columns) {
        info.FieldNames().append(QLatin1String(name));
        info.FieldDBTypes().SetValue(QLatin1String(name), QLatin1String(type));
    }
    return info;
}

// numeric(18,0) with auto-increment becomes bigint rather than decimal_blob. NULL on the integer
// column becomes 0 while null on the text column note is dropped. No and Yes become 0 and 1, and
// the quoted text loses its quotes.
TEST(TableInfoMapper, AccessTableToSqlite) {
    TTableInfo info = SourceTable({{"id", "counter"},
                                   {"name", "varchar(40)"},
                                   {"amount", "integer"},
                                   {"note", "longchar"},
                                   {"done", "bit"},
                                   {"open", "bit"},
                                   {"created", "datetime"},
                                   {"big", "numeric(18,0)"}});
    info.AutoIncrements().SetValue(QStringLiteral("id"), QStringLiteral("-1"));
    info.AutoIncrements().SetValue(QStringLiteral("big"), QStringLiteral("-1"));
    info.DefaultValues().SetValue(QStringLiteral("amount"), QStringLiteral("NULL"));
    info.DefaultValues().SetValue(QStringLiteral("note"), QStringLiteral("null"));
    info.DefaultValues().SetValue(QStringLiteral("done"), QStringLiteral("No"));
    info.DefaultValues().SetValue(QStringLiteral("open"), QStringLiteral("Yes"));
    info.DefaultValues().SetValue(QStringLiteral("created"), QStringLiteral("Now()"));
    info.DefaultValues().SetValue(QStringLiteral("name"), QStringLiteral("\"x\""));

    TTableInfoMapper mapper;
    mapper.MapInfo(info, QStringLiteral("Access"), QStringLiteral("Sqlite"));
    EXPECT_EQ(info.FieldDBTypes().Lines(),
              (QStringList{QStringLiteral("id=integer"), QStringLiteral("name=nvarchar(40)"),
                           QStringLiteral("amount=integer"), QStringLiteral("note=ntext"),
                           QStringLiteral("done=boolean"), QStringLiteral("open=boolean"),
                           QStringLiteral("created=datetime"), QStringLiteral("big=bigint")}));
    EXPECT_EQ(
        info.DefaultValues().Lines(),
        (QStringList{QStringLiteral("amount=0"), QStringLiteral("done=0"), QStringLiteral("open=1"),
                     QStringLiteral("created=Now()"), QStringLiteral("name=x")}));
    // With no key of its own, the table is keyed by both auto-increment columns, in the order they
    // were set.
    EXPECT_EQ(info.PrimaryKeys().Lines(),
              (QStringList{QStringLiteral("id=-1"), QStringLiteral("big=-1")}))
        << "auto-increment columns key a table that has no key";
}

// The explicit key on code is kept alone; the auto-increment columns data and n are not added to
// it.
TEST(TableInfoMapper, AKeyOfItsOwnIsKept) {
    TTableInfo info = SourceTable({{"code", "varchar(10)"}, {"data", "guid"}, {"n", "counter"}});
    info.PrimaryKeys().SetValue(QStringLiteral("code"), QStringLiteral("-1"));
    info.AutoIncrements().SetValue(QStringLiteral("data"), QStringLiteral("-1"));
    info.AutoIncrements().SetValue(QStringLiteral("n"), QStringLiteral("-1"));
    TTableInfoMapper mapper;
    mapper.MapInfo(info, QStringLiteral("Access"), QStringLiteral("Sqlite"));
    EXPECT_EQ(info.PrimaryKeys().Lines(), QStringList{QStringLiteral("code=-1")});
}

TEST(TableInfoMapper, SqliteBooleansAndSameKindCopies) {
    TTableInfo info = SourceTable({{"a", "boolean"}, {"b", "boolean"}, {"c", "integer"}});
    info.DefaultValues().SetValue(QStringLiteral("a"), QStringLiteral("'true'"));
    info.DefaultValues().SetValue(QStringLiteral("b"), QStringLiteral("FALSE"));
    info.DefaultValues().SetValue(QStringLiteral("c"), QStringLiteral("null"));
    // A copy taken before mapping, for the same-kind run below.
    TTableInfo same = info;
    TTableInfoMapper mapper;
    // From SQLite to Access, 'true' and FALSE become 1 and 0, null on the integer becomes 0, and
    // boolean maps to bit.
    mapper.MapInfo(info, QStringLiteral("SQLite"), QStringLiteral("Access"));
    EXPECT_EQ(info.DefaultValues().Lines(),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=0"), QStringLiteral("c=0")}));
    EXPECT_EQ(info.FieldDBTypes().Value(QStringLiteral("a")), QStringLiteral("bit"));

    // Sqlite to Sqlite only strips the quotes from 'true'; FALSE, null and the types stay as they
    // are.
    mapper.MapInfo(same, QStringLiteral("Sqlite"), QStringLiteral("Sqlite"));
    EXPECT_EQ(same.DefaultValues().Lines(),
              (QStringList{QStringLiteral("a=true"), QStringLiteral("b=FALSE"),
                           QStringLiteral("c=null")}))
        << "a same-kind copy only simplifies";
    EXPECT_EQ(same.FieldDBTypes().Value(QStringLiteral("c")), QStringLiteral("integer"));
}

} // namespace
} // namespace tarnwick
