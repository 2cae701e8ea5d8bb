// Saving a session and making its batch file, as a person does it: the
// "Save Session" dialog settles the name it is given or says why it cannot,
// "Save && Make Batch File" leads to "Create Batch File" with the derived
// names and the masked password, and the batch file written there runs the
// session without a window.

#include "app/UClassRegistration.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UNameValueList.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "engine/UConvertSession.h"
#include "options/UBatchFileCreator.h"
#include "options/USessionManager.h"
#include "tests/ui/UWindowTestKit.h"
#include "ui/sql/UTextViewerForm.h"
#include "ui/wizards/UBatchFileCreateDlg.h"
#include "ui/wizards/USessionSaveDlg.h"
#include "ui/wizards/UWidgetSessionPrompt.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace tarnwick {

namespace {

// Drives the "Save Session" dialog and the "Create Batch File" dialog as a user would. Every modal
// window is answered by a test::AnswerNextModal callback registered before the click that opens
// it, because a modal window blocks the click until it closes. Each test points XDG_DOCUMENTS_DIR
// at a fresh temporary folder, so derived names land under its "Tarnwick" subfolder. Cleanup
// resets the schedule handler and the four global factories between tests. The last test builds
// real logons, saves a session through TSessionManager, then runs the written batch file with sh
// and reads back the SQLite rows and the log. ReadText returns an empty string when the file
// cannot be opened.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The rows of a SQLite table as "a|b" lines, in rowid order.
QStringList SqliteRows(const QString& file, const QString& sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    // Opened read-only. If opening or preparing fails, no rows are added and the result is an
    // empty list.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) ==
            SQLITE_OK) {
            // Each stepped row becomes one string; for example, a row (1, 'One') gives "1|One".
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList values;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    // sqlite3_column_text returns null for an SQL NULL, and QString::fromUtf8
                    // turns that into an empty string, so a NULL value shows as nothing between
                    // the bars.
                    values << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
                }
                rows << values.join(QLatin1Char('|'));
            }
        }
        // Finalizing a null statement is a no-op, so this is also right when the prepare failed.
        sqlite3_finalize(statement);
    }
    // Also runs when opening failed, which releases any handle sqlite3_open_v2 handed back;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return rows;
}

} // namespace

// The slots run in declaration order, and each one is wrapped by init and cleanup.
class TestSessionDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theSaveDialogSettlesTheNameOrSaysWhy();
    void theBatchDialogChecksItsNamesAndHandsOnToTheTasks();
    void saveAndMakeBatchFileWritesABatchFileThatRunsTheSession();

private:
    // Recreated by every init, so each test starts with an empty documents folder; replacing it
    // deletes the previous folder.
    std::unique_ptr<QTemporaryDir> m_documents;
    // Created once with the test object and shared by all three tests, so the file names used in
    // it differ between tests.
    QTemporaryDir m_dir;
};

// Runs once, before any test.
void TestSessionDialogs::initTestCase() {
    RegisterProgramClasses();
    InstallBatchFileDialog();
}

void TestSessionDialogs::init() {
    m_documents = std::make_unique<QTemporaryDir>();
    // The expected paths in the tests (documents path plus "/Tarnwick/...") show that the
    // program's documents folder follows this variable.
    qputenv("XDG_DOCUMENTS_DIR", m_documents->path().toUtf8());
}

void TestSessionDialogs::cleanup() {
    // The schedule button is expected hidden when no handler is set, so the handler installed by
    // one test must not reach the next.
    SetScheduleTaskHandler({});
    // The last test points these globals at its own stack objects; nulling them here keeps
    // pointers to destroyed objects out of later tests.
    TGlobalStore::SetSourceDBFactory(nullptr);
    TGlobalStore::SetTargetDBFactory(nullptr);
    TGlobalStore::SetSourceConvertFactory(nullptr);
    TGlobalStore::SetTargetConvertFactory(nullptr);
}

