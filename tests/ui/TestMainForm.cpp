// The main window on real databases: log-on state, trees, captions, the
// launch window, the information dialog, and a drop of a hostile name.

#include "tests/ui/MainFormTestSupport.h"
#include "tests/ui/SqliteFileTestSupport.h"

#include "app/UAppSettings.h"
#include "db/UAccessDBLogonOption.h"
#include "db/UDBDictionary.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessCreator.h"
#include "ui/common/UDBLogonForm.h"
#include "ui/common/UDBToDBLogonForm.h"
#include "ui/common/ULogonFormClasses.h"
#include "ui/common/UWidgetLogonPrompt.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UDBInfoDlg.h"
#include "ui/main/UDBObjectView.h"
#include "ui/main/UDialogFactory.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UStartTaskDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace tarnwick {

using namespace test;

namespace {
/// A SQLite file with the given statements run on it.
QString MakeSqlite(const QTemporaryDir& dir, const QString& name, const QStringList& statements) {
    // Puts the file inside the test's own temporary directory, which init makes new for each test,
    // so names such as t.db used by several tests never meet an earlier test's file.
    const QString file = dir.filePath(name);
    RunOnSqliteFile(file, statements);
    return file;
}

/// Logs the source on to a small Access fixture; false when there are none.
bool LogOnAccessSource() {
    // An empty path means the fixture set is not available; callers turn a false return into a
    // QSKIP instead of a failure.
    const QString file = Fixture(QStringLiteral("testV2007.accdb"));
    if (file.isEmpty()) {
        return false;
    }
    LogOn(SourceFactory(), file);
    return true;
}

// Disconnects both factory sides so the next test's TMainForm starts with neither side connected,
// which is the state in which its first show asks for logon.
void LogOffBoth() {
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();
}

/// The message box's text, then presses the given button.
void AnswerBox(QString* text, QMessageBox::StandardButton button) {
    // The handler is registered before the action that opens the box, because the box runs modally
    // and the trigger does not return until it is closed. Any other modal widget is closed so the
    // test cannot hang on it; the text is copied before the button press, and a box without the
    // requested button is closed instead.
    WhenModal([text, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        *text = box->text();
        if (QAbstractButton* pressed = box->button(button)) {
            pressed->click();
        } else {
            box->close();
        }
    });
}
} // namespace

class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();
    void firstShowLogsOnThroughTheLogonDialog();
    void logonShowsBothDatabasesInTheirTrees();
    void viewTableStructShowsTheTableInTheCreateTableDialog();
    void passwordMdbListsItsTables();
    void logoffResetsCaptionsAndKeepsTabCaptions();
    void viewTableDataWithoutSelectionAsksForOne();
    void dropOfAHostileNameDropsExactlyThatTable();
    void anAccessTableIsDroppedFromTheSourceTree();
    void launchWindowShowsOncePerRunUnlessSwitchedOff();
    void informationDialogListsConnectedSides();

private:
    // Recreated in init and reset in cleanup, so each test function gets an empty directory and
    // its files are deleted afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestMainForm::init() {
    EnsureApplicationObject();
    // Off by default so only the launch test, which turns it on itself, meets the launch window;
    // every other test's first show would otherwise open it.
    TAppSettings::SetShowLaunch(false);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestMainForm::cleanupTestCase() {
    // The logon forms the sides made are windows: they go while the window
    // system is still there.
    TApp::DestroyInstance();
}

void TestMainForm::cleanup() {
    // Logging off comes before the directory is reset, so no open connection still uses the
    // database files the reset deletes.
    LogOffBoth();
    m_dir.reset();
}

