// The create-table dialog on real databases: a table designed in the window
// and created in a SQLite file (read back on a separate connection), the
// validation messages with their focus, a failing index that leaves no
// table, the structure of an Access fixture table in viewing mode, and a
// table designed for an Access file created in it.

#include "app/UClassRegistration.h"
#include "app/factory/UDBObjectFactory.h"
#include "core/UDebugHelper.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlExecutor.h"
#include "db/access/UAccessCreator.h"
#include "sql/UDBImportSettings.h"
#include "sql/USqliteTableCreator.h"
#include "tests/support/UTestSupport.h"
#include "ui/common/UTarnwickApplication.h"
#include "ui/main/UCreateTableCommand.h"
#include "ui/main/UCreateTableDlg.h"
#include "ui/main/UNewTableCreator.h"
#include "ui/main/UScintillaHeaders.h"
#include "ui/main/USqlMessageForm.h"
#include "ui/main/UTableCreateHelper.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace tarnwick {

namespace {

/// The modal window of the type once it shows; null after five seconds.
template <typename WidgetT> WidgetT* WaitForModal() {
    WidgetT* found = nullptr;
    (void)QTest::qWaitFor(
        [&found] {
            found = qobject_cast<WidgetT*>(QApplication::activeModalWidget());
            return found != nullptr && found->isVisible();
        },
        5000);
    return found;
}

/// Runs the handler on the next modal window of the type, from the event
/// loop of whatever opens it.
template <typename WidgetT> void OnNextModal(std::function<void(WidgetT&)> handler) {
    QTimer::singleShot(0, [handler] {
        if (WidgetT* widget = WaitForModal<WidgetT>()) {
            handler(*widget);
        }
    });
}

/// Closes the next message box and returns what it said, through the text given.
void AnswerNextMessageBox(QString& text) {
    OnNextModal<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
}

// Looks a child table up by its object name anywhere below the dialog.
QTableWidget& Grid(const QWidget& dialog, const char* name) {
    auto* grid = dialog.findChild<QTableWidget*>(QLatin1String(name));
    Q_ASSERT(grid != nullptr);
    return *grid;
}

// Clicks through QTest, so the button sends its clicked signal as a real mouse press would.
// QAbstractButton covers push buttons and tool buttons alike.
void Click(const QWidget& dialog, const char* buttonName) {
    auto* button = dialog.findChild<QAbstractButton*>(QLatin1String(buttonName));
    Q_ASSERT(button != nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Triggers the named action directly, so no visible menu or toolbar entry for it is needed.
void TriggerAction(const QWidget& dialog, const char* actionName) {
    auto* action = dialog.findChild<QAction*>(QLatin1String(actionName));
    Q_ASSERT(action != nullptr);
    action->trigger();
}

// Reads the statement shown in the SQL view's Scintilla editor, the child named "synSql".
QString SqlViewText(const QWidget& dialog) {
    auto* editor = dialog.findChild<QsciScintilla*>(QStringLiteral("synSql"));
    Q_ASSERT(editor != nullptr);
    return editor->text();
}

// One row of the column grid as AddColumn enters it. primaryKey fills both the not-null cell and
// the key cell.
struct TDesignColumn {
    QString name;
    QString type;
    bool primaryKey = false;
    bool autoIncrement = false;
    QString defaultValue;
};

/// Adds a row through "Insert Column" and fills it in.
void AddColumn(QWidget& dialog, const TDesignColumn& column) {
    // Page 0 holds the column grid. It is made current first so that the insert button is on the
    // shown page when it is clicked.
    dialog.findChild<QTabWidget*>(QStringLiteral("pgcDesign"))->setCurrentIndex(0);
    Click(dialog, "btnInsertColumn");
    QTableWidget& grid = Grid(dialog, "grdColumns");
    // The insert makes the new row current, and that is how the following lines find it.
    const int row = grid.currentRow();
    // Cells by column: 0 name, 1 type, 2 default, 3 not null, 4 primary key, 5 auto increment.
    grid.item(row, 0)->setText(column.name);
    grid.item(row, 1)->setText(column.type);
    grid.item(row, 2)->setText(column.defaultValue);
    // Not null follows primaryKey rather than a field of its own, so a key column is always
    // entered as not null. A not-null column without a key is ticked afterwards on cell 3, as
    // createsTheDesignedTableInSqlite does for price.
    grid.item(row, 3)->setCheckState(column.primaryKey ? Qt::Checked : Qt::Unchecked);
    grid.item(row, 4)->setCheckState(column.primaryKey ? Qt::Checked : Qt::Unchecked);
    grid.item(row, 5)->setCheckState(column.autoIncrement ? Qt::Checked : Qt::Unchecked);
}

/// Adds a row through the index page's insert button and fills it in.
void AddIndex(QWidget& dialog, const QString& name, const QString& columns, const QString& kind) {
    // Page 1 holds the index grid.
    dialog.findChild<QTabWidget*>(QStringLiteral("pgcDesign"))->setCurrentIndex(1);
    Click(dialog, "btnInsertIndex");
    QTableWidget& grid = Grid(dialog, "grdIndexes");
    const int row = grid.currentRow();
    // Cells: 0 the index name, 1 the column names separated by commas, 2 the kind, written as
    // "UNIQUE" or "NON_UNIQUE" in these tests.
    grid.item(row, 0)->setText(name);
    grid.item(row, 1)->setText(columns);
    grid.item(row, 2)->setText(kind);
}

void Screenshot(QWidget& window, const QString& name) {
    // The short wait lets pending paint events run, so the grab shows the window's latest state.
    QTest::qWait(100);
    window.grab().save(test::TestOutputDir() + QLatin1Char('/') + name);
}

/// A SQLite file read on a connection of its own.
class TSqliteReader {
public:
    // A connection separate from the one the dialog wrote through, so the checks read only what
    // reached the file.
    explicit TSqliteReader(const QString& path) {
        m_connection.SetProviderName(QStringLiteral("SQLite"));
        m_connection.SetDatabase(path);
        m_connection.Connect();
    }

    /// Each row of the statement as its fields joined by "|".
    QStringList Rows(const QString& sql) {
        TUniQuery query(&m_connection);
        query.SetSQL(sql);
        query.Open();
        QStringList rows;
        for (; !query.Eof(); query.Next()) {
            QStringList fields;
            for (int index = 0; index < query.FieldCount(); ++index) {
                fields << query.Field(index).AsString();
            }
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }

private:
    TUniConnection m_connection;
};

/// A SQLite side logged on to a new file in a folder of its own.
class TSqliteSide {
public:
    // m_dir is declared before m_factory, so the folder exists when the body asks Path() for the
    // file. On destruction the factory and its connection go before the folder is removed.
    TSqliteSide() : m_factory(QStringLiteral("Sqlite")) {
        TUniConnection& connection = m_factory.Connection();
        connection.SetDatabase(Path());
        // The file is new, so the connection is told to create it rather than fail on a missing
        // database.
        connection.SpecificOptions().SetValue(QStringLiteral("ForceCreateDatabase"),
                                              QStringLiteral("True"));
        connection.Connect();
    }
    QString Path() const { return m_dir.filePath(QStringLiteral("target.db")); }
    TDBObjectFactory& Factory() { return m_factory; }

private:
    QTemporaryDir m_dir;
    TDBObjectFactory m_factory;
};

} // namespace

class TestCreateTableDlg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void createsTheDesignedTableInSqlite();
    void validationNamesTheProblemAndFocusesIt_data();
    void validationNamesTheProblemAndFocusesIt();
    void aFailingIndexLeavesNoTableAndKeepsTheDialogOpen();
    void viewingModeShowsAnAccessTableAndOnlyCloses();
    void theAccessSideCreatesTheDesignedTable();
    void rowsAreInsertedAfterTheCurrentOneAndDeletedWhenSelected();
    void proposedColumnsAreCleanedAndTypeModesRestoreThem();
    void queryColumnTypesAreProposedPerKind();
};

// Class registration lets TRttiUtil::CreateObjectAs find the Access table creator by its name. The
// installed debug helper keeps the log that later checks read with GetLogText.
void TestCreateTableDlg::initTestCase() {
    RegisterProgramClasses();
    TDebugHelper::Install();
}

void TestCreateTableDlg::createsTheDesignedTableInSqlite() {
    TSqliteSide side;
    TNewTableCreator newTable(side.Factory(), nullptr);
    QString sqlViewText;
    QString message;
    QString messageSql;
    // Queued before Run, which shows the dialog modally and returns only after it closes. The
    // handler drives the window from inside that modal loop.
    OnNextModal<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
        // Names a user may type: a "]" and a quote in a column name, a quote
        // in a default; they reach the statement only quoted.
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("edtTableName")),
                         QStringLiteral("OrderLines"));
        AddColumn(dialog, {QStringLiteral("id"), QStringLiteral("INTEGER"), true, true, {}});
        AddColumn(dialog, {QStringLiteral("product"), QStringLiteral("NVARCHAR(50)"), false, false,
                           QStringLiteral("it's")});
        AddColumn(dialog, {QStringLiteral("price"), QStringLiteral("REAL"), false, false, {}});
        // Row 2 is price: not null, but without a key.
        Grid(dialog, "grdColumns").item(2, 3)->setCheckState(Qt::Checked); // not null, no key
        AddColumn(dialog, {QStringLiteral("Note]\"x"), QStringLiteral("TEXT"), false, false, {}});
        AddIndex(dialog, QStringLiteral("ix_product"), QStringLiteral("product"),
                 QStringLiteral("UNIQUE"));
        AddIndex(dialog, QStringLiteral("ix_price_note"), QStringLiteral("price, Note]\"x"),
                 QStringLiteral("NON_UNIQUE"));
        // The index page is captured while it is current, and page 0 is made current again before
        // the next capture.
        Screenshot(dialog, QStringLiteral("create-table-design-indexes.png"));
        dialog.findChild<QTabWidget*>(QStringLiteral("pgcDesign"))->setCurrentIndex(0);
        Screenshot(dialog, QStringLiteral("create-table-design.png"));

