// The source and target pages of the single-table wizards on fixture Access
// files and new SQLite files: the table page's lists and sample grid, a
// stored table the source no longer has, the query page's "Show Data", the
// target page's "Create New Table", its load types and validation, and the
// column map's automatic mapping and text form. Each page is photographed.

#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertSession.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UQuerySourceOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"
#include "tests/ui/MainFormTestSupport.h"
#include "tests/ui/SqliteFileTestSupport.h"
#include "tests/ui/UWindowTestKit.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/USqlMessageForm.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UConvertSessionViewConfiguration.h"
#include "ui/wizards/UConvertWizard.h"
#include "ui/wizards/UFieldMapController.h"
#include "ui/wizards/UWizardDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace tarnwick {

using namespace test;

namespace {

// Drives the table-to-table and query-to-table wizards end to end against real files. Each test
// logs the source factory on to an Access fixture and the target factory on to a new SQLite file,
// then shows a wizard's first page. From there it clicks and chooses through widgets found by
// object name, answering modal boxes as they come. It checks both the widgets and the session
// options behind them. These four constants are the column indexes of the target page's field grid
// (include check, source column, target field, format), in the same order as the groups of the
// column map's text form.
constexpr int kInclude = 0;
constexpr int kSource = 1;
constexpr int kField = 2;
constexpr int kFormat = 3;

const QString kTable1 = QStringLiteral(
    "create table Table1 (A text, B text, C integer, D integer, E integer, F real, G datetime, "
    "H real, I integer)");

// A reference dynamic_cast throws std::bad_cast if the global session factory is of any other
// type, so a wrong factory stops the test at once.
const TDBToDBSessionObjectFactory& Sessions() {
    return dynamic_cast<const TDBToDBSessionObjectFactory&>(*TGlobalStore::SessionFactory());
}

/// A wizard whose first page is shown, without a modal loop of its own.
std::unique_ptr<TConvertWizard> ShowWizard(const char* convertType) {
    // The convert type is looked up by name; this file only passes "TableToTable" and
    // "QueryToTable". The result of the exposure wait is discarded, but the wait still gives the
    // window time to appear before the test clicks.
    auto wizard = TConvertWizard::Create(
        Sessions(), TConvertTypeOptions::CreateByName(QLatin1String(convertType)));
    wizard->Window().ShowPage(*wizard->Pages().first());
    wizard->Window().show();
    (void)QTest::qWaitForWindowExposed(&wizard->Window());
    return wizard;
}

// Texts in index order, so comparing two lists also checks the order of the entries.
QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int index = 0; index < box.count(); ++index) {
        items << box.itemText(index);
    }
    return items;
}

// A row without an item yields an empty string rather than being skipped, so the list always has
// rowCount entries and unmapped rows show up as "".
QStringList Column(const QTableWidget& grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row) {
        texts << (grid.item(row, column) != nullptr ? grid.item(row, column)->text() : QString());
    }
    return texts;
}

// On a missing entry, QVERIFY2 marks the test failed and returns from this helper only. The index
// is changed after focus is given, as a user's choice would be.
void Choose(QComboBox& box, const QString& text) {
    const int at = box.findText(text);
    QVERIFY2(at >= 0, qPrintable(QStringLiteral("no entry ") + text + QStringLiteral(" in ") +
                                 box.objectName()));
    box.setFocus();
    box.setCurrentIndex(at);
}

/// Clicks and returns the text of the message box the click raises (empty when none).
QString ClickForMessage(QAbstractButton& button) {
    // The answer must be registered before the click, because the click blocks inside the box's
    // modal loop until something accepts it. The short wait lets queued handling after the click
    // finish. If no box is raised, the text stays empty, and callers compare with QString() to
    // mean "Next passed its checks".
    QString text;
    AnswerNextModal<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::qWait(100);
    return text;
}

// Whatever page the window shows now, so the same call gives a different page after each Next or
// Back click.
TWizardDlg& Shown(const TConvertWizard& wizard) {
    return *wizard.Window().CurrentPage();
}

TSourceOptions& SourceOptions(const TConvertWizard& wizard) {
    return wizard.Session().Models().SourceSet().SourceOptions();
}

