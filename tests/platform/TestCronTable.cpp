// The crontab lines of scheduled tasks: every kind of schedule, hostile
// fields that must run nothing, and blocks that leave other lines alone.

#include "platform/portable/UCronTable.h"

#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {

namespace {

using enum TTaskTriggerType;

// The run files appear inside kCommand: the started file is touched before anything else runs, and
// the result file receives the exit status through `echo $?`. Each path is single-quoted there.
const TCronRunFiles kRunFiles{QStringLiteral("/s/t.started"), QStringLiteral("/s/t.result")};
// kCommand is the expected tail of every line. It touches the started marker, then changes to the
// working directory. The && means the program runs only if that cd succeeds. Finally it writes the
// program's exit status to the result file.
const QString kCommand = QStringLiteral("touch '/s/t.started'; cd '/w' && '/usr/bin/tarnwick' "
                                        "'session=a.uld'; echo $? > '/s/t.result'");
// This is the guard every trigger beginning on 2026-12-01 gets. Today's date as YYYYMMDD is
// compared as a number, so nothing runs before that day. Each % is escaped because cron turns a
// bare % into a line break.
const QString kFromFirstDecember = QStringLiteral("[ \"$(date +\\%Y\\%m\\%d)\" -ge 20261201 ]");

// Task builds a task whose name, program, parameters and folder produce exactly kCommand. It has
// one trigger.
TScheduledTask Task(const TTaskTrigger& trigger) {
    TScheduledTask task;
    task.name = QStringLiteral("t");
    task.application = QStringLiteral("/usr/bin/tarnwick");
    task.parameters = QStringLiteral("session=a.uld");
    task.workingDirectory = QStringLiteral("/w");
    task.triggers.push_back(trigger);
    return task;
}

// The default begin date matches kFromFirstDecember, so most cases share that guard.
TTaskTrigger Trigger(TTaskTriggerType kind, QTime start, QDate begin = QDate(2026, 12, 1)) {
    TTaskTrigger trigger;
    trigger.kind = kind;
    trigger.startTime = start;
    trigger.beginDate = begin;
    return trigger;
}

// With takes the trigger by value and returns the changed copy. This lets a table entry set extra
// fields inline without touching the original trigger.
TTaskTrigger With(TTaskTrigger trigger, std::function<void(TTaskTrigger&)> change) {
    change(trigger);
    return trigger;
}

// Guarded builds an expected line: the five cron fields, the guards joined by &&, then the command
// in a brace group, so the command runs only when every guard passes. For example, Guarded("30 8 *
// * *", {g}) gives "30 8 * * * g && { kCommand; }".
QString Guarded(const QString& fields, const QStringList& guards) {
    return fields + QLatin1Char(' ') + guards.join(QStringLiteral(" && ")) +
           QStringLiteral(" && { ") + kCommand + QStringLiteral("; }");
}

// Interval is the expected guard for every N days or weeks. It takes the seconds elapsed since
// `from`, adds half a day (43200 seconds), divides by the period and takes the count modulo. For
// every 3 days from Dec 1 08:30, Dec 4 gives (259200+43200)/86400 = 3, and 3 % 3 = 0, so it runs.
// Dec 2 gives 129600/86400 = 1, so it does not. The half day lets a run hours off the exact
// multiple land in the same period.
QString Interval(const QDateTime& from, int period, int count) {
    return QStringLiteral("[ $(( ($(date +\\%s) - %1 + 43200) / %2 \\% %3 )) -eq 0 ]")
        .arg(from.toSecsSinceEpoch())
        .arg(period)
        .arg(count);
}

// This guard compares `date +%w` (0 for Sunday) with the given weekday number.
QString WeekdayIs(int weekday) {
    return QStringLiteral("[ \"$(date +\\%w)\" -eq %1 ]").arg(weekday);
}

// What cron does with a line: the command after the five time fields (or
// "@reboot"), "%" turned into a line break unless escaped (the escape
// dropped), run by /bin/sh with the text after the first break as input.
void RunAsCron(const QString& line, const QString& folder) {
    QString command = line;
    // An "@reboot" line has one leading field and a timed line has five. Each section(' ', 1)
    // drops the first space-separated word, which assumes single spaces between fields.
    const int fields = command.startsWith(QLatin1Char('@')) ? 1 : 5;
    for (int field = 0; field < fields; ++field) {
        command = command.section(QLatin1Char(' '), 1);
    }
    QString shell;
    QString input;
    // escaped is true when the previous character was a backslash that is not itself escaped.
    bool escaped = false;
    for (qsizetype index = 0; index < command.size(); ++index) {
        const QChar character = command.at(index);
        // For an escaped %, the backslash already appended is chopped and the % is kept, so "\%"
        // reaches the shell as "%".
        if (escaped && character == QLatin1Char('%')) {
            shell.chop(1);
        } else if (!escaped && character == QLatin1Char('%')) {
            // The first unescaped % ends the command. The rest becomes the shell's input, with
            // every further % turned into a line break.
            input = command.mid(index + 1).replace(QLatin1Char('%'), QLatin1Char('\n'));
            break;
        }
        // escaped is computed before the character is appended. Two backslashes cancel each other,
        // so in "\\%" the % is unescaped and splits the line.
        escaped = !escaped && character == QLatin1Char('\\');
        shell += character;
    }
    // The shell starts in the test's folder. A `touch x` that runs before the line's own cd would
    // leave x there, where the hostile-input test looks for it.
    QProcess sh;
    sh.setWorkingDirectory(folder);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), shell});
    // These ASSERTs return from this void helper on failure. The calling test then goes on without
    // a run.
    ASSERT_TRUE(sh.waitForStarted());
    sh.write(input.toUtf8());
    sh.closeWriteChannel();
    ASSERT_TRUE(sh.waitForFinished());
}

} // namespace

