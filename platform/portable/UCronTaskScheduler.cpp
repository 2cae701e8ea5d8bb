/*
 * Implements the task store with the crontab program plus per-task files in a store folder.
 * "<name>.task" is an INI file with the fields and numbered trigger sections. The modification
 * time of "<name>.started" is the last run time, and "<name>.result" holds the exit code the cron
 * command writes. The table is read with "crontab -l" and replaced whole with "crontab -", each
 * through QProcess with a time limit. Status comes from the files and from whether the table holds
 * a non-empty block for the name. SaveTask writes the task file before the table; DeleteTask
 * changes the table before removing the files.
 */
#include "platform/portable/UCronTaskScheduler.h"

#include "core/UClock.h"
#include "core/UError.h"
#include "core/UIniFile.h"
#include "platform/UKnownFolders.h"
#include "platform/portable/UCronTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace tarnwick {

namespace {

// The time limit applies to each crontab call.
constexpr int kCrontabTimeoutMs = 30000;
const QString kTaskSection = QStringLiteral("Task");
const QString kBinarySection = QStringLiteral("BinaryData");

// Index = enum value, so this list must follow TTaskTriggerType's order. Kinds are stored as
// names, so the saved files do not depend on the numbers.
const char* const kTriggerKindNames[] = {
    "ttOnce",      "ttDaily",   "ttWeekly",    "ttMonthlyDate",  "ttMonthlyDow", "ttOnIdle",
    "ttAtStartup", "ttAtLogon", "ttOnConnect", "ttOnDisconnect", "ttOnLock",     "ttOnUnlock"};

QString TriggerSection(int index) {
    // Sections are numbered from 1 (Trigger1, Trigger2, …); LoadTask stops at the first missing
    // number.
    return QStringLiteral("Trigger") + QString::number(index + 1);
}

void WriteTrigger(TIniFile& file, const QString& section, const TTaskTrigger& trigger) {
    file.WriteString(section, QStringLiteral("Kind"),
                     QLatin1String(kTriggerKindNames[static_cast<int>(trigger.kind)]));
    // Seconds are not stored.
    file.WriteString(section, QStringLiteral("StartTime"),
                     trigger.startTime.toString(QStringLiteral("HH:mm")));
    // An invalid date is written empty and reads back as invalid.
    file.WriteString(section, QStringLiteral("BeginDate"),
                     trigger.beginDate.toString(QStringLiteral("yyyy-MM-dd")));
    file.WriteInteger(section, QStringLiteral("RepetitionInterval"), trigger.repetitionInterval);
    file.WriteInteger(section, QStringLiteral("RepetitionDuration"), trigger.repetitionDuration);
    file.WriteInteger(section, QStringLiteral("DaysInterval"), trigger.daysInterval);
    file.WriteInteger(section, QStringLiteral("WeeksInterval"), trigger.weeksInterval);
    file.WriteInteger(section, QStringLiteral("DaysOfWeek"), trigger.daysOfWeek);
    file.WriteInteger(section, QStringLiteral("Days"), trigger.days);
    file.WriteInteger(section, QStringLiteral("Months"), trigger.months);
    file.WriteInteger(section, QStringLiteral("Week"), trigger.week);
}

TTaskTrigger ReadTrigger(const TIniFile& file, const QString& section) {
    TTaskTrigger trigger;
    const QString kind = file.ReadString(section, QStringLiteral("Kind"));
    const auto* found =
        std::find_if(std::begin(kTriggerKindNames), std::end(kTriggerKindNames),
                     [&kind](const char* name) { return kind == QLatin1String(name); });
    // An unknown name raises instead of falling back to a default kind.
    if (found == std::end(kTriggerKindNames)) {
        throw TError(QStringLiteral("Unknown trigger kind \"") + kind + QStringLiteral("\" in ") +
                     file.FileName());
    }
    trigger.kind = static_cast<TTaskTriggerType>(found - std::begin(kTriggerKindNames));
    // Text that does not parse gives an invalid QTime.
    trigger.startTime = QTime::fromString(file.ReadString(section, QStringLiteral("StartTime")),
                                          QStringLiteral("HH:mm"));
    trigger.beginDate = QDate::fromString(file.ReadString(section, QStringLiteral("BeginDate")),
                                          QStringLiteral("yyyy-MM-dd"));
    // The defaults are the same as TTaskTrigger's, so a missing key reads as a new trigger's
    // value.
    trigger.repetitionInterval = file.ReadInteger(section, QStringLiteral("RepetitionInterval"), 0);
    trigger.repetitionDuration = file.ReadInteger(section, QStringLiteral("RepetitionDuration"), 0);
    trigger.daysInterval = file.ReadInteger(section, QStringLiteral("DaysInterval"), 1);
    trigger.weeksInterval = file.ReadInteger(section, QStringLiteral("WeeksInterval"), 1);
    trigger.daysOfWeek = file.ReadInteger(section, QStringLiteral("DaysOfWeek"), 0);
    trigger.days = file.ReadInteger(section, QStringLiteral("Days"), 0);
    trigger.months = file.ReadInteger(section, QStringLiteral("Months"), 0);
    trigger.week = file.ReadInteger(section, QStringLiteral("Week"), 1);
    return trigger;
}

QString ProcessUserName() {
    // Uses the effective user's name from the password database; USER is used only when there is
    // no entry.
    if (const passwd* entry = getpwuid(geteuid()); entry != nullptr) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER");
}

} // namespace