// Throws std::bad_cast unless the session's destination options are table options, as both wizard
// types here produce.
TTableDestOptions& DestOptions(const TConvertWizard& wizard) {
    return dynamic_cast<TTableDestOptions&>(wizard.Session().Models().DestSet().DestOptions());
}

} // namespace

class TestSourceTargetPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void tablePageListsTablesAndShowsSample();
    void showViewsAddsTheViews();
    void storedTableThatIsGone();
    void queryPageShowsDataOnlyWhenAsked();
    void targetPageCreatesTableAndValidates();
    void automaticMapping_data();
    void automaticMapping();
    void mapAsText();

private:
    /// Source on the fixture, target on a new SQLite file made by the statements.
    QString LogOnBoth(const QString& fixture, const QStringList& targetStatements = {});
    /// A query wizard on Table1's rows, shown on its target page with "t" chosen.
    std::unique_ptr<TConvertWizard> QueryToTarget(const QString& sql);

    // Replaced in init, so each test's target files go into a fresh directory.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Its path is put into XDG_DOCUMENTS_DIR once for the whole run.
    std::unique_ptr<QTemporaryDir> m_documents;
    // Never reset between tests, so target names keep counting (target1.db, target2.db, …), even
    // within a single directory.
    int m_fileNumber = 0;
};

void TestSourceTargetPages::initTestCase() {
    // The application object must exist before any wizard widget is built.
    EnsureApplicationObject();
    m_documents = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DOCUMENTS_DIR", m_documents->path().toUtf8());
}

void TestSourceTargetPages::cleanupTestCase() {
    TApp::DestroyInstance();
}

void TestSourceTargetPages::init() {
    m_dir = std::make_unique<QTemporaryDir>();
}

// Fixture returns an empty path when fixtures are not set up, and the empty return here is the
// signal every caller turns into QSKIP. Both sides are disconnected first so a logon left by an
// earlier test is not reused. The SQLite file is made and filled before the target logon, so the
// target dictionary already sees the tables the statements created.
QString TestSourceTargetPages::LogOnBoth(const QString& fixture,
                                         const QStringList& targetStatements) {
    const QString source = Fixture(fixture);
    if (source.isEmpty()) {
        return {};
    }
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();
    LogOn(SourceFactory(), source);
    const QString target = m_dir->filePath(QStringLiteral("target%1.db").arg(++m_fileNumber));
    RunOnSqliteFile(target, targetStatements);
    LogOn(TargetFactory(), target);
    return target;
}

// The SQL only reaches the query options when "btnGetFields" is clicked (typing alone leaves them
// empty, as queryPageShowsDataOnlyWhenAsked shows). That is why the click comes before Next. Every
// caller creates its target table as "t", the table chosen here.
std::unique_ptr<TConvertWizard> TestSourceTargetPages::QueryToTarget(const QString& sql) {
    auto wizard = ShowWizard("QueryToTable");
    TWizardDlg& source = Shown(*wizard);
    auto* editor = source.findChild<QWidget*>(QStringLiteral("edtSql"));
    editor->setFocus();
    QTest::keyClicks(editor, sql);
    QTest::mouseClick(Control<QPushButton>(source, "btnGetFields"), Qt::LeftButton);
    QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
    Choose(*Control<QComboBox>(Shown(*wizard), "cbbDestTable"), QStringLiteral("t"));
    return wizard;
}

