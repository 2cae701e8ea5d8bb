/*
 * Reads a reader's rows ahead on a worker thread into a fixed pool of batches, which pass between
 * two queues under one mutex. The worker takes a batch from m_free, fills it and appends it to
 * m_full. NextRow, on the consuming thread, takes batches from m_full, hands out their rows one by
 * one and returns each used batch to m_free. A row's read errors travel inside the row. Any other
 * exception ends the rows and is rethrown by NextRow after the rows before it. Stop requests the
 * thread's stop and joins it.
 */
#include "engine/URowReadAhead.h"

#include "core/UError.h"

#include <chrono>

namespace tarnwick {

TRowReadAhead::TRowReadAhead(TDataReader& reader, int columnCount)
    : m_reader(reader), m_columnCount(columnCount) {
    // Reserving room for every batch lets either queue take any batch back without growing.
    m_free.reserve(kBatches);
    m_full.reserve(kBatches);
    for (int i = 0; i < kBatches; ++i) {
        auto batch = std::make_unique<TBatch>();
        batch->rows.resize(kRowsPerBatch);
        for (TReadRow& row : batch->rows) {
            row.values.resize(static_cast<size_t>(columnCount));
        }
        m_free.push_back(batch.get());
        m_batches.push_back(std::move(batch));
    }
    // The thread is started last, once every batch is in m_free, because it reads that queue at
    // once.
    m_thread = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

TRowReadAhead::~TRowReadAhead() {
    Stop();
}

void TRowReadAhead::Stop() {
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void TRowReadAhead::Run(const std::stop_token& stop) {
    for (;;) {
        TBatch* batch = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // The wait returns false when a stop is requested before a batch is free, and that
            // ends the thread.
            if (!m_changed.wait(lock, stop, [this] { return !m_free.empty(); })) {
                return;
            }
            batch = m_free.front();
            m_free.erase(m_free.begin());
        }
        Fill(*batch, stop);
        const bool last = batch->last;
        {
            // Room for every batch was reserved: handing one over cannot fail.
            std::lock_guard lock(m_mutex);
            m_full.push_back(batch);
        }
        m_changed.notify_all();
        // A last batch (source exhausted or failed) or a stop ends the thread, and the consumer
        // still takes this batch from m_full.
        if (last || stop.stop_requested()) {
            return;
        }
    }
}

void TRowReadAhead::Fill(TBatch& batch, const std::stop_token& stop) {
    batch.count = 0;
    batch.last = false;
    batch.failure = nullptr;
    try {
        while (batch.count < kRowsPerBatch && !stop.stop_requested()) {
            if (!m_reader.HasNext()) {
                batch.last = true;
                return;
            }
            TReadRow& row = batch.rows[static_cast<size_t>(batch.count)];
            // index is the reader's position on this row and nextIndex its position after Next, so
            // the consumer can report positions without touching the reader.
            row.index = m_reader.CurrentIndex();
            row.failedColumn = -1;
            for (int c = 0; c < m_columnCount; ++c) {
                TValue& value = row.values[static_cast<size_t>(c)];
                if (row.failedColumn >= 0) {
                    // The row is rejected at its first unreadable value, as
                    // when rows are read one at a time: the rest is not read.
                    value.SetNull(false);
                    continue;
                }
                try {
                    m_reader.FilteredValue(c, value);
                } catch (const TError& error) {
                    row.failedColumn = c;
                    row.readError = error.Message();
                    value.SetNull(false);
                }
            }
            row.nextFailed = false;
            try {
                m_reader.Next();
            } catch (const TError& error) {
                row.nextFailed = true;
                row.nextError = error.Message();
            }
            row.nextIndex = m_reader.CurrentIndex();
            ++batch.count;
        }
    } catch (...) {
        // Not a row's failure: the rows end here, and the caller gets it.
        batch.failure = std::current_exception();
        batch.last = true;
    }
}

const TReadRow* TRowReadAhead::NextRow() {
    for (;;) {
        if (m_ended) {
            return nullptr;
        }
        if (m_current != nullptr) {
            if (m_next < m_current->count) {
                return &m_current->rows[static_cast<size_t>(m_next++)];
            }
            // After the last batch every call returns null, and a failure is rethrown only once
            // because it is taken out of the batch.
            if (m_current->last) {
                m_ended = true;
                if (m_current->failure) {
                    std::rethrow_exception(std::exchange(m_current->failure, nullptr));
                }
                return nullptr;
            }
            {
                std::lock_guard lock(m_mutex);
                m_free.push_back(m_current);
            }
            m_current = nullptr;
            m_changed.notify_all();
        }
        std::unique_lock lock(m_mutex);
        // Waking every kWaitSliceMs lets the waiting thread run m_whileWaiting. It runs outside
        // the lock, so the worker can hand over a batch meanwhile.
        while (!m_changed.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs),
                                   [this] { return !m_full.empty(); })) {
            if (m_whileWaiting) {
                lock.unlock();
                m_whileWaiting();
                lock.lock();
            }
        }
        m_current = m_full.front();
        m_full.erase(m_full.begin());
        m_next = 0;
    }
}

} // namespace tarnwick
