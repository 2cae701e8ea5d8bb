/*
 * Runs a conversion session item by item and reports on it. Execute checks that a session is set
 * and optionally dumps a recent copy of it. It then tells the batch outputer the item count and
 * binds a convert outputer to the converter's status before ConvertAll loops over the items. For
 * each item, the session configures it, m_converter converts the session's item, and a per-item
 * transaction commits or rolls back its destination work. The outcome is added to the succeeded or
 * failed lists and the row total, and handed to the batch outputer. Stop, or an external atomic
 * flag, ends the loop between items, and a scope guard finishes a many-to-one writer left at work.
 */
#include "engine/UConvertSessionExecutor.h"

#include "core/UError.h"
#include "core/UExceptionStat.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "core/UScopeExit.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UItemTransaction.h"
#include "engine/UOutputer.h"
#include "options/UConvertTypeOptions.h"
#include "options/USessionModels.h"
#include "platform/UKnownFolders.h"

#include <QFile>

namespace tarnwick {

namespace {
/// What a multi-item summary calls the items of a source type.
QString ItemNoun(const QString& sourceType) {
    // The comparison is case-sensitive; any other source type, including an empty one, gives
    // "files".
    if (sourceType == QLatin1String("TableSet")) {
        return QStringLiteral("tables");
    }
    return QStringLiteral("files");
}

} // namespace

TConvertSessionExecutor::TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetSession(TConvertSession* session) {
    TSessionExecutor::SetSession(session);
    // The converter works on the session's single item; clearing the session also clears the
    // converter's item.
    m_converter.SetItem(session != nullptr ? &session->Item() : nullptr);
}

void TConvertSessionExecutor::Output(const QString& text) {
    // Text always goes to the Debug log; the outputer is optional.
    if (m_outputer != nullptr) {
        m_outputer->OutputLine(text);
    }
    TLog::Global().Debug(text);
}

void TConvertSessionExecutor::SaveRecentCopy() {
    QString path;
    try {
        // The file is created and truncated first to prove it is writable. Any failure here is
        // logged and the whole dump is skipped.
        path = GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("recent.") +
               m_session->DefaultExt();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            throw TIoError(file.errorString());
        }
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("Cannot create template session file \"") + path +
                             QStringLiteral("\": ") + ExceptionMessage(error));
        return;
    }
    try {
        // The models are written, then the file is read back whole and logged as UTF-8. Errors are
        // only logged.
        m_session->SaveModels(path);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            TLog::Global().Debug(QString::fromUtf8(file.readAll()));
        }
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("Cannot dump session file: ") +
                             ExceptionMessage(error));
    }
}

bool TConvertSessionExecutor::Execute() {
    if (m_session == nullptr) {
        throw TSetupError(QStringLiteral("In TConvertSessionExecutor.Execute, no session is set"));
    }
    // SaveRecentCopy catches its own errors, so a failed dump never stops the run.
    if (m_saveRecentCopy) {
        SaveRecentCopy();
    }
    bool result = false;
    try {
        // The count is read once; changes to the item map during the run do not change the loop
        // bound.
        m_itemCount = m_session->ItemCount();
        if (m_batchOutputer != nullptr) {
            m_batchOutputer->RunStart();
            m_batchOutputer->RunItemCount(m_itemCount);
        }
        // dynamic_cast gives null for any other outputer type or a null m_outputer, so only a
        // convert outputer is bound to the status.
        m_convertOutputer = dynamic_cast<TConvertOutputer*>(m_outputer);
        if (m_convertOutputer != nullptr) {
            m_convertOutputer->Bind(m_converter.Status());
        }
        ConvertAll();
        // Item failures are caught inside ConvertItem, so the result is false only for errors that
        // escape the item handling.
        result = true;
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        if (m_outputer != nullptr) {
            m_outputer->OutputLine(message);
        }
        TLog::Global().Error(QStringLiteral("In TConvertSessionExecutor.Execute, ") + message);
    }
    // Runs on both the success and the failure path.
    TExceptionStat::ReportIfException(QStringLiteral("Convert Has Exception."));
    return result;
}

void TConvertSessionExecutor::Stop() {
    // m_stopped ends ConvertAll's loop at its next check, while RequestStop asks the converter to
    // stop within the current item.
    m_stopped = true;
    m_converter.RequestStop();
    if (m_outputer != nullptr) {
        m_outputer->OutputLine(QStringLiteral("Stopped"));
    }
}

void TConvertSessionExecutor::ReportFailure(const QString& place, const QString& message) {
    // Kept so HandToBatch can send it as the item's error.
    m_itemError = message;
    if (m_outputer != nullptr) {
        m_outputer->OutputLine(QStringLiteral("Convert Failed"));
        m_outputer->OutputLine(QStringLiteral("ConvertSessionExecutor.Convert ") + place +
                               QStringLiteral(" Exception"));
        m_outputer->OutputLine(message);
    }
    TLog::Global().Error(QStringLiteral("In ") + place + QStringLiteral(", ") + message);
}

