// Schedule texts and next-run times of scheduled tasks.

#include "platform/UTaskSchedule.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

namespace {

using enum TTaskTriggerType;

// Saturday 12 December 2026, 10:00.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// Builds a trigger of the given kind at start on begin, which defaults to 1 December 2026; all
// other fields keep their defaults.
TTaskTrigger Trigger(TTaskTriggerType kind, QTime start, QDate begin = QDate(2026, 12, 1)) {
    TTaskTrigger trigger;
    trigger.kind = kind;
    trigger.startTime = start;
    trigger.beginDate = begin;
    return trigger;
}

// interval and duration are repetition minutes, with zero meaning no repetition; days is the gap
// between run days.
TTaskTrigger Daily(QTime start, int interval = 0, int duration = 0, int days = 1) {
    TTaskTrigger trigger = Trigger(ttDaily, start);
    trigger.repetitionInterval = interval;
    trigger.repetitionDuration = duration;
    trigger.daysInterval = days;
    return trigger;
}

// days is a weekday bit mask. As the cases show, Sunday is 1 and Monday is 2, up to Saturday at
// 64.
TTaskTrigger Weekly(QTime start, int days, int weeks = 1) {
    TTaskTrigger trigger = Trigger(ttWeekly, start);
    trigger.daysOfWeek = days;
    trigger.weeksInterval = weeks;
    return trigger;
}

// Bit n-1 of days selects day n of the month, and bit m-1 of months selects month m. So 1 | (1 <<
// 14) is the 1st and 15th, and 1 | 2048 is January and December.
TTaskTrigger MonthlyDate(QTime start, int days, int months) {
    TTaskTrigger trigger = Trigger(ttMonthlyDate, start);
    trigger.days = days;
    trigger.months = months;
    return trigger;
}

// week 5 selects the last such weekday of the month, and 2 the second. weekday is one bit of the
// same mask that Weekly uses.
TTaskTrigger MonthlyDow(QTime start, int week, int weekday, int months) {
    TTaskTrigger trigger = Trigger(ttMonthlyDow, start);
    trigger.week = week;
    trigger.daysOfWeek = weekday;
    trigger.months = months;
    return trigger;
}

// Wraps a single trigger in an otherwise empty task so that ScheduleText can describe it.
QString ScheduleOf(const TTaskTrigger& trigger) {
    TScheduledTask task;
    task.triggers.push_back(trigger);
    return ScheduleText(task);
}

} // namespace

// A repetition of 1440 over 1440 minutes is still named, as every 24 hours. Intervals of whole
// hours are shown in hours, and a count of one takes the singular.
TEST(TaskSchedule, ScheduleTextNamesTheFirstTriggerAndItsRepetition) {
    const struct {
        const char* name;
        TTaskTrigger trigger;
        const char* text;
    } cases[] = {
        {"once", Trigger(ttOnce, QTime(9, 5), QDate(2026, 12, 24)), "At 09:05 on 2026-12-24"},
        {"daily without repetition", Daily(QTime(8, 30)),
         "At 08:30 every day, starting 2026-12-01"},
        {"daily created without repetition", Daily(QTime(8, 30), 1440, 1440),
         "At 08:30 every day, starting 2026-12-01 every 24 hours"},
        {"every 90 minutes", Daily(QTime(8, 30), 90, 1440),
         "At 08:30 every day, starting 2026-12-01 every 90 minutes"},
        {"every 2 hours", Daily(QTime(8, 30), 120, 1440),
         "At 08:30 every day, starting 2026-12-01 every 2 hours"},
        {"every minute", Daily(QTime(8, 30), 1, 1440),
         "At 08:30 every day, starting 2026-12-01 every 1 minute"},
        {"every hour", Daily(QTime(8, 30), 60, 1440),
         "At 08:30 every day, starting 2026-12-01 every 1 hour"},
        {"every 3 days", Daily(QTime(8, 30), 0, 0, 3),
         "At 08:30 every 3 days, starting 2026-12-01"},
        {"weekly", Weekly(QTime(7, 0), 2 | 32),
         "At 07:00 every Mon, Fri of every week, starting 2026-12-01"},
        {"every 2 weeks", Weekly(QTime(7, 0), 1, 2),
         "At 07:00 every Sun of every 2 weeks, starting 2026-12-01"},
        {"monthly by date", MonthlyDate(QTime(6, 0), 1 | (1 << 14), 1 | 2048),
         "At 06:00 on day 1, 15 of Jan, Dec, starting 2026-12-01"},
        {"monthly by weekday", MonthlyDow(QTime(6, 0), 5, 64, 0xFFF),
         "At 06:00 on the last Sat of every month, starting 2026-12-01"},
        {"at start-up", Trigger(ttAtStartup, QTime(0, 0)), "Run at system startup"},
        {"at log-on", Trigger(ttAtLogon, QTime(0, 0)), "Run at user logon"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ScheduleOf(item.trigger), QString::fromUtf8(item.text)) << item.name;
    }
    // A task with no triggers gives an empty text.
    EXPECT_EQ(ScheduleText(TScheduledTask{}), QString());
}

