#pragma once

#include "ui/diag/UReportSender.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tarnwick {

/// The "Error Message" window: what went wrong in a few words, a screenshot
/// of the program's window it happened in, the recent debug log, and the
/// button that sends all of it to the report service.
class TExceptionReportDlg : public QDialog {
    Q_OBJECT
public:
    /// screenshotFile: the screenshot taken for this report, or empty.
    TExceptionReportDlg(const QString& message, const QString& screenshotFile, QWidget* parent);

    /// The short name the window gives a message: "Assertion failure",
    /// "Memory Error" (an access violation), "Database Error", or the message.
    static QString ShortName(const QString& message);

    /// The form fields that are sent (the screenshot and log ones once sent).
    const TReportFields& Fields() const { return m_fields; }
    /// The service's answer to the last sending; empty when none came.
    QString Answer() const { return m_answer; }

    /// Sends the report with what the two boxes include. A failure is shown
    /// in a message box; the debug log is emptied only when the report went out.
    void SendReport();

private:
    void OpenScreenshot();
    void NotifyClicked();

    QString m_message;
    QString m_screenshotFile;
    TReportFields m_fields;
    QString m_answer;
    QLabel* m_lblMessage = nullptr;
    QLabel* m_lblNotify = nullptr;
    QCheckBox* m_chkScreenshot = nullptr;
    QLabel* m_imgScreenshot = nullptr;
    QCheckBox* m_chkLog = nullptr;
    QPlainTextEdit* m_memLog = nullptr;
};

/// Grabs the program's active window (its own pixels, never the screen) into
/// "screenshot.jpg" of the program's data folder, readable by the user only;
/// returns its path, or empty when no window is active or it cannot be saved.
QString TakeScreenshot();

/// The whole report: screenshot, the report window, and the service's
/// answer when one came. Returns when the windows are closed.
void ShowExceptionReport(const QString& message);

} // namespace tarnwick
