// The tab pager of the child windows: which tab is selected after a close,
// the tab bar's visibility, the pop-up menu's Close and Rename.

#include "tests/support/UTestSupport.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UTabRenameDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
/// A window with a tab bar over a child area, as the main window has.
struct THost {
    // Member order matters: the window, tab bar and child area are built before the pager, which
    // is given all three.
    QWidget window;
    QTabBar* tabs = new QTabBar(&window);
    QMdiArea* area = new QMdiArea(&window);
    TMDIPager pager{&window, area, tabs};

    THost() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        layout->addWidget(area, 1);
        tabs->setExpanding(false);
        // Hidden at first; the tests expect the pager to show it once a child exists and to hide
        // it again when the last one goes.
        tabs->hide();
        window.resize(700, 400);
        window.show();
    }
    // The factory makes a label whose caption becomes the tab text and the child's title; returns
    // what AddChild returns, which is null when the factory throws.
    QWidget* Add(const QString& caption) {
        return pager.AddChild([caption] { return new QLabel(caption); }, caption);
    }
    QStringList Captions() const {
        QStringList captions;
        for (int index = 0; index < tabs->count(); ++index) {
            captions << tabs->tabText(index);
        }
        return captions;
    }
    // Title of the active subwindow, or an empty string when there is none.
    QString FrontChild() const {
        QMdiSubWindow* active = area->activeSubWindow();
        return active != nullptr ? active->windowTitle() : QString();
    }
};

// Flushes pending deferred deletions so closed children are really gone, then waits briefly so the
// pager's queued events run before counts and captions are checked.
void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
}

/// Answers the rename dialog with a text and OK, or with Cancel.
void AnswerRename(TMDIPager& pager, const QString& text, bool ok, QString* shownName) {
    // Fires 50 ms later, while the modal rename dialog is open. It records the current name, types
    // the new text and presses OK or Cancel. The pager is captured by reference and the output by
    // pointer, so both must outlive the dialog.
    QTimer::singleShot(50, [&pager, text, ok, shownName] {
        TTabRenameDlg* dialog = pager.RenameDialog();
        *shownName = dialog->findChild<QLabel*>(QStringLiteral("lblCurrentName"))->text();
        dialog->findChild<QLineEdit*>(QStringLiteral("edtNewName"))->setText(text);
        dialog->findChild<QPushButton*>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))
            ->click();
    });
}
} // namespace

class TestMDIPager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closingAChildSelectsTheTabBeforeItOrTheLast_data();
    void closingAChildSelectsTheTabBeforeItOrTheLast();
    void closingTheOnlyChildHidesTheTabBar();
    void selectingATabBringsItsChildToTheFront();
    void renameSetsBothCaptionsUnlessBlankOrCancelled();
    void menuAfterARightClickBesideTheTabsDoesNothing();
    void aChildThatCannotBeCreatedAddsNoTab();
};