void TestSourceTargetPages::tablePageListsTablesAndShowsSample() {
    // Table1 is created on the target as well, so Next finds a target table of the same name.
    if (LogOnBoth(QStringLiteral("testV2007.accdb"), {kTable1}).isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    auto wizard = ShowWizard("TableToTable");
    TWizardDlg& page = Shown(*wizard);
    QCOMPARE(page.objectName(), QStringLiteral("OpenTableDlg"));
    // Access has no schemas: the list and its label are hidden, "Show Views" stays.
    QVERIFY(Control<QComboBox>(page, "cbbSourceSchema")->isHidden());
    QVERIFY(Control<QLabel>(page, "lblSourceSchema")->isHidden());
    QVERIFY(Control<QCheckBox>(page, "chkShowViews")->isVisible());
    auto& tables = *Control<QComboBox>(page, "cbbSourceTable");
    QCOMPARE(Items(tables), SourceFactory().GetDictionary().GetTables(QString()));
    QVERIFY(Items(tables).contains(QStringLiteral("Table3")));
    // Nothing is chosen when the page first opens.
    QCOMPARE(tables.currentIndex(), -1);

    Choose(tables, QStringLiteral("Table1"));
    auto& grid = *Control<QTableWidget>(page, "grdData");
    QCOMPARE(grid.rowCount(), 3); // the names and two rows
    // Ten columns: one for the row number (the second data row shows "2") plus the nine fields A
    // to I.
    QCOMPARE(grid.columnCount(), 10);
    QCOMPARE(grid.item(0, 1)->text(), QStringLiteral("A"));
    QCOMPARE(grid.item(0, 9)->text(), QStringLiteral("I"));
    QCOMPARE(grid.item(2, 0)->text(), QStringLiteral("2"));
    QCOMPARE(grid.item(2, 1)->text(), QStringLiteral("abcdefg"));
    // The choice reaches the session options right away, before Next is pressed.
    auto& source = dynamic_cast<TTableSourceOptions&>(SourceOptions(*wizard));
    QCOMPARE(source.GetTableName(), QStringLiteral("Table1"));
    QCOMPARE(source.GetItemName(), QStringLiteral("Table1"));
    // Nine source columns, one for each of A to I, without the grid's number column.
    QCOMPARE(source.OriginColumnCount(), 9);
    SaveScreenshot(wizard->Window(), QStringLiteral("wizard-source-table"));

    // The target page already holds the table of the source's name, mapped by name.
    QTest::mouseClick(&page.NextButton(), Qt::LeftButton);
    TWizardDlg& target = Shown(*wizard);
    QCOMPARE(&target, &wizard->TargetPage());
    QCOMPARE(Control<QComboBox>(target, "cbbDestTable")->currentText(), QStringLiteral("Table1"));
    QCOMPARE(Column(*Control<QTableWidget>(target, "grdFields"), kField),
             QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));

    // Another table replaces the sample; going back shows the page as left.
    QTest::mouseClick(&target.BackButton(), Qt::LeftButton);
    // The reference still points at the source page's combo box, which Back shows again.
    Choose(tables, QStringLiteral("Table3"));
    QCOMPARE(grid.item(0, 1)->text(), QStringLiteral("a"));
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(source.GetTableName(), QStringLiteral("Table3"));
    // No target table has that name: the target's choice is cleared.
    QCOMPARE(Control<QComboBox>(target, "cbbDestTable")->currentIndex(), -1);
}

