/*
 * Turns convert status events into the page's display. OnStart sizes the monitor and OnProgress
 * moves it. OnEnd writes a summary line to the status label and the memo, and any error to the
 * error label. Every text line goes through OutputLine, which appends it to the memo when one is
 * set and then passes it to the base outputer.
 */
#include "ui/wizards/UProgressConvertOutputer.h"

#include "app/globals/UGlobalStore.h"

#include <QPlainTextEdit>

namespace tarnwick {

void TProgressConvertOutputer::SetControls(QProgressBar* bar, QLabel* statusLabel,
                                           QPlainTextEdit* memo, QLabel* percentLabel,
                                           QLabel* errorLabel) {
    m_memo = memo;
    m_monitor.Setup(bar, statusLabel, percentLabel, errorLabel);
}

void TProgressConvertOutputer::OutputLine(const QString& text) {
    if (m_memo != nullptr) {
        m_memo->appendPlainText(text);
    }
    TConvertOutputer::OutputLine(text);
}

void TProgressConvertOutputer::Clear() {
    if (m_memo != nullptr) {
        m_memo->clear();
    }
    m_monitor.Reset();
}

void TProgressConvertOutputer::OnError(TConvertStatus& status) {
    OutputLine(status.LastError);
}

void TProgressConvertOutputer::OnStopReason(TConvertStatus& /*status*/) {}

void TProgressConvertOutputer::OnStart(TConvertStatus& status) {
    m_monitor.SetStartTick(TConvertStatus::NowTick());
    m_monitor.SetTotal(status.TotalRows);
    m_monitor.SetStep(ProgressStepFor(status.TotalRows, TGlobalStore::ProgressStepCap()));
    m_monitor.Progress(0);
}

void TProgressConvertOutputer::OnProgress(TConvertStatus& status) {
    m_monitor.Progress(status.Converted);
}

void TProgressConvertOutputer::OnEnd(TConvertStatus& status) {
    // The total is set again from the final status before Finish draws the end state.
    m_monitor.SetTotal(status.TotalRows);
    m_monitor.Finish(status.Converted);
    // With 120 converted, both descriptions present and 3 errors, the line reads "120 <unit>,
    // Elapsed: <time>.    <source>,    <dest>.    3 rows can not convert."
    QString line = QString::number(status.Converted) + QLatin1Char(' ') + m_monitor.UnitName() +
                   QStringLiteral(",    Elapsed: ") + FormatDuration(status.Elapsed(), true);
    if (!status.SourceDesc.isEmpty() && !status.DestDesc.isEmpty()) {
        line +=
            QStringLiteral(".    ") + status.SourceDesc + QStringLiteral(",    ") + status.DestDesc;
    }
    line += QStringLiteral(".    ");
    if (status.Errors > 0) {
        line += QString::number(status.Errors) + QStringLiteral(" rows can not convert.");
    }
    m_monitor.ShowStatus(line);
    OutputLine(line);
    QString error;
    if (!status.LastError.isEmpty()) {
        error = QStringLiteral("Error, please see log.    ");
    }
    // The stop reason follows the log notice. The error label is touched only when at least one of
    // the two is present.
    error += status.StopReason;
    if (!error.isEmpty()) {
        m_monitor.ShowError(error);
    }
}

} // namespace tarnwick
