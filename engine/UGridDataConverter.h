#pragma once

#include "engine/UConvertStatus.h"
#include "engine/UDataReader.h"
#include "engine/UMessagePump.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace tarnwick {

class TBadFileCreator;
class TConvertItem;
class TDataWriter;
class TRowReadAhead;
struct TReadRow;

/// The loop that copies one item row by row: counts converted and rejected
/// rows in its status, stops at the error limit or on request, and raises
/// the status events. Progress events are throttled to a few per second.
class TIterativeConverter {
public:
    /// The least time between two progress events.
    static constexpr double kProgressIntervalMs = 200;

    TIterativeConverter();
    virtual ~TIterativeConverter();
    TIterativeConverter(const TIterativeConverter&) = delete;
    TIterativeConverter& operator=(const TIterativeConverter&) = delete;

    /// Runs the current item. Errors of the set-up or of the loop itself
    /// reach the caller after Finish has run; row errors are counted.
    bool Execute();
    /// Takes effect at the next row; the item's rows are then not kept.
    void RequestStop() { m_stopRequested = true; }
    bool IsStopped() const { return m_stopRequested; }
    /// A flag set from outside the thread (a signal handler), checked at
    /// every row as a stop request; null for none. Not owned.
    void SetStopSignal(const std::atomic<bool>* signal) { m_stopSignal = signal; }
    /// The item ended before its last row: stopped, or over its error limit.
    /// Its writer's work is abandoned, not kept.
    bool Incomplete() const { return m_stopRequested || !m_status.StopReason.isEmpty(); }
    TConvertStatus& Status() { return m_status; }
    /// The loop step being run: "HasNext", "ConvertOneRecord",
    /// "DoAfterConvertSome" or "Next"; empty before the loop.
    QString Step() const { return m_step; }
    /// Rows the loop handled in this item.
    int LoopCount() const { return m_loopCount; }

protected:
    virtual void Init() {}
    /// Clears the stop request, counts the total, starts the status.
    virtual void StartConvert();
    virtual void AfterLastRecord() {}
    /// Settles the total unless stopped, then ends the status.
    virtual void EndConvert();
    virtual void Finish() {}
    virtual bool SkipConvert() { return false; }
    virtual bool HasNext() = 0;
    virtual void Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual void CalcTotalRows() = 0;
    virtual int CurrentIndex() = 0;

    /// The stop request, or the error limit exceeded (which sets the stop reason).
    bool ShouldStop();
    /// More rows rejected than the limit allows: the stop reason is set (once).
    bool ErrorLimitExceeded();
    /// The window's pending events, now.
    void PumpMessages() { m_pump.Pump(); }
    /// Converted from the position; the progress event when its time has
    /// come; the window's events when theirs has.
    void Progress(bool force);

    int m_errorsToAllow = 0;
    int m_loggedErrors = 0;

private:
    void RunLoop();

    TConvertStatus m_status;
    bool m_stopRequested = false;
    const std::atomic<bool>* m_stopSignal = nullptr; // not owned
    int m_loopCount = 0;
    QString m_step;
    double m_lastProgressTick = 0;
    TMessagePump m_pump;
};

/// The item converter: hands the values of each row of the item's reader to
/// the item's writer. A row that cannot be read, set or written is counted,
/// described in the status, logged (the first five) and, unless it could not
/// be read, written to the bad-record file. A failed commit fails the item.
///
/// The rows are read ahead on a thread of their own (TRowReadAhead) while
/// this thread writes: from the start of the loop to its end the reader and
/// its connection belong to that thread, and everything here (positions,
/// messages, the bad-record file) works from the rows it handed over.
class TGridDataConverter : public TIterativeConverter {
public:
    TGridDataConverter();
    ~TGridDataConverter() override;

    /// The session's item (not owned), the same for every item of a run.
    void SetItem(TConvertItem* item) { m_item = item; }

protected:
    void Init() override;
    void StartConvert() override;
    void EndConvert() override;
    /// Ends the bad-record file, abandons a writer still at work when this
    /// item ends it (a failure left it so: its rows are not kept), closes the
    /// reader.
    void Finish() override;
    /// An empty source is skipped when the program settings say so.
    bool SkipConvert() override;
    /// Takes the next row read ahead.
    bool HasNext() override;
    /// Moves past the row taken; a failure of the reader to move on counts
    /// as a read error.
    void Next() override;
    void ConvertOneRecord() override;
    /// Ends the reading thread: the reader is this thread's again.
    void AfterLastRecord() override;
    void CalcTotalRows() override;
    /// The reader's position on the row being converted (after the loop, past
    /// the last row taken).
    int CurrentIndex() override;

private:
    /// " Row " + the position, as the readers write it.
    QString PositionText() const;
    void RecordError(const QString& text, const QString& message);
    void RecordIndexError(const QString& message);
    void WriteError(const QString& message);

    TConvertItem* m_item = nullptr;       // not owned
    TDataReader* m_reader = nullptr;      // not owned
    TDataWriter* m_writer = nullptr;      // not owned
    TBadFileCreator* m_badFile = nullptr; // not owned
    int m_columnCount = 0;
    QStringList m_columnNames;
    std::unique_ptr<TRowReadAhead> m_readAhead;
    const TReadRow* m_row = nullptr; // the row being converted, owned by m_readAhead
    int m_position = 0;
};

} // namespace tarnwick