        // Switching to the SQL view hides the design panel and labels the view toggle "View SQL".
        // The text read here is later compared with the statement the result form reports.
        TriggerAction(dialog, "actViewSql");
        QCOMPARE(dialog.findChild<QToolButton*>(QStringLiteral("btnChangeView"))->text(),
                 QStringLiteral("View SQL"));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("pnlDesign"))->isHidden());
        sqlViewText = SqlViewText(dialog);
        Screenshot(dialog, QStringLiteral("create-table-sql.png"));
        // Back to the form view, which hides the SQL panel again.
        TriggerAction(dialog, "actViewForm");
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("pnlSql"))->isHidden());

        // Queued before OK, because the result form opens during the click and holds the click
        // until it is accepted.
        OnNextModal<TSqlMessageForm>([&](TSqlMessageForm& form) {
            message = form.Message();
            messageSql = form.Sql();
            Screenshot(form, QStringLiteral("create-table-created-message.png"));
            form.accept();
        });
        Click(dialog, "btnOK");
    });
    // Run returns true once the table was created and the dialog closed. The created name is the
    // one typed.
    QVERIFY(newTable.Run());
    QCOMPARE(newTable.CreatedTableName(), QStringLiteral("OrderLines"));
    QCOMPARE(message, QStringLiteral("Table created."));
    QVERIFY2(sqlViewText.startsWith(QLatin1String("create table [OrderLines] (\n")),
             qPrintable(sqlViewText));
    // The form reports the same statement the SQL view showed, with the table name in brackets.
    QCOMPARE(messageSql, sqlViewText);

    TSqliteReader reader(side.Path());
    QCOMPARE(
        reader.Rows(QStringLiteral("select name, type, \"notnull\", dflt_value, pk from "
                                   "pragma_table_info('OrderLines') order by cid")),
        QStringList({QStringLiteral("id|INTEGER|1||1"),
                     QStringLiteral("product|NVARCHAR(50)|0|'it''s'|0"),
                     QStringLiteral("price|REAL|1||0"), QStringLiteral("Note]\"x|TEXT|0||0")}));
    // The auto-increment tick shows up as PRIMARY KEY AUTOINCREMENT in the stored create
    // statement.
    QVERIFY(reader.Rows(QStringLiteral("select sql from sqlite_master where name='OrderLines'"))
                .value(0)
                .contains(QLatin1String("PRIMARY KEY AUTOINCREMENT")));
    // Each index is stored under the typed name with "_OrderLines" appended; for example,
    // "ix_product" becomes "ix_product_OrderLines". The unique flag follows the kind: 1 for
    // UNIQUE, 0 for NON_UNIQUE.
    QCOMPARE(reader.Rows(QStringLiteral("select name, \"unique\" from "
                                        "pragma_index_list('OrderLines') order by name")),
             QStringList({QStringLiteral("ix_price_note_OrderLines|0"),
                          QStringLiteral("ix_product_OrderLines|1")}));
    // The second index keeps its columns in the typed order. The comma list was split into two
    // names even though the second one holds "]" and a quote.
    QCOMPARE(reader.Rows(QStringLiteral("select name from "
                                        "pragma_index_info('ix_price_note_OrderLines') order by "
                                        "seqno")),
             QStringList({QStringLiteral("price"), QStringLiteral("Note]\"x")}));
}

