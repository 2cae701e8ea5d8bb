/*
 * Pins the exact text of the formatting helpers: FormatDateTime for pictures, Format for
 * printf-like directives over a list of mixed arguments, and FloatToStr. Each case pairs an input
 * with its expected output, so any change in padding, case or rounding shows up here.
 */
#include "core/UDelphiFormat.h"

#include "core/UError.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarnwick {

TEST(DelphiFormat, DateTimePictures) {
    // The month, day, hour, minute and second all have one digit and the fraction is 21 ms, so
    // each picture shows whether it pads: "zzz" gives 021 and "z" gives 21.
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 4, 21));
    struct TCase {
        const char* picture;
        const char* expected;
    };
    const TCase cases[] = {
        {"yyyy-mm-dd hh:nn:ss:zzz", "2026-03-07 09:05:04:021"},
        {"yyyymmdd", "20260307"},
        {"yy/m/d h:n:s.z", "26/3/7 9:5:4.21"},
        {"hh:mm", "09:05"}, // "mm" right after an hour is minutes
        {"dd mmm yyyy", "07 Mar 2026"},
        {"dddd, mmmm d", "Saturday, March 7"},
        {"h am/pm", "9 am"},
        {"\"Log \"yyyy", "Log 2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.picture), when), QString::fromUtf8(c.expected))
            << c.picture;
    }
    // At 12:00 the hour reads 12 PM and at 00:30 it reads 12 am, so the 12-hour clock never shows
    // 0, and the am/pm token keeps the case it was written in.
    EXPECT_EQ(FormatDateTime("hh AM/PM", QDateTime(QDate(2026, 1, 1), QTime(12, 0))), "12 PM");
    EXPECT_EQ(FormatDateTime("hh am/pm", QDateTime(QDate(2026, 1, 1), QTime(0, 30))), "12 am");
}

TEST(DelphiFormat, FormatDirectives) {
    EXPECT_EQ(Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d.%d",
                     {qint64(7), qint64(1), qint64(2), qint64(3), qint64(4), qint64(5), qint64(6)}),
              "0007-01-02 03:04:05.6");
    // 2*100/3 is 66.67, which %.0f rounds to 67; %% emits one percent sign.
    EXPECT_EQ(Format("%.0f %%", {2.0 * 100 / 3}), "67 %");
    EXPECT_EQ(Format("ConvertType: %s, Count: %d", {QString("TableToTable"), qint64(-12)}),
              "ConvertType: TableToTable, Count: -12");
    EXPECT_EQ(Format("[%5s|%-5s]", {QString("ab"), QString("cd")}), "[   ab|cd   ]");
    EXPECT_EQ(Format("%.2f", {1234.5}), "1234.50");
    EXPECT_EQ(Format("%n", {1234567.891}), "1,234,567.89");
    EXPECT_EQ(Format("%x", {qint64(255)}), "FF");
    // The most negative 64-bit value has no positive counterpart, and it must still print in full.
    EXPECT_EQ(Format("%d", {std::numeric_limits<qint64>::min()}), "-9223372036854775808");
    // An argument of the wrong kind for a directive, or fewer arguments than directives, raises
    // TError instead of yielding partial text.
    EXPECT_THROW(Format("%d", {QString("x")}), TError);
    EXPECT_THROW(Format("%s %s", {QString("x")}), TError);
}

TEST(DelphiFormat, FloatToStrIsShortestRoundTrip) {
    EXPECT_EQ(FloatToStr(0.1), "0.1");
    EXPECT_EQ(FloatToStr(-2.5), "-2.5");
    EXPECT_EQ(FloatToStr(100), "100");
    // Large magnitudes switch to exponent form, with an uppercase E and an explicit sign.
    EXPECT_EQ(FloatToStr(1e20), "1E+20");
}

} // namespace tarnwick
