// The SQL window on real databases: an Access fixture file and SQLite files
// made for each test, logged on through the database factories as the main
// window does, driven under a display and photographed.

#include "app/UClassRegistration.h"
#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UAccessDBLogonOption.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessCreator.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/SqliteFileTestSupport.h"
#include "ui/common/UQueryResultModel.h"
#include "ui/sql/UDefinedValuesParser.h"
#include "ui/sql/UPanDBGrid.h"
#include "ui/sql/UQsci.h"
#include "ui/sql/USqlForm.h"
#include "ui/sql/USqlMruList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace tarnwick {

namespace {

// Runs the SQL window against real databases: an Access fixture file, Access files it creates, and
// SQLite files made per test. LogOn builds a factory logged on from one "database=" parameter, and
// MakeSqlite prepares SQLite files through a connection of its own. Each test binds a TSqlForm to
// a factory, sets the text, runs it, and checks the grid model, the message area and the status
// line. ReadBack reads results back through a separate connection, and GridRows flattens the
// model, so that file contents and grid contents compare in the same "a|b|NULL" form. Shoot saves
// photographs and AnswerNextQuestion answers the value prompt. Fixture yields an empty path when
// no fixtures directory is set, which the tests turn into a skip.
QString Fixture(const QString& relative) {
    const QString dir = test::FixturesDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(relative);
}

/// One side logged on to a file, as after the logon dialog.
std::unique_ptr<TDBObjectFactory> LogOn(const QString& kind, const QString& file) {
    auto factory = std::make_unique<TDBObjectFactory>(kind);
    factory->GetLogon().LogonFromParams(TNameValueList::FromLines({"database=" + file}));
    return factory;
}

/// A SQLite file made by a connection of its own, with the statements run.
void MakeSqlite(const QString& file, const QStringList& statements) {
    TUniConnection connection;
    connection.SetProviderName(QStringLiteral("SQLite"));
    connection.SetDatabase(file);
    connection.CreateDatabase();
    connection.Connect();
    for (const QString& sql : statements) {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        query.Execute();
    }
}

/// Rows of a statement read by a separate connection, one "a|b|c" a row.
QStringList ReadBack(const QString& file, const QString& sql) {
    // NULL is written as "NULL", the same marker GridRows uses, so rows read back and rows in the
    // grid compare directly.
    return test::SqliteRows(file, sql, QStringLiteral("NULL"));
}

// IsNull is asked before Text so a NULL is told apart from text. A row of 'same' with a NULL qty
// becomes "same|NULL".
QStringList GridRows(const TQueryResultModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < model.columnCount(); ++column) {
            values.append(model.IsNull(row, column) ? QStringLiteral("NULL")
                                                    : model.Text(row, column));
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList Headers(const TQueryResultModel& model) {
    QStringList names;
    for (int column = 0; column < model.columnCount(); ++column) {
        names.append(model.headerData(column, Qt::Horizontal).toString());
    }
    return names;
}

// Waits for exposure and a further 100 ms for painting before grabbing. The image format follows
// the name's suffix, which is always ".png" here.
void Shoot(QWidget& widget, const QString& name) {
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(100);
    QVERIFY(widget.grab().save(test::TestOutputDir() + QLatin1Char('/') + name));
}

/// Answers the next "Set Value" question with the text, keeping what it asked.
void AnswerNextQuestion(const QString& answer, QString& asked) {
    QTimer::singleShot(0, [answer, &asked] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            asked = QStringLiteral("(no question)");
            return;
        }
        asked = dialog->windowTitle() + QLatin1Char(':') + dialog->labelText();
        dialog->setTextValue(answer);
        dialog->accept();
    });
}

// Matches the time part of the status, such as "0.012 second(s)". The tests cut off "12 record(s)
// " (14 characters) before matching it.
const QRegularExpression kElapsed(QStringLiteral("^\\d+\\.\\d{3} second\\(s\\)$"));

} // namespace

class TestSqlForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void definedValues_data();
    void definedValues();
    void accessJoinWithFunctionsShowsItsRows();
    void accessStatementTextKeepsBracketsThatMatter();
    void accessScriptChangesAFileLoggedOnToChangeIt();
    void sqliteScriptWithDefinesAndAMacro();
    void sqliteGridEditIsWrittenToTheRowOfItsRowid();
    void gridCopiesWhatIsSelected();
    void modelFetchesFiftyRowsAtATime();
    void filesShortcutsAndTheModalWindow();
    void closingWhileAScriptRunsStopsItFirst();

