// The statement creator: parameter names, the statement of every write mode
// as exact text, the literal of every kind of value and null rule, and the
// number format a column keeps.

#include "core/UError.h"
#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/UFieldTypeClasses.h"
#include "sql/USqlCreator.h"
#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

using TColumns = std::vector<std::pair<QString, TFieldType>>;

// Each Make call builds a new table structure and creator, so every case starts without formats or
// state left by an earlier one.
class SqlCreatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
    }

    /// A structure of the kind with the columns written in order, and a
    /// creator prepared on it.
    TSqlCreator& Make(const QString& kind, const TColumns& columns,
                      const QString& loadType = QStringLiteral("Append"),
                      const QString& key = QString(), const QString& schema = QString()) {
        // The structure and creator are replaced on every call. A reference returned by an earlier
        // Make is valid only until the next Make.
        m_struct = std::make_unique<TTableStruct>();
        m_struct->SetDBType(kind);
        m_struct->SetSchema(schema);
        m_struct->SetTableName(QStringLiteral("t"));
        m_struct->SetLoadType(loadType);
        m_struct->SetUpdateKey(key);
        QStringList names;
        // Column indexes passed to the creator follow the order of the pairs: index 0 is the first
        // pair.
        for (const auto& [name, type] : columns) {
            names.append(name);
            m_struct->FieldTypes().SetValue(name, type);
        }
        m_struct->SetColumns(names);
        m_creator = std::make_unique<TSqlCreator>();
        m_creator->SetTableStruct(m_struct.get());
        // Prepare runs once the structure is complete, since it derives the names and markers from
        // it.
        m_creator->Prepare();
        return *m_creator;
    }

    // The creator holds a raw pointer to this structure.
    std::unique_ptr<TTableStruct> m_struct;
    std::unique_ptr<TSqlCreator> m_creator;
};

// A name becomes "p_" plus the cleaned name plus "_0". A clash gets "_001" appended to the name
// already taken, and a clash with that gets "_001" again. "A" clashes with "a", so the comparison
// ignores case. In the long case, "p_" + 26 letters + "_0" is 30 characters. With a counter the
// stem shrinks to 24 so that "_001" still fits in 30.
TEST_F(SqlCreatorTest, ParameterNamesAreUniqueWholeTokens) {
    struct TCase {
        const char* name;
        QStringList columns;
        QStringList params;
    };
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789ABCD");
    // In the case with every special character, "}\\" after i turns into two underscores, one for
    // each character.
    const TCase cases[] = {
        {"blank and hyphen",
         {QStringLiteral("Unit Price"), QStringLiteral("Unit-Price")},
         {QStringLiteral("p_Unit_Price_0"), QStringLiteral("p_Unit_Price_0_001")}},
        {"a blank and an underscore do not collide",
         {QStringLiteral("a b"), QStringLiteral("a_b"), QStringLiteral("a-b")},
         {QStringLiteral("p_a_b_0"), QStringLiteral("p_a_b_0_001"),
          QStringLiteral("p_a_b_0_001_001")}},
        {"letter case",
         {QStringLiteral("a"), QStringLiteral("A")},
         {QStringLiteral("p_a_0"), QStringLiteral("p_A_0_001")}},
        {"slash keeps the part before it",
         {QStringLiteral("Weight/kg")},
         {QStringLiteral("p_Weight_0")}},
        {"every character that is no letter, digit or underscore",
         {QStringLiteral("a;b:c'd\"e=f,g+h{i}\\j")},
         {QStringLiteral("p_a_b_c_d_e_f_g_h_i__j_0")}},
        {"line breaks go", {QStringLiteral("a\r\nb")}, {QStringLiteral("p_ab_0")}},
        {"letters of other scripts stay",
         {QStringLiteral("顧客 Größe")},
         {QStringLiteral("p_顧客_Größe_0")}},
        {"long names are cut to 30 characters, the counter replaces the tail",
         {forty, forty + QStringLiteral("x"), forty + QStringLiteral("y")},
         {QStringLiteral("p_abcdefghijklmnopqrstuvwxyz_0"),
          QStringLiteral("p_abcdefghijklmnopqrstuvwx_001"),
          QStringLiteral("p_abcdefghijklmnopqrstuvwx_002")}},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TColumns columns;
        for (const QString& column : testCase.columns) {
            columns.emplace_back(column, TFieldType::ftString);
        }
        EXPECT_EQ(Make(QStringLiteral("Sqlite"), columns).ParamNames(), testCase.params);
    }
}

