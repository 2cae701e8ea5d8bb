// The exception report: an exception raised in a window's handler shows
// it with the message, a screenshot of that window and the debug log;
// "Send Report" refuses addresses it must not use and keeps the log then.
// Guarded handlers report what they raise without letting it leave the slot.

#include "app/UApp.h"
#include "app/UAppSettings.h"
#include "app/UGuiHost.h"
#include "core/UDebugHelper.h"
#include "core/ULog.h"
#include "platform/UKnownFolders.h"
#include "platform/USettingsStore.h"
#include "platform/portable/UIniSettingsStore.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/common/UTarnwickApplication.h"
#include "ui/common/UWidgetGuiHost.h"
#include "ui/diag/UExceptionReportDlg.h"

#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UWindowTestKit.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace tarnwick {

namespace {

using test::AnswerNextModal;
using test::Control;
using test::SaveScreenshot;

/// The application object on the window road; its window is the test's.
class TReportingApp : public TApp {
public:
    // Install takes ownership of the new object. The reference returned stays usable until
    // TApp::DestroyInstance removes it.
    static TReportingApp& Make() {
        auto app = std::unique_ptr<TReportingApp>(new TReportingApp);
        TReportingApp& made = *app;
        Install(std::move(app));
        return made;
    }
    // Run takes the program's window path and ends up here, so the test's Body does the window
    // work.
    void RunGui() override { Body(); }

    // Set by each test before app.Run().
    std::function<void()> Body;
};

/// What a report window showed, read while it was up.
struct TShownReport {
    QString title;
    QString message;
    QString notify;
    bool screenshotTicked = false;
    bool pictureShown = false;
    QString log;
    QString sendRefusal;
};

// The picture counts as shown only when its label is visible and holds a pixmap. sendRefusal is
// left for the caller, which reads it from the box that sending raises.
TShownReport ReadReport(TExceptionReportDlg& report) {
    TShownReport shown;
    shown.title = report.windowTitle();
    shown.message = Control<QLabel>(report, "lblMessage")->text();
    shown.notify = Control<QLabel>(report, "lblNotify")->text();
    shown.screenshotTicked = Control<QCheckBox>(report, "chkScreenshot")->isChecked();
    auto* picture = Control<QLabel>(report, "imgScreenshot");
    shown.pictureShown = picture->isVisible() && !picture->pixmap().isNull();
    shown.log = Control<QPlainTextEdit>(report, "memLog")->toPlainText();
    return shown;
}

/// A window's object whose member slot fails with the text it was given.
class TFailingReceiver : public QObject {
public:
    // A plain member function, not a declared slot. ConnectGuarded connects it through its pointer
    // and passes it textChanged's string.
    void Fail(const QString& text) { throw TError(QStringLiteral("Cannot open ") + text); }
};

} // namespace

class TestExceptionReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void anExceptionInAHandlerShowsTheReport();
    void guardedHandlersReportWhatTheyRaise();
    void sendingRefusesAddressesItMustNotUse_data();
    void sendingRefusesAddressesItMustNotUse();
    void shortNames_data();
    void shortNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestExceptionReport::initTestCase() {
    TDebugHelper::Install();
}

// Each test function gets a fresh folder and settings file, so a ReportAddress written by one data
// row never reaches the next.
void TestExceptionReport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    SetSettingsStore(std::make_unique<TIniSettingsStore>(m_dir->filePath("settings.ini")));
}

void TestExceptionReport::cleanup() {
    // The store is dropped before its folder is removed.
    SetSettingsStore(nullptr);
    m_dir.reset();
}

