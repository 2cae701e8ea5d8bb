/*
 * Checks the date parsers: how ConvertDate rewrites a text for SQLite or Access, and how
 * ParseDateTime builds a QDateTime or throws TError. The cases cover two-digit years, the
 * twelve-hour clock, month names, fractions and time zones. It also checks each kind's default
 * format, notation and list of format choices, and creating the parsers by name through the
 * registry. ExpectSqlite runs a table of conversions, Stamp prints a parsed value down to the
 * millisecond, and ErrorOf turns a TError into its message.
 */
#include "core/UError.h"
#include "core/URttiUtil.h"
#include "parsing/UAccessDateFormatParser.h"
#include "parsing/UParsingClasses.h"
#include "parsing/USqliteDateFormatParser.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

namespace {

// One conversion: the input text, the format it is read with, and the text SQLite should get.
struct TConvertCase {
    const char* text;
    const char* format;
    const char* sqlite;
};

// One SQLite parser serves every case. A failure names the text and the format.
void ExpectSqlite(const std::initializer_list<TConvertCase>& cases) {
    TSqliteDateFormatParser parser;
    for (const TConvertCase& c : cases) {
        EXPECT_EQ(parser.ConvertDate(QString::fromUtf8(c.text), QString::fromUtf8(c.format)),
                  QString::fromUtf8(c.sqlite))
            << c.text << " as " << c.format;
    }
}

// The picture includes milliseconds and the date. This shows that time-only values fall on
// 1900-01-01.
QString Stamp(const QDateTime& value) {
    return value.toString("yyyy-MM-dd HH:mm:ss.zzz");
}

// Returns the TError message, or "no error" when the action does not throw. Any other exception
// passes through.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TError& error) {
        return error.Message();
    }
    return QStringLiteral("no error");
}

} // namespace

// The cases show the two-digit year window: 20 and 29 give 20xx, while 30 and 99 give 19xx. The
// output keeps minutes without adding seconds.
TEST(DateFormatParser, DayMonthYearWithMinutesReadsDayFirst) {
    ExpectSqlite({{"05-01-20 10:00", "dd-mm-yy hh24:mi", "2020-01-05 10:00"},
                  {"31-12-99 23:59", "dd-mm-yy hh24:mi", "1999-12-31 23:59"},
                  {"31-12-29 23:59", "dd-mm-yy hh24:mi", "2029-12-31 23:59"},
                  {"01-01-30 00:00", "dd-mm-yy hh24:mi", "1930-01-01 00:00"}});
    TSqliteDateFormatParser parser;
    EXPECT_EQ(Stamp(parser.ParseDateTime("05-01-20 10:00", "dd-mm-yy hh24:mi")),
              "2020-01-05 10:00:00.000");
    EXPECT_EQ(parser.DetectFormat("31-12-99 23:59"), "dd-mm-yy hh24:mi");
}

// 12 PM stays 12, 12 AM becomes 00, 1 AM becomes 01 and 11 PM becomes 23. This holds even when the
// format says hh24 before AM.
TEST(DateFormatParser, TwelveHourClockFollowsTheUsualConvention) {
    ExpectSqlite({{"12:30:00 PM", "hh24:mi:ss AM", "12:30:00"},
                  {"12:30:00 AM", "hh24:mi:ss AM", "00:30:00"},
                  {"1:05:00 AM", "hh24:mi:ss AM", "01:05:00"},
                  {"11:59:59 PM", "hh24:mi:ss AM", "23:59:59"},
                  {"12/31/2020 12:00:00 AM", "mm/dd/yyyy hh:mi:ss AM", "2020-12-31 00:00:00"},
                  {"Dec 5 2020 12:04PM", "mon dd yyyy hh:miAM", "2020-12-05 12:04"}});
    TSqliteDateFormatParser parser;
    EXPECT_EQ(Stamp(parser.ParseDateTime("12:30:00 PM", "hh24:mi:ss AM")),
              "1900-01-01 12:30:00.000");
    EXPECT_EQ(Stamp(parser.ParseDateTime("12:30:00 AM", "hh24:mi:ss AM")),
              "1900-01-01 00:30:00.000");
    // A weekday that happens to hold "AM" or "PM" is no designator.
    EXPECT_EQ(Stamp(parser.ParseDateTime("Sam, 05 Dec 2020 12:00:00 +0100",
                                         "dy, dd mon yyyy hh24:mi:ss TZR")),
              "2020-12-05 12:00:00.000");
}

