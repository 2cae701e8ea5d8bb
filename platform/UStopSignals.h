#pragma once

#include <QString>

#include <atomic>

namespace tarnwick {

/// Turns the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP)
/// into a stop request while it lives: the first one sets Flag(), which the
/// run checks between rows as it checks the window's Stop button; a second
/// signal of the same kind ends the process at once (what it wrote stays
/// safe in the database's journal). The former handlers return when it ends.
/// One at a time per process.
class TStopSignals {
public:
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    const std::atomic<bool>& Flag() const;
    /// The name of the signal that set the flag ("SIGINT"), empty when none came.
    QString SignalName() const;
};

} // namespace tarnwick