// Each row is one invalid design and what OK must answer with: the message box text, the page made
// current and the cell given focus.
void TestCreateTableDlg::validationNamesTheProblemAndFocusesIt_data() {
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QStringList>("columns"); // name:type or name:type:pk
    QTest::addColumn<QStringList>("indexes"); // name:columns
    QTest::addColumn<QString>("message");
    // page is 0 for the column page and 1 for the index page.
    QTest::addColumn<int>("page");
    // -2 means the grid has the focus but no current cell is checked, as when there are no
    // columns. Message rows count from 1 while row and column count from 0, so "Row: 2" comes with
    // row 1.
    QTest::addColumn<int>("row"); // -1: the table name edit has the focus
    QTest::addColumn<int>("column");

    const QStringList one{QStringLiteral("id:INTEGER")};
    // A name made only of spaces counts as missing.
    QTest::newRow("no table name") << QStringLiteral("  ") << one << QStringList()
                                   << QStringLiteral("Please input Table Name") << 0 << -1 << -1;
    QTest::newRow("bad table name")
        << QStringLiteral("a;b") << one << QStringList()
        << QStringLiteral("Table Name can not contain char \" ;  \".") << 0 << -1 << -1;
    QTest::newRow("no columns") << QStringLiteral("t") << QStringList() << QStringList()
                                << QStringLiteral("No Field, Please add") << 0 << -2 << -1;
    QTest::newRow("no field name")
        << QStringLiteral("t")
        << QStringList({QStringLiteral("id:INTEGER"), QStringLiteral(":TEXT")}) << QStringList()
        << QStringLiteral("Please input Field Name, Row: 2") << 0 << 1 << 0;
    QTest::newRow("bad field name")
        << QStringLiteral("t") << QStringList({QStringLiteral("a-b:TEXT")}) << QStringList()
        << QStringLiteral("Field Name can not contain char \" -  \". Row: 1") << 0 << 0 << 0;
    QTest::newRow("no data type") << QStringLiteral("t")
                                  << QStringList(
                                         {QStringLiteral("id:INTEGER"), QStringLiteral("b:")})
                                  << QStringList()
                                  << QStringLiteral("Please select Data Type, Row: 2") << 0 << 1
                                  << 1;
    // A key on a blob column is refused. As the test checks last, the key cell (column 4) of that
    // row is unticked again.
    QTest::newRow("blob key") << QStringLiteral("t")
                              << QStringList(
                                     {QStringLiteral("id:INTEGER"), QStringLiteral("data:blob:pk")})
                              << QStringList()
                              << QStringLiteral("can not set primary key to data type blob") << 0
                              << 1 << 4;
    // Column names compare without case: "ID" in row 3 repeats "id" in row 1, and the message
    // quotes the later spelling.
    QTest::newRow("duplicate column")
        << QStringLiteral("t")
        << QStringList(
               {QStringLiteral("id:INTEGER"), QStringLiteral("x:TEXT"), QStringLiteral("ID:TEXT")})
        << QStringList() << QStringLiteral("Duplicate column name \"ID\" at row 1 and row 3") << 0
        << 2 << 0;
    QTest::newRow("no index name")
        << QStringLiteral("t") << one << QStringList({QStringLiteral(":id")})
        << QStringLiteral("Please input Index Name, Row: 1") << 1 << 0 << 0;
    QTest::newRow("bad index name")
        << QStringLiteral("t") << one << QStringList({QStringLiteral("ix.a:id")})
        << QStringLiteral("Index Name can not contain char \" .  \". Row: 1") << 1 << 0 << 0;
    // Columns given as a single space count as empty, and the focus goes to the columns cell,
    // column 1.
    QTest::newRow("no index columns")
        << QStringLiteral("t") << one << QStringList({QStringLiteral("ix: ")})
        << QStringLiteral("Please input Columns, Row: 1") << 1 << 0 << 1;
    // Index names also compare without case.
    QTest::newRow("duplicate index")
        << QStringLiteral("t") << one
        << QStringList({QStringLiteral("ix:id"), QStringLiteral("IX:id")})
        << QStringLiteral("Duplicate index name \"IX\" at row 1 and row 2") << 1 << 1 << 0;
}

