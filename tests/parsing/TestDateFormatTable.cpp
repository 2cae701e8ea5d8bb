/*
 * Checks the shared date-format table, its detector and the two date parsers against one sample
 * per format. kCases lists every format in the table's own order, with one sample text and the
 * exact output expected from the SQLite ConvertDate, from the Access ConvertDate after
 * TranslateFormat, and from ParseDateTime. The tests look rows up by position, so the case list
 * must follow the table entry for entry. The table tests cover names, each expression against its
 * own sample and against every earlier entry, shortcut matching against a plain scan over
 * thousands of altered texts, the expanded expressions, and anchoring. The parser tests convert
 * and parse every sample, once directly and once from four threads at a time.
 */
#include "parsing/UAccessDateFormatParser.h"
#include "parsing/UDateFormatDetector.h"
#include "parsing/UDateFormatTable.h"
#include "parsing/USqliteDateFormatParser.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <thread>
#include <vector>

namespace tarnwick {

namespace {

// One row per table entry. All outputs are compared as exact strings, so separators, field order
// and fraction digits must be written the way each parser writes them: for "dd.mm.yyyy", Access is
// expected to give "31-12-2020" and SQLite "2020-12-31".
struct TFormatCase {
    const char* format;
    const char* text;     // a value of exactly that format
    const char* sqlite;   // ConvertDate for SQLite
    const char* access;   // ConvertDate for Access
    const char* dateTime; // ParseDateTime, as yyyy-MM-dd HH:mm:ss.zzz
};

// One value per format, in table order, with what each kind makes of it.
const TFormatCase kCases[] = {
    {"dd/mon/yyyy:hh24:mi:ss TZR", "05/Dec/2020:10:11:12 +0100", "2020-12-05 10:11:12",
     "05/Dec/2020 10:11:12", "2020-12-05 10:11:12.000"},
    {"mon dd yyyy hh:miAM", "Dec 5 2020 3:04PM", "2020-12-05 15:04", "Dec 5 2020 3:04PM",
     "2020-12-05 15:04:00.000"},
    {"mm/dd/yyyy", "12/31/2020", "2020-12-31", "12/31/2020", "2020-12-31 00:00:00.000"},
    {"yyyy.mm.dd", "2020.12.31", "2020-12-31", "2020-12-31", "2020-12-31 00:00:00.000"},
    {"dd/mm/yyyy", "31/12/2020", "2020-12-31", "31/12/2020", "2020-12-31 00:00:00.000"},
    {"dd.mm.yyyy", "31.12.2020", "2020-12-31", "31-12-2020", "2020-12-31 00:00:00.000"},
    {"dd-mm-yyyy", "31-12-2020", "2020-12-31", "31-12-2020", "2020-12-31 00:00:00.000"},
    {"dd mon yyyy", "31 Dec 2020", "2020-12-31", "31 Dec 2020", "2020-12-31 00:00:00.000"},
    {"mon dd, yyyy", "Dec 5, 2020", "2020-12-05", "Dec 5, 2020", "2020-12-05 00:00:00.000"},
    {"hh24:mi:ss", "23:59:58", "23:59:58", "23:59:58", "1900-01-01 23:59:58.000"},
    {"mon dd yyyy hh:mi:ss:fffAM", "Dec 5 2020 10:11:12:123PM", "2020-12-05 22:11:12.123",
     "Dec 5 2020 10:11:12PM", "2020-12-05 22:11:12.123"},
    {"mm-dd-yyyy", "12-31-2020", "2020-12-31", "12-31-2020", "2020-12-31 00:00:00.000"},
    {"yyyy/mm/dd", "2020/12/31", "2020-12-31", "2020/12/31", "2020-12-31 00:00:00.000"},
    {"yyyymmdd", "19991231", "1999-12-31", "1999-12-31", "1999-12-31 00:00:00.000"},
    {"yyyymmddhh24miss", "20201231235958", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"dd mon yyyy hh24:mi:ss:fff", "31 Dec 2020 23:59:58:123", "2020-12-31 23:59:58.123",
     "31 Dec 2020 23:59:58", "2020-12-31 23:59:58.123"},
    {"hh24:mi:ss:fff", "23:59:58:123", "23:59:58.123", "23:59:58", "1900-01-01 23:59:58.123"},
    {"hh24:mi:ss AM", "3:04:05 PM", "15:04:05", "3:04:05 PM", "1900-01-01 15:04:05.000"},
    {"yyyy-mm-dd hh24:mi:ss", "2020-12-31 23:59:59", "2020-12-31 23:59:59", "2020-12-31 23:59:59",
     "2020-12-31 23:59:59.000"},
    {"yyyy-mm-dd hh24:mi", "2020-12-31 23:59", "2020-12-31 23:59", "2020-12-31 23:59",
     "2020-12-31 23:59:00.000"},
    {"yyyymmdd hh24:mi:ss", "20201231 23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy-mm-dd hh24:mi:ss.f", "2020-12-31 23:59:58.5", "2020-12-31 23:59:58.5",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.500"},
    {"yyyy-mm-dd hh24:mi:ss.ff", "2020-12-31 23:59:58.25", "2020-12-31 23:59:58.25",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.250"},
    {"yyyy-mm-dd hh24:mi:ss.fff", "2020-12-31 23:59:58.123", "2020-12-31 23:59:58.123",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-ddThh24:mi:ss.fff", "2020-12-31T23:59:58.123", "2020-12-31 23:59:58.123",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy.mm.dd hh24:mi:ss.fff", "2020.12.31 23:59:58.123", "2020-12-31 23:59:58.123",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy mm dd hh24:mi:ss", "2020 12 31 23:59:58", "2020-12-31 23:59:58", "2020 12 31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"mm/dd/yy", "12/31/99", "1999-12-31", "12/31/99", "1999-12-31 00:00:00.000"},
    {"yy.mm.dd", "99.12.31", "1999-12-31", "99-12-31", "1999-12-31 00:00:00.000"},
    {"dd/mm/yy", "31/12/99", "1999-12-31", "99-12-31", "1999-12-31 00:00:00.000"},
    {"dd.mm.yy", "31.12.99", "1999-12-31", "99-12-31", "1999-12-31 00:00:00.000"},
    {"dd-mm-yy", "31-12-99", "1999-12-31", "99-12-31", "1999-12-31 00:00:00.000"},
    {"dd mon yy", "31 Dec 99", "1999-12-31", "99 Dec 31", "1999-12-31 00:00:00.000"},
    {"mon dd, yy", "Dec 31, 99", "1999-12-31", "99 Dec 31", "1999-12-31 00:00:00.000"},
    {"mm-dd-yy", "12-31-99", "1999-12-31", "12-31-99", "1999-12-31 00:00:00.000"},
    {"yy/mm/dd", "99/12/31", "1999-12-31", "99-12-31", "1999-12-31 00:00:00.000"},
    {"yymmdd", "991231", "1999-12-31", "99-12-31", "1999-12-31 00:00:00.000"},
    {"yyyymm", "202012", "202012", "2020-12-01", "2020-12-01 00:00:00.000"},
    {"yyyy-mm", "2020-12", "2020-12", "2020-12", "2020-12-01 00:00:00.000"},
    {"mm/dd/yy hh:mi:ss AM", "12/31/99 11:59:58 PM", "1999-12-31 23:59:58", "12/31/99 11:59:58 PM",
     "1999-12-31 23:59:58.000"},
    {"yyyy-mm-dd", "2020-12-31", "2020-12-31", "2020-12-31", "2020-12-31 00:00:00.000"},
    {"dd/mm/yyyy hh24:mi:ss", "31/12/2020 23:59:58", "2020-12-31 23:59:58", "31/12/2020 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"mm.dd.yyyy hh24.mi.ss", "12.31.2020 23.59.58", "2020-12-31 23:59:58", "12/31/2020 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy/mm/dd hh24:mi", "2020/12/31 23:59", "2020-12-31 23:59", "2020/12/31 23:59",
     "2020-12-31 23:59:00.000"},
    {"dd/mm/yyyy hh24:mi", "31/12/2020 23:59", "2020-12-31 23:59", "31/12/2020 23:59",
     "2020-12-31 23:59:00.000"},
    {"dd-mon-yy", "31-Dec-99", "1999-12-31", "31-Dec-99", "1999-12-31 00:00:00.000"},
    {"yyyy/mm/dd AM hh:mi:ss", "2020/12/31 PM 11:59:58", "2020-12-31 23:59:58",
     "2020/12/31 PM 11:59:58", "2020-12-31 23:59:58.000"},
    {"yyyy-mm-dd AM hh:mi:ss", "2020-12-31 AM 12:00:01", "2020-12-31 00:00:01",
     "2020-12-31 AM 12:00:01", "2020-12-31 00:00:01.000"},
    {"yyyy-mm-dd-hh24.mi.ss.ffffff", "2020-12-31-23.59.58.123456", "2020-12-31 23:59:58.123456",
     "2020-12-31 23.59.58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-dd hh24:mi:ss.ffffff", "2020-12-31 23:59:58.123456", "2020-12-31 23:59:58.123456",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff", "2020-12-31 23:59:58.1234567", "2020-12-31 23:59:58.1234567",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-dd hh24:mi:ss.fffffffff", "2020-12-31 23:59:58.123456789",
     "2020-12-31 23:59:58.123456789", "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-dd hh24:mi:ss.fffffff TZR", "2020-12-31 23:59:58.1234567 +01:00",
     "2020-12-31 23:59:58.1234567", "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-dd hh24:mi:ss.ffffffTZR", "2020-12-31 23:59:58.123456+01:00",
     "2020-12-31 23:59:58.123456", "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"dy, dd mon yyyy", "Thu, 31 Dec 2020", "2020-12-31", "31 Dec 2020", "2020-12-31 00:00:00.000"},
    {"dy, dd mon yyyy hh24:mi:ss TZR", "Thu, 31 Dec 2020 23:59:58 +0100", "2020-12-31 23:59:58",
     "31 Dec 2020 23:59:58", "2020-12-31 23:59:58.000"},
    {"dy mon dd yyyy hh24:mi:ss GMTTZR", "Thu Dec 31 2020 23:59:58 GMT+0100", "2020-12-31 23:59:58",
     "Dec 31 2020 23:59:58", "2020-12-31 23:59:58.000"},
    {"dy mon dd hh24:mi:ss TZR yyyy", "Thu Dec 31 23:59:58 +0100 2020", "2020-12-31 23:59:58",
     "Dec 31 2020 23:59:58", "2020-12-31 23:59:58.000"},
    {"ISODate", "ISODate(\"2020-12-31T23:59:58.123Z\")", "ISODate(\"2020-12-31T23:59:58.123Z\")",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-dd hh24:mi:ssTZR", "2020-12-31 23:59:58+01:00", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.000"},
    {"yyyy-mm-dd hh24:mi:ssZ", "2020-12-31 23:59:58Z", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy-mm-ddThh24:mi:ssZ", "2020-12-31T23:59:58Z", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy-mm-ddThh24:mi:ss.fffZ", "2020-12-31T23:59:58.123Z", "2020-12-31 23:59:58.123",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-ddThh24:mi:ss.ffffffZ", "2020-12-31T23:59:58.123456Z", "2020-12-31 23:59:58.123456",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-ddThh24:mi:ss.ffffff", "2020-12-31T23:59:58.123456", "2020-12-31 23:59:58.123456",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"yyyy-mm-ddThh24:mi:ss", "2020-12-31T23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy-mm-ddThh24:mi:ssTZR", "2020-12-31T23:59:58+01:00", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.000"},
    {"yyyy-mm-ddThh24:mi:ss.fffTZR", "2020-12-31T23:59:58.123+01:00", "2020-12-31 23:59:58.123",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.123"},
    {"dd.mm.yyyy.", "31.12.2020.", "2020-12-31", "2020-12-31", "2020-12-31 00:00:00.000"},
    {"dd.mm.yyyy. hh24:mi:ss", "31.12.2020. 23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"dd.mm.yyyy hh24:mi:ss", "31.12.2020 23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy/mm/dd hh24:mi:ss", "2020/12/31 23:59:58", "2020-12-31 23:59:58", "2020/12/31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"mm/dd/yy hh24:mi:ss", "12/31/99 23:59:58", "1999-12-31 23:59:58", "12/31/99 23:59:58",
     "1999-12-31 23:59:58.000"},
    {"dd-mm-yy hh24:mi", "31-12-99 23:59", "1999-12-31 23:59", "31-12-99 23:59",
     "1999-12-31 23:59:00.000"},
    {"mm/dd/yyyy hh:mi:ss AM", "12/31/2020 11:59:58 PM", "2020-12-31 23:59:58",
     "12/31/2020 11:59:58 PM", "2020-12-31 23:59:58.000"},
    {"dd/mm/yyyy hh:mi:ss AM", "31/12/2020 11:59:58 PM", "2020-12-31 23:59:58",
     "31/12/2020 11:59:58 PM", "2020-12-31 23:59:58.000"},
    {"mm/dd/yy hh:mi AM", "12/31/99 11:59 PM", "1999-12-31 23:59", "12/31/99 11:59 PM",
     "1999-12-31 23:59:00.000"},
    {"dd/mm/yyyy hh24.mi", "31/12/2020 23.59", "2020-12-31 23:59", "31/12/2020 23.59",
     "2020-12-31 23:59:00.000"},
    {"yyyy_mm_dd_hh24:mi:ss", "2020_12_31_23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy_mm_dd hh24:mi:ss", "2020_12_31 23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy_mm_dd hh24_mi_ss", "2020_12_31 23_59_58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy:mm:dd", "2020:12:31", "2020-12-31", "2020-12-31", "2020-12-31 00:00:00.000"},
    {"yyyy:mm:dd hh24:mi:ss", "2020:12:31 23:59:58", "2020-12-31 23:59:58", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58.000"},
    {"yyyy:mm:dd hh24:mi:ssTZR", "2020:12:31 23:59:58+0100", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.000"},
    {"yyyy-mm-dd hh24:mi:ss UTC", "2020-12-31 23:59:58 UTC", "2020-12-31 23:59:58",
     "2020-12-31 23:59:58", "2020-12-31 23:59:58.000"},
    {"Excel Time", "0.25", "06:00:00", "06:00:00", "1899-12-30 06:00:00.000"},
    {"Excel Date", "44196", "2020-12-31", "2020-12-31", "2020-12-31 00:00:00.000"},
    {"Excel DateTime", "45000.5", "2023-03-15 12:00:00", "2023-03-15 12:00:00",
     "2023-03-15 12:00:00.000"},
};

// Decodes a UTF-8 literal into a QString. It is used for inputs and expected values alike, so
// non-ASCII bytes in a row are read the same way on both sides.
QString Q(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Index i of the table must carry the name kCases[i].format. The fixed count of 88 on both sides
// makes a new table entry fail here until a row is added in the same place. The QSet size at the
// end checks that no two entries share a name, which IndexOf needs in order to be unambiguous.
TEST(DateFormatTable, HoldsTheFormatsInOrder) {
    const TDateFormatTable& table = TDateFormatTable::Instance();
    ASSERT_EQ(table.Count(), 88);
    ASSERT_EQ(std::size(kCases), 88u);
    for (int i = 0; i < table.Count(); ++i) {
        // The message prints the position counted from one, which is how the rows would be counted
        // when reading the list.
        EXPECT_EQ(table.Name(i), Q(kCases[i].format)) << "entry " << i + 1;
    }
    EXPECT_EQ(QSet<QString>(table.Names().begin(), table.Names().end()).size(), 88);
}

// For each sample, four things are checked. The raw text must match its entry. The prepared text
// must match it. No earlier entry may accept the prepared text. Detect on the raw text must return
// the entry's name. Together these make the table's order part of its behaviour: the first entry
// that accepts a text is its format.
TEST(DateFormatTable, EveryExpressionMatchesItsOwnExampleAndDetectsIt) {
    const TDateFormatTable& table = TDateFormatTable::Instance();
    const TDateFormatDetector detector;
    for (int i = 0; i < table.Count(); ++i) {
        const QString text = Q(kCases[i].text);
        const QString prepared = TDateFormatDetector::PrepareForDetection(text);
        // Only the ISODate sample may fail on its raw text; its entry is still required to match
        // the prepared text on the next check.
        EXPECT_TRUE(table.Match(i, text) || i == table.IndexOf("ISODate"))
            << kCases[i].format << " as given: " << kCases[i].text;
        EXPECT_TRUE(table.Match(i, prepared)) << kCases[i].format << ": " << kCases[i].text;
        // Any earlier entry that accepted the text would be reported by Detect in place of the
        // right one. For example, "31/12/2020" (entry 4) must be rejected by entry 2,
        // "mm/dd/yyyy", and it is: that entry's month group allows 1[0-2] or 0?[0-9], so "31"
        // fails.
        for (int earlier = 0; earlier < i; ++earlier) {
            EXPECT_FALSE(table.Match(earlier, prepared))
                << kCases[i].text << " also fits earlier " << table.Name(earlier).toStdString();
        }
        // Detect is given the unprepared text, as a caller would pass it, and must still arrive at
        // the same entry.
        EXPECT_EQ(detector.Detect(text), Q(kCases[i].format)) << kCases[i].text;
    }
}

// Detection skips the entries that cannot match a text's shape; that must
// never change the answer. Variants of every example, with digits changed
// to boundary values and characters dropped, are answered three ways.
TEST(DateFormatTable, ShortcutsGiveTheAnswerOfTheFullTableOrder) {
    const TDateFormatTable& table = TDateFormatTable::Instance();
    // Builds the texts to compare. Each prepared sample is included, plus every single-character
    // deletion of it, plus every digit replaced in turn by 0, 1, 2, 3 and 9. These replacements
    // push values across the expressions' limits: "2020-12-31" becomes "2020-12-39", which the day
    // group rejects, and "2020-12-30", which it accepts.
    QStringList texts;
    for (const TFormatCase& c : kCases) {
        const QString example = TDateFormatDetector::PrepareForDetection(Q(c.text));
        texts.append(example);
        for (qsizetype i = 0; i < example.size(); ++i) {
            // The copy is needed because QString::remove and replace change the string in place;
            // without it the example itself would be altered for the next position.
            texts.append(QString(example).remove(i, 1));
            if (example.at(i).isDigit()) {
                for (const QChar digit : QStringLiteral("01239")) {
                    texts.append(QString(example).replace(i, 1, digit));
                }
            }
        }
    }
    // Counts the texts that at least one entry accepts. The check at the end needs more than half
    // of them, so the comparison is not carried by texts every entry rejects.
    int matched = 0;
    for (const QString& text : texts) {
        // Reference answer: a plain scan in table order that stops at the first accepting entry,
        // leaving -1 when none matches. The loop condition ends the scan once expected is no
        // longer negative.
        int expected = -1;
        for (int i = 0; i < table.Count() && expected < 0; ++i) {
            expected = table.Match(i, text) ? i : -1;
        }
        matched += expected >= 0 ? 1 : 0;
        // FirstMatch, which skips entries by the text's shape, and CombinedFirstMatch must both
        // agree with the scan for every text. ASSERT ends the test at the first text where they
        // disagree and prints that text.
        ASSERT_EQ(table.FirstMatch(text), expected) << text.toStdString();
        ASSERT_EQ(table.CombinedFirstMatch(text), expected) << text.toStdString();
    }
    // Guards the variant generation: a much smaller set would leave the shortcut comparison with
    // too few boundary cases.
    EXPECT_GT(texts.size(), 5000);
    EXPECT_GT(matched, texts.size() / 2);
}

TEST(DateFormatTable, ExpressionsAreTheTableGroupsExpanded) {
    // Expression returns the pattern text an entry is matched with. These three cases pin how the
    // table's group names are expanded into month, day, year, hour, minute, second, offset and
    // month-name parts, with anchors at both ends.
    const TDateFormatTable& table = TDateFormatTable::Instance();
    // Every "\|" of the written table is a plain alternation or class member.
    EXPECT_EQ(table.Expression(table.IndexOf("mm/dd/yyyy")),
              R"(^(1[0-2]|0?[0-9])/([1|2][0-9]|3[0-1]|0?[0-9])/(\d{4})$)");
    EXPECT_EQ(table.Expression(table.IndexOf("yyyy-mm-dd hh24:mi:ssTZR")),
              R"(^(\d{4})-(1[0-2]|0?[0-9])-([1|2][0-9]|3[0-1]|0?[0-9])\s+)"
              R"((2[0-4]|1[0-9]|0?[0-9]):([0-5]?[0-9]):(0?[0-9]|[1-5][0-9]))"
              R"([+|-]?(2[0-4]|1[0-9]|0?[0-9]):?([0-5]?[0-9])?$)");
    EXPECT_EQ(table.Expression(table.IndexOf("dd mon yy")),
              R"(^([1|2][0-9]|3[0-1]|0?[0-9])\s+([^\d\s\-\\]*)\s+(\d{2})$)");
    // IndexOf ignores case and returns -1 for a name that is not in the table.
    EXPECT_EQ(table.IndexOf("YYYY-MM-DD"), table.IndexOf("yyyy-mm-dd"));
    EXPECT_EQ(table.IndexOf("no such format"), -1);
}

TEST(DateFormatTable, AnchoredAtTheRealEndAndAsciiDigitsOnly) {
    // A match must reach the true end of the text, so a trailing newline is refused both by Match
    // and by FirstMatch. Digit classes must also accept only ASCII 0 to 9.
    const TDateFormatTable& table = TDateFormatTable::Instance();
    const int isoDate = table.IndexOf("yyyy-mm-dd");
    EXPECT_TRUE(table.Match(isoDate, "2020-12-31"));
    EXPECT_FALSE(table.Match(isoDate, "2020-12-31\n"));
    // Arabic-Indic digits are digits to Unicode, not to the table.
    EXPECT_FALSE(table.Match(isoDate, QString::fromUtf8("\u0662\u0660\u0662\u0660-12-31")));
    EXPECT_EQ(table.FirstMatch("2020-12-31\n"), -1);
}

// Access converts through TranslateFormat, while SQLite takes the table name directly. SQLite
// output puts the date in year-month-day order, such as "2020-12-31". Access output often keeps
// the source layout, such as "12/31/2020", and drops fractions.
TEST(DateFormatParser, EachKindConvertsEveryFormat) {
    TSqliteDateFormatParser sqlite;
    TAccessDateFormatParser access;
    for (const TFormatCase& c : kCases) {
        EXPECT_EQ(sqlite.ConvertDate(Q(c.text), Q(c.format)), Q(c.sqlite))
            << "SQLite " << c.format << ": " << c.text;
        EXPECT_EQ(access.ConvertDate(Q(c.text), access.TranslateFormat(Q(c.format))), Q(c.access))
            << "Access " << c.format << ": " << c.text;
    }
}

// The compiled table is shared; each thread has its own parser.
TEST(DateFormatParser, ThreadsShareTheTableSafely) {
    // Four threads each run every sample 200 times through their own TSqliteDateFormatParser. They
    // pass "detect per record" in place of the row's format, and every result must still equal the
    // SQLite column, so each conversion must reach the same answer from the text alone. The
    // counter is atomic because all four threads increment it.
    std::vector<std::thread> threads;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 4; ++t) {
        // Only the counter is captured. kCases lives at namespace scope and needs no capture.
        threads.emplace_back([&mismatches] {
            TSqliteDateFormatParser parser;
            for (int round = 0; round < 200; ++round) {
                for (const TFormatCase& c : kCases) {
                    if (parser.ConvertDate(Q(c.text), "detect per record") != Q(c.sqlite)) {
                        ++mismatches;
                    }
                }
            }
        });
    }
    // Each thread is joined before mismatches is read, so every increment is counted and no
    // std::thread is destroyed while still joinable, which would call std::terminate.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}

// The dateTime column shows how missing parts are filled. Time-only formats take 1900-01-01, Excel
// Time takes 1899-12-30, and year-month formats take day 1. Fractions show in three digits: ".5"
// gives ".500" and ".123456789" gives ".123".
TEST(DateFormatParser, ParsesEveryFormatIntoItsDateTime) {
    TSqliteDateFormatParser parser;
    for (const TFormatCase& c : kCases) {
        const QDateTime parsed = parser.ParseDateTime(Q(c.text), Q(c.format));
        // The zzz pattern always prints milliseconds as three digits, which is why every expected
        // value ends in a three-digit fraction.
        EXPECT_EQ(parsed.toString("yyyy-MM-dd HH:mm:ss.zzz"), Q(c.dateTime))
            << c.format << ": " << c.text;
    }
}

} // namespace tarnwick
