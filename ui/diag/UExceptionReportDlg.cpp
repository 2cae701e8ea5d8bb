/*
 * Builds and runs the exception report. ShowExceptionReport first grabs the active window into a
 * JPEG, then opens TExceptionReportDlg, which shows a short name for the message, the screenshot
 * and the debug log. On Send, the dialog posts these with fixed system fields through PostReport.
 * The form fields live in m_fields and the service's answer in m_answer, and the two check boxes
 * decide what SendReport attaches. After the dialog closes, a non-blank answer is shown in a
 * TWebBrowserForm.
 */
#include "ui/diag/UExceptionReportDlg.h"

#include "app/UApp.h"
#include "app/globals/UGlobalStore.h"
#include "core/UDebugHelper.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "platform/UKnownFolders.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/diag/UWebBrowserForm.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace tarnwick {

namespace {

/// A label that answers a click (the screenshot, the advice line).
class TClickLabel : public QLabel {
public:
    explicit TClickLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> OnClick;

protected:
    // Fires only when the left button is released inside the label, so pressing and then dragging
    // off cancels the click; the base handler still runs afterwards.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            OnClick) {
            RunGuarded(OnClick);
        }
        QLabel::mouseReleaseEvent(event);
    }
};

QString LogText() {
    // The memo breaks lines at LF; the log keeps CR LF.
    return TDebugHelper::GetLogText().replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

QString SystemInfo() {
    // Prefers the running app's own system description and falls back to the operating system name
    // when no app is registered.
    if (const TApp* app = TGlobalStore::CurrentApp()) {
        return app->GetSystemInfo();
    }
    return QSysInfo::prettyProductName();
}

QString AppVersion() {
    const QString version = QCoreApplication::applicationVersion();
    // An empty application version gives "x.x.x.x" followed by the build architecture in brackets,
    // for example "x.x.x.x (x86_64)".
    return (version.isEmpty() ? QStringLiteral("x.x.x.x") : version) + QStringLiteral(" (") +
           QSysInfo::buildCpuArchitecture() + QStringLiteral(")");
}

} // namespace