void TestCreateTableDlg::validationNamesTheProblemAndFocusesIt() {
    QFETCH(QString, tableName);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, indexes);
    QFETCH(QString, message);
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);

    TSqliteSide side;
    TSqliteTableCreator creator;
    // A statement that got past validation would reach this executor and throw. Nothing the dialog
    // generates here can touch the database, and a design that passed would fail the Created
    // check.
    creator.SetExecutor([](const QString&) -> bool { throw TError(QStringLiteral("ran")); });
    TCreateTableDlg dialog(nullptr);
    dialog.SetTableCreator(&creator);
    dialog.SetCatalog(&side.Factory().GetDictionary());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // setText, unlike keyClicks, puts the text in whole, spaces and ";" included.
    dialog.findChild<QLineEdit*>(QStringLiteral("edtTableName"))->setText(tableName);
    for (const QString& spec : columns) {
        // "b:" splits into "b" and an empty type, and ":TEXT" into an empty name and TEXT. A third
        // part of any text marks the key.
        const QStringList parts = spec.split(QLatin1Char(':'));
        AddColumn(dialog, {parts.at(0), parts.at(1), parts.size() > 2, false, {}});
    }
    for (const QString& spec : indexes) {
        const QStringList parts = spec.split(QLatin1Char(':'));
        // The kind is fixed, since no data row tests it.
        AddIndex(dialog, parts.at(0), parts.at(1), QStringLiteral("NON_UNIQUE"));
    }
    QString shown;
    // Queued before OK, because the click raises the message box.
    AnswerNextMessageBox(shown);
    Click(dialog, "btnOK");

    QCOMPARE(shown, message);
    // A failed check keeps the dialog open and creates nothing.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.Created());
    auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("pgcDesign"));
    QCOMPARE(pages->currentIndex(), page);
    QWidget* focus = dialog.focusWidget();
    // row -1 means the table-name edit has the focus. Otherwise the grid of the expected page has
    // it, and its current cell is checked only for row 0 or above.
    if (row == -1) {
        QCOMPARE(focus, dialog.findChild<QLineEdit*>(QStringLiteral("edtTableName")));
    } else {
        QTableWidget& grid = Grid(dialog, page == 0 ? "grdColumns" : "grdIndexes");
        QCOMPARE(focus, &grid);
        if (row >= 0) {
            QCOMPARE(grid.currentRow(), row);
            QCOMPARE(grid.currentColumn(), column);
        }
    }
    // The refused key is also cleared in the grid, at the cell the data row names.
    if (message.startsWith(QLatin1String("can not set primary key"))) {
        QCOMPARE(Grid(dialog, "grdColumns").item(row, column)->checkState(), Qt::Unchecked);
    }
}

