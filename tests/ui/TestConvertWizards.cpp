// The four conversion wizards driven end to end through their real pages:
// from fixture Access files into new SQLite files, the rows written checked
// value by value, sessions saved, reopened and run again, a batch file made
// and run without a window, Stop in the middle of a long run, and a running
// wizard that refuses to close. Every page of every wizard is photographed.

#include "app/UConvertApp.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UMessagePump.h"
#include "options/UBatchFileCreator.h"
#include "options/UConvertTypeOptions.h"
#include "tests/ui/MainFormTestSupport.h"
#include "tests/ui/SqliteFileTestSupport.h"
#include "tests/ui/UWindowTestKit.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/common/UWidgetGuiHost.h"
#include "ui/wizards/UConvertExecuteController.h"
#include "ui/wizards/UConvertSessionViewConfiguration.h"
#include "ui/wizards/UConvertWizard.h"
#include "ui/wizards/UWizardDlg.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace tarnwick {

using namespace test;

namespace {

// Each test logs the source side on to a fixture Access file and the target side on to a fresh
// SQLite file, then queues a driver lambda with QTimer::singleShot(0) before calling ExecuteNew or
// ExecuteSession. That call shows the wizard's modal window and blocks, so the lambda runs inside
// the wizard's own event loop, clicking through the pages as a user would, while TCloseWhenDone
// ends the loop on every way out. Once the call returns, the target file is read back on a
// separate connection and compared with literal rows or with row counts from the fixtures'
// JSON-lines oracle. The session factory is reached through a reference dynamic_cast, which throws
// std::bad_cast if the global factory is of another kind.
const TDBToDBSessionObjectFactory& Sessions() {
    return dynamic_cast<const TDBToDBSessionObjectFactory&>(*TGlobalStore::SessionFactory());
}

std::unique_ptr<TConvertWizard> NewWizard(const char* convertType) {
    return TConvertWizard::Create(Sessions(),
                                  TConvertTypeOptions::CreateByName(QLatin1String(convertType)));
}

// Returns a reference so callers can pass its address straight to QTest::mouseClick.
QPushButton& Button(const QWidget& page, const char* name) {
    return *Control<QPushButton>(page, name);
}

/// Answers the next modal window of that object name (the wizard's own
/// window is modal too).
void AnswerModalNamed(const QString& name, std::function<void(QWidget&)> answer) {
    // Parented to qApp so the timer outlives this call; it polls every 20 ms with no limit until a
    // modal window of that name shows.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, answer] {
        QWidget* window = QApplication::activeModalWidget();
        // Matching on the object name keeps the wizard's own modal window, which is also the
        // active modal widget, from being answered by mistake.
        if (window != nullptr && window->objectName() == name && window->isVisible()) {
            // Stopped and queued for deletion before answer runs, because answer may open a nested
            // modal loop in which the timer would otherwise fire again; deleteLater waits until
            // this lambda has returned.
            timer->stop();
            timer->deleteLater();
            answer(*window);
        }
    });
    timer->start();
}

/// Picks the entry of a drop-down list as a user would: opens it and clicks the line.
void Choose(QComboBox& box, const QString& text) {
    // findText looks for an exact match and gives -1 when there is none; on failure QVERIFY2
    // records it and returns from this helper only.
    const int at = box.findText(text);
    QVERIFY2(at >= 0, qPrintable(QStringLiteral("no entry ") + text + QStringLiteral(" in ") +
                                 box.objectName()));
    // setCurrentIndex emits currentIndexChanged, so the page reacts as it would to a user's pick;
    // the short wait lets any queued reactions, such as refilling a grid, run.
    box.setFocus();
    box.setCurrentIndex(at);
    QTest::qWait(20);
}

