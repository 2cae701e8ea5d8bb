/*
 * Checks that the log viewer copies the global log as it stands when the window is built. A debug
 * line written before the first window shows in its memo with its level tag and a tab. An info
 * line written later is missing from the window already open. It shows, without carriage returns,
 * only in a second window built afterwards.
 */
#include "core/UDebugHelper.h"
#include "core/ULog.h"
#include "ui/main/ULogViewerForm.h"

#include <QPlainTextEdit>
#include <QTest>

namespace tarnwick {

class TestLogViewerForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheDebugLogAsItStandsWhenOpened();
};

void TestLogViewerForm::showsTheDebugLogAsItStandsWhenOpened() {
    TDebugHelper::Install();
    TLog::Global().Debug(QStringLiteral("before the first opening"));
    TLogViewerForm first(nullptr);
    QCOMPARE(first.windowTitle(), QStringLiteral("Log"));
    QCOMPARE(first.size(), QSize(584, 362));
    auto* memo = first.findChild<QPlainTextEdit*>(QStringLiteral("memLog"));
    QVERIFY(memo != nullptr);
    QVERIFY(memo->toPlainText().contains(QLatin1String("[debug]\tbefore the first opening")));

    TLog::Global().Info(QStringLiteral("between the openings"));
    QVERIFY(!memo->toPlainText().contains(QLatin1String("between the openings"))); // not refreshed
    TLogViewerForm second(nullptr);
    QVERIFY(
        second.LogMemo()->toPlainText().contains(QLatin1String("[info]\tbetween the openings")));
    QVERIFY(!second.LogMemo()->toPlainText().contains(QLatin1Char('\r')));
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestLogViewerForm)
#include "TestLogViewerForm.moc"
