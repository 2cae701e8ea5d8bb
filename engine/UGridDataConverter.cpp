/*
 * Drives the copy of one item's rows from its reader to its writer. TIterativeConverter fixes the
 * order: Init, the SkipConvert check, StartConvert, the loop of HasNext, ConvertOneRecord,
 * Progress and Next, then EndConvert, with Finish on every path. It also keeps the stop flag, the
 * error limit and progress timing, and TGridDataConverter fills in those steps. Rows come from a
 * TRowReadAhead built on the reader; each row carries its values, any failed column and the
 * outcome of moving past it. Read, set and write errors are counted in the shared status, and bad
 * rows go to the item's bad-record file. A TWriteGroupError ends the item instead.
 */
#include "engine/UGridDataConverter.h"

#include "core/UError.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "engine/UBadFileCreator.h"
#include "engine/UConvertItem.h"
#include "engine/UDBWriteExecutor.h"
#include "engine/UDataWriter.h"
#include "engine/URowReadAhead.h"
#include "platform/UProgramConfig.h"

#include <algorithm>

namespace tarnwick {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

/// Errors of an item written to the log; the rest only count.
constexpr int kLoggedErrors = 5;
/// Write errors of an item that leave a Debug line.
constexpr int kTracedWriteErrors = 20;

void Announce(const QString& step) {
    TLog::Global().Debug(step);
}

} // namespace

TIterativeConverter::TIterativeConverter() = default;

TIterativeConverter::~TIterativeConverter() = default;

// Finish runs on both paths, so the read-ahead, bad file, writer and reader are released even when
// a step throws; the exception passes on unchanged. True is returned whenever nothing escapes, a
// skipped item included.
bool TIterativeConverter::Execute() {
    m_step.clear();
    m_loopCount = 0;
    try {
        Init();
        if (!SkipConvert()) {
            StartConvert();
            RunLoop();
            EndConvert();
        }
    } catch (...) {
        Finish();
        throw;
    }
    Finish();
    return true;
}

void TIterativeConverter::StartConvert() {
    m_stopRequested = false;
    m_loggedErrors = 0;
    // The stop flag and the logged-error count are reset per item before the total is taken and
    // the clock starts.
    CalcTotalRows();
    m_status.Start();
    m_lastProgressTick = m_status.StartTick;
    m_pump.Restart(m_status.StartTick);
}

void TIterativeConverter::RunLoop() {
    m_loopCount = 0;
    m_step = QStringLiteral("HasNext");
    // The reader is read until it ends: its total only drives progress, so
    // a count that failed (-1) or went stale loses no row.
    while (HasNext() && !ShouldStop()) {
        m_step = QStringLiteral("ConvertOneRecord");
        ConvertOneRecord();
        m_step = QStringLiteral("DoAfterConvertSome");
        Progress(false);
        m_step = QStringLiteral("Next");
        Next();
        ++m_loopCount;
        m_step = QStringLiteral("HasNext");
    }
    // The last rows can take an item over its limit too: then it keeps nothing.
    ErrorLimitExceeded();
    AfterLastRecord();
    m_status.RaiseProgress();
    PumpMessages();
}

// An external stop signal is latched into m_stopRequested, so every later call stops even if the
// signal is cleared again.
bool TIterativeConverter::ShouldStop() {
    if (m_stopSignal != nullptr && m_stopSignal->load()) {
        m_stopRequested = true;
    }
    if (m_stopRequested) {
        return true;
    }
    return ErrorLimitExceeded();
}

bool TIterativeConverter::ErrorLimitExceeded() {
    // A limit of 0 or less means no limit. The limit must be strictly passed: with 5 allowed, the
    // sixth error stops the item. StopReason is set only once, so the message is logged and raised
    // once.
    if (m_errorsToAllow <= 0 || m_status.Errors <= m_errorsToAllow) {
        return false;
    }
    if (m_status.StopReason.isEmpty()) {
        m_status.StopReason = QStringLiteral("Maxinum error count (") +
                              QString::number(m_errorsToAllow) + QStringLiteral(") exceeded. ");
        TLog::Global().Info(m_status.StopReason);
        m_status.RaiseStopReason();
    }
    return true;
}

