/*
 * Resets, times and reports the status of one item through its events, and settles the expected
 * total after an item.
 */
#include "engine/UConvertStatus.h"

#include <chrono>

namespace tarnwick {

double TConvertStatus::NowTick() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now).count();
}

void TConvertStatus::Start() {
    Converted = 0;
    Errors = 0;
    StopReason.clear();
    LastError.clear();
    BadFile.clear();
    RolledBack = false;
    StartTick = NowTick();
    Raise(OnStart);
}

void TConvertStatus::End() {
    EndTick = NowTick();
    Raise(OnEnd);
}

void TConvertStatus::SettleTotal() {
    // Expected 40, converted 38, no errors: TotalRows becomes 38; any rejected row leaves 40.
    if (Converted != TotalRows && Errors == 0) {
        TotalRows = Converted;
    }
}

} // namespace tarnwick
