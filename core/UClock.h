#pragma once

#include <QDateTime>

#include <functional>

namespace tarnwick {

/// The local time as the program sees it. Tests replace the clock to get
/// repeatable time stamps; everything that stamps a line or names a file by
/// date asks here instead of QDateTime directly.
QDateTime CurrentDateTime();

/// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

} // namespace tarnwick