void TestSourceTargetPages::showViewsAddsTheViews() {
    // The queries fixture must hold at least one view, which the next check insists on.
    if (LogOnBoth(QStringLiteral("queryTestV2007.accdb")).isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    TDBDictionary& catalog = SourceFactory().GetDictionary();
    const QStringList tables = catalog.GetTables(QString());
    const QStringList views = catalog.GetViews(QString());
    QVERIFY(!views.isEmpty());
    auto wizard = ShowWizard("TableToTable");
    TWizardDlg& page = Shown(*wizard);
    auto& box = *Control<QComboBox>(page, "cbbSourceTable");
    QCOMPARE(Items(box), tables);
    Choose(box, tables.first());
    QTest::mouseClick(Control<QCheckBox>(page, "chkShowViews"), Qt::LeftButton);
    // Views are appended after the tables, each list in the dictionary's own order.
    QCOMPARE(Items(box), tables + views);
    // The chosen table stays chosen across the reload.
    QCOMPARE(box.currentText(), tables.first());
    auto& source = dynamic_cast<TTableSourceOptions&>(SourceOptions(*wizard));
    // The check box's state is written to the schema options at once.
    QVERIFY(source.SchemaOptions().ShowViews());
    QTest::mouseClick(Control<QCheckBox>(page, "chkShowViews"), Qt::LeftButton);
    QCOMPARE(Items(box), tables);
}

void TestSourceTargetPages::storedTableThatIsGone() {
    if (LogOnBoth(QStringLiteral("testV2007.accdb")).isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    auto wizard = ShowWizard("TableToTable");
    TWizardDlg& page = Shown(*wizard);
    auto& source = dynamic_cast<TTableSourceOptions&>(SourceOptions(*wizard));
    // A table name that the fixture lacks, stored as a saved session would hold it.
    source.SetTableName(QStringLiteral("Gone"));
    QString said;
    // The reload reports the missing table through a modal box, so the answer is set up before the
    // call that raises it.
    AnswerNextModal<QMessageBox>([&said](QMessageBox& box) {
        said = box.text();
        box.accept();
    });
    wizard->Configuration().SourceSetController().LoadSessionOptions();
    QCOMPARE(said, QStringLiteral("Source DB Table: \"Gone\" not exists."));
    QCOMPARE(Control<QComboBox>(page, "cbbSourceTable")->currentIndex(), -1);
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("choice or input table name"));
    // The refused Next leaves the wizard on the source page.
    QCOMPARE(&Shown(*wizard), &page);
}

void TestSourceTargetPages::queryPageShowsDataOnlyWhenAsked() {
    if (LogOnBoth(QStringLiteral("testV2007.accdb"), {kTable1}).isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    auto wizard = ShowWizard("QueryToTable");
    TWizardDlg& page = Shown(*wizard);
    QCOMPARE(page.objectName(), QStringLiteral("OpenQueryDlg"));
    // Next with an empty editor is refused with a message before any page change.
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("Please input query."));

    auto* editor = page.findChild<QWidget*>(QStringLiteral("edtSql"));
    editor->setFocus();
    const QString sql = QStringLiteral("select A, G from Table1");
    QTest::keyClicks(editor, sql);
    auto& query = dynamic_cast<TQuerySourceOptions&>(SourceOptions(*wizard));
    QVERIFY(query.QueryOptions().Sql().isEmpty()); // typing alone changes nothing
    auto& grid = *Control<QTableWidget>(page, "grdData");
    QTest::mouseClick(Control<QPushButton>(page, "btnGetFields"), Qt::LeftButton);
    QCOMPARE(query.QueryOptions().Sql(), sql);
    // Three rows (the names and two data rows) and three columns (the row number, A and G).
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("G"));
    QCOMPARE(grid.item(1, 1)->text(), QStringLiteral("a"));
    SaveScreenshot(wizard->Window(), QStringLiteral("wizard-source-query"));

    // A query never shown has no columns yet: the target page has nothing to map.
    auto unshown = ShowWizard("QueryToTable");
    TWizardDlg& unshownPage = Shown(*unshown);
    auto* unshownEditor = unshownPage.findChild<QWidget*>(QStringLiteral("edtSql"));
    unshownEditor->setFocus();
    QTest::keyClicks(unshownEditor, sql);
    QTest::mouseClick(&unshownPage.NextButton(), Qt::LeftButton);
    TWizardDlg& target = Shown(*unshown);
    QCOMPARE(&target, &unshown->TargetPage());
    // Table1 exists on the target because kTable1 was run, yet the map stays empty since the query
    // was never shown.
    Choose(*Control<QComboBox>(target, "cbbDestTable"), QStringLiteral("Table1"));
    QCOMPARE(Control<QTableWidget>(target, "grdFields")->rowCount(), 0);
    QCOMPARE(ClickForMessage(target.NextButton()), QStringLiteral("please select table fields."));
}

