#include "db/access/UAccessFunctions.h"

#include "util/UClock.h"
#include "util/UDelphiFormat.h"
#include "util/UError.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tarnwick {

namespace {

const QDate kSerialZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

[[noreturn]] void Fail(const char* message) {
    throw TError(QString::fromLatin1(message));
}

// Half to even, as Access rounds in Round, CInt, CLng and before \ and Mod.
double RoundHalfEven(double value, int digits = 0) {
    const double scale = std::pow(10.0, digits);
    const double scaled = value * scale;
    double rounded = std::nearbyint(scaled); // the default mode rounds half to even
    // A decimal like 2.675 is stored a hair below its half; trust the text.
    if (std::fabs(scaled - std::trunc(scaled)) != 0.5) {
        rounded = std::round(scaled);
        const double text = QString::number(scaled, 'g', 15).toDouble();
        if (std::fabs(text - std::trunc(text)) == 0.5) {
            rounded = std::nearbyint(text);
        }
    }
    return rounded / scale;
}

bool IsWholeInt64(double value) {
    return std::trunc(value) == value && value >= -9.2e18 && value <= 9.2e18;
}

} // namespace

double AccessDateSerial(const QDateTime& value) {
    const qint64 days = kSerialZero.daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime AccessDateFromSerial(double serial) {
    const double days = std::trunc(serial);
    const qint64 ms = qint64(std::llround(std::fabs(serial - days) * double(kMsPerDay)));
    QDate date = kSerialZero.addDays(qint64(days));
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
    if (t.msec() != 0) {
        text += QStringLiteral(".%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<QDateTime> ParseAccessDateText(const QString& text) {
    // "yyyy-MM-dd HH:mm:ss" and an optional fraction of up to 7 digits.
    const qsizetype n = text.size();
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
        for (qsizetype i = n - 20; i < 3; ++i)
            frac *= 10;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, frac);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time);
}

namespace {

int MonthOfName(const QString& word) {
    if (word.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        if (QLatin1String(kMonthNames[i]).startsWith(word, Qt::CaseInsensitive))
            return i + 1;
    }
    return 0;
}

int FullYear(int year, int digits) {
    // Two-digit years as Access reads them: 30-99 in the 1900s, 00-29 in the 2000s.
    if (digits <= 2)
        return year < 30 ? 2000 + year : 1900 + year;
    return year;
}

std::optional<QTime> ParseTimePart(const QString& text) {
    static const QRegularExpression kTime(QStringLiteral(
        "^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*([AaPp][Mm])?$"));
    const auto m = kTime.match(text.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(5).isEmpty()))
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const QString ampm = m.captured(5).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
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
        date = QDate(year, month, day);
    } else if (auto n = kNamed.match(t); n.hasMatch()) {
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
        auto date = ParseDatePart(t.left(i));
        auto time = ParseTimePart(t.mid(i + 1));
        if (date && time)
            return QDateTime(*date, *time);
    }
    return std::nullopt;
}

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
            if (close < 0)
                return -1;
            QString set = pattern.mid(pi + 1, close - pi - 1);
            pi = close + 1;
            bool negate = false;
            if (set.startsWith(QLatin1Char('!')) && set.size() > 1) {
                negate = true;
                set.remove(0, 1);
            }
            bool found = false;
            const QChar lc = c.toLower();
            for (qsizetype i = 0; i < set.size(); ++i) {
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
        if (starP < 0 || starV >= value.size())
            return false;
        p = starP;
        v = ++starV;
    }
}

namespace {

/// One call of a function: typed access to the arguments, and the result.
class TCall {
public:
    TCall(sqlite3_context* ctx, int argc, sqlite3_value** argv)
        : m_ctx(ctx), m_argc(argc), m_argv(argv) {}

    int Count() const { return m_argc; }
    bool Has(int i) const { return i < m_argc; }
    int Type(int i) const { return sqlite3_value_type(m_argv[i]); }
    bool IsNull(int i) const { return !Has(i) || Type(i) == SQLITE_NULL; }
    bool AnyNull() const {
        for (int i = 0; i < m_argc; ++i)
            if (Type(i) == SQLITE_NULL)
                return true;
        return false;
    }
    sqlite3_value* Value(int i) const { return m_argv[i]; }

    QString Text(int i) const { return TextOf(m_argv[i]); }
    double Number(int i) const { return NumberOf(m_argv[i]); }
    /// A whole-number argument (lengths, positions, counts), rounded as Access does.
    qint64 Whole(int i) const {
        if (Type(i) == SQLITE_INTEGER)
            return sqlite3_value_int64(m_argv[i]);
        const double n = RoundHalfEven(Number(i));
        if (!IsWholeInt64(n))
            Fail("Overflow");
        return qint64(n);
    }
    QDateTime Date(int i) const { return DateOf(m_argv[i]); }
    bool IsDate(int i) const {
        return Type(i) == SQLITE_TEXT && ParseAccessDateText(Text(i)).has_value();
    }

