/*
 * Builds a progress line from the conversion status and writes it to a terminal stream after the
 * log outputer's own handling. Start and progress calls rewrite the line in place, and the end
 * call finishes it with a newline.
 */
#include "engine/UConsoleConvertOutputer.h"

namespace tarnwick {

QString TConsoleConvertOutputer::ProgressText(const TConvertStatus& status) {
    QString source = status.SourceDesc;
    source.remove(QStringLiteral("From Table: "));
    const double seconds = status.Elapsed() / 1000.0;
    // Zero elapsed time gives a rate of 0 instead of a division by zero; e.g. 12000 rows in 4000
    // ms give 3000 rows/s.
    const double rate = seconds > 0 ? status.Converted / seconds : 0;
    QString text = source + QStringLiteral(": ") + QString::number(status.Converted);
    // A negative TotalRows is left out of the line.
    if (status.TotalRows >= 0) {
        text += QStringLiteral(" / ") + QString::number(status.TotalRows);
    }
    text += QStringLiteral(" rows, ") + QString::number(rate, 'f', 0) + QStringLiteral(" rows/s");
    return text;
}

void TConsoleConvertOutputer::Show(const TConvertStatus& status, bool final) {
    // "\r" and a cleared line end keep one line per item on the terminal.
    const QByteArray line = ("\r" + ProgressText(status) + "\x1b[K").toLocal8Bit();
    std::fputs(line.constData(), m_stream);
    if (final) {
        std::fputs("\n", m_stream);
    }
    std::fflush(m_stream);
}

void TConsoleConvertOutputer::OnStart(TConvertStatus& status) {
    TLogConvertOutputer::OnStart(status);
    Show(status, false);
}

void TConsoleConvertOutputer::OnProgress(TConvertStatus& status) {
    TLogConvertOutputer::OnProgress(status);
    Show(status, false);
}

void TConsoleConvertOutputer::OnEnd(TConvertStatus& status) {
    TLogConvertOutputer::OnEnd(status);
    Show(status, true);
}

} // namespace tarnwick
