// The cron scheduler against a crontab program: the stand-in that keeps the
// table in a temporary file always, and the real crontab where it can work
// on a dedicated user's table (run as root, with that user present).

#include "platform/portable/UCronTable.h"
#include "platform/portable/UCronTaskScheduler.h"

#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace tarnwick {

namespace {

// The user whose table the real-crontab variant may use; scripts/install-deps.sh
// creates it. Never the table of the user running the tests.
const char* const kCrontabTestUser = "tarnwick-crontab";

// These lines from another program are written before each test, and the tests check they survive.
const QString kForeignLines =
    QStringLiteral("# kept by another program\nMAILTO=\"\"\n17 3 * * * /usr/bin/true backup\n");

enum class TCrontabKind { StandIn, Real };

class CronTaskScheduler : public ::testing::TestWithParam<TCrontabKind> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        TCronTaskScheduler::TSettings settings;
        settings.storeFolder = m_dir.filePath(QStringLiteral("Tasks"));
        settings.targetComputer = QStringLiteral("here");
        if (GetParam() == TCrontabKind::StandIn) {
            settings.crontabProgram = QStringLiteral(TARNWICK_CRONTAB_STANDIN);
            settings.crontabArguments = {m_dir.filePath(QStringLiteral("crontab.txt"))};
            settings.accountName = QStringLiteral("me");
        } else {
            const QString crontab = QStandardPaths::findExecutable(QStringLiteral("crontab"));
            // Editing another user's table with -u requires root, so the real variant is skipped
            // unless all three conditions hold.
            if (geteuid() != 0 || crontab.isEmpty() || getpwnam(kCrontabTestUser) == nullptr) {
                GTEST_SKIP() << "real crontab not tried: needs root, crontab and the user "
                             << kCrontabTestUser << " (scripts/install-deps.sh)";
            }
            settings.crontabProgram = crontab;
            settings.crontabArguments = {QStringLiteral("-u"), QLatin1String(kCrontabTestUser)};
            settings.accountName = QLatin1String(kCrontabTestUser);
            // m_realUser is set only here, so TearDown removes a table only in the real variant.
            m_realUser = true;
        }
        m_scheduler = std::make_unique<TCronTaskScheduler>(settings);
        // "-" makes crontab read the new table from standard input, which seeds it with the
        // foreign lines.
        Crontab({QStringLiteral("-")}, kForeignLines);
    }

    void TearDown() override {
        if (m_realUser) {
            // Removing the dedicated user's table leaves nothing behind for the next test.
            Crontab({QStringLiteral("-r")});
        }
    }

    // Runs the scheduler's crontab program with its own arguments in front.
    QString Crontab(const QStringList& arguments, const QString& input = {}) {
        // The exit status is not checked; callers see only what the program wrote to standard
        // output.
        QProcess process;
        const auto& settings = Settings();
        process.start(settings.first, settings.second + arguments);
        process.write(input.toUtf8());
        process.closeWriteChannel();
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // Settings mirrors the program and arguments chosen in SetUp, keyed on m_realUser.
    std::pair<QString, QStringList> Settings() const {
        if (m_realUser) {
            return {QStandardPaths::findExecutable(QStringLiteral("crontab")),
                    {QStringLiteral("-u"), QLatin1String(kCrontabTestUser)}};
        }
        return {QStringLiteral(TARNWICK_CRONTAB_STANDIN),
                {m_dir.filePath(QStringLiteral("crontab.txt"))}};
    }

    static TScheduledTask NightlyTask(const QString& name) {
        TScheduledTask task;
        task.name = name;
        task.application = QStringLiteral("/usr/bin/tarnwick");
        // The parameters hold quotes, a space and a %, which must round-trip through the table and
        // the store.
        task.parameters = QStringLiteral("session=\"/home/a b/x.uld\" 100%");
        task.workingDirectory = QStringLiteral("/tmp");
        task.comment = QStringLiteral("Copies orders");
        task.creator = QStringLiteral("me");
        task.accountName = QStringLiteral("me");
        task.binaryData = QStringList{QStringLiteral("one"), QStringLiteral("two")};
        TTaskTrigger trigger;
        trigger.kind = TTaskTriggerType::ttDaily;
        trigger.startTime = QTime(2, 15);
        trigger.beginDate = QDate(2026, 12, 13);
        // A 90-minute repetition makes SaveTask write several lines for one task.
        trigger.repetitionInterval = 90;
        trigger.repetitionDuration = 1440;
        task.triggers.push_back(trigger);
        return task;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TCronTaskScheduler> m_scheduler;
    bool m_realUser = false;
};

} // namespace

