/*
 * Checks number-format detection and conversion, and the date conversions that read numbers, under
 * the default locale and under a German one that uses a decimal comma. kNumberCases pairs each
 * text with the format DetectNumberFormat must report and the text ConvertNumber must produce for
 * that format. ExpectNumberCases and ExpectDateCases are shared so the GermanLocale fixture can
 * run the same expectations after switching Qt's default locale and, where it can be generated,
 * the C library's locale. Further tests cover a column whose format is already fixed meeting a
 * text of another shape, hexadecimal overflow, format names for the log, and German month names.
 */
#include "core/UError.h"
#include "parsing/UAccessDateFormatParser.h"
#include "parsing/UNumberFormatParser.h"
#include "parsing/USqliteDateFormatParser.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>

namespace tarnwick {

namespace {

// converted is the text ConvertNumber must return when given the format that was detected, not the
// row's format.
struct TNumberCase {
    const char* text;
    TNumberFormat format;
    const char* converted;
};

// Each text as the first value of its column: its shape and its plain form.
const TNumberCase kNumberCases[] = {
    {"1,5", TNumberFormat::nfNethedland, "1.5"},
    {"0,125", TNumberFormat::nfNethedland, "0.125"},
    {"1.234,56", TNumberFormat::nfNethedland, "1234.56"},
    {"1.234,567", TNumberFormat::nfNethedland, "1234.567"},
    {"12-", TNumberFormat::nfNethedland, "-12"},
    {"'1,5'", TNumberFormat::nfNethedland, "1.5"},
    {"1,234", TNumberFormat::nfNormal, "1234"},
    {"1,234,567", TNumberFormat::nfNormal, "1234567"},
    {"1,234.56", TNumberFormat::nfNormal, "1234.56"},
    {"12,345.67", TNumberFormat::nfNormal, "12345.67"},
    {"-5", TNumberFormat::nfNormal, "-5"},
    {"3.25", TNumberFormat::nfNormal, "3.25"},
    {"(12.5)", TNumberFormat::nfNormal, "(12.5)"},
    {" \"3\" ", TNumberFormat::nfNormal, "3"},
    {"maybe", TNumberFormat::nfNormal, "maybe"},
    {"abc", TNumberFormat::nfNormal, "abc"},
    {"Yes", TNumberFormat::nfBoolean, "1"},
    {"Y", TNumberFormat::nfBoolean, "1"},
    {" TRUE ", TNumberFormat::nfBoolean, "1"},
    {"\xE6\x98\xAF", TNumberFormat::nfBoolean, "1"},
    {"No", TNumberFormat::nfBoolean, "0"},
    {"false", TNumberFormat::nfBoolean, "0"},
    {"\xE5\x90\xA6", TNumberFormat::nfBoolean, "0"},
    {"ABC", TNumberFormat::nfHex, "2748"},
    {"FF", TNumberFormat::nfHex, "255"},
    // Exact: through a double these would come out as ...808 and ...616.
    {"7FFFFFFFFFFFFFFF", TNumberFormat::nfHex, "9223372036854775807"},
    {"FFFFFFFFFFFFFFFF", TNumberFormat::nfHex, "18446744073709551615"},
    {"$12.50", TNumberFormat::nfDollar, "12.50"},
    {"US$12.50", TNumberFormat::nfDollar, "12.50"},
    {"$1,234.50", TNumberFormat::nfDollar, "1234.50"},
    {"NumberInt(5)", TNumberFormat::nfNumberInt, "5"},
    {"NumberLong(42)", TNumberFormat::nfNumberLong, "42"},
};

// Formats are compared through NumberFormatName so a failure prints names. Conversion uses the
// detected format, so a wrong detection also shows up as a wrong converted value. For example,
// "ABC" as hex gives 10·256 + 11·16 + 12 = 2748.
void ExpectNumberCases() {
    const TNumberFormatParser parser;
    for (const TNumberCase& c : kNumberCases) {
        const QString text = QString::fromUtf8(c.text);
        const TNumberFormat format = parser.DetectNumberFormat(text);
        EXPECT_EQ(NumberFormatName(format), NumberFormatName(c.format)) << c.text;
        EXPECT_EQ(parser.ConvertNumber(text, format), QString::fromUtf8(c.converted)) << c.text;
    }
}

// The dates whose reading involves numbers: fractions and Excel day counts.
void ExpectDateCases() {
    // Excel values count days, so the fraction gives the time of day: .5 becomes 12:00:00 and 0.25
    // becomes 06:00:00. "45000,5" must throw TError even under the German locale, so the day count
    // is never read with the locale's decimal comma.
    TSqliteDateFormatParser sqlite;
    EXPECT_EQ(sqlite.ConvertDate("45000.5", "Excel DateTime"), "2023-03-15 12:00:00");
    EXPECT_EQ(sqlite.ConvertDate("0.25", "Excel Time"), "06:00:00");
    EXPECT_EQ(sqlite.ConvertDate("2020-12-31 23:59:58.5", "detect per record"),
              "2020-12-31 23:59:58.5");
    EXPECT_THROW(sqlite.ParseDateTime("45000,5", "Excel DateTime"), TError);
}

// A German environment for one test: Qt's default locale and, when the C
// library's locale can be generated here, the process's C locale with its
// decimal comma.
class GermanLocale : public ::testing::Test {
protected:
    // Generating the C library's locale takes a while: once for the suite.
    static void SetUpTestSuite() {
        // The directory is held for the whole suite so the generated locale files stay on disk.
        // Deleting it in TearDownTestSuite removes them. s_localeBuilt stays false if the
        // directory could not be made or if localedef did not exit with 0, including when it could
        // not be started.
        s_localeDir = new QTemporaryDir();
        s_localeBuilt = s_localeDir->isValid() &&
                        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8",
                                                        s_localeDir->path() + "/de_DE.UTF-8"}) == 0;
    }

