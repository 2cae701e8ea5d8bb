#pragma once

#include <functional>

namespace tarnwick {

/// What lets the window system handle its pending events (clicks, paints)
/// while a long loop keeps its thread busy. The window road installs one;
/// runs without a window have none, and pumping then does nothing. The hook
/// must not reach the databases: the loop that calls it owns them meanwhile.
using TMessagePumpHook = std::function<void()>;

/// Installs the hook (an empty one removes it).
void SetMessagePumpHook(TMessagePumpHook hook);
/// Calls the hook when one is installed.
void ProcessPendingMessages();

/// Calls the hook on a time budget: a loop asks every turn, cheaply, and the
/// hook runs once the interval has passed since it last ran, so a click
/// (Stop) is seen within about the interval without a call per row.
class TMessagePump {
public:
    /// The longest the window waits between two pumps while rows are cheap.
    static constexpr double kIntervalMs = 20;

    /// The interval counts from now (a NowTick time).
    void Restart(double now) { m_lastTick = now; }
    /// Pumps when the interval has passed; now is a NowTick time.
    void PumpIfDue(double now) {
        if (now - m_lastTick >= kIntervalMs) {
            Pump();
        }
    }
    /// Pumps now; the interval starts again when the hook has returned.
    void Pump();

private:
    double m_lastTick = 0;
};

} // namespace tarnwick