// kNow is Saturday 10:00. A run at exactly kNow is not next; the next run must be strictly later.
TEST(TaskSchedule, NextRunTimeFollowsEachKindOfTrigger) {
    const struct {
        const char* name;
        TTaskTrigger trigger;
        QDateTime next; // invalid: none
    } cases[] = {
        {"once, later today", Trigger(ttOnce, QTime(11, 0), QDate(2026, 12, 12)),
         QDateTime(QDate(2026, 12, 12), QTime(11, 0))},
        {"once, passed", Trigger(ttOnce, QTime(9, 0), QDate(2026, 12, 12)), QDateTime()},
        {"daily, passed today", Daily(QTime(9, 0)), QDateTime(QDate(2026, 12, 13), QTime(9, 0))},
        {"daily, exactly now is not next", Daily(QTime(10, 0)),
         QDateTime(QDate(2026, 12, 13), QTime(10, 0))},
        {"daily, first day ahead", Trigger(ttDaily, QTime(9, 0), QDate(2027, 1, 5)),
         QDateTime(QDate(2027, 1, 5), QTime(9, 0))},
        // From 1 December every 3 days: 1, 4, 7, 10, 13.
        {"every 3 days", Daily(QTime(9, 0), 0, 0, 3), QDateTime(QDate(2026, 12, 13), QTime(9, 0))},
        {"every 90 minutes from 08:30", Daily(QTime(8, 30), 90, 1440),
         QDateTime(QDate(2026, 12, 12), QTime(11, 30))},
        // Started yesterday 22:00, every 7 minutes for 24 hours: 09:54, then 10:01.
        {"repetition past midnight", Daily(QTime(22, 0), 7, 1440),
         QDateTime(QDate(2026, 12, 12), QTime(10, 1))},
        {"weekly on Monday", Weekly(QTime(7, 0), 2), QDateTime(QDate(2026, 12, 14), QTime(7, 0))},
        // Weeks counted from the week of 1 December (Sunday 29 November):
        // Saturday 5 December ran, today is in an odd week, 19 December is next.
        {"every 2 weeks on Saturday", Weekly(QTime(7, 0), 64, 2),
         QDateTime(QDate(2026, 12, 19), QTime(7, 0))},
        {"monthly on the 1st and 15th", MonthlyDate(QTime(6, 0), 1 | (1 << 14), 0xFFF),
         QDateTime(QDate(2026, 12, 15), QTime(6, 0))},
        {"monthly, only in March", MonthlyDate(QTime(6, 0), 1, 4),
         QDateTime(QDate(2027, 3, 1), QTime(6, 0))},
        {"second Tuesday", MonthlyDow(QTime(6, 0), 2, 4, 0xFFF),
         QDateTime(QDate(2027, 1, 12), QTime(6, 0))},
        {"last Thursday", MonthlyDow(QTime(6, 0), 5, 16, 0xFFF),
         QDateTime(QDate(2026, 12, 31), QTime(6, 0))},
        {"last Friday of February", MonthlyDow(QTime(6, 0), 5, 32, 2),
         QDateTime(QDate(2027, 2, 26), QTime(6, 0))},
        {"at start-up", Trigger(ttAtStartup, QTime(0, 0)), QDateTime()},
    };
    // For every 90 minutes from 08:30 the runs are 08:30, 10:00 and 11:30, and 10:00 equals now,
    // so 11:30 is expected. 1 December 2026 is a Tuesday, so the second Tuesday, 8 December, has
    // passed and 12 January is next. 26 February 2027 is that month's last Friday.
    for (const auto& item : cases) {
        // An empty optional means no further run; it is compared as an invalid QDateTime.
        const auto next = NextTriggerTime(item.trigger, kNow);
        EXPECT_EQ(next.value_or(QDateTime()), item.next)
            << item.name << ": " << next.value_or(QDateTime()).toString().toStdString();
    }
}

// Of Monday 07:00 and daily 12:00, the earlier one wins, which is today at 12:00. The disabled
// flag and an empty trigger list both give no time.
TEST(TaskSchedule, NextRunTimeOfATaskIsItsEarliestTriggerAndNoneWhenDisabled) {
    TScheduledTask task;
    task.triggers = {Weekly(QTime(7, 0), 2), Daily(QTime(12, 0))};
    EXPECT_EQ(NextRunTime(task, kNow), QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
    task.flags |= kTaskFlagDisabled;
    EXPECT_FALSE(NextRunTime(task, kNow).has_value());
    EXPECT_FALSE(NextRunTime(TScheduledTask{}, kNow).has_value());
}

} // namespace tarnwick