// Append, Replace, Struct Only and an empty load type all give the same insert text, including the
// \r\n and the trailing blanks.
TEST_F(SqlCreatorTest, StatementsOfEveryWriteMode) {
    const TColumns columns{{QStringLiteral("id"), TFieldType::ftInteger},
                           {QStringLiteral("Unit Price"), TFieldType::ftFloat}};
    const QString insert = QStringLiteral(
        "insert into [t] ([id],[Unit Price]) \r\n  values (:p_id_0,:p_Unit_Price_0) ");
    for (const char* loadType : {"Append", "Replace", "Struct Only", ""}) {
        SCOPED_TRACE(loadType);
        EXPECT_EQ(Make(QStringLiteral("Sqlite"), columns, QLatin1String(loadType)).GetSql(),
                  insert);
    }
    EXPECT_EQ(Make(QStringLiteral("Sqlite"), columns).GetBatchInsertSql(), insert);
    EXPECT_EQ(Make(QStringLiteral("Access"), columns).GetInsertSql(), insert);

    // Load type "UPDATE" and key "ID" are matched regardless of case, and the where part uses the
    // column's own spelling [id].
    EXPECT_EQ(
        Make(QStringLiteral("Sqlite"), columns, QStringLiteral("UPDATE"), QStringLiteral("ID"))
            .GetSql(),
        QStringLiteral("update [t] set [Unit Price]=:p_Unit_Price_0\r\nwhere [id]=:p_id_0 "));
    EXPECT_EQ(
        Make(QStringLiteral("Access"), columns, QStringLiteral("Update"), QStringLiteral("id"))
            .GetUpdateSql(),
        QStringLiteral("update [t] set [Unit Price]=:p_Unit_Price_0\r\nwhere [id]=:p_id_0 "));
    // Upsert on SQLite uses INSERT OR REPLACE, with its own layout: upper case and no trailing
    // blank.
    EXPECT_EQ(
        Make(QStringLiteral("Sqlite"), columns, QStringLiteral("Upsert"), QStringLiteral("id"))
            .GetSql(),
        QStringLiteral("INSERT OR REPLACE INTO [t] ([id],[Unit Price])\r\n"
                       "VALUES (:p_id_0,:p_Unit_Price_0)"));
    EXPECT_THROW(Make(QStringLiteral("Access"), columns, QStringLiteral("Upsert")).GetSql(),
                 TDbError)
        << "Access has no replace statement";

    // The schema " s " is trimmed before it is bracketed, giving [s].[t] in each statement that
    // names the table.
    TSqlCreator& creator = Make(QStringLiteral("Sqlite"), columns, QStringLiteral("Replace"),
                                QString(), QStringLiteral(" s "));
    EXPECT_EQ(creator.GetTruncateSql(), QStringLiteral("truncate table [s].[t]"));
    EXPECT_EQ(creator.GetDeleteSql(), QStringLiteral("delete from [s].[t]"));
    EXPECT_EQ(creator.GetFullTableName(), QStringLiteral("[s].[t]"));
}

// For SQLite both names, each holding a bracket, are put in double quotes. For Access "[Order]"
// stays bracketed once and the "]" in "a]b" is doubled. Both kinds give the same parameter names.
TEST_F(SqlCreatorTest, NamesAreQuotedOnceAndEscaped) {
    const TColumns columns{{QStringLiteral("[Order]"), TFieldType::ftString},
                           {QStringLiteral("a]b"), TFieldType::ftString}};
    // SQLite names may hold brackets: "[Order]" is a name of its own there.
    EXPECT_EQ(Make(QStringLiteral("Sqlite"), columns).GetInsertSql(),
              QStringLiteral(
                  "insert into [t] (\"[Order]\",\"a]b\") \r\n  values (:p__Order__0,:p_a_b_0) "));
    EXPECT_EQ(
        Make(QStringLiteral("Access"), columns).GetInsertSql(),
        QStringLiteral("insert into [t] ([Order],[a]]b]) \r\n  values (:p__Order__0,:p_a_b_0) "));
}

