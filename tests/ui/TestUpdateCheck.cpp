// The version check and its dialog: what a reply counts as, the answer
// without an address, and a check whose owner goes while it still waits.

#include "tests/support/UTestSupport.h"
#include "ui/main/UAboutDlg.h"
#include "ui/main/UNotifyUpdateDlg.h"
#include "ui/main/UUpdateCheck.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/UAppSettings.h"
#include "platform/USettingsStore.h"

namespace tarnwick {

// Each private slot is a test case that QTest runs; a slot ending in _data supplies the rows, and
// its namesake runs once for each row.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replyCountsOnlyAsAVersionNumber_data();
    void replyCountsOnlyAsAVersionNumber();
    void newerMeansANonZeroNumberOtherThanTheCurrent_data();
    void newerMeansANonZeroNumberOtherThanTheCurrent();
    void requestCarriesProductAndVersion();
    void withoutAnAddressTheCheckFindsNoNewerVersion();
    void aNewerVersionIsShownAsPlainText();
    void aCheckStillWaitingEndsWithItsOwnerAndDeliversNothing();
    void noticeIsDueOnAFirstRunAndAfterADay();
    void aboutShowsTheBuildVersion();
};

// A reply counts only with status 200 and a body of one to four dot-separated numbers with nothing
// but blanks around them; any other reply gives back the current version, here 0.1.
void TestUpdateCheck::replyCountsOnlyAsAVersionNumber_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("latest");
    QTest::newRow("two numbers") << 200 << QByteArray("2.3") << "2.3";
    QTest::newRow("four numbers, blanks around") << 200 << QByteArray(" 2.3.1.7\r\n") << "2.3.1.7";
    QTest::newRow("one number") << 200 << QByteArray("3") << "3";
    // Five parts is one too many, so this row gets the current version, not the number it sent.
    QTest::newRow("five numbers") << 200 << QByteArray("1.2.3.4.5") << "0.1";
    QTest::newRow("markup") << 200 << QByteArray("<b>9.9</b>") << "0.1";
    QTest::newRow("text after the number") << 200 << QByteArray("9.9 now") << "0.1";
    QTest::newRow("empty") << 200 << QByteArray() << "0.1";
    // A well-formed body still counts for nothing when the status is not 200.
    QTest::newRow("not found") << 404 << QByteArray("9.9") << "0.1";
}

// The third argument is both the current version and the answer for every rejected reply.
void TestUpdateCheck::replyCountsOnlyAsAVersionNumber() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, latest);
    QCOMPARE(TUpdateCheck::LatestFromReply(status, body, QStringLiteral("0.1")), latest);
}

// The rows cover an equal version, two spellings of zero and two versions above 0.1. None lies
// below it, so they do not decide between "different" and "greater".
void TestUpdateCheck::newerMeansANonZeroNumberOtherThanTheCurrent_data() {
    QTest::addColumn<QString>("latest");
    QTest::addColumn<bool>("newer");
    QTest::newRow("same") << "0.1" << false;
    QTest::newRow("other") << "2.3" << true;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("zero point zero") << "0.0" << false;
    QTest::newRow("four parts") << "1.2.3.4" << true;
}

void TestUpdateCheck::newerMeansANonZeroNumberOtherThanTheCurrent() {
    QFETCH(QString, latest);
    QFETCH(bool, newer);
    QCOMPARE(TUpdateCheck::IsNewer(latest, QStringLiteral("0.1")), newer);
}

// The full build version has four parts, which is why it must hold exactly three dots.
void TestUpdateCheck::requestCarriesProductAndVersion() {
    QCOMPARE(TUpdateCheck::RequestAddress(QStringLiteral("https://updates.example/check")),
             QStringLiteral("https://updates.example/check?product=Tarnwick&version=") +
                 TBuildVersion::Full());
    QCOMPARE(TBuildVersion::Full().count(QLatin1Char('.')), 3);
}

// With an empty address the callback still receives the short build version, so the caller sees no
// newer version. QTRY_COMPARE accepts the callback whether it runs at once or later from the event
// loop.
void TestUpdateCheck::withoutAnAddressTheCheckFindsNoNewerVersion() {
    TUpdateCheck check;
    QString latest = QStringLiteral("(none)");
    check.Start(QString(), [&latest](const QString& version) { latest = version; });
    QTRY_COMPARE(latest, TBuildVersion::Short());

    // In Check mode, passing the current version yields the "latest version" wording rather than a
    // notice.
    TNotifyUpdateDlg dialog(nullptr, TNotifyUpdateDlg::TMode::Check, latest);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Check Update"));
    QCOMPARE(dialog.Line(0)->text(), QStringLiteral("This is the latest version (") +
                                         TBuildVersion::Short() + QStringLiteral(") of Tarnwick"));
    // The short wait lets the dialog paint before it is grabbed into the test output directory.
    dialog.show();
    QTest::qWait(100);
    dialog.grab().save(test::TestOutputDir() + QStringLiteral("/update-check-latest.png"));
}