// With tabs one, two, three: closing index 1 selects one, the tab before it; closing index 0 has
// no tab before it, so three, the last, is selected; closing index 2 selects two.
void TestMDIPager::closingAChildSelectsTheTabBeforeItOrTheLast_data() {
    QTest::addColumn<int>("closed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("second of three") << 1 << "one" << QStringList{"one", "three"};
    QTest::newRow("first of three") << 0 << "three" << QStringList{"two", "three"};
    QTest::newRow("last of three") << 2 << "two" << QStringList{"one", "two"};
}

void TestMDIPager::closingAChildSelectsTheTabBeforeItOrTheLast() {
    QFETCH(int, closed);
    QFETCH(QString, selected);
    QFETCH(QStringList, left);
    THost host;
    host.Add(QStringLiteral("one"));
    host.Add(QStringLiteral("two"));
    host.Add(QStringLiteral("three"));
    QVERIFY(host.tabs->isVisible());
    // Any way of closing counts: here the child's own frame.
    host.pager.ChildOfTab(closed)->parentWidget()->close();
    Settle();
    QCOMPARE(host.Captions(), left);
    QCOMPARE(host.tabs->tabText(host.tabs->currentIndex()), selected);
    QCOMPARE(host.FrontChild(), selected);
    // Only one row saves a picture, into the test output folder.
    if (closed == 1) {
        host.window.grab().save(test::TestOutputDir() + QStringLiteral("/pager-after-close.png"));
    }
}

void TestMDIPager::closingTheOnlyChildHidesTheTabBar() {
    THost host;
    host.Add(QStringLiteral("only"));
    QCOMPARE(host.pager.PageCount(), 1);
    QVERIFY(host.tabs->isVisible());
    QVERIFY(host.pager.CloseAll());
    Settle();
    QCOMPARE(host.pager.PageCount(), 0);
    QVERIFY(!host.tabs->isVisible());
    QVERIFY(host.area->subWindowList().isEmpty());
}

void TestMDIPager::selectingATabBringsItsChildToTheFront() {
    THost host;
    host.Add(QStringLiteral("one"));
    host.Add(QStringLiteral("two"));
    QCOMPARE(host.FrontChild(), QStringLiteral("two"));
    // Setting the tab's index brings its subwindow to the front at once, with no event wait.
    host.tabs->setCurrentIndex(0);
    QCOMPARE(host.FrontChild(), QStringLiteral("one"));
    // And the other way: a child brought forward selects its tab.
    host.area->setActiveSubWindow(host.area->subWindowList().at(1));
    QCOMPARE(host.tabs->currentIndex(), 1);
}

// Tab 0 renamed to blanks keeps its caption, and tab 1's cancelled rename keeps its caption. Then
// tab 1, still remembered, takes " A " unchanged, spaces and all, on the tab, the child and the
// child's frame.
void TestMDIPager::renameSetsBothCaptionsUnlessBlankOrCancelled() {
    THost host;
    host.Add(QStringLiteral("Source Access: Query"));
    QWidget* child = host.Add(QStringLiteral("second"));
    QAction* rename = host.pager.PopupMenu()->findChild<QAction*>(QStringLiteral("mniPagerRename"));
    QVERIFY(rename != nullptr);

    QString shown;
    host.pager.RememberTab(0);
    AnswerRename(host.pager, QStringLiteral("   "), true, &shown);
    // trigger runs the modal rename dialog and returns only after the queued answer has closed it.
    rename->trigger();
    QCOMPARE(shown, QStringLiteral("Source Access: Query"));
    QCOMPARE(host.Captions().at(0), QStringLiteral("Source Access: Query"));

    host.pager.RememberTab(1);
    AnswerRename(host.pager, QStringLiteral("renamed"), false, &shown);
    rename->trigger();
    QCOMPARE(host.Captions().at(1), QStringLiteral("second"));

    AnswerRename(host.pager, QStringLiteral(" A "), true, &shown);
    rename->trigger();
    QCOMPARE(host.Captions().at(1), QStringLiteral(" A "));
    QCOMPARE(child->windowTitle(), QStringLiteral(" A "));
    QCOMPARE(child->parentWidget()->windowTitle(), QStringLiteral(" A "));
}

void TestMDIPager::menuAfterARightClickBesideTheTabsDoesNothing() {
    THost host;
    host.Add(QStringLiteral("one"));
    host.Add(QStringLiteral("two"));
    // The point lies 20 pixels right of the last tab, where tabAt finds no tab and returns -1, so
    // nothing is remembered and Close leaves both pages.
    host.pager.RememberTab(host.tabs->tabAt(host.tabs->tabRect(1).topRight() + QPoint(20, 2)));
    host.pager.PopupMenu()->findChild<QAction*>(QStringLiteral("mniPagerClose"))->trigger();
    Settle();
    QCOMPARE(host.pager.PageCount(), 2);
    QCOMPARE(host.tabs->currentIndex(), 1);

    host.pager.RememberTab(0);
    // Remembering tab 0 also brings its child to the front, and Close then removes that child.
    QCOMPARE(host.FrontChild(), QStringLiteral("one"));
    host.pager.PopupMenu()->findChild<QAction*>(QStringLiteral("mniPagerClose"))->trigger();
    Settle();
    QCOMPARE(host.Captions(), QStringList{QStringLiteral("two")});
}

void TestMDIPager::aChildThatCannotBeCreatedAddsNoTab() {
    THost host;
    QString message;
    // Records the title of the error box the failed creation raises and the text of QMessageBox's
    // own label, joined by a bar, then closes the box.
    QTimer::singleShot(50, [&message] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            message = box->windowTitle() + QLatin1Char('|') +
                      box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            box->close();
        }
    });
    // The factory throws; AddChild reports it in a box, returns null and adds no tab.
    QWidget* child = host.pager.AddChild(
        []() -> QWidget* { throw std::runtime_error("no window"); }, QStringLiteral("broken"));
    QVERIFY(child == nullptr);
    QCOMPARE(message, QStringLiteral("System Error|Form create error!"));
    QCOMPARE(host.pager.PageCount(), 0);
    QVERIFY(!host.tabs->isVisible());
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestMDIPager)
#include "TestMDIPager.moc"
