// "View Table Data" from the trees into SQL windows, the data viewer's
// batches, and logging off while a SQL window runs.

#include "tests/ui/MainFormTestSupport.h"
#include "tests/ui/SqliteFileTestSupport.h"

#include "app/UAppSettings.h"
#include "ui/common/UQueryResultModel.h"
#include "ui/main/UDBConvertFormManager.h"
#include "ui/main/UDBObjectView.h"
#include "ui/main/UMDIPager.h"
#include "ui/main/UMainForm.h"
#include "ui/main/UViewDataForm.h"
#include "ui/sql/UQsci.h"
#include "ui/sql/USqlForm.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>

namespace tarnwick {

using namespace test;

namespace {
// The name mixes a blank, a hash, single and double quotes and a semicolon, and each of these must
// survive quoting.
const QString kSpecialChars = QStringLiteral("Special Chars #1 'q' \"dq\" ;");

// The statements run on target.db inside the temporary directory, and the file's path is returned
// for LogOn.
QString MakeSqlite(const QTemporaryDir& dir, const QStringList& statements) {
    const QString file = dir.filePath(QStringLiteral("target.db"));
    RunOnSqliteFile(file, statements);
    return file;
}

// The result is one create statement plus count inserts; count 2, for example, gives rows (1, 'row
// 1') and (2, 'row 2').
QStringList NumberedRows(const QString& table, int count) {
    QStringList statements{QStringLiteral("create table %1 (n integer, label text)").arg(table)};
    for (int n = 1; n <= count; ++n) {
        statements << QStringLiteral("insert into %1 values (%2, 'row %2')").arg(table).arg(n);
    }
    return statements;
}
} // namespace

// init and cleanup rebuild the temporary directory and log both sides off around every test, so no
// test sees another's database.
class TestViewTableData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();
    void accessNamesWithBlanksAndSignsOpenTheirRows_data();
    void accessNamesWithBlanksAndSignsOpenTheirRows();
    void aHostileTargetNameShowsExactlyItsOwnRows();
    void viewerReadsFiftyRowsAtATime();
    void logoffWaitsForARunningScript();
    void editMenuActsOnTheFocusedEditor();

private:
    // cleanup disconnects both sides before releasing this, so the database file is closed when
    // its directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestViewTableData::init() {
    EnsureApplicationObject();
    // The launch display is switched off before any TMainForm is built.
    TAppSettings::SetShowLaunch(false);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestViewTableData::cleanupTestCase() {
    // The logon forms the sides made are windows: they go while the window
    // system is still there.
    TApp::DestroyInstance();
}

void TestViewTableData::cleanup() {
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();
    m_dir.reset();
}

// Each row names a table in the fixture along with its row count and the text of its first cell.
void TestViewTableData::accessNamesWithBlanksAndSignsOpenTheirRows_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstCell");
    QTest::newRow("Order Details") << "Order Details" << 2 << "1";
    QTest::newRow("Special Chars") << kSpecialChars << 3 << "1";
}