TCronTaskScheduler::TCronTaskScheduler(TSettings settings) : m_settings(std::move(settings)) {}

TCronTaskScheduler::TSettings TCronTaskScheduler::CurrentUserSettings() {
    TSettings settings;
    settings.storeFolder = GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("Tasks");
    settings.accountName = ProcessUserName();
    settings.targetComputer = QSysInfo::machineHostName();
    return settings;
}

QString TCronTaskScheduler::TargetComputer() const {
    return m_settings.targetComputer;
}

QString TCronTaskScheduler::AccountName() const {
    return m_settings.accountName;
}

QString TCronTaskScheduler::ReadTable() const {
    QProcess crontab;
    crontab.start(m_settings.crontabProgram, QStringList(m_settings.crontabArguments)
                                                 << QStringLiteral("-l"));
    // waitForFinished also returns false when the program could not start. After a timeout, the
    // process is killed and waited for before the QProcess object goes away.
    if (!crontab.waitForFinished(kCrontabTimeoutMs)) {
        crontab.kill();
        crontab.waitForFinished();
        throw TError(QStringLiteral("Cannot read the crontab with \"") + m_settings.crontabProgram +
                     QStringLiteral("\": ") + crontab.errorString());
    }
    const QString errors = QString::fromLocal8Bit(crontab.readAllStandardError()).trimmed();
    if (crontab.exitStatus() != QProcess::NormalExit || crontab.exitCode() != 0) {
        // crontab says so, and fails, when the user has no table yet.
        if (errors.startsWith(QLatin1String("no crontab for"))) {
            return {};
        }
        throw TError(QStringLiteral("Cannot read the crontab: ") + errors);
    }
    return QString::fromLocal8Bit(crontab.readAllStandardOutput());
}

void TCronTaskScheduler::WriteTable(const QString& table) const {
    QProcess crontab;
    crontab.start(m_settings.crontabProgram, QStringList(m_settings.crontabArguments)
                                                 << QStringLiteral("-"));
    if (!crontab.waitForStarted(kCrontabTimeoutMs)) {
        throw TError(QStringLiteral("Cannot write the crontab with \"") +
                     m_settings.crontabProgram + QStringLiteral("\": ") + crontab.errorString());
    }
    crontab.write(table.toLocal8Bit());
    // Closing the write channel gives crontab the end of its input, so it can finish.
    crontab.closeWriteChannel();
    if (!crontab.waitForFinished(kCrontabTimeoutMs)) {
        crontab.kill();
        crontab.waitForFinished();
        throw TError(QStringLiteral("Cannot write the crontab: ") + crontab.errorString());
    }
    if (crontab.exitStatus() != QProcess::NormalExit || crontab.exitCode() != 0) {
        throw TError(QStringLiteral("Cannot write the crontab: ") +
                     QString::fromLocal8Bit(crontab.readAllStandardError()).trimmed());
    }
}

