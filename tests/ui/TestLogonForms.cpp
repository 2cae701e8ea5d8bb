// Logging on through the real logon dialog: an Access file with and without a
// password, a new Access file made on connect, a SQLite target created or
// opened, the recent databases, the "Ok" rule, and the question about an SSH
// server's unknown key.

#include "app/UClassRegistration.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "db/UAccessDBLogonOption.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"
#include "platform/UProgramConfig.h"
#include "platform/USSHConnection.h"
#include "platform/USettingsStore.h"
#include "platform/portable/UIniSettingsStore.h"
#include "ui/common/UDBLogonForm.h"
#include "ui/common/UDBToDBLogonForm.h"
#include "ui/common/ULogonFormClasses.h"
#include "ui/common/UWidgetLogonPrompt.h"

#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"
#include "tests/ui/UWindowTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarnwick {

namespace {

using test::AnswerNextModal;
using test::Control;
using test::SaveScreenshot;

/// The two sides of the program, as the application publishes them.
class TSides {
public:
    // Makes one factory per side, Access as source and SQLite as target, and publishes both in the
    // global store, where the logon dialog and its forms reach them.
    TSides()
        : m_source(std::make_unique<TDBObjectFactory>(QStringLiteral("Access"))),
          m_target(std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"))) {
        TGlobalStore::SetSourceDBFactory(m_source.get());
        TGlobalStore::SetTargetDBFactory(m_target.get());
    }
    // Clears the store before the unique pointers free the factories, so the store holds no
    // pointer to a freed factory once this object is gone.
    ~TSides() {
        TGlobalStore::SetSourceDBFactory(nullptr);
        TGlobalStore::SetTargetDBFactory(nullptr);
    }
    // Not copyable, since it owns the factories and their publication in the store.
    TSides(const TSides&) = delete;
    TSides& operator=(const TSides&) = delete;

    // The logon objects handed to the dialog come from the factories, so a connection made through
    // the dialog can be checked here afterwards.
    TDBLogon& Source() const { return m_source->GetLogon(); }
    TDBLogon& Target() const { return m_target->GetLogon(); }

private:
    std::unique_ptr<TDBObjectFactory> m_source;
    std::unique_ptr<TDBObjectFactory> m_target;
};

// Clicks Connect through test::ErrorOf and returns the text it yields; the tests compare that text
// with the full message of a failed connect.
QString ConnectError(TDBLogonForm& form) {
    return test::ErrorOf([&] { form.ConnectClick(); });
}

} // namespace

class TestLogonForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void bothSidesLogOnAndOkClosesOnlyThen();
    void passwordProtectedMdbAndRecentDatabases();
    void anEmptyFileNameIsAskedFor_data();
    void anEmptyFileNameIsAskedFor();
    void newSqliteFileFromTheSaveDialog();
    void newAccessFileIsMadeOnConnect();
    void unknownSshServerKeyIsAskedAbout();

private:
    // A fresh temporary folder for each test function, holding the settings file and any database
    // the test makes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Registers the program's and the logon forms' classes and installs the widget logon prompt once
// for the whole run, before any dialog is built.
void TestLogonForms::initTestCase() {
    RegisterProgramClasses();
    RegisterLogonFormClasses();
    SetLogonPrompt(std::make_unique<TWidgetLogonPrompt>());
}

// Each test starts with a default program config and an empty INI settings file in a new folder,
// so recent databases and saved passwords from one test are not seen by the next.
void TestLogonForms::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    TProgramConfig::SetCurrent(TProgramConfig{});
    SetSettingsStore(std::make_unique<TIniSettingsStore>(m_dir->filePath("settings.ini")));
}

// The settings store is dropped before its folder is deleted, so it does not outlive the file it
// writes to.
void TestLogonForms::cleanup() {
    SetSettingsStore(nullptr);
    m_dir.reset();
}