void TestUpdateCheck::aNewerVersionIsShownAsPlainText() {
    // The dialog's third line takes its address from HomepageAddress.
    Settings().WriteString(TAppSettings::ProductKey(), QStringLiteral("HomepageAddress"),
                           QStringLiteral("https://www.example.org/tarnwick"));
    // NotNotifyUpdate starts at "0", so the first click on the box is known to store "-1".
    Settings().WriteString(TAppSettings::ProductKey(), QStringLiteral("NotNotifyUpdate"),
                           QStringLiteral("0"));
    TNotifyUpdateDlg dialog(nullptr, TNotifyUpdateDlg::TMode::Notice, QStringLiteral("9.1"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Upgrade Notify"));
    QCOMPARE(dialog.Line(0)->text(),
             QStringLiteral("Updates are available for Tarnwick, version 9.1"));
    // Plain text shows a version taken from a reply literally, so markup in it is not rendered.
    QCOMPARE(dialog.Line(0)->textFormat(), Qt::PlainText);
    QCOMPARE(dialog.Line(1)->text(),
             QStringLiteral("Please download and install latest version from "));
    QVERIFY(dialog.Line(2)->text().contains(QLatin1String("https://www.example.org/tarnwick")));
    dialog.show();
    QTest::qWait(100);
    dialog.grab().save(test::TestOutputDir() + QStringLiteral("/update-notice-newer.png"));

    // Each click writes the box state straight to settings: checked stores "-1" and unchecked
    // stores "0".
    dialog.NotRemindBox()->click();
    QCOMPARE(Settings().ReadString(TAppSettings::ProductKey(), QStringLiteral("NotNotifyUpdate")),
             std::optional<QString>(QStringLiteral("-1")));
    dialog.NotRemindBox()->click();
    QCOMPARE(Settings().ReadString(TAppSettings::ProductKey(), QStringLiteral("NotNotifyUpdate")),
             std::optional<QString>(QStringLiteral("0")));
    // Only the homepage is removed. NotNotifyUpdate is left at "0", as it was before the clicks.
    Settings().DeleteValue(TAppSettings::ProductKey(), QStringLiteral("HomepageAddress"));
}

void TestUpdateCheck::aCheckStillWaitingEndsWithItsOwnerAndDeliversNothing() {
    // A listener that never accepts: the connection is made, the handshake
    // never answered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    // The zeroed address asks for port 0, so the system picks a free port, and getsockname reads
    // it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // The system completes TCP connections into the backlog without accept, so the client connects
    // but its TLS handshake gets no answer.
    QVERIFY(::listen(listener, 4) == 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    bool delivered = false;
    // The timer starts just before the block ends, so elapsed() measures only how long the
    // TUpdateCheck destructor takes.
    QElapsedTimer timer;
    {
        TUpdateCheck check;
        check.Start(QStringLiteral("https://127.0.0.1:%1/version").arg(port),
                    [&delivered](const QString&) { delivered = true; });
        // This gives the request time to connect and start waiting on the handshake.
        QTest::qWait(300);
        timer.start();
    }
    // The destructor must end the waiting request itself; five seconds allows for that but not for
    // waiting out a network timeout.
    QVERIFY2(timer.elapsed() < 5000, "the check did not stop with its owner");
    // Events run for a while after destruction, so a late callback would have had its chance to
    // set the flag.
    QTest::qWait(200);
    QVERIFY(!delivered);
    ::close(listener);
}

// Deleting both keys makes the first NoticeDue call behave as a first run.
void TestUpdateCheck::noticeIsDueOnAFirstRunAndAfterADay() {
    TSettingsStore& store = Settings();
    const QString key = TAppSettings::ProductKey();
    store.DeleteValue(key, QStringLiteral("NotNotifyUpdate"));
    store.DeleteValue(key, QStringLiteral("CheckUpdateDate"));
    const QDate today(2026, 3, 10);
    // On a first run the notice is due. The call also writes NotNotifyUpdate as "False" and the
    // given day as eight digits in year-month-day order.
    QVERIFY(TNotifyUpdateDlg::NoticeDue(today)); // first run
    QCOMPARE(store.ReadString(key, QStringLiteral("NotNotifyUpdate")),
             std::optional<QString>(QStringLiteral("False")));
    QCOMPARE(store.ReadString(key, QStringLiteral("CheckUpdateDate")),
             std::optional<QString>(QStringLiteral("20260310")));
    // Measured from the day stored by the first call, a gap of one day is not enough and a gap of
    // two days is.
    QVERIFY(!TNotifyUpdateDlg::NoticeDue(today.addDays(1)));
    QVERIFY(TNotifyUpdateDlg::NoticeDue(today.addDays(2)));
    // "-1" is the value the checkbox stores, and it keeps the notice from being due even thirty
    // days later.
    store.WriteString(key, QStringLiteral("NotNotifyUpdate"), QStringLiteral("-1"));
    QVERIFY(!TNotifyUpdateDlg::NoticeDue(today.addDays(30)));
}

void TestUpdateCheck::aboutShowsTheBuildVersion() {
    const QList<int> numbers = TBuildVersion::Numbers();
    // With build numbers {2, 3, 1, 7}, for example, the line reads "Version 2.3 (Release 1 Build
    // 7)".
    QCOMPARE(TAboutDlg::VersionLine(), QStringLiteral("Version %1.%2 (Release %3 Build %4)")
                                           .arg(numbers.at(0))
                                           .arg(numbers.at(1))
                                           .arg(numbers.at(2))
                                           .arg(numbers.at(3)));
    TAboutDlg about(nullptr);
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    // The label is found by its object name, so renaming it in the dialog breaks this lookup.
    QVERIFY(about.findChild<QLabel*>(QStringLiteral("lblProduct"))
                ->text()
                .startsWith(QLatin1String("Tarnwick (")));
    about.show();
    QTest::qWait(100);
    about.grab().save(test::TestOutputDir() + QStringLiteral("/about.png"));
}

} // namespace tarnwick

// QTEST_MAIN supplies main() and the QApplication that the dialogs need.
QTEST_MAIN(tarnwick::TestUpdateCheck)
#include "TestUpdateCheck.moc"