private:
    // One directory for the whole class, so each test uses its own file name inside it.
    QTemporaryDir m_dir;
};

void TestSqlForm::initTestCase() {
    // Runs once, before any factory is built by its kind name.
    RegisterProgramClasses();
    QVERIFY(m_dir.isValid());
}

void TestSqlForm::definedValues_data() {
    // Values are the parsed defines joined by ";". "replaced" is the trimmed text after
    // replacement with the DEFINE lines removed, and "macros" lists the markers still left.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QStringList>("macros");
    QTest::newRow("blanks around the equals sign") << "DEFINE TBL = items\nselect * from &&TBL"
                                                   << "TBL=items"
                                                   << "select * from items" << QStringList();
    // The quotes around "x y" and the closing semicolon are not part of the values. &&C has no
    // define, so it stays and is reported as a macro.
    QTest::newRow("quoted value with blanks, several on a line, a closing semicolon")
        << "define A=1 B=\"x y\";\nselect &&A, '&&B', &&C"
        << "A=1;B=x y"
        << "select 1, 'x y', &&C" << QStringList{"C"};
    // &&TT is not read as &&T followed by "T", so only the exact name is replaced.
    QTest::newRow("a longer name is not a shorter one's marker")
        << "DEFINE T=a\nselect &&TT, &&T"
        << "T=a"
        << "select &&TT, a" << QStringList{"TT"};
    QTest::newRow("DEFINE inside a word or a comment is no define")
        << "select UNDEFINED_X from t -- DEFINE X=1\nwhere &&X = 1"
        << ""
        << "select UNDEFINED_X from t -- DEFINE X=1\nwhere &&X = 1" << QStringList{"X"};
}

void TestSqlForm::definedValues() {
    QFETCH(QString, script);
    QFETCH(QString, values);
    QFETCH(QString, replaced);
    QFETCH(QStringList, macros);
    TDefinedValuesParser parser;
    // Defines are parsed line by line, but replacement and removal work on the whole script.
    parser.ParseDefines(script.split(QLatin1Char('\n')));
    QCOMPARE(parser.Values().Lines().join(QLatin1Char(';')), values);
    const QString text = TDefinedValuesParser::WithoutDefines(parser.ReplaceDefines(script));
    QCOMPARE(text.trimmed(), replaced);
    QCOMPARE(TDefinedValuesParser::MacroNames(text), macros);
}