void TestViewTableData::accessNamesWithBlanksAndSignsOpenTheirRows() {
    QFETCH(QString, table);
    QFETCH(int, rows);
    QFETCH(QString, firstCell);
    // Fixture returns an empty path when the fixture files are not available, and the test is then
    // skipped instead of failing.
    const QString source = Fixture(QStringLiteral("edge_V2000.mdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(SourceFactory(), source);
    LogOn(TargetFactory(), MakeSqlite(*m_dir, {}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    // ShowLoggedOn fills both trees, so the tables node has children to select.
    form.ShowLoggedOn();
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvSourceDB"));
    QVERIFY(SelectChild(tree, form.SourceView().TablesNode(), table));
    // A double click on the table does what "View Table Data" does.
    Q_EMIT tree->itemDoubleClicked(tree->currentItem(), 0);

    // The double click must open exactly one SQL window, in the first tab.
    QCOMPARE(form.FormManager().PageCount(), 1);
    auto* sql = qobject_cast<TSqlForm*>(form.FormManager().Pager().ChildOfTab(0));
    QVERIFY(sql != nullptr);
    // Inside brackets a ']' is doubled, so a table "a]b" becomes [a]]b], and the tab must show
    // that exact statement.
    QString quoted = table;
    quoted.replace(QLatin1Char(']'), QLatin1String("]]"));
    const QString statement = QStringLiteral("select * from [") + quoted + QLatin1Char(']');
    QCOMPARE(form.ChildTabs()->tabText(0), QStringLiteral("Source Access: ") + statement);
    // The query finishes after the window appears, so the row count is polled.
    QTRY_VERIFY(sql->ResultModel() != nullptr && sql->ResultModel()->rowCount() == rows);
    QCOMPARE(sql->ResultModel()->Text(0, 0), firstCell);
    // Runs of non-word characters become one dash, so "Order Details" gives the file name
    // view-table-data-Order-Details.
    Screenshot(&form, QStringLiteral("view-table-data-") +
                          QString(table).replace(QRegularExpression(QStringLiteral("\\W+")),
                                                 QStringLiteral("-")));
}

void TestViewTableData::aHostileTargetNameShowsExactlyItsOwnRows() {
    const QString source = Fixture(QStringLiteral("testV2007.accdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    // "victim" gets five rows, while the table whose name starts with victim and goes on with a
    // semicolon, two dashes and a bracket gets one row.
    QStringList statements = NumberedRows(QStringLiteral("victim"), 5);
    statements << QStringLiteral("create table \"victim;--[\" (marker text)")
               << QStringLiteral("insert into \"victim;--[\" values ('only me')");
    LogOn(SourceFactory(), source);
    LogOn(TargetFactory(), MakeSqlite(*m_dir, statements));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvTargetDB"));
    QVERIFY(SelectChild(tree, form.TargetView().TablesNode(), QStringLiteral("victim;--[")));
    form.Action(QStringLiteral("actTargetViewTableData"))->trigger();
    auto* sql = qobject_cast<TSqlForm*>(form.FormManager().Pager().ChildOfTab(0));
    QVERIFY(sql != nullptr);
    // A single row with a "marker" column shows that the statement reached the quoted table and
    // not the five rows of victim.
    QTRY_VERIFY(sql->ResultModel() != nullptr && sql->ResultModel()->rowCount() == 1);
    QCOMPARE(sql->ResultModel()->ColumnName(0), QStringLiteral("marker"));
    QCOMPARE(sql->ResultModel()->Text(0, 0), QStringLiteral("only me"));
}

void TestViewTableData::viewerReadsFiftyRowsAtATime() {
    LogOn(TargetFactory(), MakeSqlite(*m_dir, NumberedRows(QStringLiteral("numbers"), 120)));
    TViewDataForm viewer(nullptr);
    QCOMPARE(viewer.windowTitle(), QStringLiteral("View Data"));
    viewer.BindDatabase(TargetFactory());
    viewer.OpenQuery(QStringLiteral("select * from numbers"));
    viewer.show();
    QTest::qWait(100);
    // The label counts all 120 records while the model has fetched only the first batch of 50.
    QCOMPARE(viewer.CountText()->text(), QStringLiteral("120 Records"));
    QCOMPARE(viewer.Model().FetchedRows(), 50);
    // Each scroll to the bottom fetches one more batch: 50 becomes 100, then 120, and the last
    // batch holds only 20 rows.
    viewer.Grid()->scrollToBottom();
    QTRY_COMPARE(viewer.Model().FetchedRows(), 100);
    viewer.Grid()->scrollToBottom();
    QTRY_COMPARE(viewer.Model().FetchedRows(), 120);
    // Row index 119 is the 120th row, and column 1 is its label.
    QCOMPARE(viewer.Model().Text(119, 1), QStringLiteral("row 120"));
    Screenshot(&viewer, QStringLiteral("view-data-form"));
    // Closing the query leaves the model with no rows.
    viewer.CloseQuery();
    QCOMPARE(viewer.Model().rowCount(), 0);
}

void TestViewTableData::logoffWaitsForARunningScript() {
    const QString source = Fixture(QStringLiteral("testV2007.accdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(SourceFactory(), source);
    LogOn(TargetFactory(), MakeSqlite(*m_dir, {QStringLiteral("create table t (n integer)")}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    // This opens an empty SQL window for the target, titled "Query".
    form.Action(QStringLiteral("actQueryTarget"))->trigger();
    auto* sql = qobject_cast<TSqlForm*>(form.FormManager().Pager().ChildOfTab(0));
    QVERIFY(sql != nullptr);
    QCOMPARE(form.ChildTabs()->tabText(0), QStringLiteral("Target SQLite: Query"));
    // The window lets events through after every thousand changed rows.
    const QString thousandRows = QStringLiteral(
        "insert into t with recursive c(x) as (select 1 union all select x + 1 from c "
        "where x < 1000) select x from c;");
    // Three statements of a thousand rows each give the event loop several chances to run while
    // Run is still working.
    sql->SetSqlText(thousandRows + QLatin1Char('\n') + thousandRows + QLatin1Char('\n') +
                    thousandRows);

    // While the script runs, the user logs off and then closes the program.
    bool stillConnected = false;
    bool wasRunning = false;
    QString message;
    // A zero timer fires at the first point where Run lets events through, so the logoff is tried
    // in the middle of the script.
    QTimer::singleShot(0, &form, [&] {
        wasRunning = sql->IsRunning();
        // The warning box is closed as soon as it opens, after its text is kept, so the logoff
        // call can return.
        WhenModal([&message](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
            }
            modal->close();
        });
        form.Action(QStringLiteral("actLogoff"))->trigger();
        // The connection is read right after the refused logoff, while the script is still
        // running.
        stillConnected = TargetFactory().Connection().Connected();
    });
    // Run returns only once the whole script has ended, with the timer having fired in between.
    sql->Run();
    QVERIFY2(wasRunning, "the script ended before the logoff was tried");
    QVERIFY(stillConnected);
    QCOMPARE(message, QStringLiteral("A SQL window is still running. Please stop it first."));
    QVERIFY(form.LoggedOn());
    // The refused logoff leaves the SQL window open.
    QCOMPARE(form.FormManager().PageCount(), 1);

    // Once it has ended, the logoff goes through and closes the window.
    form.Action(QStringLiteral("actLogoff"))->trigger();
    QVERIFY(!form.LoggedOn());
    // The window closes through the event loop, so the page count is polled until it reaches zero.
    QTRY_COMPARE(form.FormManager().PageCount(), 0);
}

void TestViewTableData::editMenuActsOnTheFocusedEditor() {
    const QString source = Fixture(QStringLiteral("testV2007.accdb"));
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    LogOn(SourceFactory(), source);
    LogOn(TargetFactory(), MakeSqlite(*m_dir, {}));
    TMainForm form;
    form.show();
    QTest::qWait(50);
    form.ShowLoggedOn();
    form.Action(QStringLiteral("actQuerySource"))->trigger();
    auto* sql = qobject_cast<TSqlForm*>(form.FormManager().Pager().ChildOfTab(0));
    QVERIFY(sql != nullptr);
    sql->SetSqlText(QStringLiteral("select 1"));
    // The editor can take focus only in an active window, and the focus change is polled until it
    // has been delivered.
    form.activateWindow();
    sql->Editor()->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() == sql->Editor());
    // The clipboard is cleared so the comparison cannot pass on text left from earlier.
    QApplication::clipboard()->clear();
    form.Action(QStringLiteral("EditSelectAll1"))->trigger();
    form.Action(QStringLiteral("EditCopy1"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("select 1"));
    // Delete removes the selected text, and Undo brings it back, which shows the delete went
    // through the editor's own undo history.
    form.Action(QStringLiteral("EditDelete1"))->trigger();
    QCOMPARE(sql->SqlText(), QString());
    form.Action(QStringLiteral("EditUndo1"))->trigger();
    QCOMPARE(sql->SqlText(), QStringLiteral("select 1"));
}

} // namespace tarnwick

// QTEST_MAIN supplies main() and the QApplication that the forms need.
QTEST_MAIN(tarnwick::TestViewTableData)
#include "TestViewTableData.moc"