void TConvertSessionExecutor::ConvertItem(int index, int& attempted) {
    // Counted before configuring, so an item that fails in ConfigOne still counts as converted in
    // the summary.
    ++attempted;
    // Cleared so the previous item's error is not handed to the batch outputer with this one.
    m_itemError.clear();
    QString name;
    // Everything the item does on the destination, from creating its table
    // to its indexes, lands whole or not at all.
    TItemTransaction transaction(m_session->TargetConnection(),
                                 TItemTransaction::TOpen::RollBackLeftover);
    // A many-to-one writer started by an earlier, kept item goes on; one this
    // item started is let go with the rollback of its start.
    const bool writerWasWorking = m_session->WriterIsWorking();
    // Nothing of the item is kept: it counts as failed, with no rows.
    const auto discardItem = [&] {
        // Rollback happens first. The writer is abandoned only when this item started it, so a
        // writer kept from earlier items goes on.
        transaction.Rollback();
        if (!writerWasWorking) {
            m_session->AbandonItem();
        }
        // Without a name the entry reads, for example, "Item on index: 3".
        m_failedItems.append(
            name.isEmpty() ? QStringLiteral("Item on index: ") + QString::number(index) : name);
        // A discarded item reaches the batch outputer as Failed with 0 rows.
        HandToBatch(QStringLiteral("Failed"), 0);
    };
    const auto failItem = [&](const QString& place, const QString& message) {
        // Pending notes are written before the failure lines, so they appear in the order they
        // arose.
        OutputNotes();
        ReportFailure(place, message);
        if (name.isEmpty()) {
            // An item that failed while it was being selected may still
            // have its source selected.
            name = m_session->SourceDescription();
        }
        discardItem();
    };
    try {
        // HandToBatch reads this flag to decide whether the destination name belongs to this item.
        m_itemConfigured = false;
        m_session->ConfigOne(index);
        m_itemConfigured = true;
        // The name is taken after configuring; it is empty when the description cannot be made.
        name = m_session->SourceDescription();
        OutputNotes();
    } catch (const std::exception& error) {
        failItem(QStringLiteral("ConvertSession.ConfigOne(") + QString::number(index) +
                     QLatin1Char(')'),
                 ExceptionMessage(error));
        return;
    }
    // When the destination copies no rows, the converter is skipped, and the item is still
    // committed with 0 rows.
    const bool converterRan = m_session->NeedConvert();
    if (converterRan) {
        try {
            m_converter.Execute();
        } catch (const std::exception& error) {
            const QString message = ExceptionMessage(error);
            // The converter's current step is preferred as the reason; it is only logged, together
            // with the loop count.
            const QString reason = m_converter.Step().isEmpty() ? message : m_converter.Step();
            TLog::Global().Debug(QStringLiteral("MaybeExceptReason: %1 , DataIndex: %2. ")
                                     .arg(reason)
                                     .arg(m_converter.LoopCount()));
            failItem(QStringLiteral("GridDataConverter.Execute"), message);
            return;
        }
    }
    OutputNotes();
    const TConvertStatus& status = m_converter.Status();
    QString rollbackReason;
    // The status may still hold an earlier item's values when the converter did not run, so each
    // test requires converterRan. The error limit is checked before the stop, so when both apply
    // the limit message wins.
    if (converterRan && !status.StopReason.isEmpty()) {
        rollbackReason = QStringLiteral("more rows failed than the error limit (") +
                         QString::number(m_session->Item().ErrorsToAllow()) +
                         QStringLiteral(") allows");
    } else if ((converterRan && m_converter.IsStopped()) || StopSignalled()) {
        rollbackReason = QStringLiteral("the copy was stopped");
    }
    if (rollbackReason.isEmpty()) {
        try {
            // AfterConvertOne runs before Commit, so index creation is part of the same
            // transaction.
            m_session->AfterConvertOne(index);
            transaction.Commit();
        } catch (const std::exception& error) {
            // The rows are in, but what completes them (the indexes of a table
            // the run created, its attachment files, the commit) is not.
            const QString place =
                QStringLiteral("ConvertSession.AfterConvertOne(") + QString::number(index) + ')';
            failItem(place, ExceptionMessage(error));
            return;
        }
    } else {
        // The stopped flag selects an Info log entry instead of an Error entry.
        ReportRolledBack(rollbackReason, m_converter.IsStopped() || StopSignalled());
        discardItem();
        return;
    }
    // Rows count only when the converter ran.
    const int rows = converterRan ? status.Converted : 0;
    m_totalRows += rows;
    // Partly means the item was committed but some rows were rejected within the limit; for
    // example, 2 errors under a limit of 10 gives Partly and puts the item in the failed list.
    const bool partly = converterRan && status.Errors > 0;
    (partly ? m_failedItems : m_succeededItems).append(name);
    HandToBatch(partly ? QStringLiteral("Partly") : QStringLiteral("Success"), rows);
}