void TestCreateTableDlg::aFailingIndexLeavesNoTableAndKeepsTheDialogOpen() {
    TSqliteSide side;
    // An index of another table already holds the name the new index gets.
    side.Factory().GetSqlExecutor().Execute(
        QStringLiteral("create table other (a integer); create index ix_t on other (a)"));
    // Index names get the table name appended, so "ix" on t becomes "ix_t". That name is already
    // taken by the index of "other" made above, so the index statement for t fails.
    TNewTableCreator newTable(side.Factory(), nullptr);
    QString message;
    QString messageSql;
    bool openAfterFailure = false;
    OnNextModal<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edtTableName"))->setText(QStringLiteral("t"));
        AddColumn(dialog, {QStringLiteral("a"), QStringLiteral("INTEGER"), false, false, {}});
        AddIndex(dialog, QStringLiteral("ix"), QStringLiteral("a"), QStringLiteral("NON_UNIQUE"));
        OnNextModal<TSqlMessageForm>([&](TSqlMessageForm& form) {
            message = form.Message();
            messageSql = form.Sql();
            Screenshot(form, QStringLiteral("create-table-failed-message.png"));
            form.accept();
        });
        // The click returns after the failure form is accepted, and the dialog is still shown
        // then. Cancel closes it so that Run can return.
        Click(dialog, "btnOK");
        openAfterFailure = dialog.isVisible();
        Click(dialog, "btnCancel");
    });
    // Cleared right before Run, so the log checks see only what this creation wrote.
    TDebugHelper::ClearLog();
    QVERIFY(!newTable.Run());
    QVERIFY(openAfterFailure);
    QCOMPARE(message, QStringLiteral("Table create failed."));
    // The failure form shows the generated statement, index included.
    QVERIFY2(messageSql.contains(QLatin1String("create index [ix_t] on [t] ([a])")),
             qPrintable(messageSql));
    // The database's own error goes on to the program's handler of failures.
    QVERIFY2(TDebugHelper::GetLogText().contains(QLatin1String("[error]")),
             qPrintable(TDebugHelper::GetLogText()));
    // The logged error names the clashing index.
    QVERIFY(TDebugHelper::GetLogText().contains(QLatin1String("ix_t")));
    // Only "other" remains: the failed design left no table t behind.
    TSqliteReader reader(side.Path());
    QCOMPARE(reader.Rows(QStringLiteral("select name from sqlite_master where type='table' "
                                        "order by name")),
             QStringList({QStringLiteral("other")}));
}

