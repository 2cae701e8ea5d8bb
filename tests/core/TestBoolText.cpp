/*
 * Checks the boolean text conversions. BoolToStr writes true as "-1" and BoolToStr01 writes it as
 * "1". TryStrToBool accepts any integer, treating nonzero as true, and true/false words in any
 * case with surrounding spaces. It returns no value for anything else, such as "yes" or "1.0", and
 * StrToBoolDef then falls back to its default.
 */
#include "core/UBoolText.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

TEST(BoolText, WritesTheTwoTextForms) {
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr01(true), "1");
    EXPECT_EQ(BoolToStr01(false), "0");
}

TEST(BoolText, ReadsEveryStoredForm) {
    struct TCase {
        const char* text;
        std::optional<bool> expected;
    };
    const TCase cases[] = {
        {"-1", true},          {"0", false},          {"1", true},      {"2", true},
        {"TRUE", true},        {"false", false},      {" True ", true}, {"", std::nullopt},
        {"yes", std::nullopt}, {"1.0", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TryStrToBool(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    EXPECT_FALSE(StrToBoolDef("garbage", false));
    EXPECT_TRUE(StrToBoolDef("garbage", true));
}

} // namespace tarnwick