void TestSqlForm::accessJoinWithFunctionsShowsItsRows() {
    const QString file = Fixture(QStringLiteral("access/edge_V2000.mdb"));
    if (file.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    auto source = LogOn(QStringLiteral("Access"), file);
    TSqlForm form;
    form.BindDatabase(*source);
    form.SetSqlText(QStringLiteral(
        "SELECT p.Name, UCase(c.Name) AS Shout, Len(c.Name) AS Size,\n"
        "       IIf(c.ChildID > 6, 'late', 'early') AS Half, Left(p.Name, 3) & '-' & c.ChildID AS "
        "Tag\n"
        "FROM Parent AS p INNER JOIN Child AS c ON p.ParentID = c.ParentID\n"
        "ORDER BY c.ChildID"));
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
    const TQueryResultModel& model = *form.ResultModel();
    // The rows checked next follow the expressions: Len gives 7 for a name like "CHILD 1" and 8
    // for "CHILD 10". IIf gives "late" from ChildID 7 on, and Left(p.Name, 3) & '-' & c.ChildID
    // gives "par-1".
    QCOMPARE(Headers(model), (QStringList{"Name", "Shout", "Size", "Half", "Tag"}));
    // Every child but the orphan, whose parent key is NULL.
    QCOMPARE(GridRows(model), (QStringList{
                                  "parent 2|CHILD 1|7|early|par-1",
                                  "parent 3|CHILD 2|7|early|par-2",
                                  "parent 4|CHILD 3|7|early|par-3",
                                  "parent 5|CHILD 4|7|early|par-4",
                                  "parent 1|CHILD 5|7|early|par-5",
                                  "parent 2|CHILD 6|7|early|par-6",
                                  "parent 3|CHILD 7|7|late|par-7",
                                  "parent 4|CHILD 8|7|late|par-8",
                                  "parent 5|CHILD 9|7|late|par-9",
                                  "parent 1|CHILD 10|8|late|par-10",
                                  "parent 2|CHILD 11|8|late|par-11",
                                  "parent 3|CHILD 12|8|late|par-12",
                              }));
    QVERIFY(!model.IsEditable()); // the Access side is read-only
    const QString status = form.StatusText();
    // Twelve rows, then the two blanks the elapsed-time match expects.
    QVERIFY2(status.startsWith(QLatin1String("12 record(s)  ")), qPrintable(status));
    QVERIFY2(kElapsed.match(status.mid(14)).hasMatch(), qPrintable(status));
    form.resize(1000, 520);
    Shoot(form, QStringLiteral("sql-access-join.png"));

    // A name with blanks keeps its brackets and shows NULL apart from text.
    form.SetSqlText(QStringLiteral("select * from [Order Details]"));
    // A name with blanks keeps its brackets when the text is set.
    QCOMPARE(form.SqlText(), QStringLiteral("select * from [Order Details]"));
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
    QCOMPARE(Headers(model).first(), QStringLiteral("Order ID"));
    // indexOf returns a qsizetype, narrowed to int for the model calls. The header keeps its
    // trailing blank.
    const int trailing = static_cast<int>(Headers(model).indexOf(QStringLiteral("Trailing ")));
    QVERIFY(trailing >= 0);
    QVERIFY(!model.IsNull(0, trailing));
    QVERIFY(model.IsNull(1, trailing));
    // A NULL displays as "(null)", and only IsNull tells it apart from the text "(null)".
    QCOMPARE(model.data(model.index(1, trailing)).toString(), QStringLiteral("(null)"));
    Shoot(form, QStringLiteral("sql-access-order-details.png"));

    // A click on a memo cell shows its whole text, on a binary cell its bytes.
    const struct {
        const char* sql;
        const char* shown;
    } viewed[] = {
        {"select MemoC from Strings where ID = 5", "  padded  "},
        {"select Bin from BinaryData where ID = 4", "FF"},
    };
    for (const auto& cell : viewed) {
        form.SetSqlText(QLatin1String(cell.sql));
        form.Run();
        QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
        QString text = QStringLiteral("(no viewer)");
        QTimer::singleShot(0, [&] {
            if (auto* viewer = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                text = viewer->windowTitle() + QLatin1Char(':') +
                       viewer->findChild<QPlainTextEdit*>(QStringLiteral("memLog"))->toPlainText();
                viewer->close();
            }
        });
        // Clicked at the centre of the first cell, in viewport coordinates as the grid lays it
        // out.
        const QRect rect = form.Grid()->visualRect(model.index(0, 0));
        QTest::mouseClick(form.Grid()->viewport(), Qt::LeftButton, {}, rect.center());
        QCOMPARE(text, QStringLiteral("Text:") + QLatin1String(cell.shown));
    }

    // A failing statement is shown in red in the message area.
    form.SetSqlText(QStringLiteral("select nothing from nowhere"));
    form.Run();
    QVERIFY(!form.GridShown());
    // The "Executing..." text is replaced by the error, which must not be blank.
    QVERIFY(!form.InfoMemo()->toPlainText().startsWith(QLatin1String("Executing...")));
    QVERIFY(!form.InfoMemo()->toPlainText().trimmed().isEmpty());
    QCOMPARE(form.InfoMemo()->palette().color(QPalette::Text), QColor(Qt::red));
}

void TestSqlForm::accessStatementTextKeepsBracketsThatMatter() {
    const QString file = Fixture(QStringLiteral("access/edge_V2000.mdb"));
    if (file.isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    const QString sqliteFile = m_dir.filePath(QStringLiteral("brackets.db"));
    MakeSqlite(sqliteFile, {});
    auto access = LogOn(QStringLiteral("Access"), file);
    auto sqlite = LogOn(QStringLiteral("Sqlite"), sqliteFile);
    // Raw pointers into the two factories, which stay alive for the whole loop.
    struct TCase {
        TDBObjectFactory* factory;
        QString given;
        QString shown;
    };
    // On the Access side, brackets are dropped only around plain names. They are kept for a blank,
    // a reserved word, a semicolon, a doubled closing bracket or a leading digit. The SQLite side
    // keeps every bracket as given.
    const TCase cases[] = {
        {access.get(), "select * from [Orders]", "select * from Orders"},
        {access.get(), "select * from [Order_2] where 1=1", "select * from Order_2 where 1=1"},
        {access.get(), "select * from [Order Details]", "select * from [Order Details]"},
        {access.get(), "select * from [Order]", "select * from [Order]"},
        {access.get(), "select * from [victim;--[]", "select * from [victim;--[]"},
        {access.get(), "select * from [a]]b]", "select * from [a]]b]"},
        {access.get(), "select * from [123StartsWithDigit]", "select * from [123StartsWithDigit]"},
        {sqlite.get(), "select * from [Orders]", "select * from [Orders]"},
    };
    for (const TCase& testCase : cases) {
        // A fresh form per case, so no text or binding carries over.
        TSqlForm form;
        form.BindDatabase(*testCase.factory);
        form.SetSqlText(testCase.given);
        QCOMPARE(form.SqlText(), testCase.shown);
    }
    // The reserved word runs as it is shown.
    TSqlForm form;
    form.BindDatabase(*access);
    form.SetSqlText(QStringLiteral("select * from [Order]"));
    // Running it proves the kept brackets are the ones the database needs.
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
}

void TestSqlForm::accessScriptChangesAFileLoggedOnToChangeIt() {
    const QString file = m_dir.filePath(QStringLiteral("script.accdb"));
    // Creates an empty Access file to change, not the fixture.
    CreateAccessDatabase(file, QString(), QString());
    auto access = std::make_unique<TDBObjectFactory>(QStringLiteral("Access"));
    // As the window's logon form sets it up.
    dynamic_cast<TAccessDBLogonOption&>(access->GetLogon().GetLogonOption()).SetWritable(true);
    // Logging on comes after SetWritable, so the logon opens the file for writing. The LogOn
    // helper never sets it, which is what makes the reader further down read-only.
    access->GetLogon().LogonFromParams(TNameValueList::FromLines({"database=" + file}));
    TSqlForm form;
    form.BindDatabase(*access);
    form.SetSqlText(QStringLiteral(
        "create table Items (ID counter constraint PK primary key, Name text(20), Qty long);\n"
        "create unique index ByName on Items (Name);\n"
        "insert into Items (Name, Qty) values ('bolt', 10);\n"
        "insert into Items (Name, Qty) values ('nut', 5);\n"
        "update Items set Qty = Qty * 2 where Name <> 'nut';\n"
        "select ID, Name, Qty from Items order by Name"));
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
    // The counter gives IDs 1 and 2. The update doubles bolt from 10 to 20, and nut keeps 5
    // because of the <> 'nut' condition.
    QCOMPARE(GridRows(*form.ResultModel()), (QStringList{"1|bolt|20", "2|nut|5"}));
    form.resize(900, 480);
    Shoot(form, QStringLiteral("sql-access-script.png"));

    // A key the unique index already holds stops the script; the row is not written.
    form.SetSqlText(QStringLiteral("insert into Items (Name, Qty) values ('nut', 1)"));
    form.Run();
    // The failed insert leaves no grid and shows the database's duplicate-key text in red.
    QVERIFY(!form.GridShown());
    QVERIFY2(form.InfoMemo()->toPlainText().contains(QLatin1String("duplicate values")),
             qPrintable(form.InfoMemo()->toPlainText()));
    QCOMPARE(form.InfoMemo()->palette().color(QPalette::Text), QColor(Qt::red));

    // The same file opened as a session opens it is only read.
    auto session = LogOn(QStringLiteral("Access"), file);
    TSqlForm reader;
    reader.BindDatabase(*session);
    reader.SetSqlText(QStringLiteral("delete from Items"));
    reader.Run();
    // The read-only logon refuses the DELETE before running it, and the message names the
    // statement kind.
    QVERIFY2(reader.InfoMemo()->toPlainText().startsWith(
                 QLatin1String("The Access database is opened read-only: DELETE")),
             qPrintable(reader.InfoMemo()->toPlainText()));
    reader.SetSqlText(QStringLiteral("select count(*) from Items"));
    reader.Run();
    // Both rows remain: the duplicate insert and the refused delete changed nothing.
    QCOMPARE(GridRows(*reader.ResultModel()), QStringList{"2"});
}

void TestSqlForm::sqliteScriptWithDefinesAndAMacro() {
    const QString file = m_dir.filePath(QStringLiteral("script.db"));
    MakeSqlite(file, {});
    auto target = LogOn(QStringLiteral("Sqlite"), file);
    TSqlForm form;
    form.BindDatabase(*target);
    // The DEFINE lines are removed before running, and every &&TBL and &&START marker is replaced
    // by its value.
    form.SetSqlText(QStringLiteral("DEFINE TBL = items\n"
                                   "DEFINE START=10\n"
                                   "create table &&TBL (id integer primary key, name text, qty "
                                   "integer);\n"
                                   "insert into &&TBL (name, qty) values ('a', &&START);\n"
                                   "insert into &&TBL (name, qty) values ('b', &&START);\n"
                                   "update &&TBL set qty = qty + 1;\n"));
    form.Run();
    QVERIFY(!form.GridShown());
    QStringList lines = form.InfoMemo()->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    // Four rows in all: the create counts none, each insert counts one, and the update counts two.
    QCOMPARE(lines.at(0), QStringLiteral("4 Affected"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3} seconds\\. $"))
                 .match(lines.at(1))
                 .hasMatch(),
             qPrintable(lines.at(1)));
    QCOMPARE(form.AffectedTotal(), 4);
    // Both inserts got START's value 10, and the update added 1 to each.
    QCOMPARE(ReadBack(file, QStringLiteral("select id, name, qty from items")),
             (QStringList{"1|a|11", "2|b|11"}));
    Shoot(form, QStringLiteral("sql-sqlite-script.png"));

    // A marker without a define is asked for.
    form.SetSqlText(QStringLiteral("update items set name = '&&NEWNAME' where id = 1"));
    QString asked;
    // Set up before Run, which blocks inside the value prompt until it is answered.
    AnswerNextQuestion(QStringLiteral("zed"), asked);
    form.Run();
    QCOMPARE(asked, QStringLiteral("Set Value:Enter value for \"NEWNAME\""));
    QCOMPARE(form.InfoMemo()->toPlainText().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("1 Affected"));
    QCOMPARE(ReadBack(file, QStringLiteral("select name from items where id = 1")),
             QStringList{"zed"});

    // Only the selection runs; a blank and upper case still open the grid.
    form.SetSqlText(QStringLiteral("delete from items;\n SELECT name FROM items ORDER BY id"));
    form.Editor()->setSelection(1, 0, 1, 35);
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
    QCOMPARE(GridRows(*form.ResultModel()), (QStringList{"zed", "b"}));
    QVERIFY(form.StatusText().startsWith(QLatin1String("2 record(s)  ")));

    // A failing statement stops the script and shows red.
    form.SetSqlText(QStringLiteral("insert into items (name) values ('c');\n"
                                   "insert into nowhere values (1);\n"
                                   "insert into items (name) values ('d');"));
    form.Run();
    QVERIFY(!form.GridShown());
    const QString info = form.InfoMemo()->toPlainText();
    // The first insert committed before the failing one, and the third never ran. The memo puts
    // the error first, then a blank line and the count so far.
    QVERIFY2(info.startsWith(QLatin1String("no such table: nowhere\n\n1 Affected\n")),
             qPrintable(info));
    QCOMPARE(form.InfoMemo()->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(ReadBack(file, QStringLiteral("select name from items order by id")),
             (QStringList{"zed", "b", "c"}));
    Shoot(form, QStringLiteral("sql-sqlite-script-error.png"));
}

void TestSqlForm::sqliteGridEditIsWrittenToTheRowOfItsRowid() {
    const QString file = m_dir.filePath(QStringLiteral("edit.db"));
    // Two identical rows: matching old values could not tell them apart.
    // The second table's name needs every kind of quoting.
    MakeSqlite(file, {"create table dup (name text, qty integer)",
                      "insert into dup values ('same', 1), ('same', 1), ('other', 2)",
                      "create table \"victim;--[\"\"x]\" (\"rowid\" text, v text)",
                      "insert into \"victim;--[\"\"x]\" values ('r', 'old')"});
    auto target = LogOn(QStringLiteral("Sqlite"), file);
    TSqlForm form;
    form.BindDatabase(*target);
    // The alias "amount" must still be written back to the qty column.
    form.SetSqlText(QStringLiteral("select name, qty as amount from dup order by rowid"));
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
    TQueryResultModel& model = *form.ResultModel();
    QVERIFY(model.IsEditable());
    QCOMPARE(Headers(model), (QStringList{"name", "amount"}));

    // Typed into the second row through the grid's own editor.
    TPanDBGrid& grid = *form.Grid();
    Shoot(form, QStringLiteral("sql-sqlite-edit-before.png"));
    const QModelIndex cell = model.index(1, 0);
    grid.setCurrentIndex(cell);
    // Opens the grid's own line editor on the second of the two identical rows.
    grid.edit(cell);
    auto* editor = grid.findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText(QStringLiteral("changed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Polled because the delegate's commit is queued after the Return key.
    QTRY_COMPARE(model.Text(1, 0), QStringLiteral("changed")); // the delegate commits queued
    // Pasted into the third row's number; an empty number is NULL.
    QApplication::clipboard()->setText(QStringLiteral("42"));
    grid.setCurrentIndex(model.index(2, 1));
    // Pastes the clipboard's "42" into the current cell, the third row's number.
    form.findChild<QAction*>(QStringLiteral("actPasteGrid"))->trigger();
    // An empty string stores NULL, as the read-back "1|same|NULL" shows.
    QVERIFY(model.setData(model.index(0, 1), QString()));
    QCOMPARE(ReadBack(file, QStringLiteral("select rowid, name, qty from dup order by rowid")),
             (QStringList{"1|same|NULL", "2|changed|1", "3|other|42"}));
    QCOMPARE(GridRows(model), (QStringList{"same|NULL", "changed|1", "other|42"}));
    Shoot(form, QStringLiteral("sql-sqlite-edit-after.png"));

    // A table whose name holds quotes, brackets and a semicolon, and whose
    // column is named rowid, is changed in itself only.
    form.SetSqlText(QStringLiteral("select * from \"victim;--[\"\"x]\""));
    // The quoted name must survive both the query and the write-back. The column named rowid must
    // not be mistaken for the row's real rowid.
    form.Run();
    QVERIFY2(form.GridShown(), qPrintable(form.InfoMemo()->toPlainText()));
    QVERIFY(form.ResultModel()->IsEditable());
    QVERIFY(form.ResultModel()->setData(form.ResultModel()->index(0, 1), QStringLiteral("new")));
    QCOMPARE(ReadBack(file, QStringLiteral("select * from \"victim;--[\"\"x]\"")),
             QStringList{"r|new"});
    // The write to the oddly named table left the other table's rows untouched.
    QCOMPARE(ReadBack(file, QStringLiteral("select count(*) from dup")), QStringList{"3"});

    // Rows that are not one table's rows are not editable.
    for (const char* sql : {"select name, count(*) from dup group by name",
                            "select distinct name from dup", "select name || 'x' from dup",
                            "select a.name from dup a join dup b on a.rowid = b.rowid"}) {
        form.SetSqlText(QLatin1String(sql));
        form.Run();
        QVERIFY2(form.GridShown(), sql);
        QVERIFY2(!form.ResultModel()->IsEditable(), sql);
    }
}

void TestSqlForm::gridCopiesWhatIsSelected() {
    const QString file = m_dir.filePath(QStringLiteral("copy.db"));
    MakeSqlite(file, {"create table t (a text, b integer)",
                      "insert into t values ('x', 1), ('y', NULL), ('', 3)"});
    auto target = LogOn(QStringLiteral("Sqlite"), file);
    TSqlForm form;
    form.BindDatabase(*target);
    form.SetSqlText(QStringLiteral("select a, b from t"));
    form.Run();
    TPanDBGrid& grid = *form.Grid();
    QClipboard& clipboard = *QApplication::clipboard();
    clipboard.setText(QStringLiteral("untouched"));
    // With nothing selected, copying leaves the clipboard as it was.
    QCOMPARE(grid.SelectOptions().selectMode, TSelectMode::smNone);
    form.findChild<QAction*>(QStringLiteral("actCopyGrid"))->trigger();
    QCOMPARE(clipboard.text(), QStringLiteral("untouched"));

    Shoot(form, QStringLiteral("sql-grid-copy.png"));
    // Emits the header signal directly. A column selection copies its header and then one value
    // per row, with a NULL as an empty line.
    grid.horizontalHeader()->sectionClicked(1);
    QCOMPARE(grid.SelectionText(), QStringLiteral("b\r\n1\r\n\r\n3\r\n"));
    grid.setCurrentIndex(form.ResultModel()->index(1, 0));
    // A row selection copies that row's values with a tab after each; the NULL in b leaves "y" and
    // a bare tab.
    grid.verticalHeader()->sectionClicked(1);
    QCOMPARE(grid.SelectionText(), QStringLiteral("y\t"));
    // A single cell copies just its text, without a header or line end.
    grid.pressed(form.ResultModel()->index(2, 1));
    grid.setCurrentIndex(form.ResultModel()->index(2, 1));
    QCOMPARE(grid.SelectionText(), QStringLiteral("3"));
    auto* corner = grid.findChild<QAbstractButton*>();
    QVERIFY(corner != nullptr);
    // The corner button selects everything, so the copy includes the header row. Rows end in CR
    // LF, and the empty text in row 3 gives "\t3".
    corner->click();
    form.findChild<QAction*>(QStringLiteral("actCopyGrid"))->trigger();
    QCOMPARE(clipboard.text(), QStringLiteral("a\tb\r\nx\t1\r\ny\t\r\n\t3\r\n"));
}

void TestSqlForm::modelFetchesFiftyRowsAtATime() {
    const QString file = m_dir.filePath(QStringLiteral("large.db"));
    // Fills 1,234 rows where s depends on i % 3: 0 gives NULL, 1 gives empty text, and 2 gives "v"
    // followed by i.
    MakeSqlite(file, {"create table big (n integer, s text)",
                      "with recursive c(i) as (select 1 union all select i + 1 from c where i < "
                      "1234) insert into big select i, case i % 3 when 0 then null when 1 then '' "
                      "else 'v' || i end from c"});
    auto target = LogOn(QStringLiteral("Sqlite"), file);
    TSqlForm form;
    form.BindDatabase(*target);
    form.SetSqlText(QStringLiteral("select n, s from big order by n"));
    form.Run();
    TQueryResultModel& model = *form.ResultModel();
    QCOMPARE(model.rowCount(), TQueryResultModel::kFetchRows);
    QVERIFY(model.canFetchMore(QModelIndex()));
    // The full count is known while only the first batch is held in the model.
    QCOMPARE(model.RecordCount(), 1234); // counted without moving the rows read
    QVERIFY(form.StatusText().startsWith(QLatin1String("1234 record(s)  ")));
    // NULL and empty text look different.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString());
    QVERIFY(!model.data(model.index(0, 1), TQueryResultModel::IsNullRole).toBool());
    QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("(null)"));
    QVERIFY(model.data(model.index(2, 1), TQueryResultModel::IsNullRole).toBool());
    QVERIFY(model.data(model.index(2, 1), Qt::FontRole).value<QFont>().italic());

    // Scrolling to the end of what is read reads one more batch.
    form.resize(900, 600);
    Shoot(form, QStringLiteral("sql-fetch-batches.png"));
    form.Grid()->scrollToBottom();
    QTest::qWait(50);
    // One scroll to the bottom reads exactly one more batch, so row 99 holds n = 100.
    QCOMPARE(model.rowCount(), 2 * TQueryResultModel::kFetchRows);
    QCOMPARE(model.Text(99, 0), QStringLiteral("100"));
    model.FetchAll();
    QCOMPARE(model.rowCount(), 1234);
    // Row 1231 is n = 1232, and 1232 % 3 = 2, so s is "v1232".
    QCOMPARE(model.Text(1231, 1), QStringLiteral("v1232"));
    QVERIFY(!model.canFetchMore(QModelIndex()));
    QVERIFY(form.Grid()->IndicatorWidth() >= 30);
}

void TestSqlForm::filesShortcutsAndTheModalWindow() {
    const QString file = m_dir.filePath(QStringLiteral("files.db"));
    MakeSqlite(file, {"create table notes (body text)",
                      "insert into notes values ('first line\nsecond line')"});
    auto target = LogOn(QStringLiteral("Sqlite"), file);
    TSqlForm form;
    form.BindDatabase(*target);
    QCOMPARE(form.windowTitle(), QStringLiteral("Query"));
    // Every one of these object names must exist on a fresh form.
    for (const char* name :
         {"ToolBar2",      "tbLoad",        "tbSave",         "tbClear",     "tbRun",
          "tbBreak",       "btnWrap",       "edtSql",         "pnlGrid",     "dbnvgr1",
          "SqlGrid",       "pmGrid",        "pnlInfo",        "memInfo",     "SqlStatusBar",
          "SqlOpenDialog", "SqlSaveDialog", "GridFontDialog", "pmEdit",      "actRunSql",
          "actClear",      "actPause",      "actCopyGrid",    "actPasteGrid"}) {
        QVERIFY2(form.findChild<QObject*>(QLatin1String(name)) != nullptr, name);
    }
    // Pause is off while nothing runs.
    QVERIFY(!form.findChild<QAction*>(QStringLiteral("actPause"))->isEnabled());

    // Saved through the save dialog, then loaded through the open dialog.
    form.SetSqlText(QStringLiteral("select body from notes"));
    const QString saved = m_dir.filePath(QStringLiteral("saved"));
    QString savedMessage;
    // The first timer fires inside the save dialog's loop. It picks the file, then queues a second
    // timer before accepting, and that second timer fires inside the message box that reports the
    // save.
    QTimer::singleShot(0, [&] {
        auto* dialog = form.findChild<QFileDialog*>(QStringLiteral("SqlSaveDialog"));
        dialog->selectFile(saved);
        QDialog* asDialog = dialog; // accept() is protected in the file dialog
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            savedMessage = box != nullptr ? box->text() : QStringLiteral("(no message)");
            if (box != nullptr) {
                box->accept();
            }
        });
        asDialog->accept();
    });
    form.findChild<QToolButton*>(QStringLiteral("tbSave"))->click();
    // ".sql" is added to a name given without a suffix.
    QCOMPARE(savedMessage, QStringLiteral("Sql File \"%1.sql\" Saved").arg(saved));
    QFile written(saved + QStringLiteral(".sql"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("select body from notes"));
    form.findChild<QToolButton*>(QStringLiteral("tbClear"))->click();
    QCOMPARE(form.SqlText(), QString());
    QTimer::singleShot(0, [&] {
        auto* dialog = form.findChild<QFileDialog*>(QStringLiteral("SqlOpenDialog"));
        dialog->selectFile(saved + QStringLiteral(".sql"));
        static_cast<QDialog*>(dialog)->accept();
    });
    form.findChild<QToolButton*>(QStringLiteral("tbLoad"))->click();
    QCOMPARE(form.SqlText(), QStringLiteral("select body from notes"));
    // The file just loaded heads the recent files list.
    QCOMPARE(TSqlMruList().Items().value(0), saved + QStringLiteral(".sql")); // newest first
    // Loading a missing file raises an error whose text before the first ':' names the file.
    QCOMPARE(test::ErrorOf([&] {
                 form.LoadSqlFile(m_dir.filePath(QStringLiteral("none.sql")));
             }).section(QLatin1Char(':'), 0, 0),
             QStringLiteral("Cannot read file \"%1\"").arg(m_dir.filePath("none.sql")));

    // F8 runs; the word-wrap toggle wraps the editor.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    // The window must be active for F8 to reach the editor.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Editor()->setFocus();
    QTest::keyClick(form.Editor(), Qt::Key_F8);
    // Polled because running by key may finish after keyClick returns.
    QTRY_VERIFY(form.GridShown());
    QCOMPARE(GridRows(*form.ResultModel()), QStringList{"first line\nsecond line"});
    form.findChild<QToolButton*>(QStringLiteral("btnWrap"))->click();
    QCOMPARE(form.Editor()->wrapMode(), QsciScintilla::WrapWord);
    form.close();

    // The wizards' modal window: runs, then waits until it is closed.
    TSqlForm modal;
    modal.BindDatabase(*target);
    modal.SetSqlText(QStringLiteral("select count(*) from notes"));
    bool shownModal = false;
    // Fires inside RunModal's loop, after the run has already shown its grid, and closing the
    // window ends that loop.
    QTimer::singleShot(0, [&] {
        shownModal = modal.isVisible() && modal.isModal() && modal.GridShown();
        modal.grab().save(test::TestOutputDir() + QStringLiteral("/sql-run-modal.png"));
        modal.close();
    });
    modal.RunModal();
    QVERIFY(shownModal);
    QVERIFY(!modal.isVisible());
}

void TestSqlForm::closingWhileAScriptRunsStopsItFirst() {
    const QString file = m_dir.filePath(QStringLiteral("close.db"));
    MakeSqlite(file, {"create table t (n integer)"});
    auto target = LogOn(QStringLiteral("Sqlite"), file);
    auto form = std::make_unique<TSqlForm>();
    form->BindDatabase(*target);
    QStringList script;
    // 3,000 inserts, long enough for the run to still be going when the close request arrives.
    for (int i = 0; i < 3000; ++i) {
        script.append(QStringLiteral("insert into t values (%1);").arg(i));
    }
    form->SetSqlText(script.join(QLatin1Char('\n')));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    bool refusedWhileRunning = false;
    // Arrives while the window lets events through at 1000 rows.
    QTimer::singleShot(0, [&] { refusedWhileRunning = !form->close() && form->IsRunning(); });
    form->Run();
    QVERIFY(refusedWhileRunning);
    // The refused close stops the script, so only the first 1,000 inserts reach the file.
    QCOMPARE(ReadBack(file, QStringLiteral("select count(*) from t")), QStringList{"1000"});
    // Polled because the window closes itself only after Run has returned.
    QTRY_VERIFY(!form->isVisible()); // closed once the run had ended
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestSqlForm)
#include "TestSqlForm.moc"
