/*
 * Turns dates into Access serials and into the engine's date text and back, reads the looser
 * Access date literals, matches Like patterns, and holds the helpers the function families share:
 * two-digit years, rounding, number text and the conversion of SQLite arguments in TCall. Most
 * arguments reach a function through TCall::NumberOf and TCall::DateOf. These try text as a
 * number, as the engine's exact date text and as a looser literal, in an order that differs
 * between the two, and anything left over fails with Type mismatch. RegisterAccessFunctions puts
 * each family and the ACCESS collation on one connection.
 */
#include "db/access/UAccessFunctions.h"

#include "core/UClock.h"
#include "core/UError.h"
#include "db/access/UAccessFunctionCall.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace tarnwick {

using namespace accessfn;

// Days before 1899-12-30 are negative and the time is subtracted, so 1899-12-29 06:00 gives -1 -
// 0.25 = -1.25. On or after that day the time is added, so 1900-01-01 12:00 gives 2.5.
double AccessDateSerial(const QDateTime& value) {
    const qint64 days = kSerialZero.daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

// The whole part picks the day and the fraction's size gives the time on either side of zero. So
// -1.25 gives days -1 and 21600000 ms, which is 1899-12-29 06:00, the inverse of AccessDateSerial.
QDateTime AccessDateFromSerial(double serial) {
    const double days = std::trunc(serial);
    const qint64 ms = qint64(std::llround(std::fabs(serial - days) * double(kMsPerDay)));
    QDate date = kSerialZero.addDays(qint64(days));
    // Rounding to the millisecond can reach a whole day, as with a fraction of 0.9999999999. That
    // becomes midnight of the next day, since QTime holds no 24:00.
    if (ms >= kMsPerDay) {
        date = date.addDays(1);
        return QDateTime(date, QTime(0, 0));
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QString AccessDateText(const QDateTime& value) {
    const QDate d = value.date();
    const QTime t = value.time();
    QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                       .arg(d.year(), 4, 10, QLatin1Char('0'))
                       .arg(d.month(), 2, 10, QLatin1Char('0'))
                       .arg(d.day(), 2, 10, QLatin1Char('0'))
                       .arg(t.hour(), 2, 10, QLatin1Char('0'))
                       .arg(t.minute(), 2, 10, QLatin1Char('0'))
                       .arg(t.second(), 2, 10, QLatin1Char('0'));
    // The fields are fixed-width and zero-padded, and milliseconds appear only when non-zero, so a
    // whole-second value with a four-digit year is 19 characters.
    if (t.msec() != 0) {
        text += QStringLiteral(".%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<QDateTime> ParseAccessDateText(const QString& text) {
    // "yyyy-MM-dd HH:mm:ss" and an optional fraction of up to 7 digits.
    const qsizetype n = text.size();
    // 19 characters is the text without a fraction. 20 would be a bare dot, and 21 to 27 are a dot
    // and one to seven digits.
    if (n < 19 || n == 20 || n > 27) {
        return std::nullopt;
    }
    auto digits = [&](qsizetype from, qsizetype count, int& out) {
        out = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const ushort c = text[i].unicode();
            if (c < '0' || c > '9')
                return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, s, frac = 0;
    if (!digits(0, 4, y) || text[4] != QLatin1Char('-') || !digits(5, 2, mo) ||
        text[7] != QLatin1Char('-') || !digits(8, 2, d) || text[10] != QLatin1Char(' ') ||
        !digits(11, 2, h) || text[13] != QLatin1Char(':') || !digits(14, 2, mi) ||
        text[16] != QLatin1Char(':') || !digits(17, 2, s)) {
        return std::nullopt;
    }
    if (n > 19) {
        if (text[19] != QLatin1Char('.') || !digits(20, std::min<qsizetype>(3, n - 20), frac))
            return std::nullopt;
        // A short fraction is scaled to milliseconds: ".5" gives frac 5, which is multiplied by 10
        // twice to make 500.
        for (qsizetype i = n - 20; i < 3; ++i)
            frac *= 10;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, frac);
    // QDate and QTime reject fields that the digit checks let through, such as month 13, February
    // 30 or hour 24.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time);
}

namespace {

int MonthOfName(const QString& word) {
    // Fewer than three letters match nothing, so "Ju" is not taken as June. A longer prefix, case
    // ignored, picks the first month it begins, so "Sep" and "sept" both give 9. Zero means no
    // month and makes the caller's QDate invalid.
    if (word.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        if (QLatin1String(kMonthNames[i]).startsWith(word, Qt::CaseInsensitive))
            return i + 1;
    }
    return 0;
}

std::optional<QTime> ParseTimePart(const QString& text) {
    static const QRegularExpression kTime(QStringLiteral(
        "^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*([AaPp][Mm])?$"));
    const auto m = kTime.match(text.trimmed());
    // A lone number is no time: it needs minutes or an AM/PM mark, so "5" fails while "5 pm" and
    // "5:30" are read.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(5).isEmpty()))
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const QString ampm = m.captured(5).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // With a mark the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes
        // 15. Without a mark, QTime rejects hours over 23.
        hour = hour % 12 + (ampm == QLatin1String("PM") ? 12 : 0);
    }
    const QString ms = m.captured(4);
    const QTime time(hour, m.captured(2).toInt(), m.captured(3).toInt(),
                     ms.isEmpty() ? 0 : QString(ms + QStringLiteral("00")).left(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDate> ParseDatePart(const QString& text) {
    static const QRegularExpression kIso(
        QStringLiteral("^(\\d{3,4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression kUs(
        QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})(?:[-/.](\\d{1,4}))?$"));
    static const QRegularExpression kNamed(QStringLiteral(
        "^(?:(\\d{1,2})[- ]([A-Za-z]{3,9})|([A-Za-z]{3,9})[- ](\\d{1,2}),?)[- ](\\d{1,4})$"));
    const QString t = text.trimmed();
    QDate date;
    // The three forms are tried in this order. Only the US form may lack a year, and then the
    // current year is used.
    if (auto m = kIso.match(t); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (auto u = kUs.match(t); u.hasMatch()) {
        int year = u.captured(3).isEmpty()
                       ? CurrentDateTime().date().year()
                       : FullYear(u.captured(3).toInt(), int(u.captured(3).size()));
        int month = u.captured(1).toInt();
        int day = u.captured(2).toInt();
        // Access reads m/d first and falls back to d/m when that is no date.
        if (!QDate(year, month, day).isValid())
            std::swap(month, day);
        // "13/5/2020" fails as month 13 and so is read as 13 May. If the swapped order fails too,
        // the date stays invalid and the text is rejected.
        date = QDate(year, month, day);
    } else if (auto n = kNamed.match(t); n.hasMatch()) {
        // The first capture is set only for the day-first form, as in "5 Jan 2020". "Jan 5, 2020"
        // fills the name and day captures that follow it.
        const bool dayFirst = !n.captured(1).isEmpty();
        const int month = MonthOfName(dayFirst ? n.captured(2) : n.captured(3));
        const int day = (dayFirst ? n.captured(1) : n.captured(4)).toInt();
        date = QDate(FullYear(n.captured(5).toInt(), int(n.captured(5).size())), month, day);
    }
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDateTime> ParseAccessDateLiteral(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The engine's own text is tried first, so its exact form, fraction included, wins. A time
    // alone falls on 1899-12-30, whose serial is just the time's fraction, and a date alone falls
    // on midnight.
    if (auto exact = ParseAccessDateText(t))
        return exact;
    if (auto time = ParseTimePart(t))
        return QDateTime(kSerialZero, *time);
    if (auto date = ParseDatePart(t))
        return QDateTime(*date, QTime(0, 0));
    // A date and a time: split at the first blank (or a T) after which a time reads.
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i] != QLatin1Char(' ') && t[i] != QLatin1Char('T'))
            continue;
        // The first split where both halves read wins. In "Jan 5, 2020 3:15 PM" the blanks after
        // "Jan" and "5," give no date, and the blank after "2020" gives both a date and a time.
        auto date = ParseDatePart(t.left(i));
        auto time = ParseTimePart(t.mid(i + 1));
        if (date && time)
            return QDateTime(*date, *time);
    }
    return std::nullopt;
}

// Stars are handled by backtracking to the latest one only: starP is the pattern position after
// it, and starV is how far into the value its run reaches. On a mismatch the star takes one more
// character and matching resumes after it. For "abc" Like "a*c", 'c' fails on 'b', the star takes
// 'b', and 'c' then matches.
bool AccessLike(const QString& value, const QString& pattern) {
    // Matched by hand: patterns are short and a regular expression per
    // distinct pattern would cost more than it saves.
    qsizetype v = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starV = 0;
    auto matchOne = [&](qsizetype& pi, QChar c) -> int {
        // 1 matched, 0 not, -1 malformed; advances pi past the element.
        const QChar pc = pattern[pi];
        if (pc == QLatin1Char('?')) {
            ++pi;
            return 1;
        }
        if (pc == QLatin1Char('#')) {
            ++pi;
            return c.isDigit() ? 1 : 0;
        }
        if (pc == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), pi + 1);
            // A '[' without a closing ']' is the only malformed element, and it throws only when
            // matching reaches it.
            if (close < 0)
                return -1;
            QString set = pattern.mid(pi + 1, close - pi - 1);
            pi = close + 1;
            bool negate = false;
            // A lone "!" is the character itself, not a negation. "[]" holds nothing and matches
            // no character.
            if (set.startsWith(QLatin1Char('!')) && set.size() > 1) {
                negate = true;
                set.remove(0, 1);
            }
            bool found = false;
            const QChar lc = c.toLower();
            for (qsizetype i = 0; i < set.size(); ++i) {
                // A range needs a character on each side of '-', so in "[a-]" the '-' is literal.
                // Bounds and the character are compared lowercased.
                if (i + 2 < set.size() && set[i + 1] == QLatin1Char('-')) {
                    const QChar low = set[i].toLower();
                    const QChar high = set[i + 2].toLower();
                    found = found || (lc >= low && lc <= high);
                    i += 2;
                } else {
                    found = found || set[i].toLower() == lc;
                }
            }
            return found != negate ? 1 : 0;
        }
        ++pi;
        return pc.toLower() == c.toLower() || pc.toUpper() == c.toUpper() ? 1 : 0;
    };
    while (true) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = ++p;
            starV = v;
            continue;
        }
        // At the end of the value only trailing stars may remain. If more pattern is left, control
        // falls to the backtrack below, which fails because the star's run already ends at the
        // value's end.
        if (v == value.size()) {
            while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
                ++p;
            if (p == pattern.size())
                return true;
        } else if (p < pattern.size()) {
            qsizetype next = p;
            const int r = matchOne(next, value[v]);
            if (r < 0)
                throw TError(QStringLiteral("Invalid pattern string: ") + pattern);
            if (r == 1) {
                p = next;
                ++v;
                continue;
            }
        }
        // Either no star has been seen, or the latest star's run already covers the rest of the
        // value, so no way to match is left.
        if (starP < 0 || starV >= value.size())
            return false;
        p = starP;
        v = ++starV;
    }
}

namespace accessfn {

int FullYear(int year, int digits) {
    // Two-digit years as Access reads them: 30-99 in the 1900s, 00-29 in the 2000s.
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    // Three or more digits are kept as written, so "029" is the year 29.
    return year;
}

double RoundHalfEven(double value, int digits) {
    // To a whole number the double's exact value decides: 2.5 goes to 2,
    // 3.4999999999999996 to 3.
    if (digits == 0)
        return std::nearbyint(value);
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    double rounded = std::nearbyint(scaled); // the default mode rounds half to even
    // A decimal like 2.675 is stored a hair below its half; trust the text.
    if (std::fabs(scaled - std::trunc(scaled)) != 0.5) {
        rounded = std::round(scaled);
        // A scaled value that lands a hair off .5 but reads as .5 in 15 significant digits is
        // treated as the half and goes to even. Exact halves go to even directly: 0.25 to one
        // digit scales to exactly 2.5 and gives 0.2.
        const double text = QString::number(scaled, 'g', 15).toDouble();
        if (std::fabs(text - std::trunc(text)) == 0.5) {
            rounded = std::nearbyint(text);
        }
    }
    return rounded / scale;
}

bool IsWholeInt64(double value) {
    // The bound sits below 2^63, so qint64(value) is in range after a true result. NaN and
    // infinities give false.
    return std::trunc(value) == value && value >= -9.2e18 && value <= 9.2e18;
}

QString NumberText(double value) {
    // Whole values under 1e15 print as integers, so 3.0 gives "3". All others use 15 significant
    // digits.
    if (IsWholeInt64(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent[0];
        exponent = exponent.mid(1);
        // The exponent is rewritten with a capital E and its leading zeros are trimmed, but never
        // below two digits, so 1e+15 becomes "1E+15".
        while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    return text;
}

std::optional<double> ParseNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString TCall::TextOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return NumberText(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QString();
    default:
        // Text and blobs alike are read as UTF-8. sqlite3_value_text is called before
        // sqlite3_value_bytes, so the byte count is that of the UTF-8 form.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    }
}

double TCall::NumberOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT: {
        // Numbers come first, then the engine's date text as a serial, then True and False as -1
        // and 0, and last the looser literals, so "1/2/2020" becomes its serial.
        const QString text = TextOf(value);
        if (auto number = ParseNumber(text))
            return *number;
        if (auto date = ParseAccessDateText(text))
            return AccessDateSerial(*date);
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return -1;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return 0;
        if (auto date = ParseAccessDateLiteral(text))
            return AccessDateSerial(*date);
        Fail("Type mismatch");
    }
    default:
        // NULL and blobs fail here too, so a NULL argument must be handled before this is called.
        Fail("Type mismatch");
    }
}

QDateTime TCall::DateOf(sqlite3_value* value) {
    // Text is read as a date first and only then as a serial, the reverse of NumberOf, so "1.5"
    // becomes 1899-12-31 12:00. Integers and floats go through NumberOf as serials, where a NULL
    // fails with Type mismatch.
    if (sqlite3_value_type(value) == SQLITE_TEXT) {
        const QString text = TextOf(value);
        if (auto date = ParseAccessDateLiteral(text))
            return *date;
        if (auto number = ParseNumber(text))
            return AccessDateFromSerial(*number);
        Fail("Type mismatch");
    }
    if (sqlite3_value_type(value) == SQLITE_BLOB)
        Fail("Type mismatch");
    return AccessDateFromSerial(NumberOf(value));
}

} // namespace accessfn

namespace {

int CompareAccessText(void*, int leftLength, const void* left, int rightLength, const void* right) {
    const QString a = QString::fromUtf8(static_cast<const char*>(left), leftLength);
    const QString b = QString::fromUtf8(static_cast<const char*>(right), rightLength);
    const int r = QString::compare(a, b, Qt::CaseInsensitive);
    // The result is folded to -1, 0 or 1, so texts that differ only in case are equal under this
    // collation.
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

} // namespace

void RegisterAccessFunctions(sqlite3* db) {
    RegisterTextFunctions(db);
    RegisterNumberFunctions(db);
    RegisterDateFunctions(db);
    RegisterFormatFunction(db);
    RegisterAggregates(db);
    // The collation gets no context and no destructor, as CompareAccessText uses neither.
    sqlite3_create_collation_v2(db, "ACCESS", SQLITE_UTF8, nullptr, &CompareAccessText, nullptr);
}

} // namespace tarnwick