/// Ticks or clears the check box of a grid cell.
void Tick(QTableWidget& grid, int row, int column, bool checked) {
    // The cell item must exist; changing its state emits the table's itemChanged, as a click on
    // the box would.
    grid.item(row, column)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

/// Closes the wizard when the steps that drive it end, also when a check
/// failed halfway (the wizard's window would otherwise wait for ever).
struct TCloseWhenDone {
    // Made on the stack inside each driver lambda, so the destructor runs on every exit, including
    // the early return of a failed QCOMPARE or QVERIFY.
    TConvertWizard& wizard;
    ~TCloseWhenDone() {
        // Left alone while a conversion runs, since the wizard refuses to close then;
        // done(Rejected) ends the modal exec so ExecuteNew returns.
        if (wizard.Window().isVisible() && !wizard.ConvertPage().IsRunning()) {
            wizard.Window().done(QDialog::Rejected);
        }
    }
};

// The page the wizard window currently shows; CurrentPage is dereferenced without a check.
TWizardDlg& Shown(TConvertWizard& wizard) {
    return *wizard.Window().CurrentPage();
}

} // namespace

class TestConvertWizards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pagesAndSteps_data();
    void pagesAndSteps();
    void tableToTable();
    void queryToTable();
    void similarTablesToOneTable();
    void tablesToTables();
    void batchFileRunsWithoutWindow();
    void stopKeepsNothingOfTheItem();

private:
    /// Logs the source on to the fixture and the target on to a new SQLite file.
    QString LogOnBoth(const QString& fixture, const QStringList& targetStatements = {});
    /// The wizard's pages photographed as wizard-<prefix>-<n>-<title>.png.
    void Photograph(TConvertWizard& wizard, const QString& prefix);
    /// Summary page Next: runs the conversion; the memo's text afterwards.
    QString RunFromSummary(TConvertWizard& wizard);
    /// "Save Session" on the convert page, under the file name given.
    void SaveSession(TConvertWizard& wizard, const QString& fileName, bool makeBatch);

    // Recreated in init for every test, so each test writes into a new folder and the previous
    // folder is removed with its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole test run and backs the documents folder set in initTestCase.
    std::unique_ptr<QTemporaryDir> m_documents;
    // Counts across all tests, so target files are named target1.db, target2.db and so on without
    // repeats.
    int m_fileNumber = 0;
};

void TestConvertWizards::initTestCase() {
    EnsureApplicationObject();
    // Set before any wizard runs, so code that reads XDG_DOCUMENTS_DIR for the documents folder
    // gets this temporary one.
    m_documents = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DOCUMENTS_DIR", m_documents->path().toUtf8());
    // The window road's prompts, dialogs and event pump, as the program has them.
    InstallWidgetGuiHost(0, nullptr);
}

void TestConvertWizards::cleanupTestCase() {
    // The message-pump hook is cleared before the application object is destroyed.
    SetMessagePumpHook({});
    TApp::DestroyInstance();
}

void TestConvertWizards::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

QString TestConvertWizards::LogOnBoth(const QString& fixture, const QStringList& targetStatements) {
    // Empty when the fixtures are missing; every caller then skips its test.
    const QString source = Fixture(fixture);
    if (source.isEmpty()) {
        return {};
    }
    // Both sides are logged off first, so no log-on left by an earlier test stays in place.
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();
    LogOn(SourceFactory(), source);
    // Pre-increment: the first target of the run is target1.db.
    const QString target = m_dir->filePath(QStringLiteral("target%1.db").arg(++m_fileNumber));
    // Even with no statements this creates the file, since RunOnSqliteFile forces creation, so the
    // target log-on finds an existing database.
    RunOnSqliteFile(target, targetStatements);
    LogOn(TargetFactory(), target);
    return target;
}