void TConvertSessionExecutor::ReportRolledBack(const QString& reason, bool stopped) {
    QString dest;
    try {
        dest = m_session->DestItemName();
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("TConvertSessionExecutor.ReportRolledBack: ") +
                             ExceptionMessage(error));
    }
    // Example: "Rolled back: the copy was stopped; the table "T" is as it was before this item."
    // With an empty name, the quoted part is left out.
    const QString text =
        QStringLiteral("Rolled back: ") + reason + QStringLiteral("; the table ") +
        (dest.isEmpty() ? QString() : QLatin1Char('"') + dest + QStringLiteral("\" ")) +
        QStringLiteral("is as it was before this item.");
    m_itemError = text;
    if (m_outputer != nullptr) {
        m_outputer->OutputLine(text);
    }
    // A user's stop is no error; a limit that was exceeded is.
    if (stopped) {
        TLog::Global().Info(text);
    } else {
        TLog::Global().Error(text);
    }
}

void TConvertSessionExecutor::OutputNotes() {
    // TakeNotes empties the notes even without an outputer, so they are then dropped.
    for (const QString& note : m_session->TakeNotes()) {
        if (m_outputer != nullptr) {
            m_outputer->OutputLine(note);
        }
    }
}

bool TConvertSessionExecutor::StopSignalled() const {
    // A null signal pointer means there is no external stop.
    return m_stopSignal != nullptr && m_stopSignal->load();
}

void TConvertSessionExecutor::HandToBatch(const QString& result, int rows) {
    if (m_batchOutputer == nullptr) {
        return;
    }
    // An item that failed before it was selected has no names to give.
    QString sourceName;
    QString destName;
    try {
        sourceName = m_session->SourceItemName();
        // The destination of an item that failed while it was being set up
        // is still the last item's.
        destName = m_itemConfigured ? m_session->DestItemName() : QString();
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("TConvertSessionExecutor.HandToBatch: ") +
                             ExceptionMessage(error));
    }
    // The batch outputer gets start, result, rows (not for Failed), error when one is set, and
    // destination, in that order.
    m_batchOutputer->ItemStart(sourceName);
    m_batchOutputer->ItemResult(result);
    if (result != QLatin1String("Failed")) {
        m_batchOutputer->ItemRows(rows);
    }
    if (!m_itemError.isEmpty()) {
        m_batchOutputer->ItemError(m_itemError);
    }
    // The destination comes last: a progress display counts the item on it.
    m_batchOutputer->ItemDest(destName);
}

void TConvertSessionExecutor::ConvertAll() {
    // The noun is computed once, before any item is selected.
    const QString noun = ItemNoun(m_session->Models().ConvertType().SourceType());
    m_totalRows = 0;
    m_wasStopped = false;
    m_failedItems.clear();
    m_succeededItems.clear();
    int attempted = 0;
    Output(QStringLiteral("Start Convert"));
    {
        // A stop or a failed last item can leave a many-to-one writer at
        // work: what it counted must still be committed and its lock freed.
        const TScopeExit finishWriter([this] {
            // The guard runs however the block is left, including an exception that escapes
            // ConvertItem. A failure here adds the destination name to the failed list.
            try {
                m_session->FinishOpenWriter();
            } catch (const std::exception& error) {
                ReportFailure(QStringLiteral("ConvertSession.FinishOpenWriter"),
                              ExceptionMessage(error));
                m_failedItems.append(m_session->DestItemName());
            }
        });
        // Clears the many-to-one flag so the first item that reaches preparation sets up the
        // destination.
        m_session->BeginRun();
        for (int index = 0; index < m_itemCount && !m_stopped; ++index) {
            // The signal is checked before each item, so an item is not started after an external
            // stop.
            if (StopSignalled()) {
                Stop();
                break;
            }
            ConvertItem(index, attempted);
            // A signal that arrived during the item calls Stop once, so "Stopped" is printed once
            // and the loop ends on m_stopped.
            if (StopSignalled() && !m_stopped) {
                Stop();
            }
        }
    }
    // m_stopped is cleared so the executor can run again; m_wasStopped keeps the outcome.
    m_wasStopped = m_stopped;
    m_stopped = false;
    Output(QStringLiteral("Total Convert Records: ") + QString::number(m_totalRows));
    Output(QStringLiteral("End Convert"));
    // The summary appears only when there is more than one item.
    if (m_itemCount > 1) {
        // Example: 5 items, stopped after 3 attempts, 1 failed: Converted 3, Succeeded 2, Failed
        // 1. Items never reached are counted in neither.
        const auto failed = static_cast<int>(m_failedItems.size());
        Output(QStringLiteral("Total ") + QString::number(m_itemCount) + QLatin1Char(' ') + noun);
        Output(QStringLiteral("Converted ") + QString::number(attempted) + QLatin1Char(' ') + noun);
        Output(QStringLiteral("Succeeded ") + QString::number(attempted - failed) +
               QLatin1Char(' ') + noun);
        Output(QStringLiteral("Failed (partly) ") + QString::number(failed) + QLatin1Char(' ') +
               noun);
        if (failed > 0) {
            Output(QStringLiteral("Failed (partly) ") + noun + QLatin1Char(':'));
            for (const QString& name : m_failedItems) {
                Output(name);
            }
        }
    }
    if (m_batchOutputer != nullptr) {
        // The row total goes to the batch outputer after the summary lines.
        m_batchOutputer->RunTotal(m_totalRows);
    }
}

} // namespace tarnwick