void TestMainForm::firstShowLogsOnThroughTheLogonDialog() {
    const QString source = Fixture(QStringLiteral("V2000_with-password.mdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    // The logon form classes and a widget prompt are installed here so the first show of the main
    // window can open the real two-sided logon dialog.
    RegisterLogonFormClasses();
    SetLogonPrompt(std::make_unique<TWidgetLogonPrompt>());
    const QString target = m_dir->filePath(QStringLiteral("new target.db"));
    bool asked = false;
    // The handler plays the user: the Access file and its password go into the source form, a new
    // SQLite path (with a space in it) into the target form, each side is connected, and only then
    // is the dialog's own Connect pressed.
    WhenModal([&](QWidget* modal) {
        auto* logon = qobject_cast<TDBToDBLogonForm*>(modal);
        if (logon == nullptr) {
            modal->close();
            return;
        }
        asked = true;
        TDBLogonForm& access = logon->SourceForm();
        access.findChild<QLineEdit*>(QStringLiteral("edtAccessFile"))->setText(source);
        access.findChild<QLineEdit*>(QStringLiteral("edtPassword"))
            ->setText(FixturePassword(QStringLiteral("V2000_with-password.mdb")));
        access.ConnectClick();
        TDBLogonForm& sqlite = logon->TargetForm();
        sqlite.findChild<QLineEdit*>(QStringLiteral("edtSqliteFile"))->setText(target);
        sqlite.ConnectClick();
        Screenshot(logon, QStringLiteral("main-form-logon-dialog"));
        logon->findChild<QPushButton*>(QStringLiteral("btConnect"))->click();
    });
    TMainForm form;
    form.show();
    // The logon happens after show returns, through the dialog, so the state is polled with
    // QTRY_VERIFY instead of being checked once.
    QTRY_VERIFY(form.LoggedOn());
    QVERIFY(asked);
    QVERIFY(SourceFactory().Connection().Connected());
    QVERIFY(TargetFactory().Connection().Connected());
    // The caption names both sides with their file paths; the logged-off caption checked below is
    // the fixed "Not Logged On" form.
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick -- Source Access: ") + source +
                                     QStringLiteral("  Target SQLite: ") + target);
    const QStringList tables = ChildTexts(form.SourceView().TablesNode());
    QVERIFY2(!tables.isEmpty(), "the password-protected file lists no tables");
    form.SourceView().TablesNode()->setExpanded(true);
    Screenshot(&form, QStringLiteral("main-form-after-logon-dialog"));

    // Logged off, the Database menu's Logon asks again; a cancel changes nothing.
    form.Action(QStringLiteral("actLogoff"))->trigger();
    // Closing the dialog stands for a cancel: the window must stay logged off and keep its
    // logged-off caption.
    WhenModal([](QWidget* modal) { modal->close(); });
    form.Action(QStringLiteral("actLogon"))->trigger();
    QVERIFY(!form.LoggedOn());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick -- Not Logged On"));
}

void TestMainForm::viewTableStructShowsTheTableInTheCreateTableDialog() {
    if (!LogOnAccessSource()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    // A single table with a primary key and a not-null column is enough for the structure dialog
    // to show.
    LogOn(TargetFactory(), MakeSqlite(*m_dir, QStringLiteral("t.db"),
                                      {QStringLiteral("create table parts (id integer primary key, "
                                                      "name varchar(40) not null)")}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    // Both sides are connected before the show, so no logon dialog comes up and the logged-on
    // state is set up by calling ShowLoggedOn directly after a short wait for the show's events.
    form.ShowLoggedOn();
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvTargetDB"));
    QVERIFY(SelectChild(tree, form.TargetView().TablesNode(), QStringLiteral("parts")));
    QVERIFY(form.TargetView().MenuItem(QStringLiteral("View Table Struct"))->isEnabled());
    QString shownName;
    bool viewing = false;
    // Records the table name and view mode of the structure dialog, then closes whatever modal
    // came up so the trigger below returns.
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TCreateTableDlg*>(modal);
        if (dialog != nullptr) {
            shownName = dialog->GetTableName();
            viewing = dialog->ViewMode();
            Screenshot(dialog, QStringLiteral("view-table-struct"));
        }
        modal->close();
    });
    form.TargetView().MenuItem(QStringLiteral("View Table Struct"))->trigger();
    QCOMPARE(shownName, QStringLiteral("parts"));
    QVERIFY(viewing);
}

// The Access file supplies both tables and saved queries; the SQLite target gets one table and one
// view so each tree's two nodes have exactly one child to compare.
void TestMainForm::logonShowsBothDatabasesInTheirTrees() {
    const QString source = Fixture(QStringLiteral("queryTestV2007.accdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    const QString target =
        MakeSqlite(*m_dir, QStringLiteral("target.db"),
                   {QStringLiteral("create table people (id integer, name text)"),
                    QStringLiteral("create view adults as select * from people")});
    LogOn(SourceFactory(), source);
    LogOn(TargetFactory(), target);
    TMainForm form;
    form.show();
    // The wait lets the show's queued work run before the explicit ShowLoggedOn, so that call is
    // not undone by it.
    QTest::qWait(100); // the first show logs on only when a side is not connected
    form.ShowLoggedOn();

    QVERIFY(form.LoggedOn());
    QVERIFY(!form.Action(QStringLiteral("actLogon"))->isEnabled());
    QVERIFY(form.Action(QStringLiteral("actLogoff"))->isEnabled());
    QVERIFY(form.Action(QStringLiteral("actQuerySource"))->isEnabled());
    QVERIFY(form.findChild<QToolButton*>(QStringLiteral("btnQuery"))->isEnabled());
    QVERIFY(form.findChild<QToolButton*>(QStringLiteral("btnTaskList"))->isEnabled());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick -- Source Access: ") + source +
                                     QStringLiteral("  Target SQLite: ") + target);
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgDBs"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Access (Source)"));
    QCOMPARE(pages->tabText(1), QStringLiteral("SQLite (Target)"));

    TDBObjectView& sourceView = form.SourceView();
    // The tables node hangs under a root item whose text is the source file path.
    QCOMPARE(sourceView.TablesNode()->parent()->text(0), source);
    QVERIFY(!form.findChild<QComboBox*>(QStringLiteral("cbbSourceSchema"))->isVisible());
    const QStringList tables = ChildTexts(sourceView.TablesNode());
    QVERIFY2(tables.contains(QStringLiteral("Table1")), qPrintable(tables.join(',')));
    // The Access system table is filtered out of the source tree.
    QVERIFY(!tables.contains(QStringLiteral("MSysObjects")));
    const QStringList views = ChildTexts(sourceView.ViewsNode());
    QVERIFY2(views.contains(QStringLiteral("SelectQuery")), qPrintable(views.join(',')));
    QCOMPARE(ChildTexts(form.TargetView().TablesNode()), QStringList{QStringLiteral("people")});
    QCOMPARE(ChildTexts(form.TargetView().ViewsNode()), QStringList{QStringLiteral("adults")});

    // A view has data but no drop.
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvSourceDB"));
    // A selected view counts as a table-or-view but not as a table, which is why Drop Table is
    // disabled for it and enabled again once a table is selected.
    QVERIFY(SelectChild(tree, sourceView.ViewsNode(), QStringLiteral("SelectQuery")));
    QCOMPARE(sourceView.SelectedTableOrView(), QStringLiteral("SelectQuery"));
    QCOMPARE(sourceView.SelectedTable(), QString());
    QVERIFY(!sourceView.MenuItem(QStringLiteral("Drop Table"))->isEnabled());
    QVERIFY(SelectChild(tree, sourceView.TablesNode(), QStringLiteral("Table1")));
    QVERIFY(sourceView.MenuItem(QStringLiteral("Drop Table"))->isEnabled());
    // The view's items come first in the tree's menu, then the conversion actions.
    const QList<QAction*> items =
        form.findChild<QMenu*>(QStringLiteral("pmSourceDBTree"))->actions();
    // Refresh is the first of the view's own items and actTablesToTable the last of the conversion
    // actions appended after them.
    QCOMPARE(items.first()->text(), QStringLiteral("Refresh"));
    QCOMPARE(items.last()->objectName(), QStringLiteral("actTablesToTable"));
    sourceView.TablesNode()->setExpanded(true);
    sourceView.ViewsNode()->setExpanded(true);
    Screenshot(&form, QStringLiteral("main-form-logged-on"));
}

void TestMainForm::passwordMdbListsItsTables() {
    const QString source = Fixture(QStringLiteral("V2000_with-password.mdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    // The password is passed to LogOn directly here, unlike the dialog route of the first test.
    LogOn(SourceFactory(), source, FixturePassword(QStringLiteral("V2000_with-password.mdb")));
    LogOn(TargetFactory(), MakeSqlite(*m_dir, QStringLiteral("t.db"), {}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    QVERIFY(!ChildTexts(form.SourceView().TablesNode()).isEmpty());
}

// The target file is made before the skip check so the directory already holds it when the Access
// fixture is missing.
void TestMainForm::logoffResetsCaptionsAndKeepsTabCaptions() {
    const QString target =
        MakeSqlite(*m_dir, QStringLiteral("t.db"), {QStringLiteral("create table t (a)")});
    if (!LogOnAccessSource()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(TargetFactory(), target);
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    // Logging off disconnects both sides, empties the target tree and disables Refresh, yet the
    // tab captions keep the database type names and Exit stays enabled.
    form.Action(QStringLiteral("actLogoff"))->trigger();

    QVERIFY(!form.LoggedOn());
    QVERIFY(!SourceFactory().Connection().Connected());
    QVERIFY(!TargetFactory().Connection().Connected());
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick -- Not Logged On"));
    QVERIFY(form.Action(QStringLiteral("actLogon"))->isEnabled());
    QVERIFY(!form.Action(QStringLiteral("actLogoff"))->isEnabled());
    QVERIFY(!form.findChild<QToolButton*>(QStringLiteral("btnQuery"))->isEnabled());
    QVERIFY(form.Action(QStringLiteral("actExit"))->isEnabled());
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgDBs"));
    QCOMPARE(pages->tabText(1), QStringLiteral("SQLite (Target)"));
    QCOMPARE(form.findChild<QTreeWidget*>(QStringLiteral("tvTargetDB"))->topLevelItemCount(), 0);
    QVERIFY(!form.TargetView().MenuItem(QStringLiteral("Refresh"))->isEnabled());
    Screenshot(&form, QStringLiteral("main-form-logged-off"));
}

void TestMainForm::viewTableDataWithoutSelectionAsksForOne() {
    if (!LogOnAccessSource()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(TargetFactory(), MakeSqlite(*m_dir, QStringLiteral("t.db"), {}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvTargetDB"));
    // The current item is the Tables folder node itself, not a table under it, so viewing data has
    // nothing to open and must ask.
    tree->setCurrentItem(form.TargetView().TablesNode());
    QString text;
    AnswerBox(&text, QMessageBox::Ok);
    form.Action(QStringLiteral("actTargetViewTableData"))->trigger();
    QCOMPARE(text, QStringLiteral("Please select a SQLite table or view."));
}

// The Access file is created empty in the temporary directory, so the only tables in it are the
// two made below and the tree's contents are known exactly.
void TestMainForm::anAccessTableIsDroppedFromTheSourceTree() {
    const QString source = m_dir->filePath(QStringLiteral("tree.mdb"));
    CreateAccessDatabase(source, QString(), QString());
    // As the window's logon form sets the side up: to be changed.
    auto& option = dynamic_cast<TAccessDBLogonOption&>(SourceFactory().GetLogon().GetLogonOption());
    // The option is a reference into the source logon, so the flag set here is the one LogOn uses
    // to open the file for writing; it is switched back off straight after so later source logons
    // open files with the flag off.
    option.SetWritable(true);
    LogOn(SourceFactory(), source);
    option.SetWritable(false);
    // The bracketed names contain spaces, so the tree shows them with spaces and the drop below
    // must handle such a name.
    for (const QString& sql : {QStringLiteral("create table [Keep Me] (a long)"),
                               QStringLiteral("create table [Old Stuff] (a long, b text(10))")}) {
        TUniQuery query(&SourceFactory().Connection());
        query.SetSQL(sql);
        query.Execute();
    }
    LogOn(TargetFactory(), MakeSqlite(*m_dir, QStringLiteral("t.db"), {}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    TDBObjectView& view = form.SourceView();
    QCOMPARE(ChildTexts(view.TablesNode()),
             (QStringList{QStringLiteral("Keep Me"), QStringLiteral("Old Stuff")}));
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvSourceDB"));
    QVERIFY(SelectChild(tree, view.TablesNode(), QStringLiteral("Old Stuff")));
    QString question;
    AnswerBox(&question, QMessageBox::Ok);
    view.MenuItem(QStringLiteral("Drop Table"))->trigger();
    // The confirmation quotes the name as shown in the tree; Ok goes ahead with the drop and the
    // tree then lists only the table that was kept.
    QCOMPARE(question, QStringLiteral("Drop table Old Stuff?"));
    QCOMPARE(ChildTexts(view.TablesNode()), QStringList{QStringLiteral("Keep Me")});
    view.TablesNode()->setExpanded(true);
    Screenshot(&form, QStringLiteral("main-form-access-after-drop"));
    form.Action(QStringLiteral("actLogoff"))->trigger();
    // Read again from the file, as a session opens it.
    LogOn(SourceFactory(), source);
    QCOMPARE(SourceFactory().GetDictionary().GetTables(QString()),
             QStringList{QStringLiteral("Keep Me")});
    LogOffBoth();
}

void TestMainForm::dropOfAHostileNameDropsExactlyThatTable() {
    // Three names differ only in the characters around "victim": one holds a semicolon, a comment
    // marker and an opening bracket, another a closing bracket; dropping one must leave the others
    // untouched.
    const QString target = MakeSqlite(*m_dir, QStringLiteral("t.db"),
                                      {QStringLiteral("create table \"victim;--[\" (a)"),
                                       QStringLiteral("create table victim (a)"),
                                       QStringLiteral("create table \"x]y\" (a)")});
    if (!LogOnAccessSource()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(TargetFactory(), target);
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    TDBObjectView& view = form.TargetView();
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvTargetDB"));

    // Cancel changes nothing.
    QVERIFY(SelectChild(tree, view.TablesNode(), QStringLiteral("victim;--[")));
    QString question;
    AnswerBox(&question, QMessageBox::Cancel);
    view.MenuItem(QStringLiteral("Drop Table"))->trigger();
    QCOMPARE(question, QStringLiteral("Drop table victim;--[?"));
    // After Cancel all three tables are still listed.
    QCOMPARE(ChildTexts(view.TablesNode()).size(), 3);

    // The same string is reused; the new answer overwrites it when the next box comes up.
    AnswerBox(&question, QMessageBox::Ok);
    view.MenuItem(QStringLiteral("Drop Table"))->trigger();
    QCOMPARE(ChildTexts(view.TablesNode()),
             (QStringList{QStringLiteral("victim"), QStringLiteral("x]y")}));

    QVERIFY(SelectChild(tree, view.TablesNode(), QStringLiteral("x]y")));
    AnswerBox(&question, QMessageBox::Ok);
    view.MenuItem(QStringLiteral("Drop Table"))->trigger();
    // The target page is made current only so the screenshot shows the tree after both drops.
    form.findChild<QTabWidget*>(QStringLiteral("pgDBs"))->setCurrentIndex(1);
    view.TablesNode()->setExpanded(true);
    Screenshot(&form, QStringLiteral("main-form-after-drop"));
    form.Action(QStringLiteral("actLogoff"))->trigger();
    // SqliteTables reads the file after logoff, so the result does not depend on the tree: of the
    // three tables only "victim" is left.
    QCOMPARE(SqliteTables(target), QStringList{QStringLiteral("victim")});

    // With nothing selected the drop asks for a table.
    if (!LogOnAccessSource()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(TargetFactory(), target);
    form.ShowLoggedOn();
    // The Views folder node is no table, so DropSelectedTable has nothing to drop and asks
    // instead.
    tree->setCurrentItem(view.ViewsNode());
    AnswerBox(&question, QMessageBox::Ok);
    view.DropSelectedTable();
    QCOMPARE(question, QStringLiteral("Please select a table."));
}

void TestMainForm::launchWindowShowsOncePerRunUnlessSwitchedOff() {
    if (!LogOnAccessSource()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(TargetFactory(), MakeSqlite(*m_dir, QStringLiteral("t.db"), {}));
    // Turned on for this test only; init turns it off again for the next.
    TAppSettings::SetShowLaunch(true);
    TMainForm form;
    int launches = 0;
    bool boxTicked = true;
    bool linksOff = false;
    // The untick flag is captured by value because the inner handler runs later, when the dialog
    // opens; the counters are captured by reference so the test reads what the handler wrote.
    const auto countLaunch = [&](bool untick) {
        WhenModal([&, untick](QWidget* modal) {
            auto* launch = qobject_cast<TStartTaskDlg*>(modal);
            if (launch == nullptr) {
                modal->close();
                return;
            }
            ++launches;
            QCOMPARE(launch->windowTitle(), QStringLiteral("Start a task - Tarnwick"));
            // The launch window opens at a fixed size of 634 by 452.
            QCOMPARE(launch->size(), QSize(634, 452));
            boxTicked = launch->NotShowBox()->isChecked();
            linksOff =
                !launch->findChild<QToolButton*>(QStringLiteral("lnkWizardTable"))->isEnabled();
            Screenshot(launch, QStringLiteral("launch-window"));
            if (untick) {
                launch->NotShowBox()->click(); // ticks "Do not show on start"
            }
            launch->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        });
    };
    // Shown after the first logon (both sides connected at the first show)...
    countLaunch(false);
    form.show();
    QTRY_COMPARE(launches, 1);
    QVERIFY(!boxTicked);
    QVERIFY(linksOff); // the wizards are not part of this program yet
    QVERIFY(form.Dialogs().LaunchShown());
    // ...not again by a later logon of the same run...
    form.Dialogs().ShowLaunchOnce();
    QCOMPARE(launches, 1);
    // ...but every time from "Select Task".
    form.ShowLoggedOn();
    // The Select Task button opens the launch window every time; this time the handler ticks "Do
    // not show on start", which must turn the ShowLaunch setting off.
    countLaunch(true);
    form.findChild<QToolButton*>(QStringLiteral("btnTaskList"))->click();
    // The click returns only after the modal launch window closes, so the count can be checked at
    // once without polling.
    QCOMPARE(launches, 2);
    QVERIFY(!TAppSettings::ShowLaunch());
    // Loading the settings again reads them back from storage, so a false here shows the setting
    // was written when the box was ticked, not only held in memory.
    TAppSettings::Load();
    QVERIFY(!TAppSettings::ShowLaunch()); // saved at once

    // Switched off: a new run's first logon shows nothing.
    TMainForm second;
    second.show();
    // The wait gives the second window's first show time to open a launch window if it were going
    // to; the count staying at 2 shows it did not.
    QTest::qWait(200);
    QCOMPARE(launches, 2);
    QVERIFY(!second.Dialogs().LaunchShown());
}

void TestMainForm::informationDialogListsConnectedSides() {
    const QString target = MakeSqlite(*m_dir, QStringLiteral("t.db"), {});
    // Only the target is logged on here, so the dialog lists a Target DB section and no Source DB
    // section.
    LogOn(TargetFactory(), target);
    TDBInfoDlg dialog(nullptr);
    dialog.Fill();
    const QString text = dialog.InfoMemo()->toPlainText();
    // The text starts with the target section's header, its database type and a version beginning
    // with 3.
    QVERIFY2(text.startsWith(QStringLiteral("[Target DB]\nDB Type: Sqlite\nVersion: 3.")),
             qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("[Source DB]")));
    dialog.show();
    Screenshot(&dialog, QStringLiteral("database-information"));
    // Copy puts exactly the memo's text on the clipboard.
    dialog.findChild<QAction*>(QStringLiteral("btnCopy"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), text);

    // With both sides logged off, Fill leaves the memo empty.
    LogOffBoth();
    dialog.Fill();
    QCOMPARE(dialog.InfoMemo()->toPlainText(), QString());
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestMainForm)
#include "TestMainForm.moc"