    void Null() { sqlite3_result_null(m_ctx); }
    void Result(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_result_text(m_ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void Result(qint64 value) { sqlite3_result_int64(m_ctx, value); }
    void Result(int value) { sqlite3_result_int64(m_ctx, value); }
    void Result(bool value) { sqlite3_result_int(m_ctx, value ? 1 : 0); }
    void Result(double value) {
        if (std::isnan(value) || std::isinf(value))
            Fail("Overflow");
        sqlite3_result_double(m_ctx, value);
    }
    /// A number that keeps integer form when it is whole and the inputs were.
    void ResultNumber(double value, bool integral) {
        if (integral && IsWholeInt64(value))
            Result(qint64(value));
        else
            Result(value);
    }
    void ResultDate(const QDateTime& value) {
        if (!value.isValid() || value.date().year() < 100 || value.date().year() > 9999)
            Fail("Overflow");
        Result(AccessDateText(value));
    }
    void ResultValue(sqlite3_value* value) { sqlite3_result_value(m_ctx, value); }

    static QString TextOf(sqlite3_value* value);
    static double NumberOf(sqlite3_value* value);
    static QDateTime DateOf(sqlite3_value* value);

private:
    sqlite3_context* m_ctx;
    int m_argc;
    sqlite3_value** m_argv;
};

// Numbers become text as Access writes them: whole numbers plain, others
// with up to 15 significant digits.
QString NumberText(double value) {
    if (IsWholeInt64(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent[0];
        exponent = exponent.mid(1);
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
        Fail("Type mismatch");
    }
}

QDateTime TCall::DateOf(sqlite3_value* value) {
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

using TFunction = void (*)(TCall&);

template <TFunction F> void Invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        TCall call(ctx, argc, argv);
        F(call);
    } catch (const TError& error) {
        const QByteArray message = error.Message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
}

bool TextCompare(const TCall& c, int compareArg) {
    // Access compares text without regard to case unless told to compare binary (0).
    return !c.Has(compareArg) || c.IsNull(compareArg) || c.Whole(compareArg) != 0;
}

// ---- text ------------------------------------------------------------------

void Left(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(1);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(c.Text(0).left(n));
}

void Right(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(1);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(c.Text(0).right(n));
}

void Mid(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 start = c.Whole(1);
    if (start < 1)
        Fail("Invalid procedure call or argument");
    if (c.Has(2)) {
        const qint64 length = c.Whole(2);
        if (length < 0)
            Fail("Invalid procedure call or argument");
        return c.Result(c.Text(0).mid(start - 1, length));
    }
    c.Result(c.Text(0).mid(start - 1));
}

void Len(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    c.Result(qint64(c.Text(0).size()));
}

void InStr(TCall& c) {
    // InStr([start, ]text, sought[, compare])
    const bool withStart = c.Count() >= 3;
    const int textArg = withStart ? 1 : 0;
    if (withStart && c.IsNull(0))
        Fail("Invalid use of Null");
    if (c.IsNull(textArg) || c.IsNull(textArg + 1))
        return c.Null();
    const qint64 start = withStart ? c.Whole(0) : 1;
    if (start < 1)
        Fail("Invalid procedure call or argument");
    const QString text = c.Text(textArg);
    const QString sought = c.Text(textArg + 1);
    if (start > text.size() && !(sought.isEmpty() && start == text.size() + 1))
        return c.Result(qint64(0));
    if (sought.isEmpty())
        return c.Result(start);
    const Qt::CaseSensitivity cs = TextCompare(c, 3) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    c.Result(qint64(text.indexOf(sought, start - 1, cs) + 1));
}

void InStrRev(TCall& c) {
    // InStrRev(text, sought[, start[, compare]])
    if (c.IsNull(0) || c.IsNull(1))
        return c.Null();
    const QString text = c.Text(0);
    const QString sought = c.Text(1);
    const qint64 start = c.Has(2) && !c.IsNull(2) ? c.Whole(2) : -1;
    if (start == 0 || start < -1)
        Fail("Invalid procedure call or argument");
    if (start > text.size())
        return c.Result(qint64(0));
    const qint64 from = start == -1 ? text.size() : start;
    if (sought.isEmpty())
        return c.Result(from);
    const Qt::CaseSensitivity cs = TextCompare(c, 3) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const qint64 last = from - sought.size();
    if (last < 0)
        return c.Result(qint64(0));
    c.Result(qint64(text.lastIndexOf(sought, last, cs) + 1));
}

void UCase(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Text(0).toUpper());
}
void LCase(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Text(0).toLower());
}

QString TrimSpaces(const QString& text, bool left, bool right) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (left && begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (right && end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

void Trim(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(TrimSpaces(c.Text(0), true, true));
}
void LTrim(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(TrimSpaces(c.Text(0), true, false));
}
void RTrim(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(TrimSpaces(c.Text(0), false, true));
}

void Space(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(0);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(QString(n, QLatin1Char(' ')));
}

QChar CharOfCode(qint64 code) {
    // Codes 128-159 are the windows-1252 characters, as Chr gives them.
    static const char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (code < 0 || code > 0xFFFF)
        Fail("Invalid procedure call or argument");
    if (code >= 128 && code < 160)
        return QChar(kHigh[code - 128]);
    return QChar(char16_t(code));
}

void StringOf(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 n = c.Whole(0);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    QChar ch;
    if (c.Type(1) == SQLITE_TEXT) {
        const QString text = c.Text(1);
        if (text.isEmpty())
            Fail("Invalid procedure call or argument");
        ch = text[0];
    } else {
        ch = CharOfCode(c.Whole(1) % 256);
    }
    c.Result(QString(n, ch));
}

void Replace(TCall& c) {
    // Replace(text, find, with[, start[, count[, compare]]]): the result begins at start.
    if (c.IsNull(0) || c.IsNull(1) || c.IsNull(2))
        return c.Null();
    const QString text = c.Text(0);
    const QString find = c.Text(1);
    const QString with = c.Text(2);
    const qint64 start = c.Has(3) && !c.IsNull(3) ? c.Whole(3) : 1;
    const qint64 count = c.Has(4) && !c.IsNull(4) ? c.Whole(4) : -1;
    if (start < 1 || count < -1)
        Fail("Invalid procedure call or argument");
    const Qt::CaseSensitivity cs =
        c.Has(5) && !c.IsNull(5) && c.Whole(5) != 0 ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString rest = text.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return c.Result(rest);
    QString out;
    qsizetype at = 0;
    qint64 done = 0;
    while (count < 0 || done < count) {
        const qsizetype found = rest.indexOf(find, at, cs);
        if (found < 0)
            break;
        out += rest.mid(at, found - at) + with;
        at = found + find.size();
        ++done;
    }
    c.Result(out + rest.mid(at));
}

void StrComp(TCall& c) {
    if (c.IsNull(0) || c.IsNull(1))
        return c.Null();
    const Qt::CaseSensitivity cs = TextCompare(c, 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int r = QString::compare(c.Text(0), c.Text(1), cs);
    c.Result(qint64(r < 0 ? -1 : r > 0 ? 1 : 0));
}

void StrReverse(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const QString text = c.Text(0);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            out += text[i - 1];
            out += text[i];
            --i;
        } else {
            out += text[i];
        }
    }
    c.Result(out);
}

void Asc(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const QString text = c.Text(0);
    if (text.isEmpty())
        Fail("Invalid procedure call or argument");
    const char16_t ch = text[0].unicode();
    for (qint64 code = 128; code < 160; ++code) {
        if (CharOfCode(code).unicode() == ch)
            return c.Result(code);
    }
    c.Result(qint64(ch));
}

void Chr(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(QString(CharOfCode(c.Whole(0))));
}

void Val(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // Blanks, tabs and line feeds are skipped anywhere; reading stops at the
    // first character that cannot continue the number.
    QString text;
    for (const QChar ch : c.Text(0)) {
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QLatin1Char('\n'))
            text += ch;
    }
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const bool hex = text[1].toUpper() == QLatin1Char('H');
        static const QRegularExpression kHex(QStringLiteral("^[0-9A-Fa-f]*"));
        static const QRegularExpression kOctal(QStringLiteral("^[0-7]*"));
        const QString digits = (hex ? kHex : kOctal).match(text.mid(2)).captured(0);
        bool ok = false;
        const qint64 v = digits.toLongLong(&ok, hex ? 16 : 8);
        return c.Result(double(ok ? v : 0));
    }
    static const QRegularExpression kNumber(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const auto m = kNumber.match(text);
    if (!m.hasMatch())
        return c.Result(0.0);
    QString number = m.captured(0);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    c.Result(number.toDouble());
}

void Str(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    const QString text = NumberText(n);
    c.Result(n < 0 ? text : QLatin1Char(' ') + text);
}

// ---- conversion --------------------------------------------------------------

void CStr(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Text(0));
}

void CWhole(TCall& c, double low, double high) {
    if (c.AnyNull())
        return c.Null();
    const double n = RoundHalfEven(c.Number(0));
    if (n < low || n > high)
        Fail("Overflow");
    c.Result(qint64(n));
}

void CInt(TCall& c) {
    CWhole(c, -32768, 32767);
}
void CLng(TCall& c) {
    CWhole(c, -2147483648.0, 2147483647.0);
}
void CByte(TCall& c) {
    CWhole(c, 0, 255);
}
void CDbl(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Number(0));
}
void CSng(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    if (std::fabs(n) > double(std::numeric_limits<float>::max()))
        Fail("Overflow");
    c.Result(double(float(n)));
}
void CCur(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = RoundHalfEven(c.Number(0), 4);
    if (std::fabs(n) > 922337203685477.5807)
        Fail("Overflow");
    c.Result(n);
}
void CDec(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Number(0));
}
void CDate(TCall& c) {
    c.AnyNull() ? c.Null() : c.ResultDate(c.Date(0));
}
void CBool(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    if (c.Type(0) == SQLITE_TEXT) {
        const QString t = c.Text(0).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
            return c.Result(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
            return c.Result(false);
        if (!ParseNumber(t))
            Fail("Type mismatch");
    }
    c.Result(c.Number(0) != 0);
}

// ---- numbers -----------------------------------------------------------------

void WholePart(TCall& c, bool floor) {
    if (c.AnyNull())
        return c.Null();
    if (c.IsDate(0)) {
        const double serial = AccessDateSerial(c.Date(0));
        return c.ResultDate(AccessDateFromSerial(floor ? std::floor(serial) : std::trunc(serial)));
    }
    const double n = c.Number(0);
    c.ResultNumber(floor ? std::floor(n) : std::trunc(n), c.Type(0) == SQLITE_INTEGER);
}
void Int(TCall& c) {
    WholePart(c, true);
}
void Fix(TCall& c) {
    WholePart(c, false);
}
void Abs(TCall& c) {
    c.AnyNull() ? c.Null() : c.ResultNumber(std::fabs(c.Number(0)), c.Type(0) == SQLITE_INTEGER);
}
void Sgn(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    c.Result(qint64(n > 0 ? 1 : n < 0 ? -1 : 0));
}
void Round(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 digits = c.Has(1) ? c.Whole(1) : 0;
    if (digits < 0 || digits > 22)
        Fail("Invalid procedure call or argument");
    c.ResultNumber(RoundHalfEven(c.Number(0), int(digits)),
                   c.Type(0) == SQLITE_INTEGER || digits == 0);
}
void Sqr(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(std::sqrt(n));
}
void Exp(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(std::exp(c.Number(0)));
}
void Log(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    if (n <= 0)
        Fail("Invalid procedure call or argument");
    c.Result(std::log(n));
}

// ---- dates -------------------------------------------------------------------

void Now(TCall& c) {
    const QDateTime now = CurrentDateTime();
    c.ResultDate(
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
}
void DateNow(TCall& c) {
    c.ResultDate(QDateTime(CurrentDateTime().date(), QTime(0, 0)));
}
void TimeNow(TCall& c) {
    const QTime t = CurrentDateTime().time();
    c.ResultDate(QDateTime(kSerialZero, QTime(t.hour(), t.minute(), t.second())));
}

template <int (*Part)(const QDateTime&)> void DatePartOf(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(qint64(Part(c.Date(0))));
}
int YearOf(const QDateTime& d) {
    return d.date().year();
}
int MonthOf(const QDateTime& d) {
    return d.date().month();
}
int DayOf(const QDateTime& d) {
    return d.date().day();
}
int HourOf(const QDateTime& d) {
    return d.time().hour();
}
int MinuteOf(const QDateTime& d) {
    return d.time().minute();
}
int SecondOf(const QDateTime& d) {
    return d.time().second();
}

int FirstDay(const TCall& c, int i) {
    // vbUseSystemDayOfWeek (0) is Sunday here, the system default.
    const qint64 first = c.Has(i) && !c.IsNull(i) ? c.Whole(i) : 1;
    if (first < 0 || first > 7)
        Fail("Invalid procedure call or argument");
    return first == 0 ? 1 : int(first);
}

// 1 = Sunday ... 7 = Saturday, shifted so that `first` is 1.
int WeekdayNumber(const QDate& date, int first) {
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    return (sundayBased - first + 7) % 7 + 1;
}

void Weekday(TCall& c) {
    if (c.IsNull(0))
        return c.Null();
    c.Result(qint64(WeekdayNumber(c.Date(0).date(), FirstDay(c, 1))));
}

void WeekdayName(TCall& c) {
    if (c.IsNull(0))
        return c.Null();
    const qint64 n = c.Whole(0);
    if (n < 1 || n > 7)
        Fail("Invalid procedure call or argument");
    const bool abbreviate = c.Has(1) && !c.IsNull(1) && c.Number(1) != 0;
    const int index = int((n - 1 + FirstDay(c, 2) - 1) % 7);
    const QString name = QLatin1String(kDayNames[index]);
    c.Result(abbreviate ? name.left(3) : name);
}

void MonthName(TCall& c) {
    if (c.IsNull(0))
        return c.Null();
    const qint64 n = c.Whole(0);
    if (n < 1 || n > 12)
        Fail("Invalid procedure call or argument");
    const bool abbreviate = c.Has(1) && !c.IsNull(1) && c.Number(1) != 0;
    const QString name = QLatin1String(kMonthNames[n - 1]);
    c.Result(abbreviate ? name.left(3) : name);
}

QString Interval(const TCall& c) {
    const QString interval = c.Text(0).trimmed().toLower();
    static const QStringList kIntervals = {
        QStringLiteral("yyyy"), QStringLiteral("q"), QStringLiteral("m"),  QStringLiteral("y"),
        QStringLiteral("d"),    QStringLiteral("w"), QStringLiteral("ww"), QStringLiteral("h"),
        QStringLiteral("n"),    QStringLiteral("s")};
    if (!kIntervals.contains(interval))
        Fail("Invalid procedure call or argument");
    return interval;
}

QDateTime AddMonths(const QDateTime& d, qint64 months) {
    // QDate::addMonths keeps the day within the new month, as Access does.
    return QDateTime(d.date().addMonths(int(months)), d.time());
}

void DateAdd(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const QString interval = Interval(c);
    const qint64 n = c.Whole(1);
    const QDateTime d = c.Date(2);
    QDateTime r;
    if (interval == QLatin1String("yyyy"))
        r = AddMonths(d, n * 12);
    else if (interval == QLatin1String("q"))
        r = AddMonths(d, n * 3);
    else if (interval == QLatin1String("m"))
        r = AddMonths(d, n);
    else if (interval == QLatin1String("ww"))
        r = QDateTime(d.date().addDays(n * 7), d.time());
    else if (interval == QLatin1String("y") || interval == QLatin1String("d") ||
             interval == QLatin1String("w"))
        r = QDateTime(d.date().addDays(n), d.time());
    else {
        const qint64 unit = interval == QLatin1String("h")   ? 3600000
                            : interval == QLatin1String("n") ? 60000
                                                             : 1000;
        const qint64 ms =
            kSerialZero.daysTo(d.date()) * kMsPerDay + d.time().msecsSinceStartOfDay() + n * unit;
        const qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
        r = QDateTime(kSerialZero.addDays(days),
                      QTime::fromMSecsSinceStartOfDay(int(ms - days * kMsPerDay)));
    }
    c.ResultDate(r);
}

qint64 QuarterIndex(const QDate& d) {
    return qint64(d.year()) * 4 + (d.month() - 1) / 3;
}

qint64 WeekIndex(const QDate& d, int first) {
    // Days since a fixed day, counted in weeks that begin on `first`.
    const qint64 days = kSerialZero.daysTo(d) - (WeekdayNumber(d, first) - 1);
    return days >= 0 ? days / 7 : -((-days + 6) / 7);
}

void DateDiff(TCall& c) {
    if (c.IsNull(0) || c.IsNull(1) || c.IsNull(2))
        return c.Null();
    const QString interval = Interval(c);
    const QDateTime a = c.Date(1);
    const QDateTime b = c.Date(2);
    const qint64 dayA = kSerialZero.daysTo(a.date());
    const qint64 dayB = kSerialZero.daysTo(b.date());
    qint64 r = 0;
    if (interval == QLatin1String("yyyy"))
        r = b.date().year() - a.date().year();
    else if (interval == QLatin1String("q"))
        r = QuarterIndex(b.date()) - QuarterIndex(a.date());
    else if (interval == QLatin1String("m"))
        r = (qint64(b.date().year()) * 12 + b.date().month()) -
            (qint64(a.date().year()) * 12 + a.date().month());
    else if (interval == QLatin1String("y") || interval == QLatin1String("d"))
        r = dayB - dayA;
    else if (interval == QLatin1String("w"))
        r = (dayB - dayA) / 7;
    else if (interval == QLatin1String("ww"))
        r = WeekIndex(b.date(), FirstDay(c, 3)) - WeekIndex(a.date(), FirstDay(c, 3));
    else {
        const qint64 unit = interval == QLatin1String("h")   ? 3600
                            : interval == QLatin1String("n") ? 60
                                                             : 1;
        const qint64 sa = dayA * 86400 + a.time().msecsSinceStartOfDay() / 1000;
        const qint64 sb = dayB * 86400 + b.time().msecsSinceStartOfDay() / 1000;
        auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
        r = floorDiv(sb, unit) - floorDiv(sa, unit);
    }
    c.Result(r);
}

void DatePart(TCall& c) {
    if (c.IsNull(0) || c.IsNull(1))
        return c.Null();
    const QString interval = Interval(c);
    const QDateTime d = c.Date(1);
    const QDate date = d.date();
    qint64 r = 0;
    if (interval == QLatin1String("yyyy"))
        r = date.year();
    else if (interval == QLatin1String("q"))
        r = (date.month() - 1) / 3 + 1;
    else if (interval == QLatin1String("m"))
        r = date.month();
    else if (interval == QLatin1String("y"))
        r = date.dayOfYear();
    else if (interval == QLatin1String("d"))
        r = date.day();
    else if (interval == QLatin1String("w"))
        r = WeekdayNumber(date, FirstDay(c, 2));
    else if (interval == QLatin1String("ww"))
        r = WeekIndex(date, FirstDay(c, 2)) - WeekIndex(QDate(date.year(), 1, 1), FirstDay(c, 2)) +
            1;
    else if (interval == QLatin1String("h"))
        r = d.time().hour();
    else if (interval == QLatin1String("n"))
        r = d.time().minute();
    else
        r = d.time().second();
    c.Result(r);
}

void DateSerial(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    qint64 year = c.Whole(0);
    if (year >= 0 && year < 100)
        year = FullYear(int(year), 2);
    const qint64 month = c.Whole(1);
    const qint64 day = c.Whole(2);
    if (year < 100 || year > 9999 || std::llabs(month) > 120000 || std::llabs(day) > 3660000)
        Fail("Invalid procedure call or argument");
    const QDate date = QDate(int(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1);
    c.ResultDate(QDateTime(date, QTime(0, 0)));
}

void TimeSerial(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 seconds = c.Whole(0) * 3600 + c.Whole(1) * 60 + c.Whole(2);
    c.ResultDate(AccessDateFromSerial(double(seconds) / 86400.0));
}

void DateValue(TCall& c) {
    c.AnyNull() ? c.Null() : c.ResultDate(QDateTime(c.Date(0).date(), QTime(0, 0)));
}

void TimeValue(TCall& c) {
    c.AnyNull() ? c.Null() : c.ResultDate(QDateTime(kSerialZero, c.Date(0).time()));
}

// ---- Format ------------------------------------------------------------------

QString GroupThousands(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Rounds half away from zero, as Format does, to `decimals` places.
QString FixedDigits(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    return QString::number(rounded, 'f', decimals);
}

QString NumberPicture(double value, const QString& picture) {
    // Sections: positive;negative;zero.
    QStringList sections = picture.split(QLatin1Char(';'));
    QString section = sections[0];
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    QString prefix;
    QString suffix;
    QString body;
    bool inBody = false;
    bool bodyDone = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        const bool placeholder = ch == QLatin1Char('0') || ch == QLatin1Char('#') ||
                                 ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && !bodyDone);
        if (placeholder && !bodyDone) {
            inBody = true;
            body += ch;
            continue;
        }
        if (inBody)
            bodyDone = true;
        QString literal;
        if (ch == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            literal = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            i = close < 0 ? section.size() : close;
        } else if (ch == QLatin1Char('\\') && i + 1 < section.size()) {
            literal = section[++i];
        } else {
            literal = ch;
        }
        (inBody ? suffix : prefix) += literal;
    }
    double v = std::fabs(value);
    if ((prefix + suffix).contains(QLatin1Char('%')))
        v *= 100;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minDecimals = int(fracPart.count(QLatin1Char('0')));
    QString digits = FixedDigits(v, decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const int minWhole = int(intPart.count(QLatin1Char('0')));
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    while (whole.size() < minWhole)
        whole.prepend(QLatin1Char('0'));
    if (intPart.contains(QLatin1Char(',')))
        whole = GroupThousands(whole);
    QString number = whole;
    if (!fraction.isEmpty() || (point >= 0 && minDecimals > 0))
        number += QLatin1Char('.') + fraction;
    else if (point >= 0 && decimals == 0)
        number += QLatin1Char('.');
    const bool showSign = value < 0 && !negativeSection && digits.toDouble() != 0;
    return (showSign ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

bool IsDatePicture(const QString& picture) {
    bool quoted = false;
    for (const QChar ch : picture) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#'))
            return false;
        if (QStringLiteral("dmyhnsDMYHNS").contains(ch))
            return true;
    }
    return false;
}

QString FormatDate(const QDateTime& d, const QString& format) {
    const QString f = format.trimmed().toLower();
    const bool hasDate = d.date() != kSerialZero;
    const bool hasTime = d.time() != QTime(0, 0);
    if (f == QLatin1String("general date")) {
        QString out;
        if (hasDate || !hasTime)
            out = FormatDateTime(QStringLiteral("m/d/yyyy"), d);
        if (hasTime)
            out += (out.isEmpty() ? QString() : QStringLiteral(" ")) +
                   FormatDateTime(QStringLiteral("h:nn:ss AM/PM"), d);
        return out;
    }
    if (f == QLatin1String("long date"))
        return FormatDateTime(QStringLiteral("dddd, mmmm d, yyyy"), d);
    if (f == QLatin1String("medium date"))
        return FormatDateTime(QStringLiteral("d-mmm-yy"), d);
    if (f == QLatin1String("short date"))
        return FormatDateTime(QStringLiteral("m/d/yyyy"), d);
    if (f == QLatin1String("long time"))
        return FormatDateTime(QStringLiteral("h:nn:ss AM/PM"), d);
    if (f == QLatin1String("medium time"))
        return FormatDateTime(QStringLiteral("hh:nn AM/PM"), d);
    if (f == QLatin1String("short time"))
        return FormatDateTime(QStringLiteral("hh:nn"), d);
    // Access's own letters that the picture formatter does not know.
    QString picture = format;
    picture.replace(QLatin1String("q"), QString::number((d.date().month() - 1) / 3 + 1));
    return FormatDateTime(picture, d);
}

void Format(TCall& c) {
    if (c.IsNull(0))
        return c.Null();
    const QString format = c.Has(1) && !c.IsNull(1) ? c.Text(1) : QString();
    const QString f = format.trimmed().toLower();
    if (f.isEmpty())
        return c.Result(c.Text(0));
    static const QStringList kNumberFormats = {
        QStringLiteral("general number"), QStringLiteral("currency"),
        QStringLiteral("fixed"),          QStringLiteral("standard"),
        QStringLiteral("percent"),        QStringLiteral("scientific"),
        QStringLiteral("yes/no"),         QStringLiteral("true/false"),
        QStringLiteral("on/off")};
    if (!kNumberFormats.contains(f) &&
        (c.IsDate(0) || IsDatePicture(format) || f.endsWith(QLatin1String(" date")) ||
         f.endsWith(QLatin1String(" time"))))
        return c.Result(FormatDate(c.Date(0), format));
    const double n = c.Number(0);
    if (f == QLatin1String("general number"))
        return c.Result(NumberText(n));
    if (f == QLatin1String("currency"))
        return c.Result(n < 0 ? QStringLiteral("($") +
                                    NumberPicture(-n, QStringLiteral("#,##0.00")) + QLatin1Char(')')
                              : QStringLiteral("$") + NumberPicture(n, QStringLiteral("#,##0.00")));
    if (f == QLatin1String("fixed"))
        return c.Result(NumberPicture(n, QStringLiteral("0.00")));
    if (f == QLatin1String("standard"))
        return c.Result(NumberPicture(n, QStringLiteral("#,##0.00")));
    if (f == QLatin1String("percent"))
        return c.Result(NumberPicture(n, QStringLiteral("0.00%")));
    if (f == QLatin1String("scientific")) {
        QString text = QString::number(n, 'E', 2);
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        QString exponent = text.mid(e + 2);
        while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        return c.Result(text.left(e + 2) + exponent);
    }
    if (f == QLatin1String("yes/no"))
        return c.Result(n != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (f == QLatin1String("true/false"))
        return c.Result(n != 0 ? QStringLiteral("True") : QStringLiteral("False"));
    if (f == QLatin1String("on/off"))
        return c.Result(n != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    c.Result(NumberPicture(n, format));
}

// ---- operators ---------------------------------------------------------------

// Access's &: text of both sides, NULL read as "", NULL only when both are.
void Concat(TCall& c) {
    if (c.IsNull(0) && c.IsNull(1))
        return c.Null();
    c.Result(c.Text(0) + c.Text(1));
}

bool IsNumeric(const TCall& c, int i) {
    return c.Type(i) == SQLITE_INTEGER || c.Type(i) == SQLITE_FLOAT;
}

// A whole number as stored or as written in text ("2" + 3 is 5, not 5.0).
bool IsIntegral(const TCall& c, int i) {
    if (c.Type(i) == SQLITE_INTEGER)
        return true;
    bool ok = false;
    if (c.Type(i) == SQLITE_TEXT)
        c.Text(i).trimmed().toLongLong(&ok);
    return ok;
}

void AddOrSubtract(TCall& c, bool add) {
    if (c.AnyNull())
        return c.Null();
    const bool dateA = c.IsDate(0);
    const bool dateB = c.IsDate(1);
    if (add && c.Type(0) == SQLITE_TEXT && c.Type(1) == SQLITE_TEXT && !(dateA && dateB) &&
        !(dateA && ParseNumber(c.Text(1))) && !(dateB && ParseNumber(c.Text(0)))) {
        return c.Result(c.Text(0) + c.Text(1));
    }
    const double a = c.Number(0);
    const double b = c.Number(1);
    const double r = add ? a + b : a - b;
    // A date moved by a number stays a date; two dates subtract to days.
    if ((dateA && !dateB) || (add && dateB && !dateA))
        return c.ResultDate(AccessDateFromSerial(r));
    if (dateA && dateB && add)
        return c.ResultDate(AccessDateFromSerial(r));
    const bool integral = IsIntegral(c, 0) && IsIntegral(c, 1);
    if (c.Type(0) == SQLITE_INTEGER && c.Type(1) == SQLITE_INTEGER) {
        qint64 out = 0;
        const qint64 x = sqlite3_value_int64(c.Value(0));
        const qint64 y = sqlite3_value_int64(c.Value(1));
        if (!(add ? __builtin_add_overflow(x, y, &out) : __builtin_sub_overflow(x, y, &out)))
            return c.Result(out);
    }
    c.ResultNumber(r, integral);
}
void Add(TCall& c) {
    AddOrSubtract(c, true);
}
void Subtract(TCall& c) {
    AddOrSubtract(c, false);
}

void Divide(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double b = c.Number(1);
    if (b == 0)
        Fail("Division by zero");
    c.Result(c.Number(0) / b);
}

qint64 RoundedOperand(const TCall& c, int i) {
    const double n = RoundHalfEven(c.Number(i));
    if (!IsWholeInt64(n))
        Fail("Overflow");
    return qint64(n);
}

void IntegerDivide(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 b = RoundedOperand(c, 1);
    if (b == 0)
        Fail("Division by zero");
    c.Result(RoundedOperand(c, 0) / b);
}

void Modulo(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 b = RoundedOperand(c, 1);
    if (b == 0)
        Fail("Division by zero");
    c.Result(RoundedOperand(c, 0) % b);
}

void Power(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double a = c.Number(0);
    const double b = c.Number(1);
    if (a < 0 && std::trunc(b) != b)
        Fail("Invalid procedure call or argument");
    c.ResultNumber(std::pow(a, b), IsNumeric(c, 0) && c.Type(0) == SQLITE_INTEGER &&
                                       c.Type(1) == SQLITE_INTEGER && b >= 0);
}

void Negate(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    if (c.Type(0) == SQLITE_INTEGER &&
        sqlite3_value_int64(c.Value(0)) != std::numeric_limits<qint64>::min())
        return c.Result(-sqlite3_value_int64(c.Value(0)));
    if (c.IsDate(0))
        return c.ResultDate(AccessDateFromSerial(-c.Number(0)));
    c.Result(-c.Number(0));
}

// Decimal and Currency values travel as exact text; compared or sorted they
// must count as numbers.
void NumberOfText(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    if (IsNumeric(c, 0))
        return c.ResultValue(c.Value(0));
    c.Result(c.Number(0));
}

void Like(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    c.Result(AccessLike(c.Text(0), c.Text(1)));
}

// ---- aggregates --------------------------------------------------------------

struct TKeptValue {
    sqlite3_value* value;
    bool set;
};

template <bool kFirst> void KeepStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, sizeof(TKeptValue)));
    if (!kept)
        return sqlite3_result_error_nomem(ctx);
    if (kFirst && kept->set)
        return;
    if (kept->value)
        sqlite3_value_free(kept->value);
    kept->value = sqlite3_value_dup(argv[0]);
    kept->set = true;
}

void KeepFinal(sqlite3_context* ctx) {
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value)
        return sqlite3_result_null(ctx);
    sqlite3_result_value(ctx, kept->value);
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

struct TSpread {
    qint64 count;
    double mean;
    double m2; // Welford's running sum of squared differences
};

void SpreadStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* s = static_cast<TSpread*>(sqlite3_aggregate_context(ctx, sizeof(TSpread)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    try {
        const double x = TCall::NumberOf(argv[0]);
        ++s->count;
        const double delta = x - s->mean;
        s->mean += delta / double(s->count);
        s->m2 += delta * (x - s->mean);
    } catch (const TError& error) {
        const QByteArray message = error.Message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
}

template <bool kSample, bool kRoot> void SpreadFinal(sqlite3_context* ctx) {
    auto* s = static_cast<TSpread*>(sqlite3_aggregate_context(ctx, 0));
    const qint64 needed = kSample ? 2 : 1;
    if (!s || s->count < needed)
        return sqlite3_result_null(ctx);
    const double variance = s->m2 / double(kSample ? s->count - 1 : s->count);
    sqlite3_result_double(ctx, kRoot ? std::sqrt(variance) : variance);
}

__extension__ typedef __int128 TWide; // 38 digits: every Decimal and Currency sum

// Currency and Decimal values summed exactly, at the largest scale seen.
struct TDecimalSum {
    TWide total;
    int scale;
    bool any;
    bool failed;
};

bool ParseDecimal(const QByteArray& text, TWide& value, int& scale) {
    value = 0;
    scale = 0;
    bool negative = false;
    bool point = false;
    bool digits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 0 && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (value > (TWide(1) << 120))
                return false;
            value = value * 10 + (c - '0');
            digits = true;
            if (point)
                ++scale;
        } else {
            return false;
        }
    }
    if (negative)
        value = -value;
    return digits;
}

TWide Scaled(TWide value, int from, int to) {
    for (int i = from; i < to; ++i)
        value *= 10;
    return value;
}

QByteArray DecimalText(TWide value, int scale) {
    const bool negative = value < 0;
    if (negative)
        value = -value;
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(value % 10)));
        value /= 10;
    } while (value > 0);
    while (digits.size() <= scale)
        digits.prepend('0');
    if (scale > 0)
        digits.insert(digits.size() - scale, '.');
    return negative ? '-' + digits : digits;
}

void DecimalSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* sum = static_cast<TDecimalSum*>(sqlite3_aggregate_context(ctx, sizeof(TDecimalSum)));
    if (!sum)
        return sqlite3_result_error_nomem(ctx);
    TWide value = 0;
    int scale = 0;
    const QByteArray text(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                          sqlite3_value_bytes(argv[0]));
    if (!ParseDecimal(text, value, scale)) {
        sum->failed = true;
        return;
    }
    if (scale > sum->scale) {
        sum->total = Scaled(sum->total, sum->scale, scale);
        sum->scale = scale;
    }
    sum->total += Scaled(value, scale, sum->scale);
    sum->any = true;
}

// A number when the double holds the exact decimal (so that it sorts and
// compares as one), else the exact text.
void ResultDecimal(sqlite3_context* ctx, const QByteArray& text) {
    const double value = text.toDouble();
    QByteArray exact = text;
    if (exact.contains('.')) {
        while (exact.endsWith('0'))
            exact.chop(1);
        if (exact.endsWith('.'))
            exact.chop(1);
    }
    if (exact == "-0")
        exact = "0";
    QByteArray shortest = QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
    if (shortest == "-0")
        shortest = "0";
    if (shortest == exact)
        return sqlite3_result_double(ctx, value);
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void DecimalSumFinal(sqlite3_context* ctx) {
    auto* sum = static_cast<TDecimalSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!sum || !sum->any)
        return sqlite3_result_null(ctx);
    if (sum->failed)
        return sqlite3_result_error(ctx, "Type mismatch", -1);
    ResultDecimal(ctx, DecimalText(sum->total, sum->scale));
}

