// Access's date functions: Now, Year, DateAdd, DateDiff, DatePart, DateSerial and the others.

#include "db/access/UAccessFunctionCall.h"

#include "core/UError.h"

#include "core/UClock.h"

namespace tarnwick::accessfn {

namespace {

// ---- dates -------------------------------------------------------------------

void Now(TCall& c) {
    // The clock's hour, minute and second are taken apart and rebuilt, so the result has no
    // milliseconds.
    const QDateTime now = CurrentDateTime();
    c.ResultDate(
        QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second())));
}
void DateNow(TCall& c) {
    // Today at midnight: the time part is zero, so the value is a pure date.
    c.ResultDate(QDateTime(CurrentDateTime().date(), QTime(0, 0)));
}
void TimeNow(TCall& c) {
    // The time of day, cut to whole seconds, is put on the day kSerialZero; TimeValue uses the
    // same day for a time-only value.
    const QTime t = CurrentDateTime().time();
    c.ResultDate(QDateTime(kSerialZero, QTime(t.hour(), t.minute(), t.second())));
}

// One wrapper serves all six part readers: Part is chosen at compile time, a NULL argument gives
// NULL, and the int part is widened to qint64.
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

// Reads the optional first-day argument at index i. An absent or NULL argument gives 1, 0 becomes
// 1, and anything outside 0..7 fails, so the result is always 1..7 with 1 for Sunday.
int FirstDay(const TCall& c, int i) {
    // vbUseSystemDayOfWeek (0) is Sunday here, the system default.
    const qint64 first = c.Has(i) && !c.IsNull(i) ? c.Whole(i) : 1;
    if (first < 0 || first > 7)
        Fail("Invalid procedure call or argument");
    return first == 0 ? 1 : int(first);
}

// 1 = Sunday ... 7 = Saturday, shifted so that `first` is 1.
int WeekdayNumber(const QDate& date, int first) {
    // QDate::dayOfWeek counts Monday 1 to Sunday 7; the modulo moves Sunday to 1 and Monday to 2.
    // Example: a Monday with first 2 gives (2 - 2 + 7) % 7 + 1 = 1.
    const int sundayBased = date.dayOfWeek() % 7 + 1;
    return (sundayBased - first + 7) % 7 + 1;
}

// Only the date is checked for NULL; a NULL first-day argument falls back to Sunday in FirstDay.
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
    // The short form is the first three characters of the full name, not a separate table.
    const bool abbreviate = c.Has(1) && !c.IsNull(1) && c.Number(1) != 0;
    // Day n, counted from the first day, becomes an index into kDayNames. With the default first
    // day 1, n = 1 gives index 0; with first 2, n = 7 gives (6 + 1) % 7 = 0.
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
    // n is checked to 1..12 before it indexes kMonthNames at n - 1.
    const QString name = QLatin1String(kMonthNames[n - 1]);
    c.Result(abbreviate ? name.left(3) : name);
}

// The interval code is trimmed and lowercased, so " YYYY" matches; any code outside the ten listed
// fails with the invalid-argument error.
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

// Example: 31 January plus one month gives 28 February in a common year, and the time of day is
// unchanged.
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
    // Years and quarters are whole months (12 and 3), so they share AddMonths' clamping of the
    // day; y, d and w each add one day per unit.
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
        // Hours, minutes and seconds are added to an absolute millisecond count from kSerialZero,
        // so they carry across midnight into the date.
        const qint64 unit = interval == QLatin1String("h")   ? 3600000
                            : interval == QLatin1String("n") ? 60000
                                                             : 1000;
        const qint64 ms =
            kSerialZero.daysTo(d.date()) * kMsPerDay + d.time().msecsSinceStartOfDay() + n * unit;
        // Floor division keeps the time of day non-negative before kSerialZero. Taking an hour
        // from 00:30 on that day gives a negative count, days -1, and 23:30 on the day before.
        const qint64 days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
        r = QDateTime(kSerialZero.addDays(days),
                      QTime::fromMSecsSinceStartOfDay(int(ms - days * kMsPerDay)));
    }
    c.ResultDate(r);
}

// Quarters are numbered across years, so a difference counts quarter boundaries: the last quarter
// of 2023 is 2023 × 4 + 3 and the first of 2024 is 2024 × 4, one apart.
qint64 QuarterIndex(const QDate& d) {
    return qint64(d.year()) * 4 + (d.month() - 1) / 3;
}