void TIterativeConverter::Progress(bool force) {
    // Converted is the position minus the errors, never below 0. Example: at row 50 with 3 errors
    // it is 47.
    m_status.Converted = std::max(0, CurrentIndex() - m_status.Errors);
    const double now = TConvertStatus::NowTick();
    // Progress is raised at most once per kProgressIntervalMs unless forced. The message pump
    // keeps its own schedule.
    if (force || now - m_lastProgressTick >= kProgressIntervalMs) {
        m_lastProgressTick = now;
        m_status.RaiseProgress();
    }
    m_pump.PumpIfDue(now);
}

void TIterativeConverter::EndConvert() {
    // The total is settled only for an item that was not stopped.
    if (!m_stopRequested) {
        m_status.SettleTotal();
    }
    m_status.End();
}

TGridDataConverter::TGridDataConverter() = default;

TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::Init() {
    if (m_item == nullptr) {
        throw TSetupError(QStringLiteral("In TGridDataConverter.Init, no item is set"));
    }
    // These are cleared first so that, if Prepare or a later step throws, Finish touches nothing
    // left from an earlier run.
    m_reader = nullptr;
    m_writer = nullptr;
    m_badFile = nullptr;
    Announce(QStringLiteral("TGridDataConverter.Init ConvertItem.Prepare"));
    m_item->Prepare();
    Announce(QStringLiteral("TGridDataConverter.Init DataReader"));
    m_reader = m_item->DataReader();
    Announce(QStringLiteral("TGridDataConverter.Init DataWriter"));
    m_writer = m_item->DataWriter();
    Announce(QStringLiteral("TGridDataConverter.Init BadFileCreator"));
    m_badFile = &m_item->BadFileCreator();
    m_errorsToAllow = m_item->ErrorsToAllow();
    Status().SourceDesc = m_reader->Describe();
    Status().DestDesc = m_writer->Describe();
    TLog::Global().Debug(QStringLiteral("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1"));
    Announce(QStringLiteral("TGridDataConverter.Init DataReader.Open"));
    // The reader is opened before DoAfterDataReaderOpen and the bad file's start. The column count
    // and names are read only after all of that.
    m_reader->Open();
    Announce(QStringLiteral("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen"));
    m_item->DoAfterDataReaderOpen();
    Announce(QStringLiteral("TGridDataConverter.Init BadFileCreator.StartCreate"));
    m_badFile->StartCreate();
    m_columnCount = m_reader->ColumnCount();
    m_columnNames.clear();
    for (int c = 0; c < m_columnCount; ++c) {
        m_columnNames << m_reader->ColumnName(c);
    }
    m_position = m_reader->CurrentIndex();
}

bool TGridDataConverter::SkipConvert() {
    // An empty source is skipped only when the configuration refuses empty export files. An
    // unknown count (-1) is never skipped.
    return m_reader->TotalRows() == 0 && TProgramConfig::Current().notCreateEmptyExportFile;
}

void TGridDataConverter::CalcTotalRows() {
    Status().TotalRows = m_reader->TotalRows();
    TLog::Global().Debug(QStringLiteral("CalcTotalRows: ") + QString::number(Status().TotalRows));
}