TEST(CronTable, EveryKindOfScheduleHasItsLines) {
    // firstDay is the first run of the daily triggers and the origin of their day count.
    const QDateTime firstDay(QDate(2026, 12, 1), QTime(8, 30));
    // Nov 29, 2026 is the Sunday that begins the week holding Dec 1 (a Tuesday). Week counts start
    // from that Sunday, not from the begin date.
    const QDateTime firstSunday(QDate(2026, 11, 29), QTime(7, 0));
    const struct {
        const char* name;
        TTaskTrigger trigger;
        QStringList lines;
    } cases[] = {
        {"once",
         Trigger(ttOnce, QTime(9, 5), QDate(2026, 12, 24)),
         {Guarded("5 9 24 12 *", {"[ \"$(date +\\%Y)\" -eq 2026 ]"})}},
        {"daily", Trigger(ttDaily, QTime(8, 30)), {Guarded("30 8 * * *", {kFromFirstDecember})}},
        {"daily, created without repetition",
         With(Trigger(ttDaily, QTime(8, 30)),
              [](TTaskTrigger& t) { t.repetitionInterval = t.repetitionDuration = 1440; }),
         {Guarded("30 8 * * *", {kFromFirstDecember})}},
        {"every 3 days",
         With(Trigger(ttDaily, QTime(8, 30)), [](TTaskTrigger& t) { t.daysInterval = 3; }),
         {Guarded("30 8 * * *", {kFromFirstDecember, Interval(firstDay, 86400, 3)})}},
        {"every 90 minutes from 08:30",
         With(Trigger(ttDaily, QTime(8, 30)),
              [](TTaskTrigger& t) {
                  // Runs every 90 minutes from 08:30 repeat every 3 hours as two minute values.
                  // Minute 30 falls at 8,11,…,23 and wraps to 2 and 5; minute 0 falls at 10,…,22
                  // and wraps to 1,4,7. The 16 daily runs fit in two lines, each with sorted
                  // hours.
                  t.repetitionInterval = 90;
                  t.repetitionDuration = 1440;
              }),
         {Guarded("0 1,4,7,10,13,16,19,22 * * *", {kFromFirstDecember}),
          Guarded("30 2,5,8,11,14,17,20,23 * * *", {kFromFirstDecember})}},
        {"every 20 minutes from 00:05",
         With(Trigger(ttDaily, QTime(0, 5)),
              [](TTaskTrigger& t) {
                  // 20 divides 60, so the runs repeat every hour at minutes 5, 25 and 45. That
                  // gives one line per minute value with '*' for the hour.
                  t.repetitionInterval = 20;
                  t.repetitionDuration = 1440;
              }),
         {Guarded("5 * * * *", {kFromFirstDecember}), Guarded("25 * * * *", {kFromFirstDecember}),
          Guarded("45 * * * *", {kFromFirstDecember})}},
        {"every 2 hours for 4 hours",
         With(Trigger(ttDaily, QTime(23, 0)),
              [](TTaskTrigger& t) {
                  // From 23:00 for 240 minutes every 120: runs at 23:00 and 01:00 next day. The
                  // run at 03:00, the end of the duration, is not included.
                  t.repetitionInterval = 120;
                  t.repetitionDuration = 240;
              }),
         {Guarded("0 1,23 * * *", {kFromFirstDecember})}},
        {"weekly",
         With(Trigger(ttWeekly, QTime(7, 0)), [](TTaskTrigger& t) { t.daysOfWeek = 2 | 32; }),
         {Guarded("0 7 * * 1,5", {kFromFirstDecember})}},
        {"every 2 weeks on Sunday",
         With(Trigger(ttWeekly, QTime(7, 0)),
              [](TTaskTrigger& t) {
                  // Bit 1 is Sunday (cron weekday 0). An interval of 2 adds the week-count guard
                  // with a 604800-second (7-day) period, counted from firstSunday.
                  t.daysOfWeek = 1;
                  t.weeksInterval = 2;
              }),
         {Guarded("0 7 * * 0", {kFromFirstDecember, Interval(firstSunday, 604800, 2)})}},
        {"monthly by date",
         With(Trigger(ttMonthlyDate, QTime(6, 0)),
              [](TTaskTrigger& t) {
                  // Bit n-1 stands for day n, so the bits give days 1, 15 and 31. For months, bit
                  // 0 is January and 2048 (bit 11) is December.
                  t.days = 1 | (1 << 14) | (1 << 30);
                  t.months = 1 | 2048;
              }),
         {Guarded("0 6 1,15,31 1,12 *", {kFromFirstDecember})}},
        {"monthly by date, every month",
         With(Trigger(ttMonthlyDate, QTime(6, 0)),
              [](TTaskTrigger& t) {
                  t.days = 1;
                  // All twelve month bits collapse to "*".
                  t.months = 0xFFF;
              }),
         {Guarded("0 6 1 * *", {kFromFirstDecember})}},
        {"second Tuesday and Thursday",
         With(Trigger(ttMonthlyDow, QTime(6, 0)),
              [](TTaskTrigger& t) {
                  // Week 2 means days 8–14. Bits 4 and 16 are Tuesday and Thursday. Each weekday
                  // gets its own line with a `date +%w` guard. Cron runs a line when either field
                  // matches if both day-of-month and weekday are restricted, so the weekday cannot
                  // sit in the fifth field.
                  t.week = 2;
                  t.daysOfWeek = 4 | 16;
                  t.months = 0xFFF;
              }),
         {Guarded("0 6 8-14 * *", {kFromFirstDecember, WeekdayIs(2)}),
          Guarded("0 6 8-14 * *", {kFromFirstDecember, WeekdayIs(4)})}},
        {"last Saturday of March",
         With(Trigger(ttMonthlyDow, QTime(6, 0)),
              [](TTaskTrigger& t) {
                  // Week 5 means the last such weekday. Days 22–31 cover it in every month length,
                  // from 28 days upward. The extra guard passes only when the date a week later is
                  // in another month. Here 64 is Saturday and 4 is March.
                  t.week = 5;
                  t.daysOfWeek = 64;
                  t.months = 4;
              }),
         {Guarded("0 6 22-31 3 *", {kFromFirstDecember, WeekdayIs(6),
                                    "[ \"$(date -d '+7 days' +\\%m)\" != \"$(date +\\%m)\" ]"})}},
        {"at start-up", Trigger(ttAtStartup, QTime(0, 0)), {"@reboot " + kCommand}},
        {"at log-on, as at start-up", Trigger(ttAtLogon, QTime(0, 0)), {"@reboot " + kCommand}},
    };
    // Whole lists are compared, so the number and order of lines matter.
    for (const auto& item : cases) {
        EXPECT_EQ(CronLines(Task(item.trigger), kRunFiles), item.lines) << item.name;
    }
}

