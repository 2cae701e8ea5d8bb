/*
 * Checks DecimalStorage, which chooses for a decimal literal a storage kind that reads back as the
 * same number. It uses a 64-bit integer for whole values in range and a double when the double's
 * short text gives the decimal again. Otherwise it keeps the normalized text. Text that is not a
 * plain decimal literal yields no value.
 */
#include "core/UExactDecimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarnwick {
namespace {

using TKind = TDecimalStorage::TKind;

TEST(ExactDecimal, EachDecimalIsStoredWhereItReadsBackTheSame) {
    struct TCase {
        const char* literal;
        TKind kind;
        const char* text;
    };
    // Sign, spaces, exponent and trailing zeros are folded away before the choice: "12.0000" is
    // the integer 12, "-0.0000" is 0, "1e5" is 100000 and "+1234567890123.4567" loses its plus
    // sign.
    const TCase cases[] = {
        {"0", TKind::Integer, "0"},
        {"-0.0000", TKind::Integer, "0"},
        {"12.0000", TKind::Integer, "12"},
        {"-922337203685477", TKind::Integer, "-922337203685477"},
        {"9223372036854775807", TKind::Integer, "9223372036854775807"},
        {"-9223372036854775808.0", TKind::Integer, "-9223372036854775808"},
        {"1e5", TKind::Integer, "100000"},
        // Whole but beyond 64 bits: a double when its digits are few enough.
        {"9223372036854775808", TKind::Text, "9223372036854775808"},
        {"-123456789012345678", TKind::Integer, "-123456789012345678"},
        {"12345678901234567.8", TKind::Text, "12345678901234567.8"},
        {"10000000000000000000000000000", TKind::Real, "10000000000000000000000000000"},
        {"9999999999999999999999999999", TKind::Text, "9999999999999999999999999999"},
        {"19.9900", TKind::Real, "19.99"},
        {" -0.0001 ", TKind::Real, "-0.0001"},
        {"0.0000000000000000000000000001", TKind::Real, "0.0000000000000000000000000001"},
        {"123456789012.345", TKind::Real, "123456789012.345"},
        // Sixteen digits and more: no double holds them all.
        {"1234567890123.456", TKind::Text, "1234567890123.456"},
        {"922337203685477.5807", TKind::Text, "922337203685477.5807"},
        {"999999999999999999.9999999999", TKind::Text, "999999999999999999.9999999999"},
        {"9007199254740993.0000000001", TKind::Text, "9007199254740993.0000000001"},
        {"0.9999999999999999999999999999", TKind::Text, "0.9999999999999999999999999999"},
        {"777777777777777777.5000000000", TKind::Text, "777777777777777777.5000000000"},
        {"+1234567890123.4567", TKind::Text, "1234567890123.4567"},
        {"1.234567890123456789e3", TKind::Text, "1234.567890123456789"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.literal);
        const auto storage = DecimalStorage(QString::fromLatin1(test.literal));
        ASSERT_TRUE(storage.has_value());
        EXPECT_EQ(storage->kind, test.kind);
        if (test.kind == TKind::Text) {
            EXPECT_EQ(storage->text, QString::fromLatin1(test.text));
        }
        if (test.kind == TKind::Integer) {
            EXPECT_EQ(QString::number(storage->integer), QString::fromLatin1(test.text));
        }
        if (test.kind == TKind::Real) {
            // The shortest text of the double is the decimal again.
            EXPECT_EQ(storage->real, QString::fromLatin1(test.text).toDouble());
            // A 15-significant-digit print must also parse back to the same double.
            // "123456789012.345" has 15 digits and passes, while "1234567890123.456", with 16, is
            // stored as Text instead.
            EXPECT_EQ(QString::number(storage->real, 'g', 15).toDouble(), storage->real);
        }
    }
}

TEST(ExactDecimal, AnythingElseIsNoDecimal) {
    // Empty or sign-only text, two points, a decimal comma, hex, nan, inf, an exponent with no
    // digits, an out-of-range exponent such as 1e999, and inner spaces all give no value.
    for (const char* literal : {"", " ", "-", ".", "1.2.3", "1,5", "1e", "e5", "nan", "inf", "0x10",
                                "12abc", "1e999", "1 2"}) {
        EXPECT_FALSE(DecimalStorage(QString::fromLatin1(literal)).has_value()) << literal;
    }
}

} // namespace
} // namespace tarnwick