// Each refusal is a TError whose message names the method, the table and, where there is one, the
// key. A key that is set but not among the written columns counts as no key.
TEST_F(SqlCreatorTest, AnUpdateWithoutItsKeyIsRefused) {
    const TColumns columns{{QStringLiteral("id"), TFieldType::ftInteger},
                           {QStringLiteral("name"), TFieldType::ftString}};
    struct TCase {
        const char* name;
        TColumns columns;
        QString key;
        QString message;
    };
    const TCase cases[] = {
        {"no key", columns, QString(),
         QStringLiteral("TSqlCreator.GetUpdateSql: no update key is set for [t]; an update without "
                        "a key would change every row")},
        {"key not written", columns, QStringLiteral("code"),
         QStringLiteral("TSqlCreator.GetUpdateSql: the update key code is not a written column of "
                        "[t]; an update without a key would change every row")},
        {"only the key",
         {{QStringLiteral("id"), TFieldType::ftInteger}},
         QStringLiteral("id"),
         QStringLiteral("TSqlCreator.GetUpdateSql: no column of [t] to update besides the key id")},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // ADD_FAILURE is reached only when GetSql returns instead of throwing.
        try {
            Make(QStringLiteral("Sqlite"), testCase.columns, QStringLiteral("Update"), testCase.key)
                .GetSql();
            ADD_FAILURE() << "an update without a where part was built";
        } catch (const TError& error) {
            EXPECT_EQ(error.Message(), testCase.message);
        }
    }
}