void TestCreateTableDlg::viewingModeShowsAnAccessTableAndOnlyCloses() {
    // The fixture folder comes from the environment. Without it the test is skipped, not failed.
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    TDBObjectFactory access(QStringLiteral("Access"));
    access.Connection().SetDatabase(test::FixturesDir() + QStringLiteral("/access/edge_V2000.mdb"));
    access.Connection().Connect();
    // Made by its registered class name, which the registration in initTestCase makes possible.
    auto creator = TRttiUtil::CreateObjectAs<TTableCreator>(
        QStringLiteral("UAccessTableCreator.TAccessTableCreator"), QStringLiteral("TTableCreator"));
    // The table "Indexed" of the fixture file, asked for with no schema name.
    const std::unique_ptr<TTableInfo> info =
        access.GetDictionary().GetTableInfo(QString(), QStringLiteral("Indexed"));

    TCreateTableDlg dialog(nullptr);
    // In view mode the grids show an existing table, the insert and delete buttons are hidden, and
    // OK only closes the dialog.
    dialog.SetViewMode(true);
    dialog.SetTableCreator(creator.get());
    dialog.SetCatalog(&access.GetDictionary());
    dialog.FillFromTableInfo(*info);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Screenshot(dialog, QStringLiteral("create-table-view-access.png"));

    for (const char* name :
         {"btnInsertColumn", "btnDeleteColumn", "btnInsertIndex", "btnDeleteIndex"}) {
        QVERIFY2(dialog.findChild<QPushButton*>(QLatin1String(name))->isHidden(), name);
    }
    QCOMPARE(dialog.GetTableName(), QStringLiteral("Indexed"));
    QTableWidget& columns = Grid(dialog, "grdColumns");
    // The fixture table has seven columns: ID first as the key, and Email second.
    QCOMPARE(columns.rowCount(), 7);
    QCOMPARE(columns.item(0, 0)->text(), QStringLiteral("ID"));
    QCOMPARE(columns.item(0, 4)->checkState(), Qt::Checked);
    QCOMPARE(columns.item(1, 0)->text(), QStringLiteral("Email"));
    QCOMPARE(columns.item(1, 4)->checkState(), Qt::Unchecked);
    // Access takes no default values and has no auto-increment clause.
    QVERIFY(columns.isColumnHidden(2));
    QVERIFY(columns.isColumnHidden(5));
    QTableWidget& indexes = Grid(dialog, "grdIndexes");
    QStringList indexRows;
    // Each index row becomes "name=columns:kind", so a row can be looked for whole. The list
    // joined by spaces is printed if the first check fails.
    for (int row = 0; row < indexes.rowCount(); ++row) {
        indexRows << indexes.item(row, 0)->text() + QLatin1Char('=') +
                         indexes.item(row, 1)->text() + QLatin1Char(':') +
                         indexes.item(row, 2)->text();
    }
    QVERIFY2(indexRows.contains(QStringLiteral("IX_Name=LastName,FirstName:NON_UNIQUE")),
             qPrintable(indexRows.join(QLatin1Char(' '))));
    QVERIFY(indexRows.contains(QStringLiteral("UQ_Email=Email:UNIQUE")));

    // OK in view mode closes the dialog as accepted without creating a table.
    Click(dialog, "btnOK");
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.Created());
}

void TestCreateTableDlg::theAccessSideCreatesTheDesignedTable() {
    // The temporary folder and the new file in it go away with dir at the end of the test.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.mdb"));
    // An empty Access file is made first, then opened below for writing.
    CreateAccessDatabase(file, QString(), QString());
    TDBObjectFactory access(QStringLiteral("Access"));
    access.Connection().SetDatabase(file);
    // As the window's logon opens a file: to be changed.
    access.Connection().SpecificOptions().SetValue(QStringLiteral("ReadOnly"),
                                                   QStringLiteral("False"));
    access.Connection().Connect();
    // As in the SQLite test, the handler is queued before Run opens the dialog.
    TNewTableCreator newTable(access, nullptr);
    QString sqlViewText;
    QString message;
    OnNextModal<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("edtTableName"))
            ->setText(QStringLiteral("People"));
        // AutoNumber with the key ticked and no auto increment. The statement writes it as Counter
        // not null, with the key as a named constraint.
        AddColumn(dialog, {QStringLiteral("id"), QStringLiteral("AutoNumber"), true, false, {}});
        AddColumn(dialog, {QStringLiteral("name"), QStringLiteral("Text(255)"), false, false, {}});
        TriggerAction(dialog, "actViewSql");
        sqlViewText = SqlViewText(dialog);
        Screenshot(dialog, QStringLiteral("create-table-sql-access.png"));
        OnNextModal<TSqlMessageForm>([&](TSqlMessageForm& form) {
            message = form.Message();
            Screenshot(form, QStringLiteral("create-table-access-created.png"));
            form.accept();
        });
        Click(dialog, "btnOK");
    });
    QVERIFY(newTable.Run());
    // The whole statement is compared: the key becomes CONSTRAINT [pk_People], and no
    // auto-increment clause appears.
    QCOMPARE(sqlViewText, QStringLiteral("create table [People] (\n[id] Counter not null ,\n"
                                         "[name] Text(255),\nCONSTRAINT [pk_People] "
                                         "PRIMARY KEY([id])\n)\n"));
    QCOMPARE(message, QStringLiteral("Table created."));
    // The file holds only the new table, read back through the same factory's dictionary.
    QCOMPARE(access.GetDictionary().GetTables(QString()), QStringList{QStringLiteral("People")});
    const auto info = access.GetDictionary().GetTableInfo(QString(), QStringLiteral("People"));
    // Fields come back in design order.
    QCOMPARE(info->FieldNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    QCOMPARE(info->PrimaryKeys().Value(QStringLiteral("id")), QStringLiteral("-1"));
}