QString TCronTaskScheduler::StorePath(const QString& name, const char* extension) const {
    // Checking the name here means no path built from it can contain "/" or ".."; a bad name
    // raises a TError.
    CheckTaskName(name);
    return m_settings.storeFolder + QLatin1Char('/') + name + QLatin1String(extension);
}

std::optional<TScheduledTask> TCronTaskScheduler::LoadTask(const QString& name,
                                                           const QString& table) const {
    const QString path = StorePath(name, ".task");
    // Without a task file there is no task, even when the table has a block of that name.
    if (!QFileInfo::exists(path)) {
        return std::nullopt;
    }
    const TIniFile file(path);
    TScheduledTask task;
    task.name = name;
    task.application = file.ReadString(kTaskSection, QStringLiteral("Application"));
    task.parameters = file.ReadString(kTaskSection, QStringLiteral("Parameters"));
    task.workingDirectory = file.ReadString(kTaskSection, QStringLiteral("WorkingDirectory"));
    task.comment = file.ReadString(kTaskSection, QStringLiteral("Comment"));
    task.creator = file.ReadString(kTaskSection, QStringLiteral("Creator"));
    task.accountName = file.ReadString(kTaskSection, QStringLiteral("Account"));
    task.flags = file.ReadInteger(kTaskSection, QStringLiteral("Flags"), 0);
    task.priority = file.ReadInteger(kTaskSection, QStringLiteral("Priority"), 1);
    task.idleTime = file.ReadInteger(kTaskSection, QStringLiteral("IdleTime"), 0);
    for (const QString& key : file.ReadSection(kBinarySection)) {
        task.binaryData << file.ReadString(kBinarySection, key);
    }
    // Triggers are read in consecutive numbers until the first gap.
    for (int index = 0; file.SectionExists(TriggerSection(index)); ++index) {
        task.triggers.push_back(ReadTrigger(file, TriggerSection(index)));
    }

    const QFileInfo started(StorePath(name, ".started"));
    if (started.exists()) {
        // The file is touched by the cron command or by RunTask, so its modification time is the
        // last start.
        task.lastRunTime = started.lastModified();
    }
    QFile result(StorePath(name, ".result"));
    if (result.open(QIODevice::ReadOnly)) {
        bool isNumber = false;
        // The file holds the output of "echo $?"; text that is not a number leaves lastResult
        // empty.
        const int code = QString::fromLatin1(result.readAll()).trimmed().toInt(&isNumber);
        if (isNumber) {
            task.lastResult = code;
        }
    }

    const bool scheduled = !CronBlockLines(table, name).isEmpty();
    // The order decides ties: disabled first, then no triggers, then no block in the table, then
    // never started, else ready. For example, an enabled task with triggers and a block but no
    // .started file shows "Has not run".
    if ((task.flags & kTaskFlagDisabled) != 0) {
        task.status = TTaskStatus::tsDisabled;
    } else if (task.triggers.empty()) {
        task.status = TTaskStatus::tsNoValidTriggers;
    } else if (!scheduled) {
        task.status = TTaskStatus::tsNotScheduled;
    } else if (!task.lastRunTime.isValid()) {
        task.status = TTaskStatus::tsHasNotRun;
    } else {
        task.status = TTaskStatus::tsReady;
    }
    return task;
}

