// Rates of the value parsers: dates given as text (the common ISO forms,
// which the format table tries early, and a mix of other shapes) and numbers
// given as text. A conversion run parses every date and number of every row,
// so these rates bound how much of a run value parsing can take.

#include "parsing/UAccessDateFormatParser.h"
#include "parsing/UDateFormatDetector.h"
#include "parsing/UNumberFormatParser.h"
#include "parsing/USqliteDateFormatParser.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace tarnwick;

namespace {

// Each value set is built before timing starts, so only the parsing is measured.
constexpr int kValues = 1'000'000;

// Pads to two digits: 7 gives "07".
QString Two(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Years run from 1900 to 2099, months from 1 to 12 and days only from 1 to 28, so every generated
// date exists in every month; for example, i = 5 gives "1905-06-06 05:05:00".
std::vector<QString> IsoDates() {
    std::vector<QString> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i) {
        const QString date =
            QString::number(1900 + i % 200) + '-' + Two(1 + i % 12) + '-' + Two(1 + i % 28);
        const QString time = Two(i % 24) + ':' + Two(i % 60) + ':' + Two((i / 7) % 60);
        // A quarter of the values are dates only, half have a space and a time, and a quarter use
        // the T form with fractional seconds and Z.
        switch (i % 4) {
        case 0:
            values.push_back(date);
            break;
        case 1:
        case 2:
            values.push_back(date + ' ' + time);
            break;
        default:
            values.push_back(date + 'T' + time + ".123Z");
            break;
        }
    }
    return values;
}

std::vector<QString> MixedDates() {
    const QStringList shapes = {
        "12/31/2020",  "31.12.2020",          "Dec 5, 2020",         "20201231",
        "3:04:05 PM",  "2020-12-31 23:59:58", "31/12/2020 23:59:58", "Thu, 31 Dec 2020",
        "45000.5",     "2020/12/31 23:59",    "12/31/99 11:59 PM",   "2020-12-31T23:59:58+01:00",
        "31 Dec 2020", "2020_12_31 23:59:58", "not a date",          "19991231"};
    std::vector<QString> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i) {
        // The 16 shapes repeat in order, so every shape, including the one that is not a date,
        // makes up a sixteenth of the set.
        values.push_back(shapes.at(i % shapes.size()));
    }
    return values;
}

std::vector<QString> Numbers() {
    const QStringList shapes = {"1234.5",  "-17",      "1,234.56", "1,5",    "0",  "Yes",
                                "3.14159", "1.234,56", "FF",       "$12.50", "42", "12-"};
    std::vector<QString> values;
    values.reserve(kValues);
    for (int i = 0; i < kValues; ++i) {
        // Every third value is the index itself as a plain integer; the rest are taken from the
        // shape list at i modulo 12.
        values.push_back(i % 3 == 0 ? QString::number(i) : shapes.at(i % shapes.size()));
    }
    return values;
}

// Rates by processor time as well as by the clock: the machine may be busy
// with other work, and the goal is a rate per core.
void Measure(const char* label, const std::vector<QString>& values,
             const std::function<qsizetype(const QString&)>& parse) {
    // The results are summed into a checksum and printed, so every parse result is used.
    qsizetype checksum = 0;
    const std::clock_t cpuStart = std::clock();
    const auto start = std::chrono::steady_clock::now();
    for (const QString& value : values) {
        checksum += parse(value);
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    // std::clock gives the process's processor time in ticks, and dividing by CLOCKS_PER_SEC turns
    // it into seconds.
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double count = static_cast<double>(values.size());
    // Rates are values per second: the value count divided by processor seconds, then by clock
    // seconds.
    std::printf("%-52s %10.0f /s per core %10.0f /s by clock  (checksum %lld)\n", label,
                count / cpu, count / wall.count(), static_cast<long long>(checksum));
}

} // namespace

int main() {
    const std::vector<QString> iso = IsoDates();
    const std::vector<QString> mixed = MixedDates();
    const std::vector<QString> numbers = Numbers();
    TSqliteDateFormatParser sqlite;
    TAccessDateFormatParser access;
    const TDateFormatDetector detector;
    const TNumberFormatParser numberParser;

    std::printf("%d values per line, one thread\n", kValues);
    // The detector's returned index feeds the checksum.
    Measure("detect, ISO dates", iso, [&](const QString& v) { return detector.DetectIndex(v); });
    // A fixed format string is given here, while the runs below pass "detect per record" as the
    // format, so the two lines compare a known format with detecting the format for each value.
    Measure("SQLite ConvertDate, ISO, column format known", iso, [&](const QString& v) {
        return sqlite.ConvertDate(v, "yyyy-mm-dd hh24:mi:ss").size();
    });
    Measure("SQLite ConvertDate, ISO, detect per record", iso,
            [&](const QString& v) { return sqlite.ConvertDate(v, "detect per record").size(); });
    Measure("Access ConvertDate, ISO, detect per record", iso,
            [&](const QString& v) { return access.ConvertDate(v, "detect per record").size(); });
    Measure("ParseDateTime, ISO, detect per record", iso, [&](const QString& v) {
        // The parsed day of the month, cast to qsizetype, feeds the checksum.
        return static_cast<qsizetype>(sqlite.ParseDateTime(v, "detect per record").date().day());
    });
    Measure("detect, mixed shapes", mixed,
            [&](const QString& v) { return detector.DetectIndex(v); });
    Measure("SQLite ConvertDate, mixed shapes, detect per record", mixed,
            [&](const QString& v) { return sqlite.ConvertDate(v, "detect per record").size(); });
    Measure("numbers, detect and convert", numbers, [&](const QString& v) {
        // Each number's format is detected first and then used to convert that same value; the
        // length of the result feeds the checksum.
        return numberParser.ConvertNumber(v, numberParser.DetectNumberFormat(v)).size();
    });
    return 0;
}
