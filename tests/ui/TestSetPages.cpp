// The pages of "Tables To Tables" driven through their controls: an Access
// fixture into a new SQLite file that already holds two of its tables under
// other cases of their names.

#include "tests/ui/MainFormTestSupport.h"
#include "tests/ui/SqliteFileTestSupport.h"
#include "tests/ui/UWindowTestKit.h"

#include "app/factory/UConvertSessionObjectFactory.h"
#include "core/UNameValueList.h"
#include "db/UDBDictionary.h"
#include "db/UUniQuery.h"
#include "engine/UConvertSession.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "ui/common/UQueryResultModel.h"
#include "ui/main/UViewDataForm.h"
#include "ui/sql/USqlForm.h"
#include "ui/wizards/UConvertSessionViewConfiguration.h"
#include "ui/wizards/UConvertWizard.h"
#include "ui/wizards/USetPages.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace tarnwick {

using namespace test;

namespace {
// Drives the Tables To Tables wizard page by page through its controls. The pages are the source
// set (0), the target set (1), the item map (2), the summary (3), and then the convert page. init
// logs the source onto an Access fixture and creates target.db, which holds table1 and "TABLE2",
// before logging the target on. Each test opens a fresh wizard; cleanup destroys it before
// disconnecting both logons. The helpers read grids, click cells, and capture message boxes whose
// answers are registered before the click. This constant is the destination text for a table that
// does not exist in the target.
const QString kToBeCreated = QStringLiteral("To Be Created");
// The four Access tables in the order the grids list them.
const QStringList kSourceTables{QStringLiteral("Table1"), QStringLiteral("Table2"),
                                QStringLiteral("Table3"), QStringLiteral("Table4")};

// Runs SQL on the target connection, so the tests can change the target while a wizard is alive or
// between two wizards.
void RunOnTarget(const QString& statement) {
    TUniQuery query(&TargetFactory().Connection());
    query.SetSQL(statement);
    query.Execute();
}

const TDBToDBSessionObjectFactory& Sessions() {
    // A reference dynamic_cast throws std::bad_cast if the global session factory is of another
    // type.
    return dynamic_cast<const TDBToDBSessionObjectFactory&>(*TGlobalStore::SessionFactory());
}

QTableWidget& Grid(QWidget& page, const char* name) {
    return *Control<QTableWidget>(page, name);
}

void Click(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}

/// Clicks the button and returns the text of the message box it raises.
QString MessageOf(QAbstractButton& button) {
    // The answer is registered before the click; the text stays empty if no box appears.
    QString text;
    AnswerNextModal<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
    Click(button);
    return text;
}

void ClickCell(QTableWidget& grid, int row, int column) {
    // Scrolling first keeps the cell's rectangle inside the viewport, where the click is aimed at
    // its center.
    grid.scrollToItem(grid.item(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualItemRect(grid.item(row, column)).center());
}

QString DestOf(QTableWidget& grid, int row) {
    // The destination cell holds a combo box; its text is the chosen target table or "To Be
    // Created".
    return qobject_cast<QComboBox*>(grid.cellWidget(row, TItemMapDlg::kDestColumn))->currentText();
}

QStringList Column(QTableWidget& grid, int column) {
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row) {
        texts << grid.item(row, column)->text();
    }
    return texts;
}

// Names from nameColumn in the rows whose box in includeColumn is checked, in row order.
QStringList Ticked(QTableWidget& grid, int includeColumn, int nameColumn) {
    QStringList names;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (grid.item(row, includeColumn)->checkState() == Qt::Checked) {
            names << grid.item(row, nameColumn)->text();
        }
    }
    return names;
}
} // namespace

// Every test opens its own wizard; helpers such as Page and DestColumn assume OpenWizard has run.
class TestSetPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();
    void sourceSetPageListsTicksAndRefusesNone();
    void itemMapPairsTablesIgnoringCase();
    void fieldsOfATableToBeCreatedAskForADestinationFirst();
    void mapFieldsOkKeepsItsLineAndCancelLeavesIt();
    void itemMapValidation_data();
    void itemMapValidation();
    void savedSessionLoadsTicksDestinationsAndMaps();
    void destinationChosenByHandGetsItsMap();
    void runShowsTheTablesItCreated();
    void dotButtonsShowTheRowsOfTheirTable();

