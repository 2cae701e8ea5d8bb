/*
 * Holds the process-wide scheduler and the checks and conversions shared by every scheduler
 * implementation. The scheduler is created on first use as a cron scheduler for the current user,
 * unless SetTaskScheduler has installed another one. CheckTaskName and CheckTaskText refuse values
 * that could break a file name or a crontab line, and CheckTask applies them to all of a task's
 * text fields. The status texts and the argument splitting of the parameters are kept here as
 * well, so that every scheduler shows and runs tasks the same way.
 */
#include "platform/UTaskScheduler.h"

#include "core/UError.h"
#include "platform/portable/UCronTaskScheduler.h"

#include <QProcess>

namespace tarnwick {

namespace {

// A function-local static shared by TaskScheduler and SetTaskScheduler; it stays empty until the
// first call to either one.
std::unique_ptr<TTaskScheduler>& SchedulerHolder() {
    static std::unique_ptr<TTaskScheduler> holder;
    return holder;
}

bool HasControlCharacter(const QString& text) {
    for (const QChar character : text) {
        const auto category = character.category();
        // Other_Control covers NUL, tab, line feed and carriage return; line and paragraph
        // separators are refused too, since they also break a line.
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph) {
            return true;
        }
    }
    return false;
}

} // namespace

TTaskScheduler& TaskScheduler() {
    auto& holder = SchedulerHolder();
    // Also rebuilds the default after SetTaskScheduler(nullptr).
    if (!holder) {
        holder = std::make_unique<TCronTaskScheduler>(TCronTaskScheduler::CurrentUserSettings());
    }
    return *holder;
}

void SetTaskScheduler(std::unique_ptr<TTaskScheduler> scheduler) {
    // The previous scheduler is destroyed here, so a reference from an earlier TaskScheduler()
    // call must not be used afterwards.
    SchedulerHolder() = std::move(scheduler);
}

QString TaskStatusText(TTaskStatus status) {
    static const char* const kTexts[] = {
        "Ready",        "Running",       "Disabled",   "Has not run",
        "No more runs", "Not scheduled", "Terminated", "No valid triggers",
        "Unknown",      "Disabled",      "Queued",     "Ready",
        "Running"};
    // Indexed by the enum value, so the table must keep TTaskStatus's order; the ts2 values reuse
    // the earlier texts.
    return QLatin1String(kTexts[static_cast<int>(status)]);
}

void CheckTaskName(const QString& name) {
    // The name names the task's files and its block in the crontab.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1String("..")) || HasControlCharacter(name)) {
        throw TError(QStringLiteral("The task name \"") + name +
                     QStringLiteral("\" cannot be used: a name must not be empty or contain "
                                    "\"/\", \"..\" or control characters."));
    }
}

void CheckTaskText(const QString& what, const QString& value) {
    if (HasControlCharacter(value)) {
        throw TError(QStringLiteral("The ") + what +
                     QStringLiteral(" cannot contain line breaks or control characters."));
    }
}

void CheckTask(const TScheduledTask& task) {
    CheckTaskName(task.name);
    CheckTaskText(QStringLiteral("application"), task.application);
    CheckTaskText(QStringLiteral("parameters"), task.parameters);
    CheckTaskText(QStringLiteral("working directory"), task.workingDirectory);
    CheckTaskText(QStringLiteral("comment"), task.comment);
    CheckTaskText(QStringLiteral("creator"), task.creator);
    CheckTaskText(QStringLiteral("account name"), task.accountName);
    // Each binary line is checked separately, so a line break cannot hide inside one entry.
    for (const QString& line : task.binaryData) {
        CheckTaskText(QStringLiteral("binary data"), line);
    }
}

QStringList TaskArguments(const QString& parameters) {
    // For example, `-v "a b"` gives ["-v", "a b"].
    return QProcess::splitCommand(parameters);
}

} // namespace tarnwick
