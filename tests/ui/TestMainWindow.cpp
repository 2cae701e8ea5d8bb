// The window road of the program, run for real: the main window under a
// display (Xvfb in CI), failures of event handlers, and exception.log.

#include "app/UClassRegistration.h"
#include "app/UTarnwick.h"
#include "core/UError.h"
#include "core/UExceptionStat.h"
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "tests/support/UTestSupport.h"
#include "ui/common/UDBToDBLogonForm.h"
#include "ui/common/UTarnwickApplication.h"
#include "ui/common/UWidgetGuiHost.h"
#include "ui/diag/UExceptionReportDlg.h"
#include "ui/main/UMainForm.h"

#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace tarnwick {

namespace {
// Throws TError from event for every event it receives, so sending it any event makes an event
// handler fail inside the running event loop.
class TThrower : public QObject {
public:
    explicit TThrower(QString message) : m_message(std::move(message)) {}
    bool event(QEvent* /*event*/) override { throw TError(m_message); }

private:
    QString m_message;
};

// Returns an empty string when the file cannot be opened, so the log checks then fail and print
// that empty text.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the first visible top-level TMainForm, or null when the window road has not shown one
// yet.
TMainForm* FindMainForm() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TMainForm*>(widget); form != nullptr && form->isVisible()) {
            return form;
        }
    }
    return nullptr;
}

// Counts visible exception report windows, the form in which a failure is shown; one means a
// second failure did not open a second report.
int VisibleMessageBoxes() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A failure is shown in the exception report window.
        count +=
            qobject_cast<TExceptionReportDlg*>(widget) != nullptr && widget->isVisible() ? 1 : 0;
    }
    return count;
}
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowRoadShowsTheMainWindowAndSurvivesFailures();
};

void TestMainWindow::windowRoadShowsTheMainWindowAndSurvivesFailures() {
    RegisterProgramClasses();
    // The command line holds no arguments, so the program takes the window road and not the
    // command-line one, as the IsCommandLine check below confirms.
    TApp::SetCommandLine({}, QStringLiteral("/usr/bin/Tarnwick"));
    InstallWidgetGuiHost(0, nullptr);
    TApp* app = TTarnwick::Instance();
    QVERIFY(app != nullptr);
    QVERIFY(!app->IsCommandLine());
    const QString errorLog = app->ErrorLogFileName();
    // Removed first so the log holds only the lines written by this run.
    QFile::remove(errorLog);

    bool checked = false;
    bool logonAsked = false;
    int boxesSeen = 0;
    QString errorMemoryAfterReport = QStringLiteral("(not read)");
    // The checks run from inside the event loop that Run starts; if no main form is up by then,
    // quitting ends Run so the checks below fail with their messages.
    QTimer::singleShot(300, [&] {
        TMainForm* form = FindMainForm();
        if (form == nullptr) {
            QApplication::quit();
            return;
        }
        checked = form->windowTitle() == QLatin1String("Tarnwick") &&
                  form->ChildArea() != nullptr &&
                  form->centralWidget()->isAncestorOf(form->ChildArea());
        // Neither side is connected at the first show: the logon dialog is up.
        logonAsked = qobject_cast<TDBToDBLogonForm*>(QApplication::activeModalWidget()) != nullptr;
        QTest::qWait(200);
        form->grab().save(test::TestOutputDir() + QStringLiteral("/main-window.png"));

        // A handler that raises while the report of an earlier failure is up
        // is only logged; the report of the first closes and the window stays.
        TThrower first(QStringLiteral("first failure of an event"));
        TThrower second(QStringLiteral("second failure while reporting"));
        // This timer fires while the report of the first failure is open, so the second failure
        // happens during reporting, while first and second still exist.
        QTimer::singleShot(100, [&] {
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&second, &event);
        });
        // Fires after the second failure, counts the report windows then open and closes the modal
        // one, which lets sendEvent below return.
        QTimer::singleShot(400, [&] {
            boxesSeen = VisibleMessageBoxes();
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->close();
            }
        });
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(&first, &event);
        // Read after the report closes; it must be empty because a reported failure is cleared
        // from the error memory.
        errorMemoryAfterReport = TExceptionStat::ErrorMemory()->GetText();
        TLog::Global().Error(QStringLiteral("logged while the window is open"));
        // The logon dialog is rejected before closing the form so Run can return.
        if (auto* logon = qobject_cast<TDBToDBLogonForm*>(QApplication::activeModalWidget())) {
            logon->reject();
        }
        form->close();
    });
    app->Run();
    // Written after the window road ends; it must not reach the error log file.
    TLog::Global().Error(QStringLiteral("logged after the window closed"));

    QVERIFY2(checked, "the main window titled Tarnwick with its child area was not shown");
    QVERIFY2(logonAsked, "the first show of the main window did not ask for logon");
    QCOMPARE(boxesSeen, 1);
    QCOMPARE(errorMemoryAfterReport, QString()); // cleared once reported
    const QString log = ReadText(errorLog);
    QVERIFY2(log.contains(QLatin1String("[error]\tfirst failure of an event")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("[error]\tsecond failure while reporting")),
             qPrintable(log));
    QVERIFY(log.contains(QLatin1String("[error]\tlogged while the window is open")));
    QVERIFY(!log.contains(QLatin1String("after the window closed")));
    QVERIFY(!log.contains(QLatin1String("[debug]")));
    QVERIFY(QFile::exists(test::TestOutputDir() + QStringLiteral("/main-window.png")));
}

} // namespace tarnwick

int main(int argc, char** argv) {
    // The program's own application object is made before qExec, so the test runs under it.
    tarnwick::TTarnwickApplication application(argc, argv);
    tarnwick::TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestMainWindow.moc"
