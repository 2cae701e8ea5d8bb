// Value decoding and the JSON text forms, on hand-made bytes.

#include "core/UError.h"
#include "db/access/UAccessJson.h"
#include "db/access/UAccessText.h"
#include "db/access/UAccessValueDecoder.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tarnwick {
namespace {

// Day numbers count from 1899-12-30; the integer part picks the day and the size of the fraction
// the time, so -1.25 gives 1899-12-29 plus 0.25 × 24 = 6 hours.
TEST(AccessValues, DatesFromDayNumbers) {
    struct TCase {
        double days;
        const char* text;
    };
    for (const TCase& c :
         {TCase{0.0, "1899-12-30 00:00:00"}, TCase{-1.25, "1899-12-29 06:00:00"},
          TCase{0.5732638888888889, "1899-12-30 13:45:30"},
          TCase{43831.999999988424, "2020-01-01 23:59:59.999"},
          TCase{43831.000000011576, "2020-01-01 00:00:00.001"},
          TCase{-657434.9999884259, "0100-01-01 23:59:59"}, TCase{-657434.0, "0100-01-01 00:00:00"},
          TCase{-115858.0, "1582-10-15 00:00:00"},
          TCase{36925.17020833333, "2001-02-03 04:05:06"}}) {
        // 0.5732638888888889 × 86400 = 49530 s, which is 13:45:30. Milliseconds appear only when
        // nonzero, as in the .999 and .001 cases.
        EXPECT_EQ(FormatAccessDate(c.days), c.text) << c.days;
    }
}

TEST(AccessValues, MoneyDecimalAndGuidAreExact) {
    // Money is a signed little-endian 64-bit count of ten-thousandths. Only the top bit set gives
    // -2^63, printed with four decimals.
    const unsigned char minimum[8] = {0, 0, 0, 0, 0, 0, 0, 0x80};
    EXPECT_EQ(FormatAccessMoney(minimum), "-922337203685477.5808");
    const unsigned char small[8] = {0x01, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(FormatAccessMoney(small), "0.0001");

    // Sign byte, then four little-endian words, most significant first.
    unsigned char decimal[17] = {0x80};
    decimal[13] = 0x15; // lowest word = 0x15 = 21
    // The sign byte 0x80 makes it negative. Scale 4 puts 21 as -0.0021.
    EXPECT_EQ(FormatAccessDecimal(decimal, 4), "-0.0021");
    decimal[0] = 0;
    EXPECT_EQ(FormatAccessDecimal(decimal, 0), "21");
    // A set sign bit on zero prints no minus, and the scale still pads two decimals.
    unsigned char zero[17] = {0x80};
    EXPECT_EQ(FormatAccessDecimal(zero, 2), "0.00");

    const unsigned char guid[16] = {0xFF, 0x19, 0x96, 0x6F, 0x86, 0x8B, 0x11, 0xD0,
                                    0xB4, 0x2D, 0x00, 0xC0, 0x4F, 0xC9, 0x64, 0xFF};
    // The first three GUID fields are reversed as little-endian; the last eight bytes print in
    // stored order.
    EXPECT_EQ(FormatAccessGuid(guid), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
}

TEST(AccessValues, JetFourTextCompressedAndSurrogates) {
    std::string out;
    // FF FE marks compressed text, and each 0x00 switches between one-byte characters and UTF-16LE
    // pairs. So AC 20 reads as U+20AC and 'c' as a single byte again.
    const unsigned char compressed[] = {0xFF, 0xFE, 'a', 'b', 0x00, 0xAC, 0x20, 0x00, 'c'};
    AppendJet4TextAsUtf8(compressed, sizeof compressed, out);
    EXPECT_EQ(out, "ab\xE2\x82\xAC"
                   "c"); // ab€c
    out.clear();
    // D83D DE00 joins into U+1F600. The high surrogate left at the end becomes U+FFFD.
    const unsigned char emoji[] = {0x3D, 0xD8, 0x00, 0xDE, 'x', 0x00, 0x3D, 0xD8};
    AppendJet4TextAsUtf8(emoji, sizeof emoji, out);
    EXPECT_EQ(out, "\xF0\x9F\x98\x80x\xEF\xBF\xBD"); // 😀, x, a lone high surrogate
    out.clear();
    TJet3TextCodec codec(QStringLiteral("windows-1252"));
    // 0x81 has no mapping in this code page, so it becomes U+FFFD.
    const unsigned char jet3[] = {0x80, 0x81, 0xE9, 0x9F};
    codec.AppendAsUtf8(jet3, sizeof jet3, out);
    EXPECT_EQ(out, "\xE2\x82\xAC\xEF\xBF\xBD\xC3\xA9\xC5\xB8"); // € U+FFFD é Ÿ
    // An unknown code page name fails when the codec is built.
    EXPECT_THROW(TJet3TextCodec(QStringLiteral("no-such-code-page")), TDbError);
}

TEST(AccessValues, RealsAsShortestRoundTripText) {
    struct TCase {
        double value;
        const char* text;
    };
    // Whole values keep ".0". Exponent form starts at 1e16 and uses at least two exponent digits.
    for (const TCase& c :
         {TCase{0.1, "0.1"}, TCase{-0.0, "-0.0"}, TCase{1.0, "1.0"},
          TCase{1e15, "1000000000000000.0"}, TCase{1e16, "1e+16"}, TCase{1.5e-5, "1.5e-05"},
          TCase{0.0001, "0.0001"}, TCase{0.1 + 0.2, "0.30000000000000004"}, TCase{5e-324, "5e-324"},
          TCase{std::numeric_limits<double>::infinity(), "inf"},
          TCase{-std::numeric_limits<double>::infinity(), "-inf"},
          TCase{std::numeric_limits<double>::quiet_NaN(), "nan"},
          TCase{123456.789, "123456.789"}}) {
        EXPECT_EQ(AccessJsonDoubleText(c.value), c.text) << c.text;
    }
    // Single-precision values use the shortest text for float, not for the widened double.
    EXPECT_EQ(AccessJsonSingleText(0.1F), "0.1");
    EXPECT_EQ(AccessJsonSingleText(1.0F / 3.0F), "0.33333334");
    EXPECT_EQ(AccessJsonSingleText(std::numeric_limits<float>::max()), "3.4028235e+38");
    EXPECT_EQ(AccessJsonQuote(QByteArray("a\"\\\n\x01\xC3\xA9")),
              QByteArray("\"a\\\"\\\\\\n\\u0001\xC3\xA9\""));
}

} // namespace
} // namespace tarnwick
