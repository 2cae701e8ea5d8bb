/*
 * Checks that a date format matcher built over a table suggests formats only for columns typed as
 * dates, gives the same answer as the table's own date parser, and reaches whichever parser the
 * table holds at each call.
 */
#include "parsing/UParsingClasses.h"
#include "sql/UTableDateFormatMatcher.h"
#include "sql/UTableStruct.h"
#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

TEST(TableDateFormatMatcher, SuggestsFormatsForTheTablesDateColumnsOnly) {
    RegisterParsingClasses();
    TTableStruct table;
    table.SetDBType(QStringLiteral("Sqlite"));
    table.SetColumns({QStringLiteral("id"), QStringLiteral("born")});
    table.FieldTypes().SetValue(QStringLiteral("id"), TFieldType::ftInteger);
    table.FieldTypes().SetValue(QStringLiteral("born"), TFieldType::ftDateTime);
    TTableDateFormatMatcher matcher(table);

    const TDateFormatParser::TSampleRows rows = {
        {QStringLiteral("1"), QStringLiteral("12/31/2020")},
        {QStringLiteral("2"), QStringLiteral("N/A")},
        {QStringLiteral("3"), QStringLiteral("01/15/2021")}};
    EXPECT_TRUE(matcher.IsEnabled());
    EXPECT_EQ(matcher.GetParser(), &table.DateParser());
    // The column is named in capitals while the table holds it in lower case, so the lookup
    // ignores case; index 1 picks the date value of each sample row, and the N/A row does not stop
    // a format being found.
    const QString suggested = matcher.SuggestFormat(QStringLiteral("BORN"), 1, rows);
    EXPECT_EQ(suggested, table.DateParser().DetectColumnFormat(rows, 1));
    EXPECT_FALSE(suggested.isEmpty());
    EXPECT_EQ(matcher.SuggestFormat(QStringLiteral("id"), 0, rows), QString());
    EXPECT_EQ(matcher.GetFormatChoices(), table.DateParser().FormatChoices());

    // The parser follows the table's kind.
    table.SetDBType(QStringLiteral("Access"));
    EXPECT_EQ(matcher.GetParser(), &table.DateParser());
}

} // namespace tarnwick