// Walks the combined dialog. The target connects alone, and Ok refuses and turns to the source
// page. Once both sides are connected, Ok closes the dialog with success.
void TestLogonForms::bothSidesLogOnAndOkClosesOnlyThen() {
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    const QString access = test::FixturesDir() + "/access/testV2007.accdb";
    const QString target = m_dir->filePath("new target.db");
    TSides sides;
    TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Tarnwick Logon"));
    auto* pages = Control<QTabWidget>(dialog, "pgcDB");
    QCOMPARE(pages->tabText(0), QStringLiteral("Access (Source)"));
    QCOMPARE(pages->tabText(1), QStringLiteral("SQLite (Target)"));
    QCOMPARE(Control<QPushButton>(dialog, "btConnect")->text(), QStringLiteral("Ok"));
    TDBLogonForm& source = dialog.SourceForm();
    TDBLogonForm& dest = dialog.TargetForm();
    QVERIFY(Control<QWidget>(dialog, "tsSource")->isAncestorOf(&source));
    QVERIFY(Control<QWidget>(dialog, "tsDest")->isAncestorOf(&dest));

    // Only the target connects first: "Ok" turns to the source page and stays open.
    Control<QLineEdit>(dest, "edtSqliteFile")->setText(target);
    dest.ConnectClick();
    QVERIFY(QFile::exists(target)); // a missing target file is created
    QVERIFY(sides.Target().Connection().Connected());
    QCOMPARE(Control<QLabel>(dest, "lblConnect")->text(), QStringLiteral("Connected."));

    QString refusal;
    // Both handlers are queued before Execute opens the dialog modally; the message box one
    // records the refusal raised when Ok is pressed while only the target is connected.
    AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
        refusal = box.text();
        box.accept();
    });
    AnswerNextModal<TDBToDBLogonForm>([&](TDBToDBLogonForm& shown) {
        QCOMPARE(Control<QLabel>(shown.SourceForm(), "lblConnect")->text(),
                 QStringLiteral("Not Connected."));
        // Ok is pressed from the target page; with the source not connected it switches back to
        // page 0 and the dialog stays shown.
        pages->setCurrentIndex(1);
        Control<QPushButton>(shown, "btConnect")->click();
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(shown.isVisible());

        Control<QLineEdit>(shown.SourceForm(), "edtAccessFile")->setText(access);
        shown.SourceForm().ConnectClick();
        SaveScreenshot(shown, QStringLiteral("logon_dialog_source_connected"));
        pages->setCurrentIndex(1);
        SaveScreenshot(shown, QStringLiteral("logon_dialog_target_connected"));
        // Now both sides are connected, so this Ok closes the dialog and Execute returns true.
        Control<QPushButton>(shown, "btConnect")->click();
    });
    QVERIFY(dialog.Execute());
    QCOMPARE(refusal, QStringLiteral("Please log on to source Access"));
    QVERIFY(sides.Source().Connection().Connected());
    QCOMPARE(Control<QLabel>(source, "lblConnect")->text(), QStringLiteral("Connected."));
    // Each side is remembered as the last logon of its role.
    QCOMPARE(sides.Source().GetLogonOption().GetLastLogon("Source"), access);
    QCOMPARE(sides.Target().GetLogonOption().GetLastLogon("Dest"), target);
    // The New button is offered on the SQLite target form only, not on the Access source form.
    QVERIFY(Control<QPushButton>(dest, "btnNew")->isVisibleTo(&dialog));
    QVERIFY(!Control<QPushButton>(source, "btnNew")->isVisibleTo(&dialog));
}

// Two dialogs in a row share one settings file. The first refuses a wrong password, then accepts
// the right one with options changed. The second brings those options back from the recent list.
void TestLogonForms::passwordProtectedMdbAndRecentDatabases() {
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    const QString access = test::FixturesDir() + "/access/V2000_with-password.mdb";
    {
        TSides sides;
        TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        TDBLogonForm& form = dialog.SourceForm();
        // Empty at first, since init gave this test a new settings file.
        QCOMPARE(Control<QComboBox>(form, "cbbRecentDatabases")->count(), 0);
        Control<QLineEdit>(form, "edtAccessFile")->setText(access);
        Control<QLineEdit>(form, "edtPassword")->setText("secret");
        // The expected text has two spaces before "Please", exactly as the message joins its two
        // parts.
        QCOMPARE(ConnectError(form),
                 "Cannot open the Access database \"" + access +
                     "\": the database password is wrong  Please close Access file \"" + access +
                     "\" if it opened in other program.");
        auto* status = Control<QLabel>(form, "lblConnect");
        QCOMPARE(status->text(), QStringLiteral("Cannot Connect."));
        QVERIFY(status->styleSheet().contains("red"));
        SaveScreenshot(dialog, QStringLiteral("logon_wrong_password"));
        // A refused logon is not remembered.
        QVERIFY(sides.Source().GetLogonOption().GetRecentLogons().isEmpty());
        // The wrong password stays in the edit after the refusal.
        QCOMPARE(Control<QLineEdit>(form, "edtPassword")->text(), QStringLiteral("secret"));

        Control<QLineEdit>(form, "edtPassword")->setText("password");
        // Save password on and Unicode off are the settings the second dialog must bring back.
        Control<QCheckBox>(form, "chkSavePassword")->setChecked(true);
        Control<QCheckBox>(form, "chkUseUnicode")->setChecked(false);
        form.ConnectClick();
        QVERIFY(sides.Source().Connection().Connected());
        QCOMPARE(status->text(), QStringLiteral("Connected."));
        QVERIFY(status->styleSheet().contains("green"));
    }
    // The next logon offers the file, with its settings and its saved password.
    TSides sides;
    // A new TSides and a new dialog, so the recent database and its options can come only from the
    // settings file written above.
    TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TDBLogonForm& form = dialog.SourceForm();
    auto* recent = Control<QComboBox>(form, "cbbRecentDatabases");
    QCOMPARE(recent->count(), 1);
    QCOMPARE(recent->currentText(), access);
    QCOMPARE(Control<QLineEdit>(form, "edtAccessFile")->text(), access);
    QCOMPARE(Control<QLineEdit>(form, "edtPassword")->text(), QStringLiteral("password"));
    QVERIFY(Control<QCheckBox>(form, "chkSavePassword")->isChecked());
    QVERIFY(!Control<QCheckBox>(form, "chkUseUnicode")->isChecked());
    // The file is offered but not yet connected.
    QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QStringLiteral("Not Connected."));
    SaveScreenshot(dialog, QStringLiteral("logon_recent_database"));
    form.ConnectClick();
    QVERIFY(sides.Source().Connection().Connected());
}