TEST_P(CronTaskScheduler, InstallsATaskAndRemovesItLeavingOtherLinesUntouched) {
    const TScheduledTask task = NightlyTask(QStringLiteral("Nightly orders"));
    // SaveTask writes the task's block into the table next to the foreign lines.
    m_scheduler->SaveTask(task);

    const QString table = Crontab({QStringLiteral("-l")});
    const QString storeFolder = m_dir.filePath(QStringLiteral("Tasks"));
    // The expected block uses the same CronLines, with run files named after the task in the store
    // folder.
    QStringList block{CronBlockBegin(task.name)};
    block << CronLines(task, {storeFolder + "/Nightly orders.started",
                              storeFolder + "/Nightly orders.result"})
          << CronBlockEnd(task.name);
    EXPECT_TRUE(table.startsWith(kForeignLines)) << table.toStdString();
    EXPECT_TRUE(table.contains(block.join('\n') + '\n')) << table.toStdString();

    // FindTask returns fields the cron lines do not hold, such as the comment and binaryData,
    // equal to what was saved.
    const auto found = m_scheduler->FindTask(task.name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->application, task.application);
    EXPECT_EQ(found->parameters, task.parameters);
    EXPECT_EQ(found->workingDirectory, task.workingDirectory);
    EXPECT_EQ(found->comment, task.comment);
    EXPECT_EQ(found->binaryData, task.binaryData);
    EXPECT_EQ(found->triggers, task.triggers);
    // A task that never ran has no valid last run time.
    EXPECT_EQ(found->status, TTaskStatus::tsHasNotRun);
    EXPECT_FALSE(found->lastRunTime.isValid());

    // Saving again replaces the block in place; a second task gets its own.
    TScheduledTask changed = task;
    changed.triggers.front().repetitionInterval = 0;
    m_scheduler->SaveTask(changed);
    m_scheduler->SaveTask(NightlyTask(QStringLiteral("Second")));
    ASSERT_EQ(m_scheduler->Tasks().size(), 2U);
    EXPECT_EQ(m_scheduler->Tasks().front().name, QStringLiteral("Nightly orders"));
    EXPECT_EQ(CronBlockLines(Crontab({QStringLiteral("-l")}), task.name).size(), 1);

    m_scheduler->DeleteTask(task.name);
    m_scheduler->DeleteTask(QStringLiteral("Second"));
    // After both deletes the table is exactly the foreign lines again.
    EXPECT_EQ(Crontab({QStringLiteral("-l")}), kForeignLines);
    EXPECT_TRUE(m_scheduler->Tasks().empty());
    // Deleting a task that is gone raises an error naming it.
    EXPECT_EQ(test::ErrorOf([&] { m_scheduler->DeleteTask(task.name); }),
              QStringLiteral("There is no task \"Nightly orders\""));
}

TEST_P(CronTaskScheduler, StatusFollowsTheTableTheFlagsAndTheRuns) {
    TScheduledTask task = NightlyTask(QStringLiteral("Status"));
    task.flags = kTaskFlagDisabled;
    m_scheduler->SaveTask(task);
    // A disabled task is stored and listed as disabled, but its block holds no lines.
    EXPECT_EQ(m_scheduler->FindTask(task.name)->status, TTaskStatus::tsDisabled);
    EXPECT_EQ(CronBlockLines(Crontab({QStringLiteral("-l")}), task.name), QStringList());

    task.flags = 0;
    m_scheduler->SaveTask(task);
    EXPECT_EQ(m_scheduler->FindTask(task.name)->status, TTaskStatus::tsHasNotRun);

    // Someone removed the lines by hand: the task is listed, not scheduled.
    Crontab({QStringLiteral("-")}, kForeignLines);
    EXPECT_EQ(m_scheduler->FindTask(task.name)->status, TTaskStatus::tsNotScheduled);

    // A task with no triggers saves without error and reports tsNoValidTriggers.
    task.triggers.clear();
    m_scheduler->SaveTask(task);
    EXPECT_EQ(m_scheduler->FindTask(task.name)->status, TTaskStatus::tsNoValidTriggers);
    m_scheduler->DeleteTask(task.name);
}