std::vector<TScheduledTask> TCronTaskScheduler::Tasks() const {
    // The table is read once for all tasks.
    const QString table = ReadTable();
    std::vector<TScheduledTask> tasks;
    const QFileInfoList files =
        QDir(m_settings.storeFolder)
            .entryInfoList({QStringLiteral("*.task")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (auto task = LoadTask(file.completeBaseName(), table)) {
            tasks.push_back(std::move(*task));
        }
    }
    return tasks;
}

std::optional<TScheduledTask> TCronTaskScheduler::FindTask(const QString& name) const {
    return LoadTask(name, ReadTable());
}

void TCronTaskScheduler::SaveTask(const TScheduledTask& task) {
    // Built before anything is written, so a task CronLines refuses changes no file and no table
    // line.
    const QStringList lines =
        CronLines(task, {StorePath(task.name, ".started"), StorePath(task.name, ".result")});
    if (!QDir().mkpath(m_settings.storeFolder)) {
        throw TIoError(QStringLiteral("Cannot create \"") + m_settings.storeFolder +
                       QLatin1Char('"'));
    }
    // The task file first: a table line never runs a task the list cannot show.
    const QString path = StorePath(task.name, ".task");
    // Starting from no file means no section of the earlier version, such as a Trigger3 the new
    // task lacks, can survive.
    QFile::remove(path);
    TIniFile file(path);
    file.WriteString(kTaskSection, QStringLiteral("Application"), task.application);
    file.WriteString(kTaskSection, QStringLiteral("Parameters"), task.parameters);
    file.WriteString(kTaskSection, QStringLiteral("WorkingDirectory"), task.workingDirectory);
    file.WriteString(kTaskSection, QStringLiteral("Comment"), task.comment);
    file.WriteString(kTaskSection, QStringLiteral("Creator"), task.creator);
    file.WriteString(kTaskSection, QStringLiteral("Account"), task.accountName);
    file.WriteInteger(kTaskSection, QStringLiteral("Flags"), task.flags);
    file.WriteInteger(kTaskSection, QStringLiteral("Priority"), task.priority);
    file.WriteInteger(kTaskSection, QStringLiteral("IdleTime"), task.idleTime);
    for (qsizetype index = 0; index < task.binaryData.size(); ++index) {
        file.WriteString(kBinarySection, QStringLiteral("Line") + QString::number(index + 1),
                         task.binaryData.at(index));
    }
    for (size_t index = 0; index < task.triggers.size(); ++index) {
        WriteTrigger(file, TriggerSection(static_cast<int>(index)), task.triggers[index]);
    }
    file.UpdateFile();
    // The table is read again right before writing, so its other lines are kept as they are now. A
    // disabled task's empty lines remove its block.
    WriteTable(ReplaceCronBlock(ReadTable(), task.name, lines));
}

void TCronTaskScheduler::DeleteTask(const QString& name) {
    const QString path = StorePath(name, ".task");
    const QString table = ReadTable();
    // A task found in either the files or the table can be deleted.
    const bool inTable = !CronBlockLines(table, name).isEmpty();
    if (!QFileInfo::exists(path) && !inTable) {
        throw TError(QStringLiteral("There is no task \"") + name + QLatin1Char('"'));
    }
    if (inTable) {
        // The table goes first, so cron stops running the task before its files disappear.
        WriteTable(ReplaceCronBlock(table, name, {}));
    }
    for (const char* extension : {".task", ".started", ".result"}) {
        const QString file = StorePath(name, extension);
        // Missing files are skipped; a file that exists but cannot be removed raises.
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            throw TIoError(QStringLiteral("Cannot delete \"") + file + QLatin1Char('"'));
        }
    }
}

void TCronTaskScheduler::RunTask(const QString& name) {
    const auto task = FindTask(name);
    if (!task) {
        throw TError(QStringLiteral("There is no task \"") + name + QLatin1Char('"'));
    }
    // Runs the program directly, without a shell or the cron guards, with the same argument
    // splitting as the cron command.
    if (!QProcess::startDetached(task->application, TaskArguments(task->parameters),
                                 task->workingDirectory)) {
        throw TError(QStringLiteral("Cannot start \"") + task->application + QLatin1Char('"'));
    }
    QFile started(StorePath(name, ".started"));
    // Records the run by rewriting the started file with CurrentDateTime() as its time. If the
    // file cannot be opened, the run is simply not recorded. No result file is written, since no
    // exit code is known here.
    if (started.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        started.setFileTime(CurrentDateTime(), QFileDevice::FileModificationTime);
    }
}

} // namespace tarnwick