// The cases are read by their first three letters and in any case, so "Sept" gives 09 and "march"
// gives 03. An unknown month passes unchanged through ConvertDate but throws in ParseDateTime.
TEST(DateFormatParser, MonthNamesAreReadByTheirFirstThreeLetters) {
    ExpectSqlite({{"December 5, 2020", "mon dd, yyyy", "2020-12-05"},
                  {"Sept 5, 2020", "mon dd, yyyy", "2020-09-05"},
                  {"DEC 5, 2020", "mon dd, yyyy", "2020-12-05"},
                  {"5 march 2020", "dd mon yyyy", "2020-03-05"},
                  // No month: the value passes as given.
                  {"Foo 5, 2020", "mon dd, yyyy", "Foo 5, 2020"}});
    TSqliteDateFormatParser parser;
    EXPECT_EQ(Stamp(parser.ParseDateTime("December 5, 2020", "mon dd, yyyy")),
              "2020-12-05 00:00:00.000");
    EXPECT_THROW(parser.ParseDateTime("Foo 5, 2020", "mon dd, yyyy"), TError);
}

// A fraction is scaled by its number of digits: ".5" and ".50" give 500 ms, and ".05" gives 50.
// Digits past the third are cut, not rounded, so ".999999" gives 999.
TEST(DateFormatParser, FractionIsScaledByItsDigits) {
    TSqliteDateFormatParser parser;
    const struct {
        const char* text;
        const char* format;
        int ms;
    } cases[] = {
        {"2020-12-31 23:59:58.5", "yyyy-mm-dd hh24:mi:ss.f", 500},
        {"2020-12-31 23:59:58.05", "yyyy-mm-dd hh24:mi:ss.ff", 50},
        {"2020-12-31 23:59:58.50", "yyyy-mm-dd hh24:mi:ss.ff", 500},
        {"2020-12-31 23:59:58.005", "yyyy-mm-dd hh24:mi:ss.fff", 5},
        {"2020-12-31 23:59:58.999999", "yyyy-mm-dd hh24:mi:ss.ffffff", 999},
        {"2020-12-31 23:59:58.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff", 123},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser.ParseDateTime(c.text, c.format).time().msec(), c.ms) << c.text;
    }
}

// Each failure throws TError with a message that tells a mismatch, an invalid date and an unknown
// format apart. 2021-02-29 and 24:00:00 fit the pattern but are rejected. An Excel day number must
// be numeric, and 99999 gives 2173-10-13.
TEST(DateFormatParser, ValuesThatFitNoFormatFailInsteadOfBecoming1900) {
    TSqliteDateFormatParser parser;
    EXPECT_EQ(ErrorOf([&] { parser.ParseDateTime("abc", "yyyy-mm-dd"); }),
              "'abc' does not match the date format \"yyyy-mm-dd\"");
    EXPECT_EQ(ErrorOf([&] { parser.ParseDateTime("abc", "detect per record"); }),
              "'abc' is not a valid date and time");
    EXPECT_EQ(ErrorOf([&] { parser.ParseDateTime("2020-12-31", "no such format"); }),
              "Unknown date format \"no such format\"");
    // Parts that fit the expression but make no date or time.
    EXPECT_EQ(ErrorOf([&] { parser.ParseDateTime("2021-02-29", "yyyy-mm-dd"); }),
              "'2021-02-29' is not a valid date and time");
    EXPECT_THROW(parser.ParseDateTime("24:00:00", "hh24:mi:ss"), TError);
    // Excel day numbers: a text that is none must not become midnight.
    EXPECT_EQ(ErrorOf([&] { parser.ConvertDate("abc", "Excel Date"); }),
              "'abc' is not a valid date and time");
    EXPECT_THROW(parser.ConvertDate("1.2.3", "Excel DateTime"), TError);
    EXPECT_THROW(parser.ParseDateTime("", "Excel Time"), TError);
    EXPECT_EQ(parser.ConvertDate("99999", "Excel Date"), "2173-10-13");
}