TEST(CronTable, TasksCronCannotStartOrHoldAreRefused) {
    TScheduledTask disabled = Task(Trigger(ttDaily, QTime(1, 0)));
    // A disabled task yields no lines rather than an error.
    disabled.flags = kTaskFlagDisabled;
    EXPECT_TRUE(CronLines(disabled, kRunFiles).isEmpty());

    const struct {
        const char* name;
        TScheduledTask task;
        const char* message;
    } cases[] = {
        {"idle", Task(Trigger(ttOnIdle, QTime(1, 0))), "Cron cannot start a task on this event: 5"},
        {"weekly without weekdays", Task(Trigger(ttWeekly, QTime(1, 0))),
         "A trigger without any weekday cannot be scheduled"},
        {"monthly without months",
         Task(With(Trigger(ttMonthlyDate, QTime(1, 0)), [](TTaskTrigger& t) { t.days = 1; })),
         "A trigger without any month cannot be scheduled"},
        {"no first day", Task(Trigger(ttDaily, QTime(1, 0), QDate())),
         "A trigger without a first day cannot be scheduled"},
        {"no application",
         [] {
             TScheduledTask task = Task(Trigger(ttAtStartup, QTime(0, 0)));
             task.application.clear();
             return task;
         }(),
         "A task without an application cannot be scheduled"},
    };
    // Each case compares the message of the error CronLines raises.
    for (const auto& item : cases) {
        EXPECT_EQ(test::ErrorOf([&] { CronLines(item.task, kRunFiles); }),
                  QString::fromUtf8(item.message))
            << item.name;
    }
}