private:
    /// A new wizard shown on its first page.
    void OpenWizard();
    // Index 0 is the source set, 1 the target set, 2 the item map and 3 the summary, as the tests'
    // object names and flows show.
    TWizardDlg& Page(int index) const { return *m_wizard->Pages().at(index); }
    /// Next through the source and target pages with every table ticked.
    void GoToItemMap();
    // Reached through the session models; either cast throws std::bad_cast if the item map is not
    // of these types.
    TTableItemMapDestColumnOptions& DestColumn() const;
    QString FieldsMap(const QString& table) const;

    // Holds target.db and any saved session file; deleted in cleanup after the logons disconnect.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Set as XDG_DOCUMENTS_DIR for the program.
    std::unique_ptr<QTemporaryDir> m_documents;
    std::unique_ptr<TConvertWizard> m_wizard;
    QString m_target;
};

void TestSetPages::init() {
    EnsureApplicationObject();
    const QString source = Fixture(QStringLiteral("testV2007.accdb"));
    // QSKIP in init skips the current test and also skips its body.
    if (source.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set: no Access fixture to read");
    }
    m_dir = std::make_unique<QTemporaryDir>();
    m_documents = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DOCUMENTS_DIR", m_documents->path().toUtf8());
    LogOn(SourceFactory(), source);
    m_target = m_dir->filePath(QStringLiteral("target.db"));
    // Table1 and Table2 exist under other cases of their names.
    RunOnSqliteFile(m_target,
                    {QStringLiteral("create table table1 (A text, B text, C integer, D integer, "
                                    "E integer, F real, G datetime, H real, I integer)"),
                     QStringLiteral("create table \"TABLE2\" (column1 text, column2 text, "
                                    "column3 text)")});
    LogOn(TargetFactory(), m_target);
}

void TestSetPages::cleanup() {
    // The wizard goes first, while the logons it uses are still connected.
    m_wizard.reset();
    SourceFactory().GetLogon().Disconnect();
    TargetFactory().GetLogon().Disconnect();
    // The folders go last, after both connections are closed.
    m_dir.reset();
    m_documents.reset();
}

void TestSetPages::cleanupTestCase() {
    // Runs once after every test.
    TApp::DestroyInstance();
}

void TestSetPages::OpenWizard() {
    m_wizard = TConvertWizard::Create(
        Sessions(), TConvertTypeOptions::CreateByName(QStringLiteral("TableSetToTableSet")));
    m_wizard->Window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_wizard->Window()));
}

// Relies on a fresh wizard ticking every source table and on the target page's defaults passing
// its checks.
void TestSetPages::GoToItemMap() {
    Click(Page(0).NextButton());
    QCOMPARE(m_wizard->Window().CurrentPage(), &Page(1));
    Click(Page(1).NextButton());
    QCOMPARE(m_wizard->Window().CurrentPage(), &Page(2));
}

TTableItemMapDestColumnOptions& TestSetPages::DestColumn() const {
    auto& map = dynamic_cast<TNToNItemMapOptions&>(m_wizard->Session().Models().ItemMap());
    return dynamic_cast<TTableItemMapDestColumnOptions&>(map.DestColumnOptions());
}

QString TestSetPages::FieldsMap(const QString& table) const {
    // Empty when no line is stored for the table, for example for a table still "To Be Created".
    return DestColumn().FieldsMaps().Value(table);
}

