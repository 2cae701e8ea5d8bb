#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tarnwick {

/// What starts a task, in the scheduler's own order.
enum class TTaskTriggerType {
    ttOnce,
    ttDaily,
    ttWeekly,
    ttMonthlyDate,
    ttMonthlyDow,
    ttOnIdle,
    ttAtStartup,
    ttAtLogon,
    ttOnConnect,
    ttOnDisconnect,
    ttOnLock,
    ttOnUnlock
};

/// A task's state as the list shows it, in the scheduler's own order.
enum class TTaskStatus {
    tsReady,
    tsRunning,
    tsDisabled,
    tsHasNotRun,
    tsNoMoreRuns,
    tsNotScheduled,
    tsTerminated,
    tsNoValidTriggers,
    tsUnknown,
    ts2Disabled,
    ts2Queued,
    ts2Ready,
    ts2Running
};

/// Day-of-week masks (Sunday 1 … Saturday 64) and month masks (January 1 …
/// December 2048) are those of the Windows Task Scheduler's triggers.
constexpr int kSundayMask = 1;
constexpr int kAllMonthsMask = 0xFFF;

/// Flag bits of a task (positions in the "Settings" list of the properties).
constexpr int kTaskFlagDisabled = 1 << 2;
constexpr int kTaskFlagRunOnlyIfLoggedOn = 1 << 4;

/// One start condition of a task.
struct TTaskTrigger {
    TTaskTriggerType kind = TTaskTriggerType::ttOnce;
    QTime startTime{0, 0};
    QDate beginDate;
    /// Repetition within a day, in minutes (0: none).
    int repetitionInterval = 0;
    int repetitionDuration = 0;
    int daysInterval = 1;
    int weeksInterval = 1;
    /// Day-of-week mask (weekly, monthly by weekday).
    int daysOfWeek = 0;
    /// Days of the month, bit n-1 for day n (monthly by date).
    int days = 0;
    int months = 0;
    /// Week of the month: 1 to 4, 5 for the last.
    int week = 1;

    bool operator==(const TTaskTrigger&) const = default;
};

/// A scheduled task as the windows edit it.
struct TScheduledTask {
    QString name;
    QString application;
    QString parameters;
    QString workingDirectory;
    QString comment;
    QString creator;
    QString accountName;
    int flags = 0;
    /// 0 "Idle", 1 "Normal", 2 "High", 3 "Real Time".
    int priority = 1;
    /// Wait × 65536 + minimum, in minutes.
    int idleTime = 0;
    QStringList binaryData;
    std::vector<TTaskTrigger> triggers;

    // Kept by the scheduler; saving a task leaves them alone.
    TTaskStatus status = TTaskStatus::tsUnknown;
    QDateTime lastRunTime;
    std::optional<int> lastResult;
};

/// The store of scheduled tasks: lists, saves, runs and deletes them. Names
/// are unique; saving a task of an existing name replaces it.
class TTaskScheduler {
public:
    virtual ~TTaskScheduler() = default;

    /// The computer the tasks run on.
    virtual QString TargetComputer() const = 0;
    /// The account every task runs as.
    virtual QString AccountName() const = 0;
    /// Every task, read afresh, sorted by name.
    virtual std::vector<TScheduledTask> Tasks() const = 0;
    virtual std::optional<TScheduledTask> FindTask(const QString& name) const = 0;
    /// Creates or replaces the task of that name; raises a TError when a
    /// field cannot be scheduled (see CheckTask).
    virtual void SaveTask(const TScheduledTask& task) = 0;
    /// Raises a TError when there is no such task or it cannot be removed.
    virtual void DeleteTask(const QString& name) = 0;
    /// Starts the task's program now, detached from this process.
    virtual void RunTask(const QString& name) = 0;
};

/// The scheduler the windows use (a cron scheduler of the current user
/// until one is set).
TTaskScheduler& TaskScheduler();
void SetTaskScheduler(std::unique_ptr<TTaskScheduler> scheduler);

/// The list's text of a status ("Ready", "Has not run", ...).
QString TaskStatusText(TTaskStatus status);

/// Raises a TError unless the name can name a task: not empty, no "/", no
/// "..", no NUL or other control character.
void CheckTaskName(const QString& name);
/// Raises "The <what> cannot contain line breaks or control characters."
void CheckTaskText(const QString& what, const QString& value);
/// CheckTaskName and CheckTaskText for every field of the task.
void CheckTask(const TScheduledTask& task);

/// The parameters as the arguments the program gets: split at blanks,
/// double quotes keep blanks inside an argument.
QStringList TaskArguments(const QString& parameters);

} // namespace tarnwick