TExceptionReportDlg::TExceptionReportDlg(const QString& message, const QString& screenshotFile,
                                         QWidget* parent)
    : QDialog(parent), m_message(message), m_screenshotFile(screenshotFile) {
    setObjectName(QStringLiteral("ExceptionReportDlg"));
    setWindowTitle(tr("Error Message"));
    setFixedSize(394, 433);

    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QVBoxLayout(frame);
    m_lblMessage = new QLabel(frame);
    m_lblMessage->setObjectName(QStringLiteral("lblMessage"));
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setTextFormat(Qt::PlainText);
    // The label shows only the short name; the full message still goes into the "info" and "msg"
    // fields.
    const QString shortName = ShortName(message);
    m_lblMessage->setText(shortName);
    m_lblMessage->setToolTip(shortName);
    auto* notify = new TClickLabel(frame);
    m_lblNotify = notify;
    m_lblNotify->setObjectName(QStringLiteral("lblNotify"));
    m_lblNotify->setWordWrap(true);
    m_lblNotify->setTextFormat(Qt::PlainText);
    m_lblNotify->setText(tr("Report error and search the solution"));
    m_lblNotify->setToolTip(m_lblNotify->text());
    m_lblNotify->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    m_lblNotify->setCursor(Qt::PointingHandCursor);
    // Clicking the advice line sends the report straight away, just as the Send button does.
    notify->OnClick = [this] { NotifyClicked(); };
    frameLayout->addWidget(m_lblMessage);
    frameLayout->addWidget(m_lblNotify);
    layout->addWidget(frame);

    m_chkScreenshot = new QCheckBox(tr("Include Screenshot"), this);
    m_chkScreenshot->setObjectName(QStringLiteral("chkScreenshot"));
    layout->addWidget(m_chkScreenshot);
    auto* picture = new TClickLabel(this);
    m_imgScreenshot = picture;
    m_imgScreenshot->setObjectName(QStringLiteral("imgScreenshot"));
    m_imgScreenshot->setAlignment(Qt::AlignCenter);
    m_imgScreenshot->setMinimumHeight(120);
    m_imgScreenshot->setCursor(Qt::PointingHandCursor);
    picture->OnClick = [this] { OpenScreenshot(); };
    layout->addWidget(m_imgScreenshot, 3);

    m_chkLog = new QCheckBox(tr("Include Log"), this);
    m_chkLog->setObjectName(QStringLiteral("chkLog"));
    m_chkLog->setChecked(true);
    layout->addWidget(m_chkLog);
    m_memLog = new QPlainTextEdit(this);
    m_memLog->setObjectName(QStringLiteral("memLog"));
    m_memLog->setReadOnly(true);
    m_memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memLog->setPlainText(LogText());
    // Scrolls to the end so the newest log lines are in view.
    m_memLog->moveCursor(QTextCursor::End);
    layout->addWidget(m_memLog, 2);

    auto* buttons = new QHBoxLayout;
    auto* okBtn = new QPushButton(tr("Send Report"), this);
    okBtn->setObjectName(QStringLiteral("OKBtn"));
    okBtn->setDefault(true);
    auto* cancelBtn = new QPushButton(tr("Close"), this);
    cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    layout->addLayout(buttons);

    // The file is read as JPEG whatever its name; a missing or unreadable file leaves a null
    // pixmap.
    const QPixmap screenshot =
        m_screenshotFile.isEmpty() ? QPixmap() : QPixmap(m_screenshotFile, "JPG");
    if (!screenshot.isNull()) {
        // Scaled once to the space the picture has, keeping its proportions.
        m_imgScreenshot->setPixmap(
            screenshot.scaled(366, 130, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // Clearing the path unchecks and disables the screenshot box and hides the picture. It
        // also keeps OpenScreenshot from opening anything and makes SendReport send an empty
        // screenshot field.
        m_screenshotFile.clear();
    }
    m_chkScreenshot->setChecked(!m_screenshotFile.isEmpty());
    m_chkScreenshot->setEnabled(!m_screenshotFile.isEmpty());
    m_imgScreenshot->setVisible(!m_screenshotFile.isEmpty());

    m_fields = {{QStringLiteral("app_name"), QStringLiteral("Tarnwick")},
                {QStringLiteral("os_version"), QSysInfo::prettyProductName() +
                                                   QStringLiteral(" (") + QSysInfo::kernelType() +
                                                   u' ' + QSysInfo::kernelVersion() + u')'},
                {QStringLiteral("app_version"), AppVersion()},
                // No Access or Excel program is recorded on this platform.
                {QStringLiteral("access_version"), QStringLiteral(" (x86)")},
                {QStringLiteral("excel_version"), QStringLiteral(" (x86)")},
                {QStringLiteral("info"), QStringLiteral("Exception: ") + message +
                                             QStringLiteral("\r\n\r\nSystem Info: ") +
                                             SystemInfo()},
                {QStringLiteral("msg"), message}};

    connect(m_chkScreenshot, &QCheckBox::toggled, m_imgScreenshot, &QWidget::setVisible);
    connect(m_chkLog, &QCheckBox::toggled, m_memLog, &QWidget::setVisible);
    // The window closes after SendReport even when sending failed, because that failure has
    // already been shown in its own message box.
    ConnectGuarded(okBtn, &QPushButton::clicked, this, [this] {
        SendReport();
        accept();
    });
    connect(cancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QString TExceptionReportDlg::ShortName(const QString& message) {
    // The checks run in this order, so a message starting with "Assertion failure" keeps that name
    // even if it also contains the database text checked below.
    if (message.startsWith(QLatin1String("Assertion failure"))) {
        return QStringLiteral("Assertion failure");
    }
    if (message.startsWith(QLatin1String("Access violation"))) {
        return QStringLiteral("Memory Error");
    }
    if (message.contains(QLatin1String("UniDAC"))) {
        return QStringLiteral("Database Error");
    }
    return message;
}

void TExceptionReportDlg::SendReport() {
    const bool withLog = m_chkLog->isChecked();
    const QString screenshot = m_chkScreenshot->isChecked() ? m_screenshotFile : QString();
    // The log is read again here rather than taken from the memo. It therefore includes lines
    // written while the window was open and keeps its CR LF line ends.
    const QString log = withLog ? TDebugHelper::GetLogText() : QString();
    // Earlier screenshot and log fields are removed first, so sending twice still leaves exactly
    // one of each, appended last.
    m_fields.erase(std::remove_if(m_fields.begin(), m_fields.end(),
                                  [](const auto& field) {
                                      return field.first == QLatin1String("screenshot") ||
                                             field.first == QLatin1String("log");
                                  }),
                   m_fields.end());
    m_fields.emplace_back(QStringLiteral("screenshot"), screenshot);
    m_fields.emplace_back(QStringLiteral("log"), log);
    try {
        // PostReport fills m_answer even when it throws, so ShowExceptionReport can still show a
        // partial answer.
        PostReport(ReportAddress(), m_fields, m_answer);
    } catch (const TError& error) {
        // The report is the last stop of a failure: say why it did not go out.
        QMessageBox::warning(this, QStringLiteral("Tarnwick"), error.Message());
        return;
    }
    // Sent: a later report carries only what was logged after this one.
    if (withLog) {
        TDebugHelper::ClearLog();
    }
}

void TExceptionReportDlg::OpenScreenshot() {
    if (!m_screenshotFile.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_screenshotFile));
    }
}

void TExceptionReportDlg::NotifyClicked() {
    // Sending blocks until the post ends or times out, so the wait cursor shows that the window is
    // busy until it closes.
    m_lblNotify->setCursor(Qt::WaitCursor);
    SendReport();
    accept();
}

QString TakeScreenshot() {
    // With no active window there is nothing to grab, and the report goes on without a picture.
    QWidget* window = QApplication::activeWindow();
    if (window == nullptr) {
        return {};
    }
    try {
        const QString file =
            GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("screenshot.jpg");
        // The window's own pixels: other programs' windows never get into a report.
        if (!window->grab().save(file, "JPG", 70)) {
            throw TIoError(QStringLiteral("Cannot write \"") + file + u'"');
        }
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file;
    } catch (const TError& error) {
        // The report goes on without its picture rather than not at all.
        TLog::Global().Debug(QStringLiteral("No screenshot for the exception report: ") +
                             error.Message());
        return {};
    }
}

void ShowExceptionReport(const QString& message) {
    // The screenshot is taken before the report window opens, so it shows the window that was
    // active when the failure was reported rather than the report itself.
    const QString screenshot = TakeScreenshot();
    TExceptionReportDlg report(message, screenshot, nullptr);
    report.exec();
    // An empty or whitespace-only answer opens no second window.
    if (!report.Answer().trimmed().isEmpty()) {
        TWebBrowserForm answer(report.Answer(), nullptr);
        answer.exec();
    }
}

} // namespace tarnwick