TEST(CronTable, NamesAndFieldsThatCouldBreakALineAreRefused) {
    // This is the shared tail of every bad-name message. A name of only a space is refused like an
    // empty one.
    const QString badName =
        QStringLiteral("cannot be used: a name must not be empty or contain \"/\", \"..\" or "
                       "control characters.");
    const struct {
        const char* name;
        std::function<void(TScheduledTask&)> change;
        QString message;
    } cases[] = {
        {"slash", [](TScheduledTask& t) { t.name = "a/b"; }, "The task name \"a/b\" " + badName},
        {"dots", [](TScheduledTask& t) { t.name = ".."; }, "The task name \"..\" " + badName},
        {"dots inside", [](TScheduledTask& t) { t.name = "a..b"; },
         "The task name \"a..b\" " + badName},
        {"empty", [](TScheduledTask& t) { t.name = " "; }, "The task name \" \" " + badName},
        {"line break in name", [](TScheduledTask& t) { t.name = "a\nb"; },
         "The task name \"a\nb\" " + badName},
        {"NUL in name", [](TScheduledTask& t) { t.name = QString(QChar(0)); },
         "The task name \"" + QString(QChar(0)) + "\" " + badName},
        {"line separator in name", [](TScheduledTask& t) { t.name = QString(QChar(0x2028)); },
         "The task name \"" + QString(QChar(0x2028)) + "\" " + badName},
        {"line break in parameters", [](TScheduledTask& t) { t.parameters = "a\n* * * * * rm x"; },
         "The parameters cannot contain line breaks or control characters."},
        {"carriage return in application", [](TScheduledTask& t) { t.application = "/bin/x\r"; },
         "The application cannot contain line breaks or control characters."},
        {"tab in working directory", [](TScheduledTask& t) { t.workingDirectory = "/w\t"; },
         "The working directory cannot contain line breaks or control characters."},
        {"line break in comment", [](TScheduledTask& t) { t.comment = "a\nb"; },
         "The comment cannot contain line breaks or control characters."},
    };
    for (const auto& item : cases) {
        // A start-up trigger needs no dates or weekdays, so only the changed field can fail.
        TScheduledTask task = Task(Trigger(ttAtStartup, QTime(0, 0)));
        item.change(task);
        EXPECT_EQ(test::ErrorOf([&] { CronLines(task, kRunFiles); }), item.message) << item.name;
    }
}