void TestConvertWizards::Photograph(TConvertWizard& wizard, const QString& prefix) {
    TWizardDlg& page = Shown(wizard);
    // indexOf counts from 0 and the name counts from 1: page "Open Source" at index 0 with prefix
    // "tables" becomes wizard-tables-1-open-source.
    const int index = static_cast<int>(wizard.Pages().indexOf(&page));
    // Lets layout and painting finish before the window is grabbed.
    QTest::qWait(100);
    SaveScreenshot(wizard.Window(), QStringLiteral("wizard-%1-%2-%3")
                                        .arg(prefix)
                                        .arg(index + 1)
                                        .arg(page.windowTitle().toLower().replace(
                                            QLatin1Char(' '), QLatin1Char('-'))));
}

QString TestConvertWizards::RunFromSummary(TConvertWizard& wizard) {
    // The click returns when the run has ended; qWaitFor keeps processing events for up to 60
    // seconds.
    QTest::mouseClick(&wizard.SummaryPage().NextButton(), Qt::LeftButton);
    // The click returns when the run has ended; a run still going is a fault.
    if (!QTest::qWaitFor([&wizard] { return !wizard.ConvertPage().IsRunning(); }, 60000)) {
        // Returned in place of the memo text, so callers' checks that look for "records" or
        // "Succeeded" fail and print this text.
        return QStringLiteral("the run did not end");
    }
    return wizard.ConvertPage().OutputMemo().toPlainText();
}

void TestConvertWizards::SaveSession(TConvertWizard& wizard, const QString& fileName,
                                     bool makeBatch) {
    // Registered before the click, because the click opens the save dialog modally and does not
    // return until it closes; the timer answers from inside that dialog's loop.
    AnswerModalNamed(QStringLiteral("SessionSaveDlg"), [fileName, makeBatch](QWidget& dialog) {
        Control<QLineEdit>(dialog, "edtFile")->setText(fileName);
        // makeBatch chooses the button that also makes a batch file, which opens the batch-file
        // dialog next.
        QTest::mouseClick(Control<QPushButton>(dialog, makeBatch ? "btnSaveAndMake" : "btnOK"),
                          Qt::LeftButton);
    });
    QTest::mouseClick(&wizard.ConvertPage().SaveButton(), Qt::LeftButton);
    // Lets events that follow the dialog's closing be processed before the caller goes on.
    QTest::qWait(50);
}

void TestConvertWizards::pagesAndSteps_data() {
    QTest::addColumn<QString>("convertType");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("viewCaption");
    // Only TableSetToTableSet adds a Map page, giving five pages, and its view button reads "View
    // Last".
    const QStringList oneToOne = {"Source", "Target", "Summary", "Convert"};
    QTest::newRow("table") << "TableToTable" << oneToOne << "View";
    QTest::newRow("query") << "QueryToTable" << oneToOne << "View";
    QTest::newRow("similar tables")
        << "TableSetToTable" << QStringList{"Open Source", "Target", "Summary", "Convert"}
        << "View";
    QTest::newRow("tables") << "TableSetToTableSet"
                            << QStringList{"Open Source", "Target", "Map", "Summary", "Convert"}
                            << "View Last";
}