void TGridDataConverter::StartConvert() {
    TIterativeConverter::StartConvert();
    try {
        // The first item that reaches a writer not yet at work starts it; in
        // a many-to-one run the later items find it working.
        if (!m_writer->IsWorking()) {
            Announce(QStringLiteral("TGridDataConverter.StartConvert DataWriter.BeforeWork"));
            m_writer->BeforeWork();
        }
        Announce(QStringLiteral("TGridDataConverter.StartConvert DataReader.GotoIndex"));
        // A reader known to be empty is not moved.
        if (m_reader->TotalRows() > 0 || m_reader->TotalUnknown()) {
            m_reader->GotoIndex(1);
        }
        m_position = m_reader->CurrentIndex();
        Announce(QStringLiteral("TGridDataConverter.StartConvert Done"));
        m_row = nullptr;
        // The read-ahead is built after the reader is positioned, and it pumps messages while it
        // waits for a row.
        m_readAhead = std::make_unique<TRowReadAhead>(*m_reader, m_columnCount);
        m_readAhead->SetWhileWaiting([this] { PumpMessages(); });
    } catch (const TError& error) {
        // The error is recorded with the current position, then rethrown as a TError carrying the
        // same message.
        RecordIndexError(error.Message());
        throw TError(error.Message());
    }
}

bool TGridDataConverter::HasNext() {
    m_row = m_readAhead->NextRow();
    if (m_row == nullptr) {
        return false;
    }
    // The position follows the read-ahead's row index rather than the reader, which the reading
    // thread moves ahead.
    m_position = m_row->index;
    return true;
}

int TGridDataConverter::CurrentIndex() {
    return m_position;
}

QString TGridDataConverter::PositionText() const {
    return QStringLiteral(" Row ") + QString::number(m_position);
}

void TGridDataConverter::Next() {
    // The position moves to the index the read-ahead reached. A failure while moving past this row
    // counts as one error, reported at the new position.
    m_position = m_row->nextIndex;
    if (m_row->nextFailed) {
        ++Status().Errors;
        RecordError(QStringLiteral("Read Data Error, at: ") + PositionText(), m_row->nextError);
    }
}

void TGridDataConverter::AfterLastRecord() {
    m_row = nullptr;
    m_readAhead.reset();
}