// ConvertDate returns the text as given when it does not fit, as with "2020/12/31" against
// yyyy-mm-dd. With an unknown format, the value comes back trimmed. Format names match in any
// case, and an empty text stays empty.
TEST(DateFormatParser, ConversionKeepsWhatItCannotRead) {
    ExpectSqlite({{"2020-12-31 23:59:59", "yyyy-mm-dd hh24:mi:ss", "2020-12-31 23:59:59"},
                  {"12/31/99", "mm/dd/yy", "1999-12-31"},
                  {"1/5/2020", "mm/dd/yyyy", "2020-01-05"},
                  {"2020/12/31", "yyyy-mm-dd", "2020/12/31"},
                  {"  2020-12-31  ", "some unknown format", "2020-12-31"},
                  {"2020-01-5T10:00:00Z", "detect per record", "2020-01-05 10:00:00"},
                  {"2020-01-5T10:00:00Z", "Detect Per Record", "2020-01-05 10:00:00"},
                  {"31.12.2020", "DD.MM.YYYY", "2020-12-31"},
                  {"", "yyyy-mm-dd", ""}});
    TAccessDateFormatParser access;
    EXPECT_EQ(access.ConvertDate("2020/12/31", "yyyy.mm.dd"), "2020/12/31");
    // Access rewrites by position without zero padding, so "5.1.2020" gives "2020-1-5".
    EXPECT_EQ(access.ConvertDate("5.1.2020 10:00:00", "dd.mm.yyyy hh:mi:ss"), "2020-1-5 10:00:00");
    // The positional rewrite needs the full width; a short value goes as given.
    EXPECT_EQ(access.ConvertDate("5.1.20", "dd.mm.yy"), "5.1.20");
}