void TestConvertWizards::pagesAndSteps() {
    QFETCH(QString, convertType);
    QFETCH(QStringList, titles);
    QFETCH(QString, viewCaption);
    if (LogOnBoth(QStringLiteral("testV2007.accdb")).isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    std::unique_ptr<TConvertWizard> wizard = NewWizard(qPrintable(convertType));
    QStringList shown;
    // Pages are inspected without the window ever being shown; every page's step panel must count
    // as many steps as there are pages.
    for (TWizardDlg* page : wizard->Pages()) {
        shown << page->windowTitle();
        QCOMPARE(page->StepPanel().StepCount(), titles.size());
    }
    QCOMPARE(shown, titles);
    // The first page has no way back, so its Back button is hidden.
    QVERIFY(wizard->Pages().first()->BackButton().isHidden());
    QCOMPARE(wizard->ConvertPage().ViewButton().text(), viewCaption);
    // Stop stays disabled until a run starts.
    QVERIFY(!wizard->ConvertPage().StopButton().isEnabled());
}

void TestConvertWizards::tableToTable() {
    const QString target = LogOnBoth(
        QStringLiteral("testV2007.accdb"),
        {QStringLiteral("create table Table1 (A text, B text, C integer, D integer, E integer, "
                        "F real, G text, H real, I integer)")});
    if (target.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    const QString session = m_dir->filePath(QStringLiteral("table.uld"));
    std::unique_ptr<TConvertWizard> wizard = NewWizard("TableToTable");
    // Queued with a delay of 0, so it runs only once ExecuteNew has entered the wizard's modal
    // loop; capturing by reference works because ExecuteNew blocks until that loop ends.
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        TWizardDlg& source = Shown(*wizard);
        Choose(*Control<QComboBox>(source, "cbbSourceTable"), QStringLiteral("Table1"));
        QCOMPARE(Control<QTableWidget>(source, "grdData")->rowCount(), 3); // header + 2 rows
        Photograph(*wizard, QStringLiteral("table"));
        QTest::mouseClick(&source.NextButton(), Qt::LeftButton);

        TWizardDlg& targetPage = Shown(*wizard);
        QCOMPARE(&targetPage, &wizard->TargetPage());
        Choose(*Control<QComboBox>(targetPage, "cbbDestTable"), QStringLiteral("Table1"));
        QTableWidget& fields = *Control<QTableWidget>(targetPage, "grdFields");
        QCOMPARE(fields.rowCount(), 9);
        Tick(fields, 7, 0, false); // column H stays out
        Photograph(*wizard, QStringLiteral("table"));
        QTest::mouseClick(&targetPage.NextButton(), Qt::LeftButton);

        TWizardDlg& summary = Shown(*wizard);
        QCOMPARE(&summary, static_cast<TWizardDlg*>(&wizard->SummaryPage()));
        QVERIFY(Control<QPlainTextEdit>(summary, "memSummary")
                    ->toPlainText()
                    .contains(QStringLiteral("Table1")));
        Photograph(*wizard, QStringLiteral("table"));
        const QString output = RunFromSummary(*wizard);
        QVERIFY2(output.contains(QStringLiteral("2 records")), qPrintable(output));
        Photograph(*wizard, QStringLiteral("table"));
        SaveSession(*wizard, session, false);
        // The session was just saved, so Close ends the wizard here.
        QTest::mouseClick(&wizard->ConvertPage().CloseButton(), Qt::LeftButton);
    });
    wizard->ExecuteNew();
    // Destroyed before the target is read and before a new wizard is made for the same session.
    wizard.reset();

    // H is <null> in both rows because its row, index 7 of A to I, was unticked; rows come ordered
    // by A, so "a" comes before "abcdefg".
    const QStringList expected = {
        QStringLiteral("a|b|0|0|0|0|1981-12-12 00:00:00|<null>|0"),
        QStringLiteral("abcdefg|hijklmnop|2|222|333333333|444.555|1974-09-21 00:00:00|<null>|1")};
    const QString select =
        QStringLiteral("select A, B, C, D, E, F, G, H, I from Table1 order by A");
    QCOMPARE(SqliteRows(target, select), expected);
    QVERIFY(QFileInfo::exists(session));

    // The saved session opens on its summary page and runs again, appending.
    wizard = NewWizard("TableToTable");
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        QCOMPARE(&Shown(*wizard), static_cast<TWizardDlg*>(&wizard->SummaryPage()));
        QTest::mouseClick(&wizard->SummaryPage().BackButton(), Qt::LeftButton);
        QCOMPARE(&Shown(*wizard), &wizard->TargetPage());
        QCOMPARE(Control<QComboBox>(wizard->TargetPage(), "cbbDestTable")->currentText(),
                 QStringLiteral("Table1"));
        QTest::mouseClick(&wizard->TargetPage().NextButton(), Qt::LeftButton);
        RunFromSummary(*wizard);
        // Unchanged since it was saved: closing asks nothing.
        QTest::mouseClick(&wizard->ConvertPage().CloseButton(), Qt::LeftButton);
    });
    // Opens the saved session, which starts on the summary page as checked in the lambda above.
    wizard->ExecuteSession(session);
    // The second run appends, so each row appears twice and ordering by A puts the copies side by
    // side.
    QCOMPARE(SqliteRows(target, select),
             QStringList() << expected[0] << expected[0] << expected[1] << expected[1]);
}