void TestCreateTableDlg::rowsAreInsertedAfterTheCurrentOneAndDeletedWhenSelected() {
    TSqliteTableCreator creator;
    TCreateTableDlg dialog(nullptr);
    dialog.SetTableCreator(&creator);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget& grid = Grid(dialog, "grdColumns");
    // Reads column 0, the names, of every row.
    auto names = [&grid] {
        QStringList texts;
        for (int row = 0; row < grid.rowCount(); ++row) {
            texts << grid.item(row, 0)->text();
        }
        return texts;
    };
    AddColumn(dialog, {QStringLiteral("a"), QStringLiteral("TEXT"), false, false, {}});
    AddColumn(dialog, {QStringLiteral("c"), QStringLiteral("TEXT"), false, false, {}});
    // With row 0 current, the next insert lands at row 1, between a and c.
    grid.setCurrentCell(0, 0);
    AddColumn(dialog, {QStringLiteral("b"), QStringLiteral("INTEGER"), true, true, {}});
    QCOMPARE(names(), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // Unticking "Not Null" unticks the key and the auto increment of its row.
    QCOMPARE(grid.item(1, 4)->checkState(), Qt::Checked);
    // b was added as key and auto increment, so both are ticked before its not null is cleared.
    grid.item(1, 3)->setCheckState(Qt::Unchecked);
    QCOMPARE(grid.item(1, 4)->checkState(), Qt::Unchecked);
    QCOMPARE(grid.item(1, 5)->checkState(), Qt::Unchecked);

    QString shown;
    // With no current cell, delete asks for a selection and removes nothing.
    grid.setCurrentCell(-1, -1);
    AnswerNextMessageBox(shown);
    Click(dialog, "btnDeleteColumn");
    QCOMPARE(shown, QStringLiteral("Please select the COLUMN you want to delete."));
    QCOMPARE(grid.rowCount(), 3);
    // Row 1 is b; deleting it leaves a and c.
    grid.setCurrentCell(1, 0);
    Click(dialog, "btnDeleteColumn");
    QCOMPARE(names(), QStringList({QStringLiteral("a"), QStringLiteral("c")}));

    AddIndex(dialog, QStringLiteral("ix"), QStringLiteral("a"), QStringLiteral("UNIQUE"));
    QTableWidget& indexes = Grid(dialog, "grdIndexes");
    // The index page follows the same rule: no current row means a question, and a current row is
    // deleted.
    indexes.setCurrentCell(-1, -1);
    AnswerNextMessageBox(shown);
    Click(dialog, "btnDeleteIndex");
    QCOMPARE(shown, QStringLiteral("Please select the INDEX you want to delete."));
    indexes.setCurrentCell(0, 0);
    Click(dialog, "btnDeleteIndex");
    QCOMPARE(indexes.rowCount(), 0);
}

void TestCreateTableDlg::proposedColumnsAreCleanedAndTypeModesRestoreThem() {
    TSqliteTableCreator creator;
    // The helper carries the proposed columns as name and type pairs, and the command shows them
    // in the dialog.
    TTableCreateHelper helper;
    helper.SetTableName(QStringLiteral("my table"));
    helper.Columns().Add(QStringLiteral("a b"), QStringLiteral("integer"));
    helper.Columns().Add(QStringLiteral("a_b"), QStringLiteral("blob"));
    // An empty type, left for the dialog's proposal.
    helper.Columns().Add(QStringLiteral("Unit Price ($)"), QString());
    TCreateTableCommand command(nullptr);
    command.SetTableCreator(&creator);
    command.SetHelper(&helper);
    QStringList names;
    QStringList types;
    QStringList typesAsText;
    OnNextModal<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
        QTableWidget& grid = Grid(dialog, "grdColumns");
        // Reads one grid column from top to bottom.
        auto readColumn = [&grid](int column) {
            QStringList texts;
            for (int row = 0; row < grid.rowCount(); ++row) {
                texts << grid.item(row, column)->text();
            }
            return texts;
        };
        names = readColumn(0);
        auto* mode = dialog.findChild<QComboBox*>(QStringLiteral("cbbFieldTypeMode"));
        // Choosing "clob" as the type mode gives every row that type. "Auto Detect" brings back
        // the types the helper proposed, with NVARCHAR(255) for the empty one.
        mode->setCurrentText(QStringLiteral("clob"));
        typesAsText = readColumn(1);
        mode->setCurrentText(QStringLiteral("Auto Detect"));
        types = readColumn(1);
        // Cancel makes ShowForColumns return false, but the cleaned table name is still read from
        // the command afterwards.
        Click(dialog, "btnCancel");
    });
    QVERIFY(!command.ShowForColumns());
    QCOMPARE(command.GetTableName(), QStringLiteral("my_table"));
    // Spaces become underscores, so "a b" turns into "a_b" and the second column, already named
    // "a_b", gets "_001". "Unit Price ($)" comes out as "Unit_Price_".
    QCOMPARE(names, QStringList({QStringLiteral("a_b"), QStringLiteral("a_b_001"),
                                 QStringLiteral("Unit_Price_")}));
    QCOMPARE(typesAsText, QStringList(3, QStringLiteral("clob")));
    QCOMPARE(types, QStringList({QStringLiteral("integer"), QStringLiteral("blob"),
                                 QStringLiteral("NVARCHAR(255)")}));

    // Plain names: an empty one is named by its position, a repeated one numbered.
    TTableCreateHelper plain;
    // Names only, with no types: each row gets NVARCHAR(255).
    plain.Names() = {QStringLiteral("a"), QStringLiteral("a"), QString(), QStringLiteral("A")};
    // The same command is shown again, now with the second helper.
    command.SetHelper(&plain);
    OnNextModal<TCreateTableDlg>([&](TCreateTableDlg& dialog) {
        QTableWidget& grid = Grid(dialog, "grdColumns");
        names.clear();
        for (int row = 0; row < grid.rowCount(); ++row) {
            names << grid.item(row, 0)->text() + QLatin1Char(':') + grid.item(row, 1)->text();
        }
        Click(dialog, "btnCancel");
    });
    command.ShowForColumns();
    // The empty third entry becomes "Field_2", and "A" counts as a repeat of "a" whatever its
    // case.
    QCOMPARE(names,
             QStringList({QStringLiteral("a:NVARCHAR(255)"), QStringLiteral("a_2:NVARCHAR(255)"),
                          QStringLiteral("Field_2:NVARCHAR(255)"),
                          QStringLiteral("A_3:NVARCHAR(255)")}));
}