void TGridDataConverter::ConvertOneRecord() {
    m_writer->NewRow();
    for (int c = 0; c < m_columnCount; ++c) {
        const TValue& value = m_row->values[static_cast<size_t>(c)];
        // A failed read ends the row: the values already set stay with the writer, no Write
        // follows, and nothing goes to the bad file.
        if (c == m_row->failedColumn) {
            TLog::Global().Debug(QStringLiteral("TGridDataConverter.ConvertOneRecord "
                                                "DataReader.FilteredValue(") +
                                 QString::number(c) + QLatin1Char(')'));
            ++Status().Errors;
            RecordError(QStringLiteral("Read Data Error, at: ") + PositionText(), m_row->readError);
            return;
        }
        try {
            // A TWriteGroupError passes through and fails the item. Any other TError counts one
            // error, records the column, name and value, and sends the whole row to the bad file.
            m_writer->SetValue(c, value);
        } catch (const TWriteGroupError&) {
            throw;
        } catch (const TError& error) {
            TLog::Global().Debug(
                QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(") +
                QString::number(c) + QLatin1Char(')'));
            ++Status().Errors;
            RecordError(QStringLiteral("Set Value Error, at ") + PositionText() +
                            QStringLiteral(", Col: ") + QString::number(c) + QStringLiteral(" [") +
                            m_columnNames.at(c) + QLatin1Char(']') + QStringLiteral(", Value: ") +
                            value.Text(),
                        error.Message());
            m_badFile->WriteBadRow(m_row->values);
            return;
        }
    }
    try {
        // Other write failures go to WriteError, which counts them and lists every column.
        m_writer->Write();
    } catch (const TWriteGroupError&) {
        // The group's rows are lost with it: the item fails, it does not go on.
        throw;
    } catch (const TError& error) {
        WriteError(error.Message());
    }
}

void TGridDataConverter::WriteError(const QString& message) {
    // The count is checked before it rises, so only the first 20 write errors leave a Debug line,
    // followed by one line saying the count passed 20.
    if (Status().Errors < kTracedWriteErrors) {
        TLog::Global().Debug(
            QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write ") +
            PositionText() + QStringLiteral(": ") + message);
    } else if (Status().Errors == kTracedWriteErrors) {
        TLog::Global().Debug(
            QStringLiteral("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20"));
    }
    ++Status().Errors;
    QString text = QStringLiteral("Write Data Error, at: ") + PositionText() + kCrLf;
    for (int i = 0; i < m_columnCount; ++i) {
        // Values are trimmed, and Length is the length of the trimmed text.
        const QString value = m_row->values[static_cast<size_t>(i)].Text().trimmed();
        text += QStringLiteral("Col: ") + QString::number(i) + QStringLiteral("  Value: ") + value +
                QStringLiteral("  Length: ") + QString::number(value.size()) + kCrLf;
    }
    RecordError(text, message);
    m_badFile->WriteBadRow(m_row->values);
}

void TGridDataConverter::RecordError(const QString& text, const QString& message) {
    Status().LastError = text + kCrLf + message;
    Status().RaiseError();
    // Every error sets LastError and raises the error event. Only the first kLoggedErrors (5) per
    // item reach the error log, since StartConvert resets the count.
    if (m_loggedErrors < kLoggedErrors) {
        TLog::Global().Error(message);
        ++m_loggedErrors;
    }
}

void TGridDataConverter::RecordIndexError(const QString& message) {
    Status().LastError = QStringLiteral("On record index ") + QString::number(m_position) +
                         QStringLiteral(", ") + message;
    Status().RaiseError();
    TLog::Global().Error(message);
}

void TGridDataConverter::EndConvert() {
    try {
        // Only the item that ends the writer calls AfterWork or AbandonWork; earlier items of a
        // many-to-one run leave it working.
        if (m_item->EndsWriter()) {
            // A stopped item, or one over its error limit, keeps nothing.
            if (Incomplete()) {
                Announce(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AbandonWork"));
                m_writer->AbandonWork();
            } else {
                Announce(QStringLiteral("TGridDataConverter.EndConvert DataWriter.AfterWork"));
                m_writer->AfterWork();
            }
        }
        Announce(QStringLiteral("TGridDataConverter.EndConvert Done"));
    } catch (const TError& error) {
        // The final commit (or the file's last write) failed: rows counted as
        // converted are not in the destination, so the item fails.
        RecordIndexError(error.Message());
        throw;
    }
    // The session rolls the item back (a many-to-one item that ends early
    // leaves its writer to it).
    Status().RolledBack = Incomplete();
    // A bad file is reported through the status and once as an error message.
    if (m_badFile->HasBadRows()) {
        Status().BadFile = m_badFile->BadFileName();
        RecordIndexError(QStringLiteral("Please see the Bad File: ") + m_badFile->BadFileName() +
                         QLatin1Char('.'));
    }
    // The base EndConvert runs last, so the settled total and the end time follow everything
    // above.
    TIterativeConverter::EndConvert();
}

void TGridDataConverter::Finish() {
    // The reading thread lets go of the reader before anything else ends.
    m_row = nullptr;
    m_readAhead.reset();
    if (m_badFile != nullptr) {
        m_badFile->EndCreate();
    }
    // A writer this item ends but that is still working, such as after an exception before
    // EndConvert, is abandoned. Its failure is only logged, so the reader still closes and the
    // first exception is not replaced.
    if (m_writer != nullptr && m_item->EndsWriter() && m_writer->IsWorking()) {
        try {
            m_writer->AbandonWork();
        } catch (const TError& error) {
            TLog::Global().Debug(
                QStringLiteral("TGridDataConverter.Finish DataWriter.AbandonWork: ") +
                error.Message());
        }
    }
    if (m_reader != nullptr) {
        // The reader closes last, after the read-ahead and the writer have let go of it.
        m_reader->Close();
    }
}

} // namespace tarnwick