void TestConvertWizards::queryToTable() {
    const QString target =
        LogOnBoth(QStringLiteral("testV2007.accdb"),
                  {QStringLiteral("create table picked (name text, amount integer)")});
    if (target.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    std::unique_ptr<TConvertWizard> wizard = NewWizard("QueryToTable");
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        TWizardDlg& source = Shown(*wizard);
        // Looked up as a plain QWidget, so the test does not depend on the editor's class;
        // keyClicks types the query as a user would.
        auto* editor = source.findChild<QWidget*>(QStringLiteral("edtSql"));
        QVERIFY(editor != nullptr);
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("select A as name, E as amount from Table1 "
                                                "where C > 0"));
        QTest::mouseClick(&Button(source, "btnGetFields"), Qt::LeftButton);
        // Only the row with C = 2 passes "C > 0", so the grid holds a header plus one row; that
        // row's A and E give the expected "abcdefg|333333333".
        QCOMPARE(Control<QTableWidget>(source, "grdData")->rowCount(), 2);
        Photograph(*wizard, QStringLiteral("query"));
        QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
        TWizardDlg& targetPage = Shown(*wizard);
        Choose(*Control<QComboBox>(targetPage, "cbbDestTable"), QStringLiteral("picked"));
        Photograph(*wizard, QStringLiteral("query"));
        QTest::mouseClick(&targetPage.NextButton(), Qt::LeftButton);
        Photograph(*wizard, QStringLiteral("query"));
        RunFromSummary(*wizard);
        Photograph(*wizard, QStringLiteral("query"));
        // Ends the wizard from the convert page.
        Shown(*wizard).ClosePage();
    });
    wizard->ExecuteNew();
    QCOMPARE(SqliteRows(target, QStringLiteral("select name, amount from picked")),
             QStringList{QStringLiteral("abcdefg|333333333")});
}

void TestConvertWizards::similarTablesToOneTable() {
    const QString target =
        LogOnBoth(QStringLiteral("testIndexPropertiesV2003.mdb"),
                  {QStringLiteral("create table everything (row text, data text)")});
    if (target.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    std::unique_ptr<TConvertWizard> wizard = NewWizard("TableSetToTable");
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        TWizardDlg& source = Shown(*wizard);
        // Select None clears every box, then the loop ticks only the two tables by the name in
        // column 1, with the box in column 0.
        QTest::mouseClick(&Button(source, "btnSelectNone"), Qt::LeftButton);
        QTableWidget& tables = *Control<QTableWidget>(source, "grdTableList");
        for (int row = 0; row < tables.rowCount(); ++row) {
            const QString name = tables.item(row, 1)->text();
            Tick(tables, row, 0,
                 name == QLatin1String("TableIgnoreNulls1") ||
                     name == QLatin1String("TableIgnoreNulls2"));
        }
        Photograph(*wizard, QStringLiteral("similar"));
        QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
        TWizardDlg& targetPage = Shown(*wizard);
        Choose(*Control<QComboBox>(targetPage, "cbbDestTable"), QStringLiteral("everything"));
        Photograph(*wizard, QStringLiteral("similar"));
        QTest::mouseClick(&targetPage.NextButton(), Qt::LeftButton);
        Photograph(*wizard, QStringLiteral("similar"));
        RunFromSummary(*wizard);
        Photograph(*wizard, QStringLiteral("similar"));
        // Goes back to the summary page before closing, so closing from a page other than the last
        // is exercised.
        QTest::mouseClick(&wizard->ConvertPage().BackButton(), Qt::LeftButton);
        Shown(*wizard).ClosePage();
    });
    wizard->ExecuteNew();
    // The oracle holds one JSON line per row of each table; both tables go into one target table,
    // so the expected count is the sum of their line counts.
    const QString oracle = FixturesDir() + QStringLiteral("/oracle/testIndexPropertiesV2003.mdb/");
    int expectedRows = 0;
    for (const char* table : {"TableIgnoreNulls1", "TableIgnoreNulls2"}) {
        expectedRows += static_cast<int>(
            ReadJsonLines(oracle + QLatin1String(table) + QStringLiteral(".jsonl")).size());
    }
    QCOMPARE(SqliteRows(target, QStringLiteral("select count(*) from everything")),
             QStringList{QString::number(expectedRows)});
}

