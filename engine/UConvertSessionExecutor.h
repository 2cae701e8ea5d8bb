#pragma once

#include "engine/UGridDataConverter.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace tarnwick {

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TOutputer;

/// Runs a session on the calling thread and reports through an outputer.
class TSessionExecutor {
public:
    TSessionExecutor() = default;
    virtual ~TSessionExecutor() = default;
    TSessionExecutor(const TSessionExecutor&) = delete;
    TSessionExecutor& operator=(const TSessionExecutor&) = delete;

    /// The session to run (not owned).
    virtual void SetSession(TConvertSession* session) { m_session = session; }
    /// True when the run itself completed, whatever its items did.
    virtual bool Execute() = 0;
    /// Asks the run to stop at its next check.
    virtual void Stop() = 0;
    virtual void ConvertAll() = 0;

    /// The outputer of the run's lines (not owned).
    void SetOutputer(TOutputer* outputer) { m_outputer = outputer; }

protected:
    TConvertSession* m_session = nullptr; // not owned
    TOutputer* m_outputer = nullptr;      // not owned
};

/// Runs every item of a session in order through one item converter: an
/// item that fails is reported and the next one still runs. Each item is one
/// transaction on the destination: an item that fails, is stopped or exceeds
/// its error limit is rolled back (the table is as it was before the item)
/// and reported so; a stop request starts no further item.
class TConvertSessionExecutor : public TSessionExecutor {
public:
    TConvertSessionExecutor();

    void SetSession(TConvertSession* session) override;
    /// Keeps a copy of the session as "recent." + its extension in the
    /// program's data folder, runs all items and writes the totals. An error
    /// outside the items answers false.
    bool Execute() override;
    void Stop() override;
    void ConvertAll() override;

    /// Follows the items of the run (not owned; null for none): per item its
    /// source name, result, rows (unless it failed) and destination name.
    void SetBatchOutputer(TBatchOutputer* batchOutputer) { m_batchOutputer = batchOutputer; }
    /// Window runs keep a copy of the session they ran; command-line runs do not.
    void SetSaveRecentCopy(bool value) { m_saveRecentCopy = value; }
    /// A flag set from outside (a signal handler) that stops the run as Stop
    /// does, checked at every row and between items; null for none. Not owned.
    void SetStopSignal(const std::atomic<bool>* signal) {
        m_stopSignal = signal;
        m_converter.SetStopSignal(signal);
    }
    /// Whether the last run was stopped before its end.
    bool WasStopped() const { return m_wasStopped; }
    TGridDataConverter& Converter() { return m_converter; }
    int ItemCount() const { return m_itemCount; }
    /// Rows converted by all items of the last run.
    int TotalRows() const { return m_totalRows; }
    /// Names of the items of the last run that failed, were rolled back or
    /// kept rows with some rejected, in order.
    const QStringList& FailedItems() const { return m_failedItems; }
    const QStringList& SucceededItems() const { return m_succeededItems; }

private:
    void SaveRecentCopy();
    /// A line to the outputer and the same text at Debug.
    void Output(const QString& text);
    void ReportFailure(const QString& place, const QString& message);
    void ConvertItem(int index, int& attempted);
    /// The line that tells an item was rolled back, and why.
    void ReportRolledBack(const QString& reason, bool stopped);
    bool StopSignalled() const;
    /// The session's notes on names and values, each a line of the outputer.
    void OutputNotes();
    /// The item's names, result and rows to the batch outputer, when one is set.
    void HandToBatch(const QString& result, int rows);

    TGridDataConverter m_converter;
    TConvertOutputer* m_convertOutputer = nullptr; // not owned
    TBatchOutputer* m_batchOutputer = nullptr;     // not owned
    int m_itemCount = 0;
    int m_totalRows = 0;
    bool m_stopped = false;
    bool m_wasStopped = false;
    bool m_saveRecentCopy = false;
    const std::atomic<bool>* m_stopSignal = nullptr; // not owned
    QStringList m_failedItems;
    QStringList m_succeededItems;
    QString m_itemError;           // why the item under way failed or was rolled back
    bool m_itemConfigured = false; // the item under way has its source and destination
};

} // namespace tarnwick
