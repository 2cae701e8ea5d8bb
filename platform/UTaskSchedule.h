#pragma once

#include "platform/UTaskScheduler.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarnwick {

/// The scheduler's description of one trigger, such as "At 08:30 every day,
/// starting 2026-12-13".
QString TriggerText(const TTaskTrigger& trigger);

/// The list's schedule text: the first trigger's description and, for a
/// daily trigger that repeats every I minutes, " every I minute(s)" or, when
/// I is a whole number of hours, " every I/60 hour(s)". Empty without
/// triggers.
QString ScheduleText(const TScheduledTask& task);

/// The first time after `now` the trigger starts its task; none for
/// triggers that wait for an event (start-up, log-on) and for those that
/// will not fire again.
std::optional<QDateTime> NextTriggerTime(const TTaskTrigger& trigger, const QDateTime& now);

/// The earliest next time of the task's triggers; none for a disabled task.
std::optional<QDateTime> NextRunTime(const TScheduledTask& task, const QDateTime& now);

/// A run time as the windows show it ("2026-12-13 08:30"), or "Never" for
/// none.
QString RunTimeText(const std::optional<QDateTime>& time);

} // namespace tarnwick