    static void TearDownTestSuite() {
        delete s_localeDir;
        s_localeDir = nullptr;
    }

    // The previous Qt default is saved so TearDown can restore it. LOCPATH points the C library at
    // the generated directory before setlocale runs. setlocale returns null if the locale cannot
    // be loaded; m_cLocaleSet then stays false and the test runs with Qt's locale only.
    void SetUp() override {
        m_previousQt = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        if (s_localeBuilt) {
            qputenv("LOCPATH", s_localeDir->path().toLocal8Bit());
            m_cLocaleSet = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }

    // Resets the C locale and LOCPATH whether or not SetUp changed them, so later tests always
    // start from "C" with Qt's earlier default restored.
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        qunsetenv("LOCPATH");
        QLocale::setDefault(m_previousQt);
    }

    // Protected so the test bodies can tell whether the C library is really using the German
    // locale.
    bool m_cLocaleSet = false;

private:
    static inline QTemporaryDir* s_localeDir = nullptr;
    static inline bool s_localeBuilt = false;
    QLocale m_previousQt;
};

} // namespace

TEST(NumberFormatParser, DetectsAndConvertsEachShape) {
    ExpectNumberCases();
}

// The column's format is fixed and the text does not match it. An ambiguous text follows the
// column: "1,234" becomes "1.234" in an nfNethedland column and "1234" in an nfNormal one. A text
// that carries both separators follows its own order, so "1,234.56" gives 1234.56 in either
// column.
TEST(NumberFormatParser, OneAmbiguousFirstValueDoesNotCorruptTheColumn) {
    const TNumberFormatParser parser;
    const struct {
        TNumberFormat column;
        const char* text;
        const char* converted;
    } cases[] = {
        // A European column: ambiguous texts read European, clear ones their own way.
        {TNumberFormat::nfNethedland, "1,234", "1.234"},
        {TNumberFormat::nfNethedland, "1.234", "1234"},
        {TNumberFormat::nfNethedland, "1,234.56", "1234.56"},
        {TNumberFormat::nfNethedland, "2.5", "2.5"},
        {TNumberFormat::nfNethedland, "7", "7"},
        // A plain column, fixed by a first value such as "1,234".
        {TNumberFormat::nfNormal, "1,234", "1234"},
        {TNumberFormat::nfNormal, "1.234", "1.234"},
        {TNumberFormat::nfNormal, "2,5", "2.5"},
        {TNumberFormat::nfNormal, "1.234,56", "1234.56"},
        {TNumberFormat::nfNormal, "1.234.567", "1234567"},
        {TNumberFormat::nfNormal, "1.2.3", "1.2.3"},
        {TNumberFormat::nfUndefined, "2,5", "2.5"},
        // Other shapes keep the column's reading.
        {TNumberFormat::nfBoolean, "maybe", "0"},
        {TNumberFormat::nfHex, "10", "16"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parser.ConvertNumber(c.text, c.column), c.converted)
            << NumberFormatName(c.column).toStdString() << " " << c.text;
    }
}

