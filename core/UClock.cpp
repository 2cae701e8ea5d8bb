/*
 * Holds one replaceable clock function in a function-local static; CurrentDateTime uses it when
 * set and the system clock otherwise.
 */
#include "core/UClock.h"

namespace tarnwick {

namespace {
std::function<QDateTime()>& ClockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime CurrentDateTime() {
    const auto& clock = ClockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock) {
    ClockFunction() = std::move(clock);
}

} // namespace tarnwick
