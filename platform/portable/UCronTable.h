#pragma once

#include "platform/UTaskScheduler.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

/// A word for /bin/sh inside a crontab line: in single quotes, a quote
/// written as '\'', a backslash as \'' and every "%" escaped, since cron
/// turns a bare "%" into a line break before the shell sees the line.
QString CronShellWord(const QString& text);

/// Where a task's run records go: the file touched when a run starts and
/// the file that gets its exit code.
struct TCronRunFiles {
    QString started;
    QString result;
};

/// The crontab lines that run the task, one or more per trigger, each
/// "minute hour day month weekday command". Schedules cron cannot say in
/// its five fields get a guard in front of the command: the year of a
/// one-time task, the first day, every N days or weeks counted from the
/// first day, the weekday and the last week of a month. Repetition within
/// a day becomes one line per minute of the hour, listing its hours. Start-up
/// and log-on both become "@reboot" (cron knows no log-on). A disabled task
/// has no lines. Raises a TError for triggers that wait for other events
/// (idle, connection, lock) and for fields CheckTask refuses.
QStringList CronLines(const TScheduledTask& task, const TCronRunFiles& runFiles);

/// The marker lines around a task's block in the crontab.
QString CronBlockBegin(const QString& taskName);
QString CronBlockEnd(const QString& taskName);

/// A crontab's text with the task's block replaced by `lines` wrapped in its
/// markers (appended when the table has no block of that name), or removed
/// when `lines` is empty. Every other line stays as it was.
QString ReplaceCronBlock(const QString& table, const QString& taskName, const QStringList& lines);

/// The lines of the named block, without its markers (empty when absent).
QStringList CronBlockLines(const QString& table, const QString& taskName);

} // namespace tarnwick