void TestSetPages::sourceSetPageListsTicksAndRefusesNone() {
    OpenWizard();
    TWizardDlg& source = Page(0);
    QCOMPARE(source.objectName(), QStringLiteral("SelectSourceDBSchemaDlg"));
    QVERIFY(source.BackButton().isHidden());
    // An Access source has no schemas: the schema controls are hidden.
    QVERIFY(Control<QComboBox>(source, "cbbSourceSchema")->isHidden());
    QTableWidget& grid = Grid(source, "grdTableList");
    QCOMPARE(Column(grid, TSelectSourceDBSchemaDlg::kTableColumn), kSourceTables);
    // Every table starts ticked.
    QCOMPARE(Ticked(grid, 0, 1), kSourceTables);
    SaveScreenshot(m_wizard->Window(), QStringLiteral("wizard-source-set"));

    Click(*Control<QPushButton>(source, "btnSelectNone"));
    QCOMPARE(Ticked(grid, 0, 1), QStringList());
    QCOMPARE(MessageOf(source.NextButton()), QStringLiteral("Please select items."));
    // A refused Next leaves the wizard on the same page.
    QCOMPARE(m_wizard->Window().CurrentPage(), &source);

    Click(*Control<QPushButton>(source, "btnSelectAll"));
    // Row 1 is Table2, so the choice becomes Table1, Table3 and Table4.
    grid.item(1, 0)->setCheckState(Qt::Unchecked);
    Click(source.NextButton());
    QCOMPARE(m_wizard->Window().CurrentPage(), &Page(1));
    auto& sourceSet =
        dynamic_cast<TNItemSourceSetOptions&>(m_wizard->Session().Models().SourceSet());
    const QStringList chosen{QStringLiteral("Table1"), QStringLiteral("Table3"),
                             QStringLiteral("Table4")};
    QCOMPARE(sourceSet.Choice().ItemList(), chosen);
    // The first chosen table is the current source.
    QCOMPARE(sourceSet.SourceOptions().ItemName(), QStringLiteral("Table1"));
}

void TestSetPages::itemMapPairsTablesIgnoringCase() {
    OpenWizard();
    Click(Page(0).NextButton());
    TWizardDlg& target = Page(1);
    QCOMPARE(target.objectName(), QStringLiteral("SelectDestDBSchemaDlg"));
    // Replace is the default load type.
    QVERIFY(Control<QRadioButton>(target, "rbReplace")->isChecked());
    SaveScreenshot(m_wizard->Window(), QStringLiteral("wizard-target-set"));
    Click(target.NextButton());

    TWizardDlg& itemMap = Page(2);
    QCOMPARE(m_wizard->Window().CurrentPage(), &itemMap);
    QTableWidget& grid = Grid(itemMap, "grdTables");
    // For table sets the include column and the select-all button are hidden, since every chosen
    // table takes part.
    QVERIFY(grid.isColumnHidden(TItemMapDlg::kIncludeColumn));
    QVERIFY(Control<QPushButton>(itemMap, "btnSelectAll")->isHidden());
    QCOMPARE(Column(grid, TItemMapDlg::kSourceColumn), kSourceTables);
    // Case is ignored when pairing: Table1 goes to table1 and Table2 to TABLE2, while Table3 and
    // Table4 have no match.
    const QStringList dests{DestOf(grid, 0), DestOf(grid, 1), DestOf(grid, 2), DestOf(grid, 3)};
    QCOMPARE(dests, (QStringList{QStringLiteral("table1"), QStringLiteral("TABLE2"), kToBeCreated,
                                 kToBeCreated}));
    // The list offers the target's tables, then "To Be Created".
    auto* list = qobject_cast<QComboBox*>(grid.cellWidget(2, TItemMapDlg::kDestColumn));
    QStringList choices;
    for (int index = 0; index < list->count(); ++index) {
        choices << list->itemText(index);
    }
    QCOMPARE(choices,
             (QStringList{QStringLiteral("table1"), QStringLiteral("TABLE2"), kToBeCreated}));
    SaveScreenshot(m_wizard->Window(), QStringLiteral("wizard-item-map"));

    // Pairs with an existing table get the automatic map: same names pair up.
    const QStringList groups = FieldsMap(QStringLiteral("Table1")).split(QLatin1Char('|'));
    // Nine groups for the nine columns of table1, A through I.
    QCOMPARE(groups.size(), 9);
    for (const QString& group : groups) {
        const QStringList fields = group.split(QLatin1Char(';'));
        QCOMPARE(fields.value(0), QStringLiteral("-1"));
        QCOMPARE(fields.value(2), fields.value(1));
    }
    QVERIFY(FieldsMap(QStringLiteral("Table3")).isEmpty());
    // Table2 has 89 columns and TABLE2 three fields: the fourth column has none.
    QCOMPARE(MessageOf(itemMap.NextButton()),
             QStringLiteral("please config table #2 Table2 field #4 column4"));
    // The refused Next also selects the offending row, which is row 1 counting from zero.
    QCOMPARE(grid.currentRow(), 1);
}