void TestCreateTableDlg::queryColumnTypesAreProposedPerKind() {
    // The field kinds of a query, per column name, as the helper receives them.
    TNameValueList query;
    query.Add(QStringLiteral("name"), QStringLiteral("ftWideString"));
    query.Add(QStringLiteral("code"), QStringLiteral("ftString"));
    query.Add(QStringLiteral("amount"), QStringLiteral("ftLargeint"));
    query.Add(QStringLiteral("raw"), QStringLiteral("ftFMTBcd"));
    TTableCreateHelper helper;
    // Proposals depend on the target kind. For SQLite, wide strings become vargraphic(255) and
    // 64-bit integers bigint. For Access, both string kinds become text(255) and the integer
    // number. ftFMTBcd gets the same type as a plain string in both.
    helper.ProposeTypes(query, QStringLiteral("Sqlite"));
    QCOMPARE(
        helper.Columns().Lines(),
        QStringList({QStringLiteral("name=vargraphic(255)"), QStringLiteral("code=varchar(255)"),
                     QStringLiteral("amount=bigint"), QStringLiteral("raw=varchar(255)")}));
    helper.ProposeTypes(query, QStringLiteral("Access"));
    QCOMPARE(helper.Columns().Lines(),
             QStringList({QStringLiteral("name=text(255)"), QStringLiteral("code=text(255)"),
                          QStringLiteral("amount=number"), QStringLiteral("raw=text(255)")}));
    // A default field type set in the import settings replaces the proposal for ftString but not
    // for ftWideString, as the two checks below show.
    TDBImportSettings::SetDefaultFieldType(QStringLiteral("nvarchar(100)"));
    helper.ProposeTypes(query, QStringLiteral("Sqlite"));
    // Cleared before the checks, since a failing QCOMPARE returns at once and would leave the
    // setting in place for later tests.
    TDBImportSettings::SetDefaultFieldType(QString());
    QCOMPARE(helper.Columns().Value(QStringLiteral("code")), QStringLiteral("nvarchar(100)"));
    QCOMPARE(helper.Columns().Value(QStringLiteral("name")), QStringLiteral("vargraphic(255)"));
}

} // namespace tarnwick

int main(int argc, char** argv) {
    // The program's application: a failure that leaves an event handler goes
    // to its handler of unhandled failures, as it does in the program.
    tarnwick::TTarnwickApplication application(argc, argv);
    tarnwick::TestCreateTableDlg test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestCreateTableDlg.moc"