void TestConvertWizards::tablesToTables() {
    const QString target = LogOnBoth(
        QStringLiteral("testV2007.accdb"),
        {QStringLiteral("create table TABLE1 (A text, B text, C integer, D integer, E integer, "
                        "F real, G text, H real, I integer)")});
    if (target.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    const QString session = m_dir->filePath(QStringLiteral("tables.ula"));
    std::unique_ptr<TConvertWizard> wizard = NewWizard("TableSetToTableSet");
    // Column 1 holds the source table name and column 2 a drop-down with the destination; a row
    // without a drop-down gives an empty destination.
    const auto destinations = [](QTableWidget& items) {
        QStringList pairs;
        for (int row = 0; row < items.rowCount(); ++row) {
            auto* choice = qobject_cast<QComboBox*>(items.cellWidget(row, 2));
            pairs << items.item(row, 1)->text() + QStringLiteral("->") +
                         (choice != nullptr ? choice->currentText() : QString());
        }
        return pairs;
    };
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        TWizardDlg& source = Shown(*wizard);
        Photograph(*wizard, QStringLiteral("tables"));
        QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
        TWizardDlg& targetPage = Shown(*wizard);
        Photograph(*wizard, QStringLiteral("tables"));
        QTest::mouseClick(&targetPage.NextButton(), Qt::LeftButton);
        TWizardDlg& map = Shown(*wizard);
        // The same grid is read again after going back from Convert, since the map page and its
        // widgets stay alive between visits.
        QTableWidget& items = *Control<QTableWidget>(map, "grdTables");
        // Names are matched without regard to case; the others are created.
        QCOMPARE(destinations(items),
                 (QStringList{"Table1->TABLE1", "Table2->To Be Created", "Table3->To Be Created",
                              "Table4->To Be Created"}));
        Photograph(*wizard, QStringLiteral("tables"));
        QTest::mouseClick(&map.NextButton(), Qt::LeftButton);
        Photograph(*wizard, QStringLiteral("tables"));
        const QString output = RunFromSummary(*wizard);
        Photograph(*wizard, QStringLiteral("tables"));
        QVERIFY2(output.contains(QStringLiteral("Succeeded 4 tables")), qPrintable(output));
        SaveSession(*wizard, session, false);
        // The tables the run created now show in the item map.
        QTest::mouseClick(&wizard->ConvertPage().BackButton(), Qt::LeftButton);
        QTest::mouseClick(&wizard->SummaryPage().BackButton(), Qt::LeftButton);
        QCOMPARE(destinations(items), (QStringList{"Table1->TABLE1", "Table2->Table2",
                                                   "Table3->Table3", "Table4->Table4"}));
        Shown(*wizard).ClosePage();
    });
    wizard->ExecuteNew();
    // TABLE1 keeps the case of the table made before the run; the fixture's Table1 rows went into
    // it.
    QCOMPARE(SqliteRows(target, QStringLiteral("select A, I from TABLE1 order by A")),
             (QStringList{QStringLiteral("a|0"), QStringLiteral("abcdefg|1")}));
    // Excludes SQLite's own sqlite_ tables, leaving the one pre-made table and the three the run
    // created.
    QCOMPARE(
        SqliteRows(target, QStringLiteral("select name from sqlite_master where type = "
                                          "'table' and name not like 'sqlite%' order by name")),
        (QStringList{"TABLE1", "Table2", "Table3", "Table4"}));
    QVERIFY(QFileInfo::exists(session));
}