void TestExceptionReport::anExceptionInAHandlerShowsTheReport() {
    TApp::SetCommandLine({}, QCoreApplication::applicationFilePath());
    TReportingApp& app = TReportingApp::Make();
    // The widget GUI host is what lets the report come up as a window rather than only in the log.
    SetGuiHost(std::make_unique<TWidgetGuiHost>(0, nullptr));
    const QString failure = QStringLiteral("Cannot read table \"Order Details\": disk I/O error");
    QSize windowSize;
    TShownReport shown;
    app.Body = [&] {
        QWidget window;
        window.setObjectName(QStringLiteral("FailingWindow"));
        window.setWindowTitle(QStringLiteral("Failing window"));
        // A solid magenta background lets the screenshot be recognised later by its colour.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 255));
        window.setPalette(palette);
        auto* button = new QPushButton(QStringLiteral("Fail"), &window);
        button->move(10, 10);
        // The guarded connection catches what the lambda throws and hands it to the report,
        // instead of letting it leave the slot.
        ConnectGuarded(button, &QPushButton::clicked, &window, [&] { throw TError(failure); });
        window.resize(320, 200);
        window.show();
        window.activateWindow();
        // If the window never becomes active, Body returns early and windowSize stays invalid,
        // which the first check after Run catches.
        if (!QTest::qWaitForWindowActive(&window)) {
            return;
        }
        windowSize = window.size();
        TLog::Global().Debug(QStringLiteral("opened the failing window"));

        // Queued before the click, which opens the report modally. Inside it, the box handler is
        // queued before OK, because OK leads to the refusal box.
        AnswerNextModal<TExceptionReportDlg>([&](TExceptionReportDlg& report) {
            shown = ReadReport(report);
            SaveScreenshot(report, QStringLiteral("exception_report"));
            AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
                shown.sendRefusal = box.text();
                box.accept();
            });
            Control<QPushButton>(report, "OKBtn")->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
    };
    app.Run();
    // Torn down before the checks, since a failing QVERIFY returns at once.
    TApp::DestroyInstance();
    SetGuiHost(nullptr);

    QVERIFY(windowSize.isValid());
    QCOMPARE(shown.title, QStringLiteral("Error Message"));
    QCOMPARE(shown.message, failure);
    QCOMPARE(shown.notify, QStringLiteral("Report error and search the solution"));
    QVERIFY(shown.log.contains("[debug]\topened the failing window"));
    QVERIFY(shown.log.contains("[error]\t" + failure));
    QVERIFY(shown.screenshotTicked);
    QVERIFY(shown.pictureShown);
    // Without a report address nothing is sent, and the log stays for a later report.
    QCOMPARE(shown.sendRefusal,
             QStringLiteral("Sending error reports is not configured: no report address is "
                            "set (the \"ReportAddress\" setting)."));
    QVERIFY(TDebugHelper::GetLogText().contains("opened the failing window"));

    // The screenshot is the failing window itself: its size and its colour.
    const QString screenshotFile =
        GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("screenshot.jpg");
    const QImage picture(screenshotFile);
    QVERIFY2(!picture.isNull(), qPrintable(screenshotFile));
    QCOMPARE(picture.size(), windowSize);
    // A pixel 5 pixels in from the bottom-right corner, clear of the button near the top left,
    // must be close to magenta.
    const QColor corner = picture.pixelColor(picture.width() - 5, picture.height() - 5);
    QVERIFY(corner.red() > 230 && corner.green() < 30 && corner.blue() > 230);
    // The screenshot file may be read and written by its owner only.
    QCOMPARE(test::FileMode(screenshotFile), 0600);
}

void TestExceptionReport::guardedHandlersReportWhatTheyRaise() {
    // No application object: a report goes to the log. Each signal is sent
    // directly, outside the event loop, so an exception that left the slot
    // would end the test here.
    struct TCase {
        const char* name;
        std::function<void(QWidget& window)> connectAndSend;
        QString reported;
    };
    const std::vector<TCase> cases = {
        {"a lambda raising a std::exception",
         [](QWidget& window) {
             // Each sender lives only inside its lambda, so its connection goes when the case
             // ends.
             QPushButton button(&window);
             ConnectGuarded(&button, &QPushButton::clicked, &window,
                            [] { throw TError(QStringLiteral("Table create failed.")); });
             button.click();
         },
         QStringLiteral("Table create failed.")},
        {"anything else thrown",
         [](QWidget& window) {
             QAction action(&window);
             // A thrown int is no std::exception, and it is reported as "Unknown exception".
             ConnectGuarded(&action, &QAction::triggered, &window, [](bool) { throw 42; });
             action.trigger();
         },
         QStringLiteral("Unknown exception")},
        {"a member slot given the signal's argument",
         [](QWidget& window) {
             QLineEdit edit(&window);
             TFailingReceiver receiver;
             ConnectGuarded(&edit, &QLineEdit::textChanged, &receiver, &TFailingReceiver::Fail);
             edit.setText(QStringLiteral("orders.mdb"));
         },
         QStringLiteral("Cannot open orders.mdb")},
    };
    // The log is not cleared between cases. Each expected text is distinct, so a match can only
    // come from its own case.
    for (const TCase& row : cases) {
        QWidget window;
        row.connectAndSend(window);
        QVERIFY2(TDebugHelper::GetLogText().contains("[error]\t" + row.reported), row.name);
    }
}