qint64 WeekIndex(const QDate& d, int first) {
    // Days since a fixed day, counted in weeks that begin on `first`.
    const qint64 days = kSerialZero.daysTo(d) - (WeekdayNumber(d, first) - 1);
    // Floor rather than truncating division, so weeks before kSerialZero keep the same 7-day
    // boundaries.
    return days >= 0 ? days / 7 : -((-days + 6) / 7);
}

// The fourth argument, the first day of the week, is optional and read only for ww, so only the
// first three are checked for NULL.
void DateDiff(TCall& c) {
    if (c.IsNull(0) || c.IsNull(1) || c.IsNull(2))
        return c.Null();
    const QString interval = Interval(c);
    const QDateTime a = c.Date(1);
    const QDateTime b = c.Date(2);
    const qint64 dayA = kSerialZero.daysTo(a.date());
    const qint64 dayB = kSerialZero.daysTo(b.date());
    qint64 r = 0;
    // yyyy, q and m count calendar boundaries crossed, not elapsed time: 31 December 2023 to 1
    // January 2024 is 1 year.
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
        // Times are first cut to whole seconds, then floor-divided per unit, which counts
        // boundaries: 10:59:59 to 11:00:00 is 1 hour.
        const qint64 sa = dayA * 86400 + a.time().msecsSinceStartOfDay() / 1000;
        const qint64 sb = dayB * 86400 + b.time().msecsSinceStartOfDay() / 1000;
        auto floorDiv = [](qint64 x, qint64 y) { return x >= 0 ? x / y : -((-x + y - 1) / y); };
        r = floorDiv(sb, unit) - floorDiv(sa, unit);
    }
    c.Result(r);
}

// Only the interval and the date are checked for NULL; the optional first day is read only for w
// and ww.
void DatePart(TCall& c) {
    if (c.IsNull(0) || c.IsNull(1))
        return c.Null();
    const QString interval = Interval(c);
    const QDateTime d = c.Date(1);
    const QDate date = d.date();
    qint64 r = 0;
    // For ww, the week holding 1 January is week 1. With Sunday first, 8 January 2023, a Sunday,
    // is week 2.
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
    // Years 0..99 are widened by FullYear; the range check then admits years 100 to 9999 only.
    if (year >= 0 && year < 100)
        year = FullYear(int(year), 2);
    const qint64 month = c.Whole(1);
    const qint64 day = c.Whole(2);
    // Month and day are bounded before the int casts below; within the bounds they may overflow
    // their field.
    if (year < 100 || year > 9999 || std::llabs(month) > 120000 || std::llabs(day) > 3660000)
        Fail("Invalid procedure call or argument");
    // Starting from 1 January means addMonths never clamps, and extra months and days roll over.
    // Example: (2024, 14, 0) is 1 January 2024 plus 13 months, which is 1 February 2025, less one
    // day, giving 31 January 2025.
    const QDate date = QDate(int(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1);
    c.ResultDate(QDateTime(date, QTime(0, 0)));
}

void TimeSerial(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // Parts may overflow or go negative because they are summed as seconds: (0, 90, 0) is 5,400
    // seconds, a serial of 0.0625 day.
    const qint64 seconds = c.Whole(0) * 3600 + c.Whole(1) * 60 + c.Whole(2);
    c.ResultDate(AccessDateFromSerial(double(seconds) / 86400.0));
}

void DateValue(TCall& c) {
    // Drops the time of day, leaving midnight.
    c.AnyNull() ? c.Null() : c.ResultDate(QDateTime(c.Date(0).date(), QTime(0, 0)));
}

void TimeValue(TCall& c) {
    // Drops the date and puts the time on kSerialZero, as TimeNow does.
    c.AnyNull() ? c.Null() : c.ResultDate(QDateTime(kSerialZero, c.Date(0).time()));
}

} // namespace

// Each row holds the SQL name, the argument count (-1 for the functions with optional trailing
// arguments) and the wrapper. The final flag is false only for the three clock readers.
void RegisterDateFunctions(sqlite3* db) {
    static const TScalarEntry kScalars[] = {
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
    };
    RegisterScalars(db, kScalars);
}

} // namespace tarnwick::accessfn
