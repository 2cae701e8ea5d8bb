#pragma once

#include "engine/UDataReader.h"

#include <QString>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarnwick {

/// One source row as the read-ahead thread found it: the value of every
/// column up to the first that could not be read, the reader's position on
/// the row, and the position (and any failure) of moving on from it.
struct TReadRow {
    std::vector<TValue> values;
    int index = 0;
    /// The column whose value could not be read (the values from it on are
    /// NULL), or -1.
    int failedColumn = -1;
    QString readError;
    /// The reader's position after it moved on from this row.
    int nextIndex = 0;
    bool nextFailed = false;
    QString nextError;
};

/// Reads a reader's rows on a thread of its own while the caller writes the
/// rows read before, so that decoding the source and storing the rows share
/// two processors instead of taking turns on one.
///
/// The thread uses the reader (and the connection behind it) alone from
/// construction until Stop: the caller touches neither meanwhile, and reads
/// the rows only through NextRow. At most a few batches of rows are held at
/// any time, so memory does not grow with the row count. A failure of one
/// value or of moving on is carried with its row, in order; any other
/// failure of the reader ends the rows and is raised again by NextRow on the
/// caller's thread after the rows read before it.
class TRowReadAhead {
public:
    /// Rows handed over at a time, and batches in flight.
    static constexpr int kRowsPerBatch = 256;
    static constexpr int kBatches = 4;

    /// Starts reading `columnCount` columns of the reader from its current row.
    TRowReadAhead(TDataReader& reader, int columnCount);
    ~TRowReadAhead();
    TRowReadAhead(const TRowReadAhead&) = delete;
    TRowReadAhead& operator=(const TRowReadAhead&) = delete;

    /// The next row, waiting for it; nullptr once the reader has no more.
    /// The row stays valid until the next call.
    const TReadRow* NextRow();
    /// Called on the caller's thread every kWaitSliceMs that NextRow waits
    /// for the reader (a slow source keeps the window pumped meanwhile).
    void SetWhileWaiting(std::function<void()> action) { m_whileWaiting = std::move(action); }

    static constexpr int kWaitSliceMs = 20;
    /// Ends the thread (rows not yet taken are dropped) and waits for it;
    /// the reader is the caller's again afterwards.
    void Stop();

private:
    struct TBatch {
        std::vector<TReadRow> rows;
        int count = 0;
        bool last = false;
        std::exception_ptr failure;
    };

    void Run(const std::stop_token& stop);
    void Fill(TBatch& batch, const std::stop_token& stop);

    TDataReader& m_reader;
    int m_columnCount;
    std::vector<std::unique_ptr<TBatch>> m_batches;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<TBatch*> m_free; // guarded by m_mutex
    std::vector<TBatch*> m_full; // guarded by m_mutex
    TBatch* m_current = nullptr;
    int m_next = 0;
    bool m_ended = false;
    std::function<void()> m_whileWaiting;
    std::jthread m_thread;
};

} // namespace tarnwick
