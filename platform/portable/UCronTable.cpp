/*
 * Translates a scheduled task into crontab lines and edits a crontab's text by task. CronLines
 * checks the task and builds a single shell command that records a run's start and exit code in
 * the run files. It then asks TriggerEntries, for each trigger, for cron's five fields plus shell
 * tests joined with "&&" in front of the command, for what those fields cannot express. Each
 * task's lines sit between marker lines that hold its name: ReplaceCronBlock swaps that block out,
 * and CronBlockLines reads it back. Every value that goes into a line passes through
 * CronShellWord.
 */
#include "platform/portable/UCronTable.h"

#include "core/UError.h"

#include <QDateTime>

#include <map>
#include <set>

namespace tarnwick {

namespace {

// Markers are compared as whole lines, task name included, so "a" never matches the block of "ab".
const QLatin1String kBlockBegin("# >>> Tarnwick task: ");
const QLatin1String kBlockEnd("# <<< Tarnwick task: ");

// Half a day, added before dividing seconds into days, so that a day that
// is an hour shorter or longer (summer time) still counts as one.
constexpr int kHalfDaySeconds = 43200;

// Bit n becomes the number n + firstValue: List(0b110, 7, 0) gives "1,2", cron's Monday and
// Tuesday. An empty mask gives an empty field, which is why callers use CheckMask.
QString List(int mask, int count, int firstValue) {
    QStringList values;
    for (int bit = 0; bit < count; ++bit) {
        if ((mask & (1 << bit)) != 0) {
            values << QString::number(bit + firstValue);
        }
    }
    return values.join(QLatin1Char(','));
}

// For example, months = 0b101 gives "1,3"; the full mask becomes "*".
QString MonthField(int months) {
    if ((months & kAllMonthsMask) == kAllMonthsMask) {
        return QStringLiteral("*");
    }
    return List(months, 12, 1);
}

// A test for /bin/sh whose "%" are already escaped for cron.
QString DateTest(const QString& format, const QString& comparison) {
    // For example, ("\\%Y", "-eq 2027") gives [ "$(date +\%Y)" -eq 2027 ], and cron removes the
    // backslashes before /bin/sh runs it.
    return QStringLiteral("[ \"$(date +%1)\" %2 ]").arg(format, comparison);
}

// Compares yyyyMMdd as numbers: a run on 20261213 passes "-ge 20261213". It keeps fields that
// repeat every year from firing before the first day.
QString BeginGuard(const TTaskTrigger& trigger) {
    return DateTest(QStringLiteral("\\%Y\\%m\\%d"),
                    QStringLiteral("-ge ") +
                        trigger.beginDate.toString(QStringLiteral("yyyyMMdd")));
}

// Every `period` seconds-long stretch counted from `from` (a local time).
QString IntervalGuard(const QDateTime& from, int periodSeconds, int count) {
    // Computes (now − from + half a day) / period % count. For example, with from at 08:30 on the
    // first day, period 86400 and count 3: two days later gives (172800 + 43200) / 86400 = 2, so
    // it does not run; three days later gives 3, so it runs.
    return QStringLiteral("[ $(( ($(date +\\%s) - %1 + %2) / %3 \\% %4 )) -eq 0 ]")
        .arg(from.toSecsSinceEpoch())
        .arg(kHalfDaySeconds)
        .arg(periodSeconds)
        .arg(count);
}

QString TimeFields(const QTime& time) {
    // Cron expects the minute first, then the hour.
    return QStringLiteral("%1 %2").arg(time.minute()).arg(time.hour());
}

// fields holds cron's five schedule fields or "@reboot"; guards are shell tests that must all
// succeed before the command runs.
struct TCronEntry {
    QString fields;
    QStringList guards;
};

void CheckMask(int mask, const char* what) {
    // An empty mask would leave an empty cron field, so it is refused instead.
    if (mask == 0) {
        throw TError(QStringLiteral("A trigger without any %1 cannot be scheduled")
                         .arg(QLatin1String(what)));
    }
}

std::vector<TCronEntry> TriggerEntries(const TTaskTrigger& trigger) {
    std::vector<TCronEntry> entries;
    // Relies on the enum's order: the first five kinds are the ones tied to a calendar day.
    const bool dated = trigger.kind <= TTaskTriggerType::ttMonthlyDow;
    if (dated && !trigger.beginDate.isValid()) {
        throw TError(QStringLiteral("A trigger without a first day cannot be scheduled"));
    }
    const QString time = TimeFields(trigger.startTime);
    switch (trigger.kind) {
    case TTaskTriggerType::ttOnce:
        // For example, 2027-03-05 at 08:30 gives "30 8 5 3 *" plus a year test for 2027; no
        // first-day test is needed, since the date is exact.
        entries.push_back(
            {QStringLiteral("%1 %2 %3 *")
                 .arg(time)
                 .arg(trigger.beginDate.day())
                 .arg(trigger.beginDate.month()),
             {DateTest(QStringLiteral("\\%Y"),
                       QStringLiteral("-eq ") + QString::number(trigger.beginDate.year()))}});
        break;
    case TTaskTriggerType::ttDaily: {
        // The first-day test is always added, because "* * *" alone would also run before it.
        QStringList guards{BeginGuard(trigger)};
        if (trigger.daysInterval > 1) {
            guards << IntervalGuard(QDateTime(trigger.beginDate, trigger.startTime), 86400,
                                    trigger.daysInterval);
        }
        const int interval = trigger.repetitionInterval;
        // An interval of a whole day or more, or no duration, means a single daily run.
        if (interval <= 0 || interval >= 1440 || trigger.repetitionDuration <= 0) {
            entries.push_back({time + QStringLiteral(" * * *"), guards});
            break;
        }
        // Repetition: the minutes of the day it runs at, grouped by the
        // minute of the hour so that each line lists its hours.
        std::map<int, std::set<int>> hoursByMinute;
        const int start = trigger.startTime.hour() * 60 + trigger.startTime.minute();
        // Durations are capped at one day. Minutes past midnight wrap into the early hours and are
        // tested by the same guards on that calendar day. For example, start 22:00, interval 90
        // and duration 300 give 22:00, 23:30, 01:00 and 02:30, which become the lines "0 1,22 * *
        // *" and "30 2,23 * * *".
        for (int offset = 0; offset < std::min(trigger.repetitionDuration, 1440);
             offset += interval) {
            const int minuteOfDay = (start + offset) % 1440;
            hoursByMinute[minuteOfDay % 60].insert(minuteOfDay / 60);
        }
        for (const auto& [minute, hours] : hoursByMinute) {
            QStringList hourList;
            for (int hour : hours) {
                hourList << QString::number(hour);
            }
            const QString hourField =
                hours.size() == 24 ? QStringLiteral("*") : hourList.join(QLatin1Char(','));
            entries.push_back({QStringLiteral("%1 %2 * * *").arg(minute).arg(hourField), guards});
        }
        break;
    }
    case TTaskTriggerType::ttWeekly: {
        // Only the low seven bits are weekdays.
        CheckMask(trigger.daysOfWeek & 0x7F, "weekday");
        QStringList guards{BeginGuard(trigger)};
        if (trigger.weeksInterval > 1) {
            // Weeks are counted from the Sunday of the first day's week, as FiresOn counts them.
            const QDate firstSunday =
                trigger.beginDate.addDays(-(trigger.beginDate.dayOfWeek() % 7));
            guards << IntervalGuard(QDateTime(firstSunday, trigger.startTime), 7 * 86400,
                                    trigger.weeksInterval);
        }
        entries.push_back(
            {time + QStringLiteral(" * * ") + List(trigger.daysOfWeek, 7, 0), guards});
        break;
    }
    case TTaskTriggerType::ttMonthlyDate:
        CheckMask(trigger.days, "day");
        CheckMask(trigger.months & kAllMonthsMask, "month");
        // Days map to the numbers 1 to 31; on a date a month lacks, cron simply does not run.
        entries.push_back({QStringLiteral("%1 %2 %3 *")
                               .arg(time, List(trigger.days, 31, 1), MonthField(trigger.months)),
                           {BeginGuard(trigger)}});
        break;
    case TTaskTriggerType::ttMonthlyDow: {
        CheckMask(trigger.daysOfWeek & 0x7F, "weekday");
        CheckMask(trigger.months & kAllMonthsMask, "month");
        // Cron runs when either the day or the weekday matches if both are restricted, so the
        // weekday is tested in a guard. The day field holds the week's range instead: week 2 gives
        // 8-14, and "last" gives 22-31 plus the next-month test. Each chosen weekday gets its own
        // line.
        const bool last = trigger.week >= 5;
        const int firstDay = last ? 22 : (std::max(trigger.week, 1) - 1) * 7 + 1;
        const QString days = QStringLiteral("%1-%2").arg(firstDay).arg(last ? 31 : firstDay + 6);
        for (int weekday = 0; weekday < 7; ++weekday) {
            if ((trigger.daysOfWeek & (kSundayMask << weekday)) == 0) {
                continue;
            }
            QStringList guards{BeginGuard(trigger),
                               DateTest(QStringLiteral("\\%w"),
                                        QStringLiteral("-eq ") + QString::number(weekday))};
            if (last) {
                // The last such weekday: a week later it is another month.
                guards << QStringLiteral("[ \"$(date -d '+7 days' +\\%m)\" != \"$(date +\\%m)\" ]");
            }
            entries.push_back(
                {QStringLiteral("%1 %2 %3 *").arg(time, days, MonthField(trigger.months)), guards});
        }
        break;
    }
    case TTaskTriggerType::ttAtStartup:
    case TTaskTriggerType::ttAtLogon:
        // Start-up and log-on get no guards; they run each time cron starts after a boot.
        entries.push_back({QStringLiteral("@reboot"), {}});
        break;
    default:
        // Idle, connection, disconnection, lock and unlock have no cron equivalent.
        throw TError(QStringLiteral("Cron cannot start a task on this event: ") +
                     QString::number(static_cast<int>(trigger.kind)));
    }
    return entries;
}

QString Command(const TScheduledTask& task, const TCronRunFiles& runFiles) {
    // The result looks like: touch '/s/a.started'; cd '/w' && '/bin/x' '-v'; echo $? >
    // '/s/a.result'. Because of the ";", the exit code is written even when the program fails.
    // When cd fails, the program does not run and cd's exit code is written.
    QStringList program{CronShellWord(task.application)};
    for (const QString& argument : TaskArguments(task.parameters)) {
        program << CronShellWord(argument);
    }
    QString run = program.join(QLatin1Char(' '));
    if (!task.workingDirectory.isEmpty()) {
        run = QStringLiteral("cd ") + CronShellWord(task.workingDirectory) +
              QStringLiteral(" && ") + run;
    }
    return QStringLiteral("touch ") + CronShellWord(runFiles.started) + QStringLiteral("; ") + run +
           QStringLiteral("; echo $? > ") + CronShellWord(runFiles.result);
}

} // namespace

QString CronShellWord(const QString& text) {
    // cron reads a backslash as escaping the character after it, and cron
    // versions differ on what that does to a second backslash. So every
    // backslash of the line is followed by a quote or by the "%" it escapes:
    // a backslash of the text closes the quote right after itself.
    QString word(QLatin1Char('\''));
    // For example, it's becomes 'it'\''s', 50% becomes '50\%', and a\b becomes 'a\''b'.
    for (const QChar character : text) {
        if (character == QLatin1Char('\'')) {
            word += QStringLiteral("'\\''");
        } else if (character == QLatin1Char('\\')) {
            word += QStringLiteral("\\''");
        } else if (character == QLatin1Char('%')) {
            word += QStringLiteral("\\%");
        } else {
            word += character;
        }
    }
    return word + QLatin1Char('\'');
}

QStringList CronLines(const TScheduledTask& task, const TCronRunFiles& runFiles) {
    // The checks come before the disabled test, so a refused field raises even for a disabled
    // task. A disabled task then returns no lines, which makes ReplaceCronBlock remove its block.
    CheckTask(task);
    // The run file paths are written into the command, so they are checked too; joining them
    // checks both at once.
    CheckTaskText(QStringLiteral("store folder"), runFiles.started + runFiles.result);
    if (task.application.isEmpty()) {
        throw TError(QStringLiteral("A task without an application cannot be scheduled"));
    }
    if ((task.flags & kTaskFlagDisabled) != 0) {
        return {};
    }
    const QString command = Command(task, runFiles);
    QStringList lines;
    for (const TTaskTrigger& trigger : task.triggers) {
        for (const TCronEntry& entry : TriggerEntries(trigger)) {
            // The braces make the "&&" of the guards cover the whole touch; run; echo sequence and
            // not only the touch, as in: 30 8 * * * [ … -ge 20261213 ] && { touch …; …; echo $? >
            // …; }
            lines << entry.fields + QLatin1Char(' ') +
                         (entry.guards.isEmpty()
                              ? command
                              : entry.guards.join(QStringLiteral(" && ")) +
                                    QStringLiteral(" && { ") + command + QStringLiteral("; }"));
        }
    }
    return lines;
}

QString CronBlockBegin(const QString& taskName) {
    return kBlockBegin + taskName;
}

QString CronBlockEnd(const QString& taskName) {
    return kBlockEnd + taskName;
}

QString ReplaceCronBlock(const QString& table, const QString& taskName, const QStringList& lines) {
    QStringList kept = table.split(QLatin1Char('\n'));
    // A trailing newline splits into a final empty string; dropping it keeps joining from adding a
    // blank line each time.
    if (!kept.isEmpty() && kept.constLast().isEmpty()) {
        kept.removeLast();
    }
    const QString begin = CronBlockBegin(taskName);
    const QString end = CronBlockEnd(taskName);
    QStringList result;
    qsizetype position = -1;
    // Every complete block of the name is dropped, duplicates included, together with its lines.
    // `position` remembers where the first one was, so the new block takes its place.
    for (qsizetype index = 0; index < kept.size(); ++index) {
        if (kept.at(index) != begin) {
            result << kept.at(index);
            continue;
        }
        const qsizetype close = kept.indexOf(end, index + 1);
        if (close < 0) {
            // An opened block that never closes is not ours to cut short.
            result << kept.at(index);
            continue;
        }
        if (position < 0) {
            position = result.size();
        }
        index = close;
    }
    // Empty lines means removal only: no markers are written.
    if (!lines.isEmpty()) {
        QStringList block{begin};
        block << lines << end;
        if (position < 0) {
            position = result.size();
        }
        for (qsizetype index = 0; index < block.size(); ++index) {
            result.insert(position + index, block.at(index));
        }
    }
    // An empty result stays empty; otherwise the text ends with a newline after the last line.
    return result.isEmpty() ? QString() : result.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList CronBlockLines(const QString& table, const QString& taskName) {
    const QStringList all = table.split(QLatin1Char('\n'));
    // Only the first begin marker is looked at. A missing end, or a block with no lines, both give
    // an empty list, which callers read as "not scheduled".
    const qsizetype begin = all.indexOf(CronBlockBegin(taskName));
    const qsizetype end = begin < 0 ? -1 : all.indexOf(CronBlockEnd(taskName), begin + 1);
    return end < 0 ? QStringList() : all.mid(begin + 1, end - begin - 1);
}

} // namespace tarnwick
