/*
 * Writes the base outputer's lines to its log file, points a status's events at an outputer,
 * builds the windowless per-item summary and formats durations. Bind stores lambdas that capture
 * this, so the outputer must outlive the status's use of them.
 */
#include "engine/UOutputer.h"

#include "core/ULogUtil.h"

#include <cmath>

namespace tarnwick {

void TOutputer::OutputLine(const QString& text) {
    LogLine(text);
}

void TOutputer::LogLine(const QString& text) {
    // An empty name means no log file, and the line is dropped.
    if (!m_logFile.isEmpty()) {
        WriteLogLine(m_logFile, text);
    }
}

void TConvertOutputer::Bind(TConvertStatus& status) {
    status.OnError = [this](TConvertStatus& s) { OnError(s); };
    status.OnStopReason = [this](TConvertStatus& s) { OnStopReason(s); };
    status.OnStart = [this](TConvertStatus& s) { OnStart(s); };
    status.OnEnd = [this](TConvertStatus& s) { OnEnd(s); };
    status.OnProgress = [this](TConvertStatus& s) { OnProgress(s); };
}

void TLogConvertOutputer::OnError(TConvertStatus& status) {
    // One line a rejected row: the log file has room for them, a terminal not.
    LogLine(status.LastError);
}

void TLogConvertOutputer::OnStopReason(TConvertStatus& status) {
    OutputLine(status.StopReason);
}

void TLogConvertOutputer::OnStart(TConvertStatus& /*status*/) {}

void TLogConvertOutputer::OnProgress(TConvertStatus& /*status*/) {}

void TLogConvertOutputer::OnEnd(TConvertStatus& status) {
    // For example, 1500 converted rows in 65432 ms give "1500 records    Elapsed: 00:01:05.432".
    QString line = QString::number(status.Converted) + QStringLiteral(" records") +
                   QStringLiteral("    Elapsed: ") + FormatDuration(status.Elapsed(), true);
    if (status.Errors > 0) {
        line += QStringLiteral(".  ") + QString::number(status.Errors) +
                QStringLiteral(" rows can not convert.");
    }
    if (status.RolledBack) {
        line += QStringLiteral("  None of them is kept: the item was rolled back.");
    }
    if (!status.BadFile.isEmpty()) {
        line += QStringLiteral("  Rejected rows: ") + status.BadFile;
    }
    // The two descriptions are written only when both are known, and they come before the count
    // line.
    if (!status.SourceDesc.isEmpty() && !status.DestDesc.isEmpty()) {
        OutputLine(status.SourceDesc);
        OutputLine(status.DestDesc);
    }
    OutputLine(line);
}

QString FormatDuration(double milliseconds, bool longForm) {
    // Negative times count as zero, and the value is rounded to whole milliseconds before it is
    // split.
    const auto total = static_cast<qint64>(std::llround(std::max(0.0, milliseconds)));
    qint64 seconds = total / 1000;
    const qint64 millis = total % 1000;
    // The short form rounds half a second up: 1500 ms gives 00:00:02, while the long form gives
    // 00:00:01.500.
    if (!longForm && millis >= 500) {
        ++seconds;
    }
    const QString text = QString::asprintf("%.2lld:%.2lld:%.2lld", seconds / 3600,
                                           (seconds / 60) % 60, seconds % 60);
    return longForm ? text + QString::asprintf(".%.3lld", millis) : text;
}

} // namespace tarnwick
