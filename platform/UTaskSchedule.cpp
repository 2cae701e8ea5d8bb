/*
 * Turns task triggers into the list's texts and works out when a task runs next. TriggerText
 * builds each kind's sentence from the small formatting helpers, and ScheduleText adds the
 * repetition suffix for the first trigger. NextTriggerTime walks forward one day at a time,
 * starting the day before `now`, and asks FiresOn whether the trigger fires on that day; for a
 * repeating daily trigger it then steps through the repetition offsets. NextRunTime takes the
 * earliest result over all triggers. No state is kept between calls, so every result depends only
 * on the trigger and `now`.
 */
#include "platform/UTaskSchedule.h"

#include <QStringList>

#include <algorithm>

namespace tarnwick {

namespace {

// Index 0 is Sunday, matching both `dayOfWeek() % 7` and the bit `kSundayMask << day`.
const char* const kWeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by week − 1, so week 5 reads "last"; TriggerText clamps the week first.
const char* const kWeekNames[5] = {"first", "second", "third", "fourth", "last"};

// How far ahead the next run is looked for: ten years covers every interval
// the windows offer (at most 52 weeks).
constexpr int kSearchDays = 3660;

// Fixed 24-hour and ISO formats, so the texts do not follow the locale.
QString TimeText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm"));
}

QString DateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Bit n is month n + 1, so months = 0b101 gives "Jan, Mar"; the full mask reads "every month"
// instead of all twelve names, and an empty mask gives an empty string.
QString MonthNames(int months) {
    if ((months & kAllMonthsMask) == kAllMonthsMask) {
        return QStringLiteral("every month");
    }
    QStringList names;
    for (int month = 0; month < 12; ++month) {
        if ((months & (1 << month)) != 0) {
            names << QLatin1String(kMonthNames[month]);
        }
    }
    return names.join(QStringLiteral(", "));
}

// Bit n is day n + 1, so days = 0b1001 gives "1, 4"; only bits 0 to 30 are read.
QString DayNumbers(int days) {
    QStringList numbers;
    for (int day = 0; day < 31; ++day) {
        if ((days & (1 << day)) != 0) {
            numbers << QString::number(day + 1);
        }
    }
    return numbers.join(QStringLiteral(", "));
}

// Without a valid first day the phrase is left out entirely.
QString Starting(const TTaskTrigger& trigger) {
    return trigger.beginDate.isValid() ? QStringLiteral(", starting ") + DateText(trigger.beginDate)
                                       : QString();
}

// Only a count of exactly 1 gets the singular: Every(1, "day") gives "every day", Every(3, "week")
// gives "every 3 weeks", and 0 gives "every 0 days".
QString Every(int count, const QString& unit) {
    return count == 1 ? QStringLiteral("every ") + unit
                      : QStringLiteral("every %1 %2s").arg(count).arg(unit);
}

// Whether the trigger starts its task on that day (at its start time).
bool FiresOn(const TTaskTrigger& trigger, const QDate& day) {
    // Days before the first day never fire. Without a first day, the tested day itself becomes
    // `begin`, so the day and week intervals below always match and are in effect ignored.
    if (trigger.beginDate.isValid() && day < trigger.beginDate) {
        return false;
    }
    const QDate begin = trigger.beginDate.isValid() ? trigger.beginDate : day;
    const int monthMask = 1 << (day.month() - 1);
    // dayOfWeek() is 1 for Monday through 7 for Sunday; % 7 turns Sunday into 0, so bit 0 is
    // Sunday as in the masks.
    const int weekdayMask = 1 << (day.dayOfWeek() % 7);
    switch (trigger.kind) {
    case TTaskTriggerType::ttOnce:
        // A one-time trigger without a valid date never fires, because an invalid QDate equals no
        // real day.
        return day == trigger.beginDate;
    case TTaskTriggerType::ttDaily:
        // day is never before begin here. With begin 2026-12-13 and interval 3, it fires on the
        // 13th, 16th and 19th. max(1, …) keeps a zero or negative interval from dividing by zero.
        return begin.daysTo(day) % std::max(1, trigger.daysInterval) == 0;
    case TTaskTriggerType::ttWeekly: {
        // Weeks are counted from the Sunday of the first day's week.
        const QDate firstSunday = begin.addDays(-(begin.dayOfWeek() % 7));
        // For example, with begin on a Wednesday, the Monday eight days after the Sunday before it
        // is week 1, so with weeksInterval 2 it does not fire.
        const qint64 week = firstSunday.daysTo(day) / 7;
        return (trigger.daysOfWeek & weekdayMask) != 0 &&
               week % std::max(1, trigger.weeksInterval) == 0;
    }
    case TTaskTriggerType::ttMonthlyDate:
        // Bit day − 1; a day bit a month lacks (31 in April) never matches, since no such day is
        // tested.
        return (trigger.months & monthMask) != 0 && (trigger.days & (1 << (day.day() - 1))) != 0;
    case TTaskTriggerType::ttMonthlyDow: {
        if ((trigger.months & monthMask) == 0 || (trigger.daysOfWeek & weekdayMask) == 0) {
            return false;
        }
        // "Last" means seven days later is in another month, so in a 31-day month days 25 to 31
        // qualify. Otherwise days 1–7 are week 1, days 8–14 week 2, and so on.
        return trigger.week >= 5 ? day.day() + 7 > day.daysInMonth()
                                 : (day.day() - 1) / 7 + 1 == trigger.week;
    }
    // Event kinds (idle, start-up, log-on and so on) fire on no day.
    default:
        return false;
    }
}

// Weekday names of a day-of-week mask, Sunday first ("Mon, Fri").
QString WeekdayNames(int daysOfWeek) {
    QStringList names;
    for (int day = 0; day < 7; ++day) {
        // Uses the same Sunday-first layout as kWeekdayNames.
        if ((daysOfWeek & (kSundayMask << day)) != 0) {
            names << QLatin1String(kWeekdayNames[day]);
        }
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

QString RunTimeText(const std::optional<QDateTime>& time) {
    // A missing value and an invalid one both show as "Never".
    if (!time || !time->isValid()) {
        return QStringLiteral("Never");
    }
    return time->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString TriggerText(const TTaskTrigger& trigger) {
    // Built for every kind, but the event kinds below return without it.
    const QString at = QStringLiteral("At ") + TimeText(trigger.startTime);
    switch (trigger.kind) {
    case TTaskTriggerType::ttOnce:
        return at + QStringLiteral(" on ") + DateText(trigger.beginDate);
    case TTaskTriggerType::ttDaily:
        return at + QLatin1Char(' ') + Every(trigger.daysInterval, QStringLiteral("day")) +
               Starting(trigger);
    case TTaskTriggerType::ttWeekly:
        return at + QStringLiteral(" every ") + WeekdayNames(trigger.daysOfWeek) +
               QStringLiteral(" of ") + Every(trigger.weeksInterval, QStringLiteral("week")) +
               Starting(trigger);
    case TTaskTriggerType::ttMonthlyDate:
        return at + QStringLiteral(" on day ") + DayNumbers(trigger.days) + QStringLiteral(" of ") +
               MonthNames(trigger.months) + Starting(trigger);
    case TTaskTriggerType::ttMonthlyDow:
        // The clamp keeps the index within 0 to 4, so a week below 1 reads "first" and any above 5
        // reads "last".
        return at + QStringLiteral(" on the ") +
               QLatin1String(kWeekNames[std::clamp(trigger.week, 1, 5) - 1]) + QLatin1Char(' ') +
               WeekdayNames(trigger.daysOfWeek) + QStringLiteral(" of ") +
               MonthNames(trigger.months) + Starting(trigger);
    case TTaskTriggerType::ttOnIdle:
        return QStringLiteral("Run when the computer is idle");
    case TTaskTriggerType::ttAtStartup:
        return QStringLiteral("Run at system startup");
    case TTaskTriggerType::ttAtLogon:
        return QStringLiteral("Run at user logon");
    case TTaskTriggerType::ttOnConnect:
        return QStringLiteral("Run on connection to a user session");
    case TTaskTriggerType::ttOnDisconnect:
        return QStringLiteral("Run on disconnection from a user session");
    case TTaskTriggerType::ttOnLock:
        return QStringLiteral("Run on workstation lock");
    case TTaskTriggerType::ttOnUnlock:
        return QStringLiteral("Run on workstation unlock");
    }
    // Reached only for a value that is not one of the enumerators.
    return {};
}

QString ScheduleText(const TScheduledTask& task) {
    if (task.triggers.empty()) {
        return {};
    }
    // Only the first trigger is shown; the others do not appear in the list's text.
    const TTaskTrigger& trigger = task.triggers.front();
    QString text = TriggerText(trigger);
    const int interval = trigger.repetitionInterval;
    // For example, 90 gives " every 90 minutes", 120 gives " every 2 hours" and 60 gives " every 1
    // hour".
    if (trigger.kind == TTaskTriggerType::ttDaily && interval > 0) {
        const bool hours = interval % 60 == 0;
        const int shown = hours ? interval / 60 : interval;
        text += QStringLiteral(" every ") + QString::number(shown) +
                (hours ? QStringLiteral(" hour") : QStringLiteral(" minute"));
        if (shown > 1) {
            text += QLatin1Char('s');
        }
    }
    return text;
}

std::optional<QDateTime> NextTriggerTime(const TTaskTrigger& trigger, const QDateTime& now) {
    // Relies on the enum's order: every kind after ttMonthlyDow waits for an event and has no
    // clock time.
    if (trigger.kind > TTaskTriggerType::ttMonthlyDow ||
        trigger.kind == TTaskTriggerType::ttOnIdle) {
        return std::nullopt;
    }
    // A repetition that runs past midnight belongs to the day it started on,
    // so the day before today is looked at too.
    const bool repeats = trigger.kind == TTaskTriggerType::ttDaily &&
                         trigger.repetitionInterval > 0 && trigger.repetitionDuration > 0;
    // Starting from yesterday lets a repetition that began last evening and runs past midnight
    // still be found; a later first day moves the start forward.
    QDate day = now.date().addDays(-1);
    if (trigger.beginDate.isValid() && trigger.beginDate > day) {
        day = trigger.beginDate;
    }
    // At most kSearchDays days are examined. A one-time trigger in the past, or one with an empty
    // mask, ends here with none.
    for (int step = 0; step < kSearchDays; ++step, day = day.addDays(1)) {
        if (!FiresOn(trigger, day)) {
            continue;
        }
        const QDateTime start(day, trigger.startTime);
        if (!repeats) {
            // Strictly after `now`: a start exactly at `now` is skipped.
            if (start > now) {
                return start;
            }
            continue;
        }
        // For example, start 08:00, interval 30 and duration 90 give 08:00, 08:30 and 09:00
        // (offset 90 is not below 90); at 08:40 the result is 09:00. `repeats` guarantees a
        // positive interval, so the loop ends.
        for (int offset = 0; offset < trigger.repetitionDuration;
             offset += trigger.repetitionInterval) {
            const QDateTime time = start.addSecs(qint64(offset) * 60);
            if (time > now) {
                return time;
            }
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> NextRunTime(const TScheduledTask& task, const QDateTime& now) {
    // A disabled task has no next time even when its triggers would fire.
    if ((task.flags & kTaskFlagDisabled) != 0) {
        return std::nullopt;
    }
    std::optional<QDateTime> earliest;
    for (const TTaskTrigger& trigger : task.triggers) {
        const auto next = NextTriggerTime(trigger, now);
        // On equal times the earlier trigger's value is kept.
        if (next && (!earliest || *next < *earliest)) {
            earliest = next;
        }
    }
    return earliest;
}

} // namespace tarnwick