void TestSessionDialogs::theSaveDialogSettlesTheNameOrSaysWhy() {
    TSessionSaveDlg dialog(nullptr);
    // Empty starting name, a filter, the default extension "uld", and the caption shown in
    // lblSession rather than in the title.
    dialog.Setup(QString(), QStringLiteral("Import From Table Session(*.uld)|*.uld"),
                 QStringLiteral("uld"), QStringLiteral("Save Session (From : a  To : b)"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Session"));
    QCOMPARE(test::Control<QLabel>(dialog, "lblSession")->text(),
             QStringLiteral("Save Session (From : a  To : b)"));
    auto* save = test::Control<QPushButton>(dialog, "btnSaveAndMake");
    QCOMPARE(save->text(), QStringLiteral("Save && Make Batch File"));
    auto* edit = test::Control<QLineEdit>(dialog, "edtFile");
    test::SaveScreenshot(dialog, QStringLiteral("session_save_dialog"));

    struct TCase {
        QString name;
        QString message;
    };
    // A path under folders that do not exist inside m_dir, so creating the session file there
    // fails.
    const QString unwritable = m_dir.filePath(QStringLiteral("no/such/folder/s.uld"));
    // A name of only blanks counts as no name.
    const TCase refused[] = {
        {QStringLiteral("  "), QStringLiteral("Please choose/enter Sessoin file.")},
        {unwritable, QStringLiteral("Can not create Session file \"") + unwritable + '"'},
    };
    for (const TCase& c : refused) {
        edit->setText(c.name);
        QString shown;
        // Registered before the click: the box is modal and would otherwise block the test inside
        // mouseClick.
        test::AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
        QTest::mouseClick(test::Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        // Polls until the callback has run and recorded the box text.
        QTRY_VERIFY(!shown.isEmpty());
        // Checked by prefix because the message may go on after the quoted path.
        QVERIFY2(shown.startsWith(c.message), qPrintable(shown));
        // A refused name leaves the dialog open with focus back on the name field, ready for
        // another try.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), edit);
    }

    // A bare name goes, its blank made "_", into the documents folder
    // "Tarnwick" with the kind's extension.
    edit->setText(QStringLiteral("my session"));
    QTest::mouseClick(save, Qt::LeftButton);
    // The "Save && Make Batch File" button accepts the dialog, and MakeBatch reports that this
    // button was the one used.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Worked example: "my session" becomes "<documents>/Tarnwick/my_session.uld", with the blank
    // turned into "_" and the "uld" extension added.
    const QString expected = m_documents->path() + QStringLiteral("/Tarnwick/my_session.uld");
    QCOMPARE(dialog.FileName(), expected);
    QVERIFY(dialog.MakeBatch());
    // Accepting already created the session file, holding a single newline.
    QCOMPARE(ReadText(expected), QStringLiteral("\n"));
    QCOMPARE(edit->text(), expected);
}

void TestSessionDialogs::theBatchDialogChecksItsNamesAndHandsOnToTheTasks() {
    // No logons are given, which is why the logon kind label is expected hidden below.
    TLogonBatchFileCreator creator(nullptr, nullptr);
    creator.SetProgramPath(QStringLiteral("/usr/bin/tarnwick"));
    QString shown;
    test::AnswerNextModal<TLogonBatchFileCreateDlg>([&](TLogonBatchFileCreateDlg& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Batch File"));
        // Hidden because no schedule handler is set at this point.
        QVERIFY(!test::Control<QPushButton>(dialog, "btnSchedule")->isVisible());
        QVERIFY(!test::Control<QLabel>(dialog, "lblSourceKind")->isVisible());
        // Nested inside the batch dialog's callback: OK with an empty session name raises a box;
        // after accepting it, Cancel closes the batch dialog so ShowDialog returns.
        test::AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            box.accept();
            test::Control<QPushButton>(dialog, "btnCancel")->click();
        });
        test::Control<QPushButton>(dialog, "btnOK")->click();
    });
    creator.ShowDialog();
    QCOMPARE(shown, QStringLiteral("Please enter sessoin file name."));

    // With the task list known, its button writes the file and opens the list on it.
    QStringList scheduled;
    // Setting a handler is what makes the schedule button visible; the handler records the batch
    // file path it is given.
    SetScheduleTaskHandler(
        [&](QWidget* /*parent*/, const QString& batchFile) { scheduled << batchFile; });
    const QString session = m_dir.filePath(QStringLiteral("tasks.uld"));
    test::AnswerNextModal<TLogonBatchFileCreateDlg>([&](TLogonBatchFileCreateDlg& dialog) {
        auto* schedule = test::Control<QPushButton>(dialog, "btnSchedule");
        QVERIFY(schedule->isVisible());
        QCOMPARE(schedule->text(), QStringLiteral("Create && Schedule Task"));
        schedule->click();
    });
    // The batch name "tasks.sh" and the log name "tasks.log" are derived from the session path and
    // sit in the same folder.
    creator.ShowDialogFor(session);
    const QString batch = m_dir.filePath(QStringLiteral("tasks.sh"));
    QCOMPARE(scheduled, QStringList{batch});
    // Program, session and log paths are each wrapped in single quotes after a "#!/bin/sh" line.
    QCOMPARE(ReadText(batch), QStringLiteral("#!/bin/sh\n'/usr/bin/tarnwick'  session='") +
                                  session + QStringLiteral("' logfile='") +
                                  m_dir.filePath(QStringLiteral("tasks.log")) +
                                  QStringLiteral("'\n"));
}

void TestSessionDialogs::saveAndMakeBatchFileWritesABatchFileThatRunsTheSession() {
    // Skipped when no fixtures folder is available, since the Access file comes from there.
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    // The two logons the batch file's session will keep: a password-protected
    // Access file and a new SQLite file.
    TDBObjectFactory source(QStringLiteral("Access"));
    TDBObjectFactory target(QStringLiteral("Sqlite"));
    const QString accessFile =
        test::FixturesDir() + QStringLiteral("/access/V2000_with-password.mdb");
    // The blank in this name checks that the batch file keeps the path whole when it runs.
    const QString sqliteFile = m_dir.filePath(QStringLiteral("batch target.sqlite"));
    // One list feeds both logon options; the "access_" keys and the "sqlite_" key name the two
    // databases.
    TNameValueList params;
    params.Add(QStringLiteral("access_database"), accessFile);
    params.Add(QStringLiteral("access_password"), QStringLiteral("password"));
    params.Add(QStringLiteral("sqlite_database"), sqliteFile);
    TDBLogonOption& sourceLogon = source.GetLogon().GetLogonOption();
    TDBLogonOption& targetLogon = target.GetLogon().GetLogonOption();
    sourceLogon.LoadFromParams(params);
    targetLogon.LoadFromParams(params);
    // Logged on as the application is when a wizard saves its session.
    sourceLogon.WriteToConnection(source.Connection());
    source.Connection().Connect();
    targetLogon.WriteToConnection(target.Connection());
    // The SQLite file does not exist yet, so it is created before connecting.
    target.Connection().CreateDatabase();
    target.Connection().Connect();
    TDBConvertObjectFactory sourceConvert;
    TDBConvertObjectFactory targetConvert;
    sourceConvert.SetConnection(&source.Connection());
    targetConvert.SetConnection(&target.Connection());
    // Stack objects registered globally; cleanup clears these pointers after the test.
    TGlobalStore::SetSourceDBFactory(&source);
    TGlobalStore::SetTargetDBFactory(&target);
    TGlobalStore::SetSourceConvertFactory(&sourceConvert);
    TGlobalStore::SetTargetConvertFactory(&targetConvert);
    // With both logons given, the batch dialog can show the database kinds and their parameters.
    TLogonBatchFileCreator creator(&sourceLogon, &targetLogon);
    creator.SetProgramPath(QStringLiteral(TARNWICK_PROGRAM));
    TWidgetSessionPrompt prompt(creator);
    TSessionManager manager(prompt);

    // A hand-written session that copies Table1 into a table "To Be Created" in Replace mode.
    const QString draft = m_dir.filePath(QStringLiteral("draft.ula"));
    QFile file(draft);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
               "SelectedItems=Table1\nLoadType=Replace\nTableMaps=-1;Table1;To Be Created\n");
    file.close();
    TDBToDBSessionObjectFactory factory;
    const std::unique_ptr<TConvertSession> session =
        TConvertSession::CreateFromFile(factory, draft);

    // "batch run" plus this session kind's extension "ula" gives this path, with the blank turned
    // into "_".
    const QString saved = m_documents->path() + QStringLiteral("/Tarnwick/batch_run.ula");
    QString created;
    QString viewed;
    // Order of windows: the save dialog, then the batch dialog with derived names, then the
    // "Created" box, then the text viewer. Each answer is registered inside the previous window's
    // callback before the click or accept that opens the next one.
    test::AnswerNextModal<TSessionSaveDlg>([&](TSessionSaveDlg& dialog) {
        test::Control<QLineEdit>(dialog, "edtFile")->setText(QStringLiteral("batch run"));
        test::AnswerNextModal<TLogonBatchFileCreateDlg>([&](TLogonBatchFileCreateDlg& batch) {
            QCOMPARE(test::Control<QLineEdit>(batch, "edtSessionFile")->text(), saved);
            QCOMPARE(test::Control<QLineEdit>(batch, "edtLogFile")->text(),
                     m_documents->path() + QStringLiteral("/Tarnwick/batch_run.log"));
            QCOMPARE(test::Control<QLineEdit>(batch, "edtBatchFile")->text(),
                     m_documents->path() + QStringLiteral("/Tarnwick/batch_run.sh"));
            QCOMPARE(test::Control<QLabel>(batch, "lblSourceKind")->text(),
                     QStringLiteral("Access (Source DB)"));
            QCOMPARE(test::Control<QLabel>(batch, "lblTargetKind")->text(),
                     QStringLiteral("Sqlite (Target DB)"));
            const QString shownParams = test::Control<QLabel>(batch, "lblSourceParams")->text();
            // The password is shown masked as six asterisks, and its plain value must not appear
            // in the label.
            QVERIFY2(shownParams.contains(QStringLiteral("access_password=\"******\"")),
                     qPrintable(shownParams));
            QVERIFY(!shownParams.contains(QStringLiteral("\"password\"")));
            test::SaveScreenshot(batch, QStringLiteral("batch_file_create_dialog"));
            test::AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
                created = box.text();
                // The viewer opens only after the box is accepted, so its answer is registered
                // first.
                test::AnswerNextModal<TTextViewerForm>([&](TTextViewerForm& viewer) {
                    viewed = viewer.LogMemo()->toPlainText();
                    test::SaveScreenshot(viewer, QStringLiteral("batch_file_viewer"));
                    viewer.accept();
                });
                box.accept();
            });
            test::Control<QPushButton>(batch, "btnOK")->click();
        });
        test::Control<QPushButton>(dialog, "btnSaveAndMake")->click();
    });
    // Returns only after the whole chain of windows above has been answered.
    QVERIFY(manager.SaveSession(*session));

    const QString batchFile = m_documents->path() + QStringLiteral("/Tarnwick/batch_run.sh");
    QCOMPARE(created, QStringLiteral("File ") + batchFile + QStringLiteral(" Created."));
    // The viewer shows exactly the text of the written batch file.
    QCOMPARE(viewed, ReadText(batchFile));
    QCOMPARE(session->FileName(), saved);
    const QString sessionText = ReadText(saved);
    QVERIFY(sessionText.contains(QStringLiteral("[SourceDB]")));
    QVERIFY(sessionText.contains(QStringLiteral("[TargetDB]")));
    // The saved session must not hold the plain password.
    QVERIFY2(!sessionText.contains(QStringLiteral("=password")), qPrintable(sessionText));

    // The batch file's run logs on by itself.
    target.Connection().Disconnect();
    QProcess shell;
    shell.setWorkingDirectory(m_dir.path());
    shell.start(QStringLiteral("sh"), {batchFile});
    // Allows up to two minutes for the conversion run.
    QVERIFY(shell.waitForFinished(120000));
    QCOMPARE(shell.exitCode(), 0);
    // Table1's three Access rows, copied by the batch run.
    QCOMPARE(SqliteRows(sqliteFile, QStringLiteral("select ID, Data from Table1 order by ID")),
             QStringList({"1|One", "2|Two", "3|Three"}));
    QVERIFY(ReadText(m_documents->path() + QStringLiteral("/Tarnwick/batch_run.log"))
                .contains(QStringLiteral("End Convert")));
}

} // namespace tarnwick

// Creates the application object and runs the test slots.
QTEST_MAIN(tarnwick::TestSessionDialogs)
#include "TestSessionDialogs.moc"
