#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tarnwick {

class TMemoryLogAppender;

/// The error memory: the Error messages of "Global" while the window is up,
/// bounded to 1024 characters. After a conversion run, anything in it brings
/// up the exception report once.
class TExceptionStat {
public:
    /// Creates the error memory and attaches it to "Global" (threshold Error).
    static void Attach();
    /// Detaches and frees the error memory.
    static void Detach();

    static TMemoryLogAppender* ErrorMemory();

    /// The error memory exists and holds text.
    static bool HasException();
    static void ClearException();

    /// When HasException: shows the exception report with the message, then
    /// clears the error memory.
    static void ReportIfException(const QString& message);

    /// The window that shows the exception report; supplied by the user
    /// interface, absent in a command-line run.
    static void SetReportWindow(std::function<void(const QString& message)> show);
    static void ShowReport(const QString& message);
};

} // namespace tarnwick