// Seventeen hex digits exceed 64 bits; the largest accepted value is sixteen F digits,
// 18446744073709551615. The error message quotes the input as given, and a hex text with a
// fraction also throws.
TEST(NumberFormatParser, HexBeyondSixtyFourBitsFails) {
    const TNumberFormatParser parser;
    try {
        parser.ConvertNumber("1FFFFFFFFFFFFFFFF", TNumberFormat::nfHex);
        FAIL() << "no error";
    } catch (const TError& error) {
        EXPECT_EQ(error.Message(), "'1FFFFFFFFFFFFFFFF' is not a valid integer value");
    }
    EXPECT_THROW(parser.ConvertNumber("12.5", TNumberFormat::nfHex), TError);
}

TEST(NumberFormatParser, NamesForTheLog) {
    EXPECT_EQ(NumberFormatName(TNumberFormat::nfUndefined), "nfUndefined");
    EXPECT_EQ(NumberFormatName(TNumberFormat::nfNethedland), "nfNethedland");
    EXPECT_EQ(NumberFormatName(TNumberFormat::nfNumberLong), "nfNumberLong");
    EXPECT_EQ(NumberFormatName(TNumberFormat::nfNormal), "nfNormal");
}

// The German locale must not change any result. The same number and date expectations run as in
// the default locale, and the C library's decimal point is checked only when its locale was
// actually set.
TEST_F(GermanLocale, NumbersAndDatesReadTheSameWithADecimalComma) {
    if (!m_cLocaleSet) {
        std::cout << "C library locale de_DE.UTF-8 unavailable; Qt's locale only\n";
    } else {
        EXPECT_EQ(std::string(std::localeconv()->decimal_point), ",");
    }
    EXPECT_EQ(QLocale().decimalPoint(), ",");
    ExpectNumberCases();
    ExpectDateCases();
}

// German month names are accepted beside English ones: the abbreviation "Dez", with or without a
// period, the full "Dezember", and names with umlauts. Access is expected to write the month in
// lower-case English, and DetectFormat must recognise the German text as "mon dd, yyyy".
TEST_F(GermanLocale, LocalMonthNamesAreUnderstoodBesideEnglishOnes) {
    TSqliteDateFormatParser sqlite;
    TAccessDateFormatParser access;
    EXPECT_EQ(sqlite.ConvertDate("Dez 5, 2020", "mon dd, yyyy"), "2020-12-05");
    EXPECT_EQ(sqlite.ConvertDate("Dez. 5, 2020", "mon dd, yyyy"), "2020-12-05");
    EXPECT_EQ(sqlite.ConvertDate("Dec 5, 2020", "mon dd, yyyy"), "2020-12-05");
    EXPECT_EQ(sqlite.ConvertDate(QString::fromUtf8("05 M\u00e4rz 2020"), "dd mon yyyy"),
              "2020-03-05");
    EXPECT_EQ(sqlite.ParseDateTime("Dezember 5, 2020", "mon dd, yyyy").date(), QDate(2020, 12, 5));
    EXPECT_EQ(access.ConvertDate("Dez 5, 2020", "mon dd, yyyy"), "dec 5, 2020");
    EXPECT_EQ(sqlite.DetectFormat("Dez 5, 2020"), "mon dd, yyyy");
}

} // namespace tarnwick