void TestConvertWizards::batchFileRunsWithoutWindow() {
    const QString target = LogOnBoth(QStringLiteral("testIndexPropertiesV2003.mdb"),
                                     {QStringLiteral("create table copy (row text, data text)")});
    if (target.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    const QString session = m_dir->filePath(QStringLiteral("rows.uld"));
    const QString batch = m_dir->filePath(QStringLiteral("rows.sh"));
    // TARNWICK_PROGRAM comes from the build, so the batch file calls the program built for this
    // test.
    TConvertApp::Current().LogonBatchFileCreator().SetProgramPath(QStringLiteral(TARNWICK_PROGRAM));
    std::unique_ptr<TConvertWizard> wizard = NewWizard("TableToTable");
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        TWizardDlg& source = Shown(*wizard);
        Choose(*Control<QComboBox>(source, "cbbSourceTable"), QStringLiteral("TableIgnoreNulls1"));
        QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
        Choose(*Control<QComboBox>(Shown(*wizard), "cbbDestTable"), QStringLiteral("copy"));
        QTest::mouseClick(&Shown(*wizard).NextButton(), Qt::LeftButton);
        RunFromSummary(*wizard);
        // Save && Make Batch File, then OK in the batch-file dialog.
        AnswerModalNamed(QStringLiteral("LogonBatchFileCreateDlg"), [&](QWidget& dialog) {
            // The batch-file name offered follows the session's: rows.uld in a folder gives
            // rows.sh in the same folder.
            QCOMPARE(Control<QLineEdit>(dialog, "edtBatchFile")->text(), batch);
            AnswerNextModal<QMessageBox>([](QMessageBox& box) { box.accept(); });
            AnswerModalNamed(QStringLiteral("TextViewerForm"),
                             [](QWidget& viewer) { viewer.close(); });
            QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        SaveSession(*wizard, session, true);
        // The batch file is written while the dialogs close, so the test waits up to 10 seconds
        // for it.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(batch); }, 10000));
        Shown(*wizard).ClosePage();
    });
    wizard->ExecuteNew();
    wizard.reset();
    QVERIFY(QFileInfo::exists(batch));
    // The target is emptied and both log-ons are dropped, so every row found afterwards was
    // written by the script alone.
    RunOnSqliteFile(target, {QStringLiteral("delete from copy")});
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();

    QProcess run;
    run.start(QStringLiteral("/bin/sh"), {batch});
    QVERIFY(run.waitForFinished(60000));
    QFile log(m_dir->filePath(QStringLiteral("rows.log")));
    (void)log.open(QIODevice::ReadOnly);
    QVERIFY2(run.exitCode() == 0, run.readAllStandardError() + log.readAll());
    QStringList expected;
    for (const QJsonObject& row : ReadJsonLines(
             FixturesDir() +
             QStringLiteral("/oracle/testIndexPropertiesV2003.mdb/TableIgnoreNulls1.jsonl"))) {
        // Each oracle row is written as "row|data", with a JSON null as <null>, the form
        // SqliteRows uses by default.
        expected << row.value(QStringLiteral("row")).toString() + QLatin1Char('|') +
                        (row.value(QStringLiteral("data")).isNull()
                             ? QStringLiteral("<null>")
                             : row.value(QStringLiteral("data")).toString());
    }
    // Sorted to line up with the "order by row" of the query below.
    expected.sort();
    QCOMPARE(SqliteRows(target, QStringLiteral("select row, data from copy order by row")),
             expected);
}

void TestConvertWizards::stopKeepsNothingOfTheItem() {
    if (FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();
    // Only the orders table of this file is ticked, below.
    LogOn(SourceFactory(), FixturesDir() + QStringLiteral("/bench/bench_small_V2000.mdb"));
    const QString target = m_dir->filePath(QStringLiteral("orders.db"));
    // An empty statement list only creates the target file; the run creates the tables.
    RunOnSqliteFile(target, {});
    LogOn(TargetFactory(), target);

    std::unique_ptr<TConvertWizard> wizard = NewWizard("TableSetToTableSet");
    QString output;
    bool refusedClose = false;
    QTimer::singleShot(0, [&] {
        TCloseWhenDone closeAtEnd{*wizard};
        TWizardDlg& source = Shown(*wizard);
        QTableWidget& tables = *Control<QTableWidget>(source, "grdTableList");
        for (int row = 0; row < tables.rowCount(); ++row) {
            Tick(tables, row, 0, tables.item(row, 1)->text() == QLatin1String("orders"));
        }
        QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
        QTest::mouseClick(&Shown(*wizard).NextButton(), Qt::LeftButton); // target set
        QTest::mouseClick(&Shown(*wizard).NextButton(), Qt::LeftButton); // item map
        // Once rows are being copied: closing is refused, then Stop.
        auto* poll = new QTimer(&wizard->Window());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            const auto* bar = Control<QProgressBar>(wizard->ConvertPage(), "pbConvert");
            // Waits until the run is going and the progress bar is above zero, that is, until rows
            // are being copied.
            if (!wizard->ConvertPage().IsRunning() || bar->value() <= 0) {
                return;
            }
            poll->stop();
            // Registered before close(), which shows a message box refusing to close while the run
            // goes on.
            AnswerNextModal<QMessageBox>([&refusedClose](QMessageBox& box) {
                refusedClose = true;
                box.accept();
            });
            wizard->Window().close();
            QTest::qWait(100);
            QVERIFY(wizard->Window().isVisible());
            Photograph(*wizard, QStringLiteral("stop"));
            // Clicked from inside the wait loop of RunFromSummary, which then sees the run end and
            // returns the memo.
            QTest::mouseClick(&wizard->ConvertPage().StopButton(), Qt::LeftButton);
        });
        // Started before the Summary click, since that click does not return until the run has
        // ended.
        poll->start();
        output = RunFromSummary(*wizard);
        Photograph(*wizard, QStringLiteral("stop"));
        Shown(*wizard).ClosePage();
    });
    wizard->ExecuteNew();
    QVERIFY(refusedClose);
    QVERIFY2(output.contains(QStringLiteral("Stopped")), qPrintable(output));
    // The wizard was not reset, so its configuration can still be inspected; the reference
    // dynamic_cast throws std::bad_cast if the controller is of another kind.
    auto& execute = dynamic_cast<TConvertSessionExecuteController&>(
        wizard->Configuration().ExecuteController());
    const QStringList failed = execute.Executor().FailedItems();
    // Exactly one item failed, and its name ends with "Table: orders".
    QVERIFY2(failed.size() == 1 && failed[0].endsWith(QStringLiteral("Table: orders")),
             qPrintable(failed.join(QLatin1Char(','))));
    // Nothing of the stopped item is kept, not even the table it created.
    QCOMPARE(SqliteRows(target, QStringLiteral("select count(*) from sqlite_master where name = "
                                               "'orders'")),
             QStringList{QStringLiteral("0")});
    QVERIFY2(output.contains(QStringLiteral("Rolled back: the copy was stopped")),
             qPrintable(output));
}

} // namespace tarnwick

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tarnwick::TestConvertWizards)
#include "TestConvertWizards.moc"