void TestSetPages::fieldsOfATableToBeCreatedAskForADestinationFirst() {
    OpenWizard();
    GoToItemMap();
    QTableWidget& grid = Grid(Page(2), "grdTables");
    QString text;
    AnswerNextModal<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
    // Row 2 is Table3, still "To Be Created", so its fields cannot be mapped yet.
    ClickCell(grid, 2, TItemMapDlg::kFieldsColumn);
    // Polls until the callback has recorded the text.
    QTRY_COMPARE(text, QStringLiteral("You need choice a destination item before config fields."));
    QVERIFY(FieldsMap(QStringLiteral("Table3")).isEmpty());
}

void TestSetPages::mapFieldsOkKeepsItsLineAndCancelLeavesIt() {
    OpenWizard();
    GoToItemMap();
    QTableWidget& grid = Grid(Page(2), "grdTables");
    const QString automatic = FieldsMap(QStringLiteral("Table2"));

    // OK: only the three columns TABLE2 has stay included.
    bool shown = false;
    AnswerNextModal<TMapFieldsDlg>([&shown](TMapFieldsDlg& dialog) {
        shown = true;
        QTableWidget& fields = *Control<QTableWidget>(dialog, "grdFields");
        // One row per Table2 column.
        QCOMPARE(fields.rowCount(), 89);
        Click(*Control<QPushButton>(dialog, "btnSelectNone"));
        for (int row = 0; row < 3; ++row) {
            fields.item(row, 0)->setCheckState(Qt::Checked);
        }
        SaveScreenshot(dialog, QStringLiteral("wizard-map-fields"));
        Click(*Control<QPushButton>(dialog, "btnOK"));
    });
    ClickCell(grid, 1, TItemMapDlg::kFieldsColumn);
    QVERIFY(shown);
    const QString edited = FieldsMap(QStringLiteral("Table2"));
    QVERIFY(edited != automatic);
    // A column left out starts its group with 0, as column4 does here.
    QVERIFY(edited.startsWith(QStringLiteral(
        "-1;column1;column1;;0|-1;column2;column2;;0|-1;column3;column3;;0|0;column4;")));

    // Cancel after changing everything leaves the line of the first OK.
    AnswerNextModal<TMapFieldsDlg>([](TMapFieldsDlg& dialog) {
        QTableWidget& fields = *Control<QTableWidget>(dialog, "grdFields");
        // The dialog opens on the stored line, not on the automatic map.
        QCOMPARE(fields.item(3, 0)->checkState(), Qt::Unchecked);
        Click(*Control<QPushButton>(dialog, "btnSelectAll"));
        Click(*Control<QPushButton>(dialog, "btnCancel"));
    });
    ClickCell(grid, 1, TItemMapDlg::kFieldsColumn);
    QCOMPARE(FieldsMap(QStringLiteral("Table2")), edited);

    // With every included column mapped, Next goes on to the summary.
    Click(Page(2).NextButton());
    QCOMPARE(m_wizard->Window().CurrentPage(), &Page(3));
}

void TestSetPages::itemMapValidation_data() {
    // untickFrom is the first row unticked; 0 unticks all four rows, and 4 unticks none.
    QTest::addColumn<int>("untickFrom");
    // -1 leaves every destination as it is.
    QTest::addColumn<int>("clearDestRow");
    QTest::addColumn<QString>("message");
    QTest::newRow("no row ticked") << 0 << -1 << QStringLiteral("please select items");
    // "#3" counts from one, so it names row 2, whose destination is cleared.
    QTest::newRow("a ticked row without destination")
        << 4 << 2 << QStringLiteral("please config dest table #3");
    // Nothing is changed, so the automatic Table2 map is refused as in
    // itemMapPairsTablesIgnoringCase.
    QTest::newRow("a stored map without a field")
        << 4 << -1 << QStringLiteral("please config table #2 Table2 field #4 column4");
}

