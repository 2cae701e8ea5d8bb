#pragma once

#include "engine/UConvertStatus.h"

#include <QString>

namespace tarnwick {

/// Turns what a run does into lines a person reads; every line also goes to
/// the conversion log file when one is named.
class TOutputer {
public:
    TOutputer() = default;
    virtual ~TOutputer() = default;
    TOutputer(const TOutputer&) = delete;
    TOutputer& operator=(const TOutputer&) = delete;

    QString LogFile() const { return m_logFile; }
    void SetLogFile(const QString& logFile) { m_logFile = logFile; }

    virtual void Bind(TConvertStatus& status) = 0;
    virtual void Clear() {}
    /// Appends "[" + time + "] " + text to the log file, when one is named.
    virtual void OutputLine(const QString& text);
    /// A line for the log file only, never shown on a terminal: the detail
    /// of a rejected row.
    void LogLine(const QString& text);

private:
    QString m_logFile;
};

/// An outputer that follows the item converter's status through its events.
class TConvertOutputer : public TOutputer {
public:
    /// Points the status's five events at this outputer.
    void Bind(TConvertStatus& status) override;

    virtual void OnError(TConvertStatus& status) = 0;
    virtual void OnStopReason(TConvertStatus& status) = 0;
    virtual void OnStart(TConvertStatus& status) = 0;
    virtual void OnEnd(TConvertStatus& status) = 0;
    virtual void OnProgress(TConvertStatus& status) = 0;
};

/// The outputer of runs without a window: per item the source and
/// destination descriptions, one count line (with the bad-record file, when
/// rows were rejected) and the error-limit message; every row-error text goes
/// to the log file only.
class TLogConvertOutputer : public TConvertOutputer {
public:
    void OnError(TConvertStatus& status) override;
    void OnStopReason(TConvertStatus& status) override;
    void OnStart(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;
};

/// Milliseconds as hours, minutes and seconds, "%.2d:%.2d:%.2d" with the
/// seconds rounded, or with ".%.3d" milliseconds in the long form; hours are
/// not limited to two digits.
QString FormatDuration(double milliseconds, bool longForm);

} // namespace tarnwick