void DecimalPickFinal(sqlite3_context* ctx) {
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, 0));
    if (!kept || !kept->value)
        return sqlite3_result_null(ctx);
    ResultDecimal(ctx, QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(kept->value)),
                                  sqlite3_value_bytes(kept->value)));
    sqlite3_value_free(kept->value);
    kept->value = nullptr;
}

// Min and Max of Currency and Decimal: compared as numbers, given back as stored.
template <bool kMax> void DecimalPickStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    auto* kept = static_cast<TKeptValue*>(sqlite3_aggregate_context(ctx, sizeof(TKeptValue)));
    if (!kept)
        return sqlite3_result_error_nomem(ctx);
    if (kept->value) {
        TWide a = 0;
        TWide b = 0;
        int sa = 0;
        int sb = 0;
        const QByteArray ta(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                            sqlite3_value_bytes(argv[0]));
        const QByteArray tb(reinterpret_cast<const char*>(sqlite3_value_text(kept->value)),
                            sqlite3_value_bytes(kept->value));
        if (!ParseDecimal(ta, a, sa) || !ParseDecimal(tb, b, sb))
            return sqlite3_result_error(ctx, "Type mismatch", -1);
        const int scale = std::max(sa, sb);
        const TWide x = Scaled(a, sa, scale);
        const TWide y = Scaled(b, sb, scale);
        if (kMax ? x <= y : x >= y)
            return;
        sqlite3_value_free(kept->value);
    }
    kept->value = sqlite3_value_dup(argv[0]);
    kept->set = true;
}