// For text only the exact word "null" becomes null, while "(null)" and "NULL" stay texts. For
// numbers "(null)", "--", "nan", "N/A" and empty are null. A number that does not parse falls back
// to a quoted text. "1F" in an integer column is read as hexadecimal: 16 + 15 = 31.
TEST_F(SqlCreatorTest, LiteralsOfEveryTypeAndNullRule) {
    const TColumns columns{{QStringLiteral("txt"), TFieldType::ftString},
                           {QStringLiteral("num"), TFieldType::ftFloat},
                           {QStringLiteral("dt"), TFieldType::ftDateTime},
                           {QStringLiteral("flag"), TFieldType::ftBoolean},
                           {QStringLiteral("memo"), TFieldType::ftWideMemo},
                           {QStringLiteral("int"), TFieldType::ftInteger},
                           {QStringLiteral("raw"), TFieldType::ftBlob},
                           {QStringLiteral("g"), TFieldType::ftGuid}};
    struct TCase {
        const char* name;
        int column;
        QString value;
        QString literal;
    };
    // "a'&b" becomes 'a&b': the quote before the ampersand is dropped, not doubled.
    const TCase cases[] = {
        {"text quote doubled", 0, QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {"text '& is an ampersand", 0, QStringLiteral("a'&b"), QStringLiteral("'a&b'")},
        {"text null word", 0, QStringLiteral("null"), QStringLiteral("null")},
        {"text NULL is a text", 0, QStringLiteral("NULL"), QStringLiteral("'NULL'")},
        {"text (null) is a text", 0, QStringLiteral("(null)"), QStringLiteral("'(null)'")},
        {"text NULLIF any case", 0, QStringLiteral("N/A"), QStringLiteral("null")},
        {"text empty", 0, QString(), QStringLiteral("''")},
        {"text keeps line breaks", 0, QStringLiteral("a\r\nb"), QStringLiteral("'a\r\nb'")},
        {"text with NUL", 0, QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
         QStringLiteral("'a'||char(0)||'b'")},
        {"number in parentheses", 1, QStringLiteral(" (12.5) "), QStringLiteral("12.5")},
        {"number N/A", 1, QStringLiteral("N/A"), QStringLiteral("null")},
        {"number nan", 1, QStringLiteral("nan"), QStringLiteral("null")},
        {"number dash", 1, QStringLiteral("--"), QStringLiteral("null")},
        {"number empty", 1, QString(), QStringLiteral("null")},
        {"number (null)", 1, QStringLiteral("(null)"), QStringLiteral("null")},
        {"number NULLIF", 1, QStringLiteral("-999"), QStringLiteral("null")},
        {"number thousands", 1, QStringLiteral("1,234.5"), QStringLiteral("1234.5")},
        {"number exponent", 1, QStringLiteral("-1.5e-7"), QStringLiteral("-1.5e-7")},
        {"number that is no number is a text", 1, QStringLiteral("12abc"),
         QStringLiteral("'12abc'")},
        {"number with a statement is a text", 1, QStringLiteral("1); drop table t; --"),
         QStringLiteral("'1); drop table t; --'")},
        {"number inf is a text", 1, QStringLiteral("inf"), QStringLiteral("'inf'")},
        {"integer", 5, QStringLiteral("42"), QStringLiteral("42")},
        {"integer hexadecimal", 5, QStringLiteral("1F"), QStringLiteral("31")},
        {"date no date", 2, QStringLiteral("0000-00-00 00:00:00.0"), QStringLiteral("null")},
        {"date 1900-01-01", 2, QStringLiteral("1900-01-01"), QStringLiteral("null")},
        {"date NULL", 2, QStringLiteral(" NULL "), QStringLiteral("null")},
        {"date n/a", 2, QStringLiteral("n/a"), QStringLiteral("null")},
        {"date empty", 2, QString(), QStringLiteral("null")},
        {"date by format", 2, QStringLiteral("1/5/2020"), QStringLiteral("'2020-01-05'")},
        {"boolean empty", 3, QString(), QStringLiteral("null")},
        {"boolean one", 3, QStringLiteral("1"), QStringLiteral("1")},
        {"boolean word", 3, QStringLiteral("Yes"), QStringLiteral("1")},
        {"boolean ignores NULLIF", 3, QStringLiteral("0"), QStringLiteral("0")},
        {"memo", 4, QStringLiteral("it's"), QStringLiteral("'it''s'")},
        {"memo null word", 4, QStringLiteral("null"), QStringLiteral("null")},
        {"blob as text", 6, QStringLiteral("0x00"), QStringLiteral("'0x00'")},
        {"guid", 7, QStringLiteral("{A-B}"), QStringLiteral("'{A-B}'")},
    };
    for (const TCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Make prepares the creator before the null rules and date format are set. They still
        // apply, so the creator reads them from the structure when it builds each literal.
        TSqlCreator& creator = Make(QStringLiteral("Sqlite"), columns);
        // The text rule "n/a" also matches "N/A", so null-if is compared regardless of case. The
        // boolean rule "0" is ignored: "0" stays 0.
        m_struct->NullIfs().SetValue(QStringLiteral("txt"), QStringLiteral("n/a"));
        m_struct->NullIfs().SetValue(QStringLiteral("num"), QStringLiteral("-999"));
        m_struct->NullIfs().SetValue(QStringLiteral("flag"), QStringLiteral("0"));
        m_struct->DateFormats().SetValue(QStringLiteral("dt"), QStringLiteral("mm/dd/yyyy"));
        EXPECT_EQ(creator.GetValueLiteral(testCase.column, testCase.value), testCase.literal);
    }
}

// Access joins the parts with & and Chr(0). For NUL then quote this gives '' (empty text before
// the NUL), then Chr(0), then '''' (a text holding one doubled quote).
TEST_F(SqlCreatorTest, AccessWritesNulAsCharacterFunction) {
    TSqlCreator& creator =
        Make(QStringLiteral("Access"), {{QStringLiteral("a"), TFieldType::ftString}});
    EXPECT_EQ(creator.GetValueLiteral(0, QChar(0) + QStringLiteral("'")),
              QStringLiteral("''&Chr(0)&''''"));
}

// Both a boolean text that is not a number and a column index past the single column throw. So
// does a negative index to SubstituteValue.
TEST_F(SqlCreatorTest, ABooleanThatIsNoNumberIsRefused) {
    TSqlCreator& creator =
        Make(QStringLiteral("Sqlite"), {{QStringLiteral("flag"), TFieldType::ftBoolean}});
    EXPECT_THROW(creator.GetValueLiteral(0, QStringLiteral("1; drop table t")), TError);
    EXPECT_THROW(creator.GetValueLiteral(1, QStringLiteral("1")), TError) << "no such column";
    EXPECT_THROW(creator.SubstituteValue(QStringLiteral(":p_x_0"), -1, QString()), TError);
}

// The first value "1,5" sets a comma-decimal format for column a. So "2.500" is then read with the
// dot as a thousands separator, giving 2500. Column b has no format yet, and its first value
// "2.500" stays 2.500.
TEST_F(SqlCreatorTest, AColumnKeepsTheNumberFormatOfItsFirstValue) {
    const TColumns columns{{QStringLiteral("a"), TFieldType::ftFloat},
                           {QStringLiteral("b"), TFieldType::ftFloat}};
    TSqlCreator& creator = Make(QStringLiteral("Sqlite"), columns);
    EXPECT_EQ(creator.GetValueLiteral(0, QStringLiteral("1,5")), QStringLiteral("1.5"));
    EXPECT_EQ(creator.GetValueLiteral(0, QStringLiteral("2.500")), QStringLiteral("2500"))
        << "read as the first value's European shape";
    EXPECT_EQ(creator.GetValueLiteral(1, QStringLiteral("2.500")), QStringLiteral("2.500"))
        << "the other column has its own format";
    creator.Prepare();
    EXPECT_EQ(creator.GetValueLiteral(0, QStringLiteral("2.500")), QStringLiteral("2.500"))
        << "Prepare forgets the formats";
    // ParseNumber on column 1 with the third argument "DB" reads "1.234,5" as 1234.5.
    EXPECT_EQ(creator.ParseNumber(1, QStringLiteral("1.234,5"), QStringLiteral("DB")),
              QStringLiteral("1234.5"));
}

// TimeStamp counts as a date, BCD as a number, and Memo and Graphic as blobs. Graphic is binary,
// so HasBinaryBlob is true. IsDateColumn matches "D" to "d" regardless of case. ValueExprs holds
// one marker per column in column order.
TEST_F(SqlCreatorTest, ColumnClassesAndTypes) {
    const TColumns columns{{QStringLiteral("d"), TFieldType::ftTimeStamp},
                           {QStringLiteral("n"), TFieldType::ftBCD},
                           {QStringLiteral("m"), TFieldType::ftMemo},
                           {QStringLiteral("b"), TFieldType::ftGraphic},
                           {QStringLiteral("f"), TFieldType::ftBoolean},
                           {QStringLiteral("x"), TFieldType::ftFMTBcd}};
    TSqlCreator& creator = Make(QStringLiteral("Sqlite"), columns);
    EXPECT_EQ(creator.DateColumns().Names(), QStringList{QStringLiteral("d")});
    EXPECT_EQ(creator.NumberColumns().Names(), QStringList{QStringLiteral("n")});
    EXPECT_EQ(creator.BlobColumns().Names(),
              (QStringList{QStringLiteral("m"), QStringLiteral("b")}));
    EXPECT_TRUE(creator.HasBinaryBlob());
    EXPECT_TRUE(creator.IsDateColumn(QStringLiteral("D")));
    EXPECT_FALSE(creator.IsNumberColumn(QStringLiteral("x"))) << "ftFMTBcd is in no class";
    EXPECT_EQ(creator.GetFieldType(4), TFieldType::ftBoolean);
    EXPECT_EQ(m_struct->GetColumnTypeNames().first(), QStringLiteral("d=ftTimeStamp"));
    EXPECT_EQ(creator.ValueExprs().size(), 6);
    EXPECT_EQ(creator.ValueExprs().at(2), QStringLiteral(":p_m_0"));

    // A file with no table behind it: the classes come from the sample.
    TSqlCreator& fileCreator = Make(QStringLiteral("Sqlite"), {});
    m_struct->SetColumns({QStringLiteral("when"), QStringLiteral("qty"), QStringLiteral("what")});
    fileCreator.ReadSourceSampleForToFile(
        {{QStringLiteral("2020-01-05 10:11:12"), QStringLiteral("12"), QStringLiteral("x")},
         {QStringLiteral("2021-02-06 11:12:13"), QStringLiteral("N/A"), QStringLiteral("3")}});
    fileCreator.Prepare();
    EXPECT_EQ(fileCreator.DateColumns().Names(), QStringList{QStringLiteral("when")});
    EXPECT_EQ(fileCreator.NumberColumns().Names(), QStringList{QStringLiteral("qty")});
    TFieldTypeDictionary typed;
    typed.SetValue(QStringLiteral("what"), TFieldType::ftInteger);
    typed.SetValue(QStringLiteral("qty"), TFieldType::ftString);
    // The given types replace the sample's guess after the next Prepare: "what" as an integer
    // becomes the only number column, and "qty" as a string drops out.
    fileCreator.SetTypedNumberColumns(typed);
    fileCreator.Prepare();
    EXPECT_EQ(fileCreator.NumberColumns().Names(), QStringList{QStringLiteral("what")});
}

// Zero dates, 1899-12-31 and 1900-01-01 (with or without midnight), dashes, lowercase "null" and
// "n/a" in any case count as empty. Upper-case "NULL" and " -" with a leading blank do not. Yet
// the date literal above turned " NULL " into null, which this check alone would not.
TEST_F(SqlCreatorTest, EmptyDateTexts) {
    for (const char* text :
         {"", "-", "--", "null", "n/a", "N/A", "1899-12-31", "1899-12-31 00:00:00", "1900-01-01",
          "1900-01-01 00:00:00", "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"}) {
        EXPECT_TRUE(TSqlCreator::IsEmptyValue(QLatin1String(text))) << text;
    }
    for (const char* text : {"NULL", "1900-01-02", " -", "0"}) {
        EXPECT_FALSE(TSqlCreator::IsEmptyValue(QLatin1String(text))) << text;
    }
}

// IsNullWord accepts only the exact lowercase words, with no trimming. IsEmptyMarker trims blanks
// and ignores case for "n/a", but "---" and "na" are not markers.
TEST_F(SqlCreatorTest, NullWordsAndEmptyMarkers) {
    for (const char* text : {"null", "(null)"}) {
        EXPECT_TRUE(TSqlCreator::IsNullWord(QLatin1String(text))) << text;
    }
    for (const char* text : {"NULL", " null", "(NULL)", ""}) {
        EXPECT_FALSE(TSqlCreator::IsNullWord(QLatin1String(text))) << text;
    }
    for (const char* text : {"", "  ", " - ", "--", "n/a", "N/A "}) {
        EXPECT_TRUE(TSqlCreator::IsEmptyMarker(QLatin1String(text))) << text;
    }
    for (const char* text : {"0", "---", "na", "null"}) {
        EXPECT_FALSE(TSqlCreator::IsEmptyMarker(QLatin1String(text))) << text;
    }
}

// Each field type from ftUnknown to ftSingle must be in exactly the classes its list says. A blob
// is either binary or text.
TEST(FieldTypeClasses, EveryFieldTypeIsInItsClassAlone) {
    using enum TFieldType;
    const std::vector<TFieldType> dates{ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset};
    const std::vector<TFieldType> numbers{ftSmallint, ftInteger, ftWord,     ftFloat,   ftCurrency,
                                          ftBCD,      ftAutoInc, ftLargeint, ftShortint};
    const std::vector<TFieldType> binaries{ftVarBytes, ftBlob, ftGraphic, ftOraBlob};
    const std::vector<TFieldType> texts{ftMemo, ftFmtMemo, ftOraClob, ftWideMemo};
    auto in = [](const std::vector<TFieldType>& list, TFieldType type) {
        return std::find(list.begin(), list.end(), type) != list.end();
    };
    for (int value = static_cast<int>(ftUnknown); value <= static_cast<int>(ftSingle); ++value) {
        const auto type = static_cast<TFieldType>(value);
        SCOPED_TRACE(FieldTypeName(type).toStdString());
        EXPECT_EQ(IsDateTimeFieldType(type), in(dates, type));
        EXPECT_EQ(IsNumericFieldType(type), in(numbers, type));
        EXPECT_EQ(IsBinaryBlobFieldType(type), in(binaries, type));
        EXPECT_EQ(IsTextBlobFieldType(type), in(texts, type));
        EXPECT_EQ(IsBlobFieldType(type), in(binaries, type) || in(texts, type));
    }
}

// The column has no date format, so ParseDateTime finds one from the text and stores it in the
// structure's DateFormats. ClearDateFormats then empties that whole dictionary.
TEST_F(SqlCreatorTest, DatesParsedByTheirColumnFormat) {
    TSqlCreator& creator =
        Make(QStringLiteral("Sqlite"), {{QStringLiteral("d"), TFieldType::ftDateTime}});
    const QDateTime first = creator.ParseDateTime(0, QStringLiteral("2020-01-05 10:11:12"));
    EXPECT_EQ(first.date(), QDate(2020, 1, 5));
    EXPECT_FALSE(m_struct->DateFormats().Value(QStringLiteral("d")).isEmpty())
        << "the detected format is kept for the column";
    creator.ClearDateFormats();
    EXPECT_TRUE(m_struct->DateFormats().IsEmpty());
}

} // namespace
} // namespace tarnwick