// One row per side: the tab page to show, the name of the file edit that must get the focus, and
// the message expected when Connect is clicked with that edit empty.
void TestLogonForms::anEmptyFileNameIsAskedFor_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("Access") << 0 << "edtAccessFile"
                            << "Please input Access file name.";
    QTest::newRow("SQLite") << 1 << "edtSqliteFile"
                            << "Please input Sqlite file name.";
}

void TestLogonForms::anEmptyFileNameIsAskedFor() {
    QFETCH(int, page);
    QFETCH(QString, edit);
    QFETCH(QString, message);
    TSides sides;
    TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Control<QTabWidget>(dialog, "pgcDB")->setCurrentIndex(page);
    TDBLogonForm& form = page == 0 ? dialog.SourceForm() : dialog.TargetForm();
    QString shown;
    AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    // A real mouse click; the modal message box it raises is answered by the queued handler, and
    // QTRY_COMPARE retries until its text has been recorded.
    QTest::mouseClick(Control<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    QTRY_COMPARE(shown, message);
    // After the box closes, the focus goes to the empty file name edit and the status still reads
    // not connected.
    QCOMPARE(dialog.focusWidget(), form.findChild<QWidget*>(edit));
    QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QStringLiteral("Not Connected."));
}

// The New button opens a save dialog; the file chosen there is made at once and put in the file
// edit, but connecting waits for Connect.
void TestLogonForms::newSqliteFileFromTheSaveDialog() {
    const QString chosen = m_dir->filePath("made here.db");
    TSides sides;
    TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Control<QTabWidget>(dialog, "pgcDB")->setCurrentIndex(1);
    TDBLogonForm& form = dialog.TargetForm();
    QString title;
    QString name;
    AnswerNextModal<QFileDialog>([&](QFileDialog& save) {
        title = save.windowTitle();
        name = save.objectName();
        SaveScreenshot(save, QStringLiteral("logon_new_sqlite_file"));
        // As a user does: a folder, a name, and Save.
        save.setDirectory(m_dir->path());
        // The name is typed without a suffix, yet the path in the edit ends up as "made here.db".
        save.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("made here");
        save.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Save)
            ->click();
    });
    QTest::mouseClick(Control<QPushButton>(form, "btnNew"), Qt::LeftButton);
    QTRY_COMPARE(title, QStringLiteral("New SQLite File"));
    QCOMPARE(name, QStringLiteral("dlgNewSqliteFile"));
    QCOMPARE(Control<QLineEdit>(form, "edtSqliteFile")->text(), chosen);
    QVERIFY(QFile::exists(chosen));
    // Making the file does not connect.
    QVERIFY(!sides.Target().Connection().Connected());
    form.ConnectClick();
    QVERIFY(sides.Target().Connection().Connected());
}