void TestSourceTargetPages::targetPageCreatesTableAndValidates() {
    // No target statements, so the target file starts with no tables; the file name is kept to
    // read the created table back.
    const QString file = LogOnBoth(QStringLiteral("testV2007.accdb"));
    if (file.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    auto wizard = ShowWizard("TableToTable");
    TWizardDlg& source = Shown(*wizard);
    Choose(*Control<QComboBox>(source, "cbbSourceTable"), QStringLiteral("Table1"));
    QTest::mouseClick(&source.NextButton(), Qt::LeftButton);
    TWizardDlg& page = Shown(*wizard);
    QCOMPARE(page.objectName(), QStringLiteral("SetTableDlg"));
    auto& tables = *Control<QComboBox>(page, "cbbDestTable");
    auto& loadType = *Control<QComboBox>(page, "cbbLoadType");
    auto& updateKey = *Control<QComboBox>(page, "cbbUpdateKey");
    auto& grid = *Control<QTableWidget>(page, "grdFields");
    // The empty target offers nothing to choose, and Next is refused until a table exists.
    QCOMPARE(tables.count(), 0);
    QCOMPARE(Items(loadType), QStringList({"Append", "Replace", "Update", "Upsert"}));
    QCOMPARE(loadType.currentText(), QStringLiteral("Append"));
    QVERIFY(updateKey.isHidden());
    QVERIFY(!Control<TFileNameEdit>(page, "edtSqlFile")->isEnabled());
    // Defaults of a fresh page: Append, no update key shown, no SQL file, ANSI encoding.
    QCOMPARE(Control<QComboBox>(page, "cbbEncoding")->currentText(), QStringLiteral("ANSI"));
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("select table name"));

    // "Create New Table": the dialog proposes the source table; OK creates it.
    QString created;
    // OK on the create dialog raises a second modal message. Its answer is therefore registered
    // inside the first handler, before the OK click that shows it.
    AnswerNextModal<TCreateTableDlg>([&created](TCreateTableDlg& dialog) {
        SaveScreenshot(dialog, QStringLiteral("wizard-target-create-table"));
        AnswerNextModal<TSqlMessageForm>([&created](TSqlMessageForm& message) {
            created = Control<QLabel>(message, "txtMessage")->text();
            message.accept();
        });
        QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(page, "btnNewTable"), Qt::LeftButton);
    // Polled, because the new table becomes the choice only after both modal loops have returned.
    QTRY_COMPARE(tables.currentText(), QStringLiteral("Table1"));
    QCOMPARE(created, QStringLiteral("Table created."));
    // Read from the file itself, not from the wizard, to prove that the table was really created.
    QVERIFY(SqliteTables(file).contains(QStringLiteral("Table1")));
    QCOMPARE(DestOptions(*wizard).GetTableName(), QStringLiteral("Table1"));
    QCOMPARE(Column(grid, kSource), QStringList({"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    QCOMPARE(Column(grid, kField), Column(grid, kSource));
    // Only the date column gets a format, detected from the sample.
    QVERIFY(!grid.item(6, kFormat)->text().isEmpty());
    QVERIFY(grid.item(0, kFormat)->text().isEmpty());
    QVERIFY(Items(updateKey).contains(QStringLiteral("A")));
    SaveScreenshot(wizard->Window(), QStringLiteral("wizard-target"));

    // "Update" asks for its key; a key that no included row maps is refused.
    Choose(loadType, QStringLiteral("Update"));
    QVERIFY(updateKey.isVisible());
    QVERIFY(Control<QLabel>(page, "lblUpdateKey")->isVisible());
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("select update key"));
    Choose(updateKey, QStringLiteral("A"));
    // Leaves A as the key while its row is excluded, which Next must refuse.
    grid.item(0, kInclude)->setCheckState(Qt::Unchecked);
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("Please check Update Key: A"));
    grid.item(0, kInclude)->setCheckState(Qt::Checked);

    // The column map's own checks, in order.
    QTest::mouseClick(Control<QPushButton>(page, "btnSelectNone"), Qt::LeftButton);
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("please select table fields."));
    QTest::mouseClick(Control<QPushButton>(page, "btnSelectAll"), Qt::LeftButton);
    grid.item(2, kField)->setText(QString());
    // Rows are counted from 1 in messages: grid row 2 is "field #3", and the grid moves its
    // current row to it.
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("please config field #3"));
    QCOMPARE(grid.currentRow(), 2);
    grid.item(2, kField)->setText(QStringLiteral("A"));
    // Row 2 set to "A" duplicates row 0's field, so the message names #3 and #1.
    QCOMPARE(ClickForMessage(page.NextButton()),
             QStringLiteral("field #3 should not same as field #1 please change it."));
    grid.item(2, kField)->setText(QStringLiteral("C"));

    // A SQL file, when asked for, must be named.
    QTest::mouseClick(Control<QCheckBox>(page, "chkSaveToSql"), Qt::LeftButton);
    QVERIFY(Control<TFileNameEdit>(page, "edtSqlFile")->isEnabled());
    QCOMPARE(ClickForMessage(page.NextButton()), QStringLiteral("enter SQL file name"));
    QTest::mouseClick(Control<QCheckBox>(page, "chkSaveToSql"), Qt::LeftButton);

    // Changing the load type keeps a map made by hand.
    grid.item(8, kInclude)->setCheckState(Qt::Unchecked);
    Choose(loadType, QStringLiteral("Upsert"));
    QCOMPARE(grid.item(8, kInclude)->checkState(), Qt::Unchecked);
    // An empty text means no box was raised, so every check passed and the wizard moved on.
    QCOMPARE(ClickForMessage(page.NextButton()), QString());
    QCOMPARE(&Shown(*wizard), &wizard->SummaryPage());
    TTableDestOptions& dest = DestOptions(*wizard);
    QCOMPARE(dest.GetLoadType(), QStringLiteral("Upsert"));
    QCOMPARE(dest.GetUpdateKey(), QStringLiteral("A"));
    QCOMPARE(dest.DestFields(), QStringList({"A", "B", "C", "D", "E", "F", "G", "H"}));
    // The source's selected names follow the same include checks as the target fields.
    QCOMPARE(SourceOptions(*wizard).SelectedNames(), dest.DestFields());
}

