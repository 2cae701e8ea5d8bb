#include "parsing/UAccessDateFormatParser.h"
#include "parsing/UDateFormatDetector.h"
#include "parsing/UDateFormatMatcher.h"
#include "parsing/UFileDateFormatMatcher.h"
#include "parsing/USqliteDateFormatParser.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarnwick {

namespace {

using TRows = TDateFormatParser::TSampleRows;

// One column of sample rows.
TRows Column(const QStringList& values) {
    TRows rows;
    for (const QString& value : values) {
        rows.append(QStringList{QStringLiteral("id"), value});
    }
    return rows;
}

// The rows of an expected-contents file, each reduced to the named columns
// as a reader hands them on: text, with NULL as an empty text.
TRows ReadOracleRows(const QString& database, const QString& table, const QStringList& columns) {
    QFile file(test::FixturesDir() + "/oracle/" + database + "/" + table + ".jsonl");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    TRows rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        QStringList row;
        for (const QString& column : columns) {
            row.append(object.value(column).toString());
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(DateFormatDetection, TableOrderDecidesAmbiguousValues) {
    const TDateFormatDetector detector;
    const struct {
        const char* value;
        const char* format;
    } cases[] = {
        {"01/02/2020", "mm/dd/yyyy"},
        {"13/02/2020", "dd/mm/yyyy"},
        {"2020-01-02 10:00:00", "yyyy-mm-dd hh24:mi:ss"},
        {"0.5", "Excel Time"},
        {"12.5", "Excel DateTime"},
        {"45000", "Excel Date"},
        {"'2020-01-02'", "yyyy-mm-dd"},
        {"  \"2020-01-02\"  ", "yyyy-mm-dd"},
        {"2020-01-02T10:11:12.123+02:00", "yyyy-mm-ddThh24:mi:ss.fffTZR"},
        {"2020-01-02t10:11:12z", "yyyy-mm-ddThh24:mi:ssZ"},
        {"Tue, 05 Jan 2021", "dy, dd mon yyyy"},
        {"202012", "yyyymm"},
        {"20201231", "yyyymmdd"},
        {"19991231", "yyyymmdd"},
        {"30001231", "Cannot Detect"}, // the century must be 19 or 20, and too long for Excel
        // Two-digit years with dots are tried year first: 12.11.10 is 2012-11-10.
        {"12.11.10", "yy.mm.dd"},
        {"31.12.99", "dd.mm.yy"},
        {"abc", "Cannot Detect"},
        {"", "Cannot Detect"},
        {"2020-12-31\n", "yyyy-mm-dd"}, // trimmed first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detector.Detect(QString::fromUtf8(c.value)), QString::fromUtf8(c.format))
            << c.value;
    }
}

TEST(DateFormatDetection, ColumnFormatIsTheLastValueThatSaysSomething) {
    TSqliteDateFormatParser sqlite;
    TAccessDateFormatParser access;
    const struct {
        QStringList values;
        const char* sqlite;
        const char* access;
    } cases[] = {
        {{"12/31/2020", "N/A", "", "01/15/2021"}, "mm/dd/yyyy", "mm/dd/yyyy"},
        {{"31/12/2020", "01/02/2021"}, "mm/dd/yyyy", "mm/dd/yyyy"},
        {{"2020-12-31", "abc"}, "yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd hh:mi:ss"},
        {{"2020-12-31 10:11:12.123", "n/a"},
         "yyyy-mm-dd hh24:mi:ss.fff",
         "yyyy-mm-dd hh:mi:ss.nnn"},
        {{}, "yyyy-mm-dd hh24:mi:ss", "yyyy-mm-dd hh:mi:ss"},
    };
    for (const auto& c : cases) {
        const TRows rows = Column(c.values);
        EXPECT_EQ(sqlite.DetectColumnFormat(rows, 1), c.sqlite) << c.values.join('|').toStdString();
        EXPECT_EQ(access.DetectColumnFormat(rows, 1), c.access) << c.values.join('|').toStdString();
    }
    // A first row without the column gives the default; a later short row is skipped.
    EXPECT_EQ(sqlite.DetectColumnFormat({{"only one"}, {"x", "2020-12-31"}}, 1),
              "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(sqlite.DetectColumnFormat({{"x", "2020-12-31"}, {"short"}}, 1), "yyyy-mm-dd");

    // Strict detection counts "N/A" like any value and does not translate.
    EXPECT_EQ(access.StrictDetectColumnFormat(Column({"2020-12-31 10:11:12.123"}), 1),
              "yyyy-mm-dd hh24:mi:ss.fff");
    EXPECT_EQ(access.StrictDetectColumnFormat(Column({"2020-12-31", "N/A", ""}), 1),
              "Cannot Detect");
    EXPECT_EQ(access.StrictDetectColumnFormat(Column({}), 1), "CANNOT DETECT");
}

TEST(DateFormatDetection, MatchersSuggestFormatsOnlyWhereTheyMayHoldDates) {
    TAccessDateFormatParser access;
    TFileDateFormatMatcher file(&access);
    const struct {
        QStringList values;
        const char* suggested;
    } cases[] = {
        {{"31.12.2020 10:11:12"}, "dd.mm.yyyy hh:mi:ss"},
        {{"45000", "45001"}, ""},
        {{"0.25"}, ""},
        {{"202012"}, ""},
        {{"abc"}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file.SuggestFormat("AnyColumn", 1, Column(c.values)), c.suggested)
            << c.values.join('|').toStdString();
    }
    EXPECT_EQ(file.GetFormatChoices(), access.FormatChoices());

    TDateFormatMatcher plain(&access);
    EXPECT_EQ(plain.SuggestFormat("AnyColumn", 1, Column({"31.12.2020"})), "");
    TDateFormatMatcher none(nullptr);
    EXPECT_TRUE(none.GetFormatChoices().isEmpty());
    TFileDateFormatMatcher fileWithoutParser(nullptr);
    EXPECT_EQ(fileWithoutParser.SuggestFormat("AnyColumn", 1, Column({"31.12.2020"})), "");
}

// Dates kept as text next to the same dates in a date column: what detection
// finds must read back as the stored date.
TEST(DateFormatDetection, FixtureTextColumnOfUsDates) {
    TARNWICK_REQUIRE_FIXTURES();
    const TRows rows =
        ReadOracleRows("extDateTestV2019.accdb", "Table1", {"ID", "DateExtStr", "DateNormal"});
    ASSERT_EQ(rows.size(), 9);
    TSqliteDateFormatParser parser;

    // The first rows hold bare dates; the later ones a seven-digit fraction
    // before AM/PM, which no format of the table describes.
    EXPECT_EQ(parser.DetectColumnFormat(rows.mid(0, 2), 1), "mm/dd/yyyy");
    EXPECT_EQ(parser.DetectColumnFormat(rows, 1), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(parser.StrictDetectColumnFormat(rows, 1), "Cannot Detect");

    int readBack = 0;
    for (const QStringList& row : rows) {
        const QString format = parser.DetectFormat(row.at(1));
        if (format == "Cannot Detect") {
            EXPECT_TRUE(row.at(1).isEmpty() || row.at(1).contains(".")) << row.at(1).toStdString();
            continue;
        }
        EXPECT_EQ(format, "mm/dd/yyyy");
        EXPECT_EQ(parser.ParseDateTime(row.at(1), format).toString("yyyy-MM-dd HH:mm:ss"),
                  row.at(2));
        EXPECT_EQ(parser.ConvertDate(row.at(1), "detect per record"),
                  parser.ConvertDate(row.at(1), format));
        ++readBack;
    }
    EXPECT_EQ(readBack, 2);
}

TEST(DateFormatDetection, FixtureDateColumnReadAsTextRoundTrips) {
    TARNWICK_REQUIRE_FIXTURES();
    const TRows rows = ReadOracleRows("edge_V2000.mdb", "Dates", {"Label", "D"});
    ASSERT_EQ(rows.size(), 39);
    TSqliteDateFormatParser parser;

    // A sample is the first ten rows; its last date decides.
    EXPECT_EQ(parser.DetectColumnFormat(rows.mid(0, 10), 1), "yyyy-mm-dd hh24:mi:ss");
    EXPECT_EQ(parser.DetectColumnFormat(rows.mid(30, 5), 1), "yyyy-mm-dd hh24:mi:ss.fff");

    // Every stored date, from 0100-01-01 to 9999-12-31 23:59:59.999, read
    // back exactly, value by value, and unchanged on its way to SQLite.
    int dates = 0;
    for (const QStringList& row : rows) {
        const QString& value = row.at(1);
        if (value.isEmpty()) {
            continue;
        }
        const QDateTime parsed = parser.ParseDateTime(value, "detect per record");
        const QString picture =
            value.contains('.') ? "yyyy-MM-dd HH:mm:ss.zzz" : "yyyy-MM-dd HH:mm:ss";
        EXPECT_EQ(parsed.toString(picture), value);
        EXPECT_EQ(parser.ConvertDate(value, "detect per record"), value);
        ++dates;
    }
    EXPECT_EQ(dates, 38);

    // The labels are text; some are bare dates.
    const TDateFormatDetector detector;
    QStringList found;
    for (const QStringList& row : rows) {
        const QString format = detector.Detect(row.at(0));
        if (format != "Cannot Detect") {
            found.append(row.at(0) + " => " + format);
        }
    }
    EXPECT_EQ(
        found,
        QStringList({"1800-06-15 18:30 => yyyy-mm-dd hh24:mi", "1753-01-01 => yyyy-mm-dd",
                     "1000-06-15 => yyyy-mm-dd", "1900-01-01 => yyyy-mm-dd",
                     "1900-02-28 => yyyy-mm-dd", "1900-03-01 => yyyy-mm-dd",
                     "1969-12-31 23:59:59 => yyyy-mm-dd hh24:mi:ss", "2100-12-31 => yyyy-mm-dd"}));
    EXPECT_EQ(parser.DetectColumnFormat(rows, 0), "yyyy-mm-dd hh24:mi:ss");
}

} // namespace tarnwick