// Access strips an ISODate wrapper, a Z or signed zone, and a leading weekday, and puts a space in
// place of the T. The unsigned "GMT0100" and the " 0100" that stands apart go as well. An unsigned
// zone attached to the seconds is kept as minutes.
TEST(DateFormatParser, AccessRemovesOnlyRealZonesAndFractions) {
    TAccessDateFormatParser access;
    const struct {
        const char* text;
        const char* format;
        const char* expected;
    } cases[] = {
        {"ISODate(\"2020-12-31T10:12:12Z\")", "ISODate", "2020-12-31 10:12:12"},
        {"ISODate(\"2020-12-31T10:11:12+02:00\")", "ISODate", "2020-12-31 10:11:12"},
        {"ISODate(\"2020-12-31\")", "ISODate", "2020-12-31"},
        // Only a signed zone, or one standing apart, is a zone: the minutes stay.
        {"2020-12-31 10:11:12", "yyyy-mm-dd hh:mi:ssTZR", "2020-12-31 10:11:12"},
        {"05/Dec/2020:10:11:12 0100", "dd/mon/yyyy:hh:mi:ss TZR", "05/Dec/2020 10:11:12"},
        {"Thu Dec 31 2020 23:59:58 GMT0100", "dy mon dd yyyy hh:mi:ss GMTTZR",
         "Dec 31 2020 23:59:58"},
        {"THU, 01 OCT 2020", "dy, dd mon yyyy", "01 OCT 2020"},
        {"Thu Oct 01 2020 10:11:12 GMT-0500", "dy mon dd yyyy hh:mi:ss GMTTZR",
         "Oct 01 2020 10:11:12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(access.ConvertDate(c.text, c.format), c.expected) << c.text;
    }
}

// SQLite writes hours as hh24 and Access as hh; Access also turns fff into nnn. All three kinds
// offer the same 89 choices, with "Auto Detect" first and no duplicates.
TEST(DateFormatParser, KindNotationAndChoices) {
    TSqliteDateFormatParser sqlite;
    TAccessDateFormatParser access;
    TDateFormatParser plain;
    EXPECT_EQ(sqlite.DefaultFormat(), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(access.DefaultFormat(), "yyyy-mm-dd hh:mi:ss");
    EXPECT_EQ(access.TranslateFormat("yyyy-mm-dd hh24:mi:ss.fff"), "yyyy-mm-dd hh:mi:ss.nnn");
    EXPECT_EQ(access.GetFunctionFormat("yyyy-mm-dd hh24:mi"), "yyyy-mm-dd hh24:mi");
    for (const TDateFormatParser* parser : {static_cast<TDateFormatParser*>(&sqlite),
                                            static_cast<TDateFormatParser*>(&access), &plain}) {
        ASSERT_EQ(parser->FormatChoices().size(), 89);
        EXPECT_EQ(parser->FormatChoices().front(), "Auto Detect");
        QStringList choices = parser->FormatChoices();
        EXPECT_EQ(choices.removeDuplicates(), 0);
    }
    EXPECT_TRUE(access.FormatChoices().contains("mm/dd/yyyy hh:mi:ss AM"));
    EXPECT_TRUE(access.FormatChoices().contains("yyyy-mm-ddThh:mi:ss.nnnZ"));
    // Access accepts its own notation and the table's.
    EXPECT_EQ(access.ConvertDate("2020-12-31T23:59:58.123", "yyyy-mm-ddThh:mi:ss.nnn"),
              "2020-12-31 23:59:58");
    // Access reads the table's hh24/fff notation as well as its own, and both drop the fraction.
    EXPECT_EQ(access.ConvertDate("2020-12-31T23:59:58.123", "yyyy-mm-ddThh24:mi:ss.fff"),
              "2020-12-31 23:59:58");
    // The plain parser converts Excel numbers only.
    EXPECT_EQ(plain.ConvertDate("31.12.2020", "dd.mm.yyyy"), "31.12.2020");
    // The plain parser passes other formats through but converts Excel numbers: 45000 gives
    // 2023-03-15.
    EXPECT_EQ(plain.ConvertDate("45000", "Excel Date"), "2023-03-15");
    EXPECT_EQ(access.DetectDisplayFormat("2020-12-31 23:59:58.123"), "yyyy-mm-dd hh:mi:ss.nnn");
    // A text that is not a date gets Access's default display format.
    EXPECT_EQ(access.DetectDisplayFormat("not a date"), "yyyy-mm-dd hh:mi:ss");
}

// The registry creates each parser from its unit-qualified class name and the base name. The
// parsers it makes behave like directly built ones: SQLite gives "2020-12-31" and Access gives
// "31-12-2020".
TEST(DateFormatParser, KindsAreCreatedByNameThroughTheRegistry) {
    RegisterParsingClasses();
    const auto sqlite = TRttiUtil::CreateObjectAs<TDateFormatParser>(
        "USqliteDateFormatParser.TSqliteDateFormatParser", "TDateFormatParser");
    const auto access = TRttiUtil::CreateObjectAs<TDateFormatParser>(
        "UAccessDateFormatParser.TAccessDateFormatParser", "TDateFormatParser");
    ASSERT_NE(dynamic_cast<TSqliteDateFormatParser*>(sqlite.get()), nullptr);
    ASSERT_NE(dynamic_cast<TAccessDateFormatParser*>(access.get()), nullptr);
    EXPECT_EQ(sqlite->ConvertDate("31.12.2020", "dd.mm.yyyy"), "2020-12-31");
    EXPECT_EQ(access->ConvertDate("31.12.2020", "dd.mm.yyyy"), "31-12-2020");
}

} // namespace tarnwick