void TestSourceTargetPages::automaticMapping_data() {
    // Each row gives a query on the fixture's Table1, the create statement of target table t, and
    // the expected field column in source order.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("same names, any case")
        << "select A, B, C from Table1"
        << "create table t (c integer, a text, b text)" << QStringList({"a", "b", "c"});
    // Mapped after replacing "." and "/" with "_": "a.b" finds a_b and "c/d" finds c_d, wherever
    // they stand in t.
    QTest::newRow("full stop and slash as underscore")
        << "select A as [a.b], B as [c/d] from Table1"
        << "create table t (x text, c_d text, a_b text)" << QStringList({"a_b", "c_d"});
    // With no name matches and exactly as many fields as columns, x, y and z are taken in order.
    QTest::newRow("other names, as many: by position")
        << "select A, B, C from Table1"
        << "create table t (x text, y text, z text)" << QStringList({"x", "y", "z"});
    // With four target fields for three columns, only b matches by name, and the other two rows
    // stay unmapped as "".
    QTest::newRow("other names, more fields: unmapped")
        << "select A, B, C from Table1"
        << "create table t (x text, b text, y text, z text)" << QStringList({"", "b", ""});
}

void TestSourceTargetPages::automaticMapping() {
    QFETCH(QString, query);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    if (LogOnBoth(QStringLiteral("testV2007.accdb"), {table}).isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    auto wizard = QueryToTarget(query);
    auto& grid = *Control<QTableWidget>(Shown(*wizard), "grdFields");
    QCOMPARE(Column(grid, kField), fields);
    // One row per source column, whatever the mapping found.
    QCOMPARE(Column(grid, kInclude).size(), fields.size());
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Every row starts included, mapped or not.
        QCOMPARE(grid.item(row, kInclude)->checkState(), Qt::Checked);
    }
}

void TestSourceTargetPages::mapAsText() {
    if (LogOnBoth(QStringLiteral("testV2007.accdb"),
                  {QStringLiteral("create table t (a integer, b text, c datetime)")})
            .isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: fixture test skipped");
    }
    auto wizard = QueryToTarget(QStringLiteral("select E as a, A as b from Table1"));
    auto& map =
        dynamic_cast<TTableFieldMapController&>(wizard->Configuration().FieldMapController());
    // One group per row, joined by "|", with the grid's columns separated by ";". Here "-1;a;a;;0"
    // is source a mapped to field a with an empty format.
    QCOMPARE(map.GetFieldsMapText(), QStringLiteral("-1;a;a;;0|-1;b;b;;0"));
    // Groups of three fields have no format and no flag; the rows follow the text.
    map.SetFieldsMapText(QStringLiteral("0;a;|-1;b;c"));
    // "0;a;" keeps its include value and gets an empty field, format and trailing 0, giving
    // "0;a;;;0". "-1;b;c" maps source b to field c.
    QCOMPARE(map.GetFieldsMapText(), QStringLiteral("0;a;;;0|-1;b;c;;0"));
    map.SetFieldsMapText(QStringLiteral("-1;a;b;fmt;-1|-1;b;a"));
    QCOMPARE(map.GetFieldsMapText(), QStringLiteral("-1;a;b;fmt;-1|-1;b;a;;0"));
    auto& grid = *Control<QTableWidget>(Shown(*wizard), "grdFields");
    // The grid follows the last text: the field column now reads b then a.
    QCOMPARE(Column(grid, kField), QStringList({"b", "a"}));
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestSourceTargetPages)
#include "TestSourceTargetPages.moc"