TEST(CronTable, HostileProgramFolderAndParametersRunNothingButTheProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every name a shell or cron might read as more than a word.
    const QString folder = dir.filePath(QStringLiteral("w $(touch x) `touch x` 'q' \"d\" 50%"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = dir.filePath(QStringLiteral("run 'it' $(touch x) 100%.sh"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script writes each argument it receives, NUL-terminated, to args.out in its current
        // folder. That file appears in the hostile folder only if the line's cd worked.
        script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > args.out\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }
    // The run files hold a single quote and a %, so the touch and echo parts of the line are
    // tested too.
    const TCronRunFiles runFiles{dir.filePath(QStringLiteral("it's 100%.started")),
                                 dir.filePath(QStringLiteral("it's 100%.result"))};
    const char* const parameterCases[] = {
        "$(touch x)",
        "\"$(touch x)\"",
        "`touch x`",
        "'; touch x; '",
        "\"; touch x; \"",
        "100% %s \\% %% done%",
        "a\\'b ' \\",
        "\\% \\\\% \\\\ \\",
        "$HOME ~ * ? [a] {a,b} && || ; | > x < x",
        "\"quoted words\" plain",
    };
    for (const char* parameters : parameterCases) {
        TScheduledTask task = Task(Trigger(ttAtStartup, QTime(0, 0)));
        task.application = program;
        task.workingDirectory = folder;
        task.parameters = QString::fromUtf8(parameters);
        const QStringList lines = CronLines(task, runFiles);
        // A start-up trigger yields exactly one @reboot line.
        ASSERT_EQ(lines.size(), 1);
        // Whatever a cron version does with a backslash before another one,
        // the line never has one.
        static const QRegularExpression strayBackslash(QStringLiteral("\\\\[^'%]"));
        EXPECT_FALSE(lines.first().contains(strayBackslash)) << lines.first().toStdString();
        // The old output is removed so that a previous case's file cannot make this one pass.
        QFile::remove(folder + QStringLiteral("/args.out"));
        RunAsCron(lines.first(), dir.path());

        QFile args(folder + QStringLiteral("/args.out"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly)) << parameters;
        // Splitting on NUL leaves one empty piece after the last terminator, which removeLast
        // drops.
        QStringList received = QString::fromUtf8(args.readAll()).split(QChar(0));
        received.removeLast();
        // The words the program got must equal TaskArguments' split of the parameters, no more and
        // no less.
        EXPECT_EQ(received, TaskArguments(task.parameters)) << parameters;
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x")))) << parameters;
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/x"))) << parameters;
        QFile result(runFiles.result);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << parameters;
        // `echo $?` wrote the script's exit status, so "0\n" shows the program ran and succeeded.
        EXPECT_EQ(result.readAll(), QByteArray("0\n"));
        EXPECT_TRUE(QFile::exists(runFiles.started));
    }
}

TEST(CronTable, GuardsLetARunThroughOnlyOnItsDays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TCronRunFiles runFiles{dir.filePath(QStringLiteral("t.started")),
                                 dir.filePath(QStringLiteral("t.result"))};
    // Guards count days from the start time and expect to run at it, as cron runs them.
    const QDate today = QDate::currentDate();
    // The start time is cut to the current minute, because the day and week counts use the begin
    // date at the start time.
    const QTime now(QTime::currentTime().hour(), QTime::currentTime().minute());
    const struct {
        const char* name;
        TTaskTrigger trigger;
        bool runs;
    } cases[] = {
        {"daily from yesterday", Trigger(ttDaily, now, today.addDays(-1)), true},
        {"daily from tomorrow", Trigger(ttDaily, now, today.addDays(1)), false},
        {"every 2 days from yesterday",
         With(Trigger(ttDaily, now, today.addDays(-1)),
              [](TTaskTrigger& t) { t.daysInterval = 2; }),
         false},
        {"every 2 days from the day before",
         With(Trigger(ttDaily, now, today.addDays(-2)),
              [](TTaskTrigger& t) { t.daysInterval = 2; }),
         true},
        {"once, this year", Trigger(ttOnce, now, today), true},
        {"once, next year", Trigger(ttOnce, now, today.addYears(1)), false},
        {"every 2 weeks, this week",
         With(Trigger(ttWeekly, now, today.addDays(-7)),
              [](TTaskTrigger& t) {
                  // All seven weekday bits are set, so only the two-week count decides. Seven days
                  // back is one week into the count, so the modulo is 1 and nothing runs.
                  t.daysOfWeek = 0x7F;
                  t.weeksInterval = 2;
              }),
         false},
        {"every 2 weeks, two weeks on",
         With(Trigger(ttWeekly, now, today.addDays(-14)),
              [](TTaskTrigger& t) {
                  t.daysOfWeek = 0x7F;
                  t.weeksInterval = 2;
              }),
         true},
        {"today's weekday in its week of the month",
         With(Trigger(ttMonthlyDow, now, today.addDays(-1)),
              [today](TTaskTrigger& t) {
                  // Qt numbers Monday 1 to Sunday 7. Taking % 7 makes Sunday 0, matching the
                  // trigger's bit layout.
                  t.daysOfWeek = 1 << (today.dayOfWeek() % 7);
                  // The week is 5 when no later same weekday fits in the month, and otherwise
                  // (day-1)/7+1. Day 10 of a 31-day month gives week 2; day 27 of a 30-day month
                  // gives 5.
                  t.week = today.day() + 7 > today.daysInMonth() ? 5 : (today.day() - 1) / 7 + 1;
                  t.months = 0xFFF;
              }),
         true},
        {"tomorrow's weekday",
         With(Trigger(ttMonthlyDow, now, today.addDays(-1)),
              [today](TTaskTrigger& t) {
                  // Tomorrow's weekday fails the `date +%w` guard today, whatever the week.
                  t.daysOfWeek = 1 << ((today.dayOfWeek() + 1) % 7);
                  t.week = 5;
                  t.months = 0xFFF;
              }),
         false},
    };
    for (const auto& item : cases) {
        TScheduledTask task = Task(item.trigger);
        // /bin/true with no parameters and no folder leaves only the guards to decide.
        task.application = QStringLiteral("/bin/true");
        task.parameters.clear();
        task.workingDirectory.clear();
        QFile::remove(runFiles.started);
        // Every line is run as cron would run it at this minute.
        for (const QString& line : CronLines(task, runFiles)) {
            RunAsCron(line, dir.path());
        }
        // The started file exists only if some line got past all its guards.
        EXPECT_EQ(QFile::exists(runFiles.started), item.runs) << item.name;
    }
}

TEST(CronTable, ABlockIsReplacedOrRemovedLeavingOtherLinesAlone) {
    // The other lines include a comment, a variable, a % and a blank line. All must come back byte
    // for byte.
    const QString others = QStringLiteral("# someone else's\nMAILTO=x\n0 1 * * * backup %\n\n");
    // A new block is appended after the existing text, between begin and end markers carrying the
    // task name.
    const QString once = ReplaceCronBlock(others, QStringLiteral("Nightly"), {"L1", "L2"});
    EXPECT_EQ(once,
              others + "# >>> Tarnwick task: Nightly\nL1\nL2\n# <<< Tarnwick task: Nightly\n");
    // "Night" is a prefix of "Nightly", so markers must match the whole name.
    const QString withSecond = ReplaceCronBlock(once, QStringLiteral("Night"), {"N"});
    // Replacing keeps the block where it was: before Night's block and before the line added after
    // both.
    const QString replaced =
        ReplaceCronBlock(withSecond + "5 5 * * * tail\n", QStringLiteral("Nightly"), {"L3"});
    EXPECT_EQ(replaced, others + "# >>> Tarnwick task: Nightly\nL3\n# <<< Tarnwick task: Nightly\n"
                                 "# >>> Tarnwick task: Night\nN\n# <<< Tarnwick task: Night\n"
                                 "5 5 * * * tail\n");
    // CronBlockLines returns only the lines between the markers of that exact name.
    EXPECT_EQ(CronBlockLines(replaced, QStringLiteral("Night")), QStringList{"N"});
    // An empty line list removes the block, markers included.
    const QString removed = ReplaceCronBlock(replaced, QStringLiteral("Nightly"), {});
    EXPECT_EQ(ReplaceCronBlock(removed, QStringLiteral("Night"), {}), others + "5 5 * * * tail\n");
    // A marker someone left open is not a block: nothing after it is cut.
    const QString open = others + "# >>> Tarnwick task: Nightly\n7 7 * * * keep\n";
    EXPECT_EQ(ReplaceCronBlock(open, QStringLiteral("Nightly"), {}), open);
    // Removing from an empty table leaves it empty, with no markers added.
    EXPECT_EQ(ReplaceCronBlock(QString(), QStringLiteral("N"), {}), QString());
}

} // namespace tarnwick