void TestSetPages::itemMapValidation() {
    QFETCH(int, untickFrom);
    QFETCH(int, clearDestRow);
    QFETCH(QString, message);
    OpenWizard();
    GoToItemMap();
    QTableWidget& grid = Grid(Page(2), "grdTables");
    // The include boxes are hidden for table sets; a loaded session can still clear them.
    for (int row = untickFrom; row < grid.rowCount(); ++row) {
        grid.item(row, TItemMapDlg::kIncludeColumn)->setCheckState(Qt::Unchecked);
    }
    if (clearDestRow >= 0) {
        qobject_cast<QComboBox*>(grid.cellWidget(clearDestRow, TItemMapDlg::kDestColumn))
            ->setCurrentIndex(-1);
    }
    QCOMPARE(MessageOf(Page(2).NextButton()), message);
    QCOMPARE(m_wizard->Window().CurrentPage(), &Page(2));
}

void TestSetPages::savedSessionLoadsTicksDestinationsAndMaps() {
    OpenWizard();
    GoToItemMap();
    QTableWidget& grid = Grid(Page(2), "grdTables");
    // Keeps only Table2's first column, so this hand-made map differs from the automatic one.
    AnswerNextModal<TMapFieldsDlg>([](TMapFieldsDlg& dialog) {
        Click(*Control<QPushButton>(dialog, "btnSelectNone"));
        Control<QTableWidget>(dialog, "grdFields")->item(0, 0)->setCheckState(Qt::Checked);
        Click(*Control<QPushButton>(dialog, "btnOK"));
    });
    ClickCell(grid, 1, TItemMapDlg::kFieldsColumn);
    const QString edited = FieldsMap(QStringLiteral("Table2"));
    Control<QRadioButton>(Page(1), "rbAppend")->click();
    // Copies the pages' state into the session before it is written to the file.
    m_wizard->Configuration().SaveAll();
    const QString file = m_dir->filePath(QStringLiteral("all.ula"));
    m_wizard->Session().SaveToFile(file);
    // Destroying the wizard makes the load below start from a new one.
    m_wizard.reset();

    // Table3 was stored as "To Be Created"; its table exists by now.
    RunOnTarget(QStringLiteral("create table Table3 (a integer, b text)"));
    OpenWizard();
    // Loading fills all three pages from the file.
    m_wizard->Configuration().LoadSession(file);

    QCOMPARE(Ticked(Grid(Page(0), "grdTableList"), 0, 1), kSourceTables);
    QVERIFY(Control<QRadioButton>(Page(1), "rbAppend")->isChecked());
    QTableWidget& loaded = Grid(Page(2), "grdTables");
    QCOMPARE(Column(loaded, TItemMapDlg::kSourceColumn), kSourceTables);
    const QStringList dests{DestOf(loaded, 0), DestOf(loaded, 1), DestOf(loaded, 2),
                            DestOf(loaded, 3)};
    QCOMPARE(dests, (QStringList{QStringLiteral("table1"), QStringLiteral("TABLE2"),
                                 QStringLiteral("Table3"), kToBeCreated}));
    // The hand-made map is kept; the newly found table gets the automatic one.
    QCOMPARE(FieldsMap(QStringLiteral("Table2")), edited);
    // The newly found Table3 gets the automatic line: two groups, for its columns a and b.
    QCOMPARE(FieldsMap(QStringLiteral("Table3")), QStringLiteral("-1;a;a;;0|-1;b;b;;0"));
}

