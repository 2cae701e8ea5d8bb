/*
 * Checks TNameValueList, a list of name=value lines looked up by name without regard to case,
 * where the first matching line wins. A line without '=' counts as a name with an empty value.
 * SetValue replaces a value, appends a new line or, when the value is empty, removes the line.
 */
#include "core/UNameValueList.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

TEST(NameValueList, NamesIgnoreCaseAndFirstEntryWins) {
    auto list =
        TNameValueList::FromLines({"LogFile= a.log ", "session=x.uld", "LOGFILE=b.log", "flag"});
    // The value keeps its surrounding spaces, and the later LOGFILE line is ignored.
    EXPECT_EQ(list.Value("logfile"), " a.log ");
    EXPECT_EQ(list.IndexOfName("SESSION"), 1);
    EXPECT_TRUE(list.Contains("Flag"));
    EXPECT_EQ(list.Value("flag"), "");
    EXPECT_FALSE(list.TryValue("missing").has_value());
    EXPECT_EQ(list.Count(), 4);
}

TEST(NameValueList, SetValueReplacesAppendsAndEmptyRemoves) {
    TNameValueList list;
    list.SetValue("A", "1");
    list.SetValue("b", "2");
    list.SetValue("a", "3");
    // The replaced line keeps the casing of its original name, "A".
    EXPECT_EQ(list.Lines(), QStringList({"A=3", "b=2"}));
    list.SetValue("B", "");
    EXPECT_EQ(list.Lines(), QStringList({"A=3"}));
}

TEST(NameValueList, ValueKeepsEqualsSigns) {
    TNameValueList list;
    list.AddLine("sql=select 1 where a=b");
    EXPECT_EQ(list.Value("sql"), "select 1 where a=b");
}

} // namespace tarnwick