void TestLogonForms::newAccessFileIsMadeOnConnect() {
    // An Access file named but not there is made, empty, when connecting,
    // and opened.
    const QString chosen = m_dir->filePath("made here.mdb");
    TSides sides;
    TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TDBLogonForm& form = dialog.SourceForm();
    Control<QLineEdit>(form, "edtAccessFile")->setText(chosen);
    Control<QLineEdit>(form, "edtPassword")->setText("new secret");
    // The file must not exist before the click, so its existence afterwards shows that Connect
    // made it.
    QVERIFY(!QFile::exists(chosen));
    QTest::mouseClick(Control<QPushButton>(form, "btnConnect"), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(chosen));
    QVERIFY(sides.Source().Connection().Connected());
    QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QStringLiteral("Connected."));
    SaveScreenshot(dialog, QStringLiteral("logon_new_access_file"));

    // A folder that is not there is named, and nothing is made.
    TSides again;
    TDBToDBLogonForm second(again.Source(), again.Target(), nullptr);
    TDBLogonForm& other = second.SourceForm();
    // Its folder "nowhere" does not exist, so the error names that folder and no file is made.
    const QString nowhere = m_dir->filePath("nowhere/new.accdb");
    Control<QLineEdit>(other, "edtAccessFile")->setText(nowhere);
    QCOMPARE(ConnectError(other), "Directory \"" + m_dir->filePath("nowhere") + "\" not exists.");
    QVERIFY(!QFile::exists(nowhere));
}

// Needs the fixtures and a test SSH server; skips when either is unavailable.
void TestLogonForms::unknownSshServerKeyIsAskedAbout() {
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    const QString keys = m_dir->filePath("keys");
    test::TTestSshd sshd(keys);
    if (!sshd.Skipped().isEmpty()) {
        QSKIP(qPrintable("SSH logon test skipped: " + sshd.Skipped()));
    }
    // A recent logon that goes through a tunnel.
    const QString access = test::FixturesDir() + "/access/V2000_with-password.mdb";
    // Saved under the database path, so the dialog offers it as the recent logon, with SSH on and
    // pointed at the local test server.
    TAccessDBLogonOption saved;
    saved.SetDatabase(access);
    saved.SetPassword("password");
    saved.SetSavePassword(true);
    saved.SetUseSSH(true);
    saved.SSHOption().SetSSHHost("127.0.0.1");
    saved.SSHOption().SetSSHPort(sshd.Port());
    saved.SSHOption().SetSSHUserName(sshd.UserName());
    saved.SaveToRegistry(access);

    TSides sides;
    TSSHConnection& tunnel = sides.Source().SSHConnection();
    // The tunnel keeps its keys in the test's key folder, authenticates by public key, and
    // forwards through a free local port.
    tunnel.SetKeyStoreFolder(keys);
    tunnel.SetAuthKind("PublicKey");
    tunnel.SetLocalPort(test::FreeLocalPort());
    TDBToDBLogonForm dialog(sides.Source(), sides.Target(), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    TDBLogonForm& form = dialog.SourceForm();
    QCOMPARE(Control<QLineEdit>(form, "edtAccessFile")->text(), access);

    QString question;
    // The first attempt cancels the unknown-key question, so connecting fails with the rejection
    // message and nothing connects.
    AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
        question = box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    QCOMPARE(ConnectError(form), "The key of SSH server 127.0.0.1 was not accepted.  Please close "
                                 "Access file \"" +
                                     access + "\" if it opened in other program.");
    // The question has four lines: a warning, the fingerprint, the key length in bits, and the
    // confirmation; only their fixed parts are compared, since fingerprint and length depend on
    // the server's key.
    const QStringList lines = question.split('\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("The authenticity of server can not be verified."));
    QVERIFY(lines[1].startsWith("Fingerprint for the key received from server: "));
    QVERIFY(lines[2].startsWith("Key length: ") && lines[2].endsWith(" bits."));
    QCOMPARE(lines[3], QStringLiteral("Are you sure you want to continue connecting?"));
    QVERIFY(!sides.Source().Connection().Connected());

    // The second attempt accepts the key, so the tunnel opens and the database connection goes
    // through the tunnel's local port.
    AnswerNextModal<QMessageBox>([&](QMessageBox& box) {
        SaveScreenshot(box, QStringLiteral("logon_ssh_host_key_question"));
        box.button(QMessageBox::Ok)->click();
    });
    form.ConnectClick();
    QVERIFY(tunnel.Active());
    QVERIFY(sides.Source().Connection().Connected());
    QCOMPARE(sides.Source().Connection().Port(), tunnel.LocalPort());
    QCOMPARE(Control<QLabel>(form, "lblConnect")->text(), QStringLiteral("Connected."));
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestLogonForms)
#include "TestLogonForms.moc"