void TestSetPages::destinationChosenByHandGetsItsMap() {
    OpenWizard();
    GoToItemMap();
    QTableWidget& grid = Grid(Page(2), "grdTables");
    // Row 3 is Table4, which starts at "To Be Created", the last item of the list.
    auto* list = qobject_cast<QComboBox*>(grid.cellWidget(3, TItemMapDlg::kDestColumn));
    list->setFocus();
    // From "To Be Created" up to TABLE2: Table4's two columns map by position.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentText(), QStringLiteral("TABLE2"));
    // Choosing a destination by hand builds its map at once.
    QVERIFY(FieldsMap(QStringLiteral("Table4")).startsWith(QStringLiteral("-1;name;")));
}

void TestSetPages::runShowsTheTablesItCreated() {
    OpenWizard();
    GoToItemMap();
    QTableWidget& grid = Grid(Page(2), "grdTables");
    // Reduces Table2 to one column so the item map's Next passes.
    AnswerNextModal<TMapFieldsDlg>([](TMapFieldsDlg& dialog) {
        Click(*Control<QPushButton>(dialog, "btnSelectNone"));
        Control<QTableWidget>(dialog, "grdFields")->item(0, 0)->setCheckState(Qt::Checked);
        Click(*Control<QPushButton>(dialog, "btnOK"));
    });
    ClickCell(grid, 1, TItemMapDlg::kFieldsColumn);
    Click(Page(2).NextButton());
    QCOMPARE(m_wizard->Window().CurrentPage(), &Page(3));
    // Next on the summary starts the conversion on the convert page.
    Click(Page(3).NextButton());
    // Waits up to a minute for the run to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!m_wizard->ConvertPage().IsRunning(), 60000);
    // After the run, the rows that were "To Be Created" name the tables the run made.
    QCOMPARE(DestOf(grid, 2), QStringLiteral("Table3"));
    QCOMPARE(DestOf(grid, 3), QStringLiteral("Table4"));
    QVERIFY(
        TargetFactory().GetDictionary().GetTables(QString()).contains(QStringLiteral("Table3")));

    // "View Last" shows the table of the last item.
    QCOMPARE(m_wizard->ConvertPage().ViewButton().text(), QStringLiteral("View Last"));
    QString viewed;
    AnswerNextModal<TSqlForm>([&viewed](TSqlForm& form) {
        viewed = form.SqlText();
        form.close();
    });
    Click(m_wizard->ConvertPage().ViewButton());
    // The form's query reads Table4, the last item of the run.
    QVERIFY2(viewed.startsWith(QStringLiteral("select * from ")) &&
                 viewed.contains(QStringLiteral("Table4")),
             qPrintable(viewed));
}

void TestSetPages::dotButtonsShowTheRowsOfTheirTable() {
    OpenWizard();
    // Runs after the wizard has opened but before the item map is reached; the row count checked
    // below shows that the viewer reads the table as it is when it opens.
    RunOnTarget(QStringLiteral("insert into table1 (A) values ('x')"));
    GoToItemMap();
    // "..." of a source item: Table1 of the Access file has two rows.
    QTableWidget& items = Grid(Page(2), "grdTables");
    int sourceRows = -1;
    AnswerNextModal<TViewDataForm>([&sourceRows](TViewDataForm& form) {
        sourceRows = form.Model().rowCount();
        form.reject();
    });
    // The source cell holds a tool button, the "..." button, which opens a data viewer on that
    // source table.
    Click(*items.cellWidget(0, TItemMapDlg::kSourceColumn)->findChild<QToolButton*>());
    QCOMPARE(sourceRows, 2);

    // "..." of a target table: table1 holds the one row inserted above.
    QTableWidget& tables = Grid(Page(1), "grdTableList");
    int targetRows = -1;
    AnswerNextModal<TViewDataForm>([&targetRows](TViewDataForm& form) {
        targetRows = form.Model().rowCount();
        form.reject();
    });
    // Row 0 of the target page's table list; its "..." button opens a data viewer on that table.
    Click(*tables.cellWidget(0, 0)->findChild<QToolButton*>());
    QCOMPARE(targetRows, 1);
}

} // namespace tarnwick

// Creates the application object and runs the test slots.
QTEST_MAIN(tarnwick::TestSetPages)
#include "TestSetPages.moc"