int CompareAccessText(void*, int leftLength, const void* left, int rightLength, const void* right) {
    const QString a = QString::fromUtf8(static_cast<const char*>(left), leftLength);
    const QString b = QString::fromUtf8(static_cast<const char*>(right), rightLength);
    const int r = QString::compare(a, b, Qt::CaseInsensitive);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

struct TScalarEntry {
    const char* name;
    int arguments; // -1: any number
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

void RegisterAccessFunctions(sqlite3* db) {
    static const TScalarEntry kScalars[] = {
        {"access_left", 2, &Invoke<Left>, true},
        {"access_right", 2, &Invoke<Right>, true},
        {"access_mid", 2, &Invoke<Mid>, true},
        {"access_mid", 3, &Invoke<Mid>, true},
        {"access_len", 1, &Invoke<Len>, true},
        {"access_instr", -1, &Invoke<InStr>, true},
        {"access_instrrev", -1, &Invoke<InStrRev>, true},
        {"access_ucase", 1, &Invoke<UCase>, true},
        {"access_lcase", 1, &Invoke<LCase>, true},
        {"access_trim", 1, &Invoke<Trim>, true},
        {"access_ltrim", 1, &Invoke<LTrim>, true},
        {"access_rtrim", 1, &Invoke<RTrim>, true},
        {"access_space", 1, &Invoke<Space>, true},
        {"access_string", 2, &Invoke<StringOf>, true},
        {"access_replace", -1, &Invoke<Replace>, true},
        {"access_strcomp", -1, &Invoke<StrComp>, true},
        {"access_strreverse", 1, &Invoke<StrReverse>, true},
        {"access_asc", 1, &Invoke<Asc>, true},
        {"access_chr", 1, &Invoke<Chr>, true},
        {"access_val", 1, &Invoke<Val>, true},
        {"access_str", 1, &Invoke<Str>, true},
        {"access_format", -1, &Invoke<Format>, true},
        {"access_cstr", 1, &Invoke<CStr>, true},
        {"access_cint", 1, &Invoke<CInt>, true},
        {"access_clng", 1, &Invoke<CLng>, true},
        {"access_cdbl", 1, &Invoke<CDbl>, true},
        {"access_csng", 1, &Invoke<CSng>, true},
        {"access_ccur", 1, &Invoke<CCur>, true},
        {"access_cdec", 1, &Invoke<CDec>, true},
        {"access_cdate", 1, &Invoke<CDate>, true},
        {"access_cbool", 1, &Invoke<CBool>, true},
        {"access_cbyte", 1, &Invoke<CByte>, true},
        {"access_int", 1, &Invoke<Int>, true},
        {"access_fix", 1, &Invoke<Fix>, true},
        {"access_abs", 1, &Invoke<Abs>, true},
        {"access_sgn", 1, &Invoke<Sgn>, true},
        {"access_round", -1, &Invoke<Round>, true},
        {"access_sqr", 1, &Invoke<Sqr>, true},
        {"access_exp", 1, &Invoke<Exp>, true},
        {"access_log", 1, &Invoke<Log>, true},
        {"access_now", 0, &Invoke<Now>, false},
        {"access_date", 0, &Invoke<DateNow>, false},
        {"access_time", 0, &Invoke<TimeNow>, false},
        {"access_year", 1, &Invoke<DatePartOf<YearOf>>, true},
        {"access_month", 1, &Invoke<DatePartOf<MonthOf>>, true},
        {"access_day", 1, &Invoke<DatePartOf<DayOf>>, true},
        {"access_hour", 1, &Invoke<DatePartOf<HourOf>>, true},
        {"access_minute", 1, &Invoke<DatePartOf<MinuteOf>>, true},
        {"access_second", 1, &Invoke<DatePartOf<SecondOf>>, true},
        {"access_weekday", -1, &Invoke<Weekday>, true},
        {"access_weekdayname", -1, &Invoke<WeekdayName>, true},
        {"access_monthname", -1, &Invoke<MonthName>, true},
        {"access_dateadd", 3, &Invoke<DateAdd>, true},
        {"access_datediff", -1, &Invoke<DateDiff>, true},
        {"access_datepart", -1, &Invoke<DatePart>, true},
        {"access_dateserial", 3, &Invoke<DateSerial>, true},
        {"access_datevalue", 1, &Invoke<DateValue>, true},
        {"access_timeserial", 3, &Invoke<TimeSerial>, true},
        {"access_timevalue", 1, &Invoke<TimeValue>, true},
        {"access_concat", 2, &Invoke<Concat>, true},
        {"access_add", 2, &Invoke<Add>, true},
        {"access_sub", 2, &Invoke<Subtract>, true},
        {"access_div", 2, &Invoke<Divide>, true},
        {"access_idiv", 2, &Invoke<IntegerDivide>, true},
        {"access_mod", 2, &Invoke<Modulo>, true},
        {"access_pow", 2, &Invoke<Power>, true},
        {"access_neg", 1, &Invoke<Negate>, true},
        {"access_num", 1, &Invoke<NumberOfText>, true},
        {"access_like", 2, &Invoke<Like>, true},
    };
    for (const TScalarEntry& f : kScalars) {
        sqlite3_create_function_v2(db, f.name, f.arguments,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.function, nullptr, nullptr, nullptr);
    }
    sqlite3_create_function_v2(db, "access_first", 1, SQLITE_UTF8, nullptr, nullptr,
                               &KeepStep<true>, &KeepFinal, nullptr);
    sqlite3_create_function_v2(db, "access_last", 1, SQLITE_UTF8, nullptr, nullptr,
                               &KeepStep<false>, &KeepFinal, nullptr);
    sqlite3_create_function_v2(db, "access_stdev", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<true, true>, nullptr);
    sqlite3_create_function_v2(db, "access_stdevp", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<false, true>, nullptr);
    sqlite3_create_function_v2(db, "access_var", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<true, false>, nullptr);
    sqlite3_create_function_v2(db, "access_varp", 1, SQLITE_UTF8, nullptr, nullptr, &SpreadStep,
                               &SpreadFinal<false, false>, nullptr);
    sqlite3_create_function_v2(db, "access_decsum", 1, SQLITE_UTF8, nullptr, nullptr,
                               &DecimalSumStep, &DecimalSumFinal, nullptr);
    sqlite3_create_function_v2(db, "access_decmin", 1, SQLITE_UTF8, nullptr, nullptr,
                               &DecimalPickStep<false>, &DecimalPickFinal, nullptr);
    sqlite3_create_function_v2(db, "access_decmax", 1, SQLITE_UTF8, nullptr, nullptr,
                               &DecimalPickStep<true>, &DecimalPickFinal, nullptr);
    sqlite3_create_collation_v2(db, "ACCESS", SQLITE_UTF8, nullptr, &CompareAccessText, nullptr);
}

} // namespace tarnwick