TEST_P(CronTaskScheduler, RunStartsTheProgramDetachedWithItsArguments) {
    const QString program = m_dir.filePath(QStringLiteral("record.sh"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script records its arguments in ran.out, in the working directory it was started in.
        script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > ran.out\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
    }
    TScheduledTask task = NightlyTask(QStringLiteral("Run now"));
    task.application = program;
    task.parameters = QStringLiteral("$(touch x) \"a b\" 'c;d'");
    task.workingDirectory = m_dir.path();
    m_scheduler->SaveTask(task);
    m_scheduler->RunTask(task.name);

    QFile ran(m_dir.filePath(QStringLiteral("ran.out")));
    // The program runs detached, so the test polls up to 100 times 50 ms, 5 seconds in all, for
    // its output.
    for (int wait = 0; wait < 100 && ran.size() == 0; ++wait) {
        QThread::msleep(50);
    }
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    // The length 21 is given because the literal holds NULs. "$(touch" and "x)" are separate
    // words, "a b" loses its double quotes, and 'c;d' keeps its single quotes.
    EXPECT_EQ(ran.readAll(), QByteArray("$(touch\0x)\0a b\0'c;d'\0", 21));
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("x"))));
    const auto found = m_scheduler->FindTask(task.name);
    EXPECT_TRUE(found->lastRunTime.isValid());
    // After a run the task has a last run time and reports tsReady.
    EXPECT_EQ(found->status, TTaskStatus::tsReady);
    m_scheduler->DeleteTask(task.name);

    EXPECT_EQ(test::ErrorOf([&] { m_scheduler->RunTask(QStringLiteral("none")); }),
              QStringLiteral("There is no task \"none\""));
}

TEST_P(CronTaskScheduler, AUserWithoutATableGetsOneWithTheTaskAlone) {
    if (m_realUser) {
        // Both branches leave the user with no table at all.
        Crontab({QStringLiteral("-r")});
    } else {
        QFile::remove(m_dir.filePath(QStringLiteral("crontab.txt")));
    }
    // ReadTable yields an empty string when the user has no table.
    EXPECT_EQ(m_scheduler->ReadTable(), QString());
    EXPECT_TRUE(m_scheduler->Tasks().empty());
    TScheduledTask task = NightlyTask(QStringLiteral("First"));
    task.triggers.front().kind = TTaskTriggerType::ttAtStartup;
    m_scheduler->SaveTask(task);
    // The new table starts with the task's block directly, with no foreign lines and no blank line
    // before it.
    EXPECT_TRUE(
        Crontab({QStringLiteral("-l")}).startsWith(CronBlockBegin(task.name) + "\n@reboot "));
    m_scheduler->DeleteTask(task.name);
    EXPECT_EQ(Crontab({QStringLiteral("-l")}), QString());
}

TEST_P(CronTaskScheduler, AFailingCrontabIsReportedAndChangesNothing) {
    TCronTaskScheduler::TSettings settings;
    // /bin/false fails with no output, so the message ends after ": ".
    settings.crontabProgram = QStringLiteral("/bin/false");
    settings.storeFolder = m_dir.filePath(QStringLiteral("Broken"));
    TCronTaskScheduler broken(settings);
    EXPECT_EQ(test::ErrorOf([&] { broken.Tasks(); }), QStringLiteral("Cannot read the crontab: "));

    const TScheduledTask bad = [] {
        TScheduledTask task = NightlyTask(QStringLiteral("Bad"));
        // A line break in the parameters would smuggle an extra cron line into the table.
        task.parameters = QStringLiteral("a\n* * * * * rm -rf ~");
        return task;
    }();
    EXPECT_EQ(test::ErrorOf([&] { m_scheduler->SaveTask(bad); }),
              QStringLiteral("The parameters cannot contain line breaks or control characters."));
    EXPECT_EQ(Crontab({QStringLiteral("-l")}), kForeignLines);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("Tasks/Bad.task"))));
}

INSTANTIATE_TEST_SUITE_P(Crontab, CronTaskScheduler,
                         ::testing::Values(TCrontabKind::StandIn, TCrontabKind::Real),
                         [](const ::testing::TestParamInfo<TCrontabKind>& param) {
                             // These names label the two variants in the test output.
                             return param.param == TCrontabKind::StandIn ? "StandIn" : "Real";
                         });

} // namespace tarnwick
