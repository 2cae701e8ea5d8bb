#pragma once

#include <QString>

#include <functional>

namespace tarnwick {

/// The counts and texts of the item being converted, and the events that
/// every progress display and log binds to. One status serves all items of
/// a run; Start resets it.
class TConvertStatus {
public:
    using TEvent = std::function<void(TConvertStatus&)>;

    /// Milliseconds of a steady clock, for StartTick and EndTick.
    static double NowTick();

    /// Rows the item is expected to have; -1 when unknown.
    int TotalRows = 0;
    /// Rows handled without error so far (never below 0).
    int Converted = 0;
    /// Rejected rows so far.
    int Errors = 0;
    double StartTick = 0;
    double EndTick = 0;
    /// Why the loop stopped early (the error limit); empty otherwise.
    QString StopReason;
    /// The latest row error.
    QString LastError;
    QString SourceDesc;
    QString DestDesc;
    /// The bad-record file of the item's rejected rows; empty when it has none.
    QString BadFile;
    /// The item ended before its end (stopped, or over its error limit) and
    /// none of its rows is kept.
    bool RolledBack = false;

    TEvent OnStart;
    TEvent OnEnd;
    TEvent OnError;
    TEvent OnStopReason;
    TEvent OnProgress;

    /// Milliseconds since Start.
    double Elapsed() const { return NowTick() - StartTick; }
    /// Counts and texts cleared, the clock started, then OnStart.
    void Start();
    /// The clock stopped, then OnEnd.
    void End();
    /// After a complete item without errors the total is what was converted.
    void SettleTotal();

    void RaiseError() { Raise(OnError); }
    void RaiseStopReason() { Raise(OnStopReason); }
    void RaiseProgress() { Raise(OnProgress); }

private:
    void Raise(const TEvent& event) {
        if (event) {
            event(*this);
        }
    }
};

} // namespace tarnwick
