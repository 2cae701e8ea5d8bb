#include "engine/UMessagePump.h"

#include "engine/UConvertStatus.h"

#include <utility>

namespace tarnwick {

namespace {
TMessagePumpHook& Hook() {
    static TMessagePumpHook hook;
    return hook;
}
} // namespace

void SetMessagePumpHook(TMessagePumpHook hook) {
    Hook() = std::move(hook);
}

void ProcessPendingMessages() {
    if (const TMessagePumpHook& hook = Hook()) {
        hook();
    }
}

void TMessagePump::Pump() {
    ProcessPendingMessages();
    // Counting from the hook's return keeps a slow pump (a long repaint)
    // from taking every turn of the loop.
    m_lastTick = TConvertStatus::NowTick();
}

} // namespace tarnwick