void TestExceptionReport::sendingRefusesAddressesItMustNotUse_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusal");
    // A free local port that nobody listens on, so the https row fails while connecting.
    const int closed = test::FreeLocalPort();
    QTest::newRow("not configured")
        << QString()
        << "Sending error reports is not configured: no report address is set (the "
           "\"ReportAddress\" setting).";
    QTest::newRow("plain http") << "http://127.0.0.1/"
                                << "The report address \"http://127.0.0.1/\" is not an https:// "
                                   "address.";
    // The path "report_exception.php" is appended to the address, and the refusal carries the
    // connection error.
    QTest::newRow("nobody listening")
        << QStringLiteral("https://127.0.0.1:%1/").arg(closed)
        << QStringLiteral("Cannot send the report to https://127.0.0.1:%1/report_exception.php: "
                          "Couldn't connect to server")
               .arg(closed);
}

void TestExceptionReport::sendingRefusesAddressesItMustNotUse() {
    QFETCH(QString, address);
    QFETCH(QString, refusal);
    // The empty row leaves the setting unset.
    if (!address.isEmpty()) {
        Settings().WriteString(TAppSettings::ProductKey(), "ReportAddress", address);
    }
    TLog::Global().Debug(QStringLiteral("kept for the next report"));
    // Built but never shown; SendReport is called directly.
    TExceptionReportDlg report(QStringLiteral("Convert Has Exception."), QString(), nullptr);
    // No window was active: no screenshot, and the box is cleared.
    QVERIFY(!Control<QCheckBox>(report, "chkScreenshot")->isChecked());
    QString shown;
    AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    report.SendReport();
    QCOMPARE(shown, refusal);
    // A refused send leaves no answer.
    QVERIFY(report.Answer().isEmpty());
    QVERIFY(TDebugHelper::GetLogText().contains("kept for the next report"));
    const TReportFields& fields = report.Fields();
    // Fields come in a fixed order: app_name first, msg at index 6, an empty screenshot at 7 and
    // the log last at 8.
    QCOMPARE(fields.size(), size_t(9));
    QCOMPARE(fields[0], std::make_pair(QStringLiteral("app_name"), QStringLiteral("Tarnwick")));
    QCOMPARE(fields[6].first, QStringLiteral("msg"));
    QCOMPARE(fields[7], std::make_pair(QStringLiteral("screenshot"), QString()));
    QCOMPARE(fields[8].first, QStringLiteral("log"));
    QVERIFY(fields[8].second.contains("kept for the next report"));
}

void TestExceptionReport::shortNames_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shortName");
    // A short name is picked only for a prefix at the very start, in its given case. The assertion
    // row is cut to the prefix itself, while lower case, or a prefix later in the text, passes the
    // message through unchanged.
    QTest::newRow("access violation") << "Access violation at address 0040"
                                      << "Memory Error";
    QTest::newRow("database layer") << "Error in UniDAC: no table"
                                    << "Database Error";
    QTest::newRow("assertion") << "Assertion failure (x > 0)"
                               << "Assertion failure";
    QTest::newRow("assertion in lower case") << "assertion failure (x > 0)"
                                             << "assertion failure (x > 0)";
    QTest::newRow("violation not at the start") << "An Access violation"
                                                << "An Access violation";
    QTest::newRow("anything else") << "Table create failed."
                                   << "Table create failed.";
}

void TestExceptionReport::shortNames() {
    QFETCH(QString, message);
    QFETCH(QString, shortName);
    // ShortName is static and needs no window.
    QCOMPARE(TExceptionReportDlg::ShortName(message), shortName);
}

} // namespace tarnwick

int main(int argc, char** argv) {
    // The program's own application class: it is what hands an exception
    // that escaped a handler to the report.
    tarnwick::TTarnwickApplication application(argc, argv);
    tarnwick::TestExceptionReport test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestExceptionReport.moc"
