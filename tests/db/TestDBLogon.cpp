// Logging on to real files: from the logon sections of a session file, from
// command-line pairs, from the recent-logon list, and through an SSH tunnel to
// a real sshd; scripts on either side.

#include "core/URttiUtil.h"
#include "db/UAccessDBLogonOption.h"
#include "db/UDBLogon.h"
#include "db/UDbClasses.h"
#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniSqlExecutor.h"
#include "platform/UProgramConfig.h"
#include "platform/USSHConnection.h"
#include "platform/USettingsStore.h"
#include "platform/portable/UIniSettingsStore.h"

#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {

using test::ErrorOf;

namespace {

// Each test gets a fresh temporary folder, a default program configuration and a settings file
// inside that folder, so recent logons saved by one test are never seen by another.
class DBLogonTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the database classes are registered before
    // any logon is made.
    static void SetUpTestSuite() { RegisterDbClasses(); }

    void SetUp() override {
        // Every path below lives in m_dir, so a folder that could not be made stops the test
        // before anything is written.
        ASSERT_TRUE(m_dir.isValid());
        TProgramConfig::SetCurrent(TProgramConfig{});
        // Replacing the store here sends all recent-logon reads and writes to this test's own
        // settings.ini.
        SetSettingsStore(std::make_unique<TIniSettingsStore>(m_dir.filePath("settings.ini")));
        // The fixture file opens only with its password, and its Table1 holds three rows; the
        // logons and counts below rely on both.
        m_access = test::FixturesDir() + "/access/V2000_with-password.mdb";
        m_target = m_dir.filePath("target.db");
        // The target is made as an empty SQLite file up front because a SQLite logon refuses a
        // file that does not exist.
        TUniConnection create;
        create.SetProviderName("SQLite");
        create.SetDatabase(m_target);
        create.CreateDatabase();
    }
    // TearDown runs before m_dir is destroyed, so the store is cleared while the folder holding
    // its file still exists.
    void TearDown() override { SetSettingsStore(nullptr); }

    // Always writes the same orders.uld and truncates it, so a second call replaces the first
    // session. EXPECT_TRUE is used because GoogleTest's fatal assertions cannot appear in a
    // function that returns a value.
    QString WriteSession(const QByteArray& text) const {
        QString file = m_dir.filePath("orders.uld");
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
        return file;
    }

    // Opens the statement and returns the first column of the first row as text, so counts and
    // sums are compared as strings such as "3".
    static QString Scalar(TUniConnection& connection, const QString& sql) {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        query.Open();
        return query.Field(0).AsString();
    }

    QTemporaryDir m_dir;
    QString m_access;
    QString m_target;
};

/// Records what a window would have shown.
class TRecordingPrompt : public TLogonPrompt {
public:
    // Only a reference to the caller's list is kept, so that list must outlive the prompt that
    // holds it.
    explicit TRecordingPrompt(QStringList& messages) : m_messages(messages) {}
    void ShowMessage(const QString& message) override { m_messages << message; }
    // Every question is recorded and then declined by returning false.
    bool Confirm(const QString& question) override {
        m_messages << question;
        return false;
    }

private:
    QStringList& m_messages;
};

} // namespace

// The session file holds one section for each side, and each logon reads only its own section. One
// file therefore serves both an Access source and a SQLite target.
TEST_F(DBLogonTest, FromTheLogonSectionsOfASessionFile) {
    TARNWICK_REQUIRE_FIXTURES();
    // "password" enciphered under the built-in phrase: ABD665B28F27CA98.
    const QString session =
        WriteSession("[Load]\r\nConvertType=TableToTable\r\n"
                     "[SourceDB]\r\nSavePassword=1\r\nPasswordEncrypted=1\r\n"
                     "Paitrbbp=RID059G09W97LC46\r\nSgvNucuxzj=3\r\nHadYEQ=9\r\n"
                     "DBType=Access\r\nUsername=\r\nDatabase=" +
                     m_access.toUtf8() +
                     "\r\n[TargetDB]\r\nPassword=\r\nDatabase=" + m_target.toUtf8() + "\r\n");
    TDBLogon source("Access");
    ASSERT_TRUE(source.LogonFromIni(session, "SourceDB"));
    EXPECT_EQ(Scalar(source.Connection(), "select count(*) from [Table1]"), "3");
    // A ".mdb" database gets the automatic driver version; the option tests show that only
    // ".accdb" files get another one.
    EXPECT_EQ(source.Connection().SpecificOptions().Value("DriverVersion"), "dvAuto");
    // Without a user name, the logon key is the database path alone.
    EXPECT_EQ(source.GetLogonKey(), m_access);
    TDBLogon target("Sqlite");
    ASSERT_TRUE(target.LogonFromIni(session, "TargetDB"));
    // Direct set to True is what a SQLite connection is first given, as the option tests also
    // check.
    EXPECT_EQ(target.Connection().SpecificOptions().Value("Direct"), "True");
    EXPECT_EQ(target.GetLogonKey(), m_target);
    source.Disconnect();
    EXPECT_FALSE(source.Connection().Connected());
}

// Each refusal starts with "Can not via ini" or "Can not via cmd", depending on where the logon
// came from. Then comes the database, and after a full stop the underlying reason.
TEST_F(DBLogonTest, RefusalsCarryTheDatabaseAndTheReason) {
    TARNWICK_REQUIRE_FIXTURES();
    // "secret" enciphered: the wrong Jet password.
    const QString session =
        WriteSession("[SourceDB]\r\nPasswordEncrypted=1\r\nPassword=F42D1F4AFC3D9FBD\r\nDatabase=" +
                     m_access.toUtf8() +
                     "\r\n[TargetDB]\r\nDatabase=" + m_dir.filePath("none.db").toUtf8() + "\r\n");
    TDBLogon source("Access");
    EXPECT_EQ(ErrorOf([&] { source.LogonFromIni(session, "SourceDB"); }),
              "Can not via ini login database " + m_access +
                  ". Cannot open the Access database \"" + m_access +
                  "\": the database password is wrong");
    TDBLogon target("Sqlite");
    // The target section names a file that was never made, so SQLite's own refusal follows the
    // prefix.
    EXPECT_EQ(ErrorOf([&] { target.LogonFromIni(session, "TargetDB"); }),
              "Can not via ini login database " + m_dir.filePath("none.db") +
                  ". SQLite database file \"" + m_dir.filePath("none.db") + "\" does not exist");
    // Logging on from a session file never creates the SQLite file it names.
    EXPECT_FALSE(QFile::exists(m_dir.filePath("none.db")));
    EXPECT_EQ(ErrorOf([&] {
                  // Any non-empty SQLite password is refused, since only unencrypted files are
                  // opened.
                  target.LogonFromParams(TNameValueList::FromLines(
                      {"sqlite_database=" + m_target, "sqlite_password=secret"}));
              }),
              "Can not via cmd login database " + m_target +
                  ". Encrypted SQLite files are not supported: \"" + m_target +
                  "\" cannot be opened with a password. Clear the password to open an "
                  "unencrypted file.");
}

TEST_F(DBLogonTest, FromCommandLinePairs) {
    TARNWICK_REQUIRE_FIXTURES();
    // The extension is an Access file's in any letter case.
    const QString upper = m_dir.filePath("ORDERS.MDB");
    // A symbolic link gives the same fixture an upper-case name without copying it.
    ASSERT_TRUE(QFile::link(m_access, upper));
    // The first row uses the side-prefixed names and carries a SQLite pair that the Access logon
    // ignores. The second row uses the shared names and a user.
    const QStringList cases[] = {
        {"access_database=" + m_access, "access_password=password", "sqlite_database=" + m_target},
        {"username=admin", "password=password", "database=" + upper},
    };
    for (const QStringList& arguments : cases) {
        TDBLogon source("Access");
        ASSERT_TRUE(source.LogonFromParams(TNameValueList::FromLines(arguments)))
            << arguments.join(' ').toStdString();
        EXPECT_EQ(Scalar(source.Connection(), "select count(*) from [Table1]"), "3");
    }
    TDBLogon source("Access");
    source.LogonFromParams(
        TNameValueList::FromLines({"username=admin", "password=password", "database=" + upper}));
    // With a user, the key is the user, then "@", then the path.
    EXPECT_EQ(source.GetLogonKey(), "admin@" + upper);
    TDBLogon target("Sqlite");
    // The SQLite logon skips the access_database pair and takes the shared database pair, as the
    // next check confirms.
    ASSERT_TRUE(target.LogonFromParams(
        TNameValueList::FromLines({"access_database=" + m_access, "database=" + m_target})));
    EXPECT_EQ(target.Connection().Database(), m_target);
}

TEST_F(DBLogonTest, FromTheRecentLogonList) {
    TARNWICK_REQUIRE_FIXTURES();
    {
        TDBLogon first("Access");
        auto& option = dynamic_cast<TAccessDBLogonOption&>(first.GetLogonOption());
        option.SetDatabase(m_access);
        option.SetPassword("password");
        // The password is kept so that the second connect, which loads only the stored entry, can
        // still open the file.
        option.SetSavePassword(true);
        first.ConnectFromOption("Source");
        ASSERT_TRUE(first.Connection().Connected());
    }
    TDBLogon again("Access");
    TDBLogonOption& option = again.GetLogonOption();
    EXPECT_EQ(option.GetRecentLogons(), QStringList{m_access});
    // The last logon is remembered per role, here "Source", and gives the same key as the recent
    // list.
    const QString last = option.GetLastLogon("Source");
    ASSERT_EQ(last, m_access);
    option.LoadFromRegistry(last);
    again.ConnectFromOption("Source");
    EXPECT_EQ(Scalar(again.Connection(), "select count(*) from [Table1]"), "3");
    // A failed connect remembers nothing.
    TDBLogon failed("Sqlite");
    auto& sqlite = dynamic_cast<TSqliteDBLogonOption&>(failed.GetLogonOption());
    sqlite.SetDatabase(m_dir.filePath("none.db"));
    // ErrorOf returns "(no error)" when nothing was thrown, so any other text means the connect
    // failed.
    EXPECT_NE(ErrorOf([&] { failed.ConnectFromOption("Dest"); }), "(no error)");
    EXPECT_TRUE(sqlite.GetRecentLogons().isEmpty());
}

TEST_F(DBLogonTest, MissingFilesOnTheInteractivePath) {
    TDBLogon target("Sqlite");
    auto& sqlite = dynamic_cast<TSqliteDBLogonOption&>(target.GetLogonOption());
    const QString created = m_dir.filePath("new.db");
    sqlite.SetDatabase(created);
    target.PrepareConnect(false); // a source is never created
    EXPECT_FALSE(QFile::exists(created));
    // With true, the missing SQLite file is made here, before any connect.
    target.PrepareConnect(true);
    ASSERT_TRUE(QFile::exists(created));
    target.ConnectFromOption("Dest");
    EXPECT_TRUE(target.Connection().Connected());
    // The create path leaves no standing order to create files.
    EXPECT_EQ(target.Connection().SpecificOptions().Value("ForceCreateDatabase"), "");

    TDBLogon source("Access");
    auto& access = dynamic_cast<TAccessDBLogonOption&>(source.GetLogonOption());
    // A missing Access file is made as a new, empty database.
    access.SetDatabase(m_dir.filePath("new.mdb"));
    // Unlike SQLite, Access makes the missing file even when called with false.
    source.PrepareConnect(false);
    ASSERT_TRUE(QFile::exists(m_dir.filePath("new.mdb")));
    source.ConnectFromOption("Source");
    EXPECT_TRUE(source.Connection().Connected());
    // A file in a folder that does not exist cannot be made, so PrepareConnect throws and names
    // that folder.
    access.SetDatabase(m_dir.filePath("nowhere/new.mdb"));
    EXPECT_EQ(ErrorOf([&] { source.PrepareConnect(false); }),
              "Directory \"" + m_dir.filePath("nowhere") + "\" not exists.");
}

TEST_F(DBLogonTest, EnsureConnectedOpensAgainOrShowsWhy) {
    TDBLogon target("Sqlite");
    auto& sqlite = dynamic_cast<TSqliteDBLogonOption&>(target.GetLogonOption());
    sqlite.SetDatabase(m_target);
    target.ConnectFromOption("Dest");
    // Only the connection is closed here; the logon still holds its option, so EnsureConnected can
    // open the same file again.
    target.Connection().Disconnect();
    EXPECT_TRUE(target.EnsureConnected());
    EXPECT_TRUE(target.Connection().Connected());

    QStringList shown;
    // From here on, messages go to the recording prompt instead of a window. The prompt is removed
    // again before shown is read and before shown goes out of scope.
    SetLogonPrompt(std::make_unique<TRecordingPrompt>(shown));
    target.Connection().Disconnect();
    // With the file gone the reconnect fails, and EnsureConnected returns false after showing the
    // reason; it does not throw.
    QFile::remove(m_target);
    EXPECT_FALSE(target.EnsureConnected());
    SetLogonPrompt(nullptr);
    EXPECT_EQ(shown, QStringList{"SQLite database file \"" + m_target + "\" does not exist"});
}

TEST_F(DBLogonTest, ScriptsOnEitherSide) {
    TARNWICK_REQUIRE_FIXTURES();
    TDBLogon target("Sqlite");
    target.LogonFromParams(TNameValueList::FromLines({"database=" + m_target}));
    // The executor splits a script into statements and runs them in order on the connection it is
    // given.
    TUniSqlExecutor executor(&target.Connection());
    EXPECT_TRUE(executor.Execute("create table t (a integer);\n"
                                 "insert into t values (1);\ninsert into t values (2);"));
    EXPECT_EQ(Scalar(target.Connection(), "select sum(a) from t"), "3");
    // The script must throw at its second statement; reaching the next line means it did not.
    try {
        executor.Execute("insert into t values (3); insert into missing values (4); "
                         "insert into t values (5)");
        ADD_FAILURE() << "a failing script ran through";
    } catch (const TDbError& error) {
        // The error carries the statement that failed; surrounding blanks are trimmed here before
        // comparing.
        EXPECT_EQ(error.Statement().trimmed(), "insert into missing values (4)");
    }
    // The sum is 1+2+3 = 6: the insert of 3 before the failure stays, and the insert of 5 after it
    // never runs.
    EXPECT_EQ(Scalar(target.Connection(), "select sum(a) from t"), "6"); // stopped at the failure

    TDBLogon source("Access");
    source.LogonFromParams(
        TNameValueList::FromLines({"database=" + m_access, "password=password"}));
    // The same executor is pointed at the Access connection, which is opened read-only.
    executor.SetConnection(&source.Connection());
    EXPECT_TRUE(executor.Execute("select count(*) from [Table1]"));
    // A DELETE is refused before it runs, and the message ends with the statement. The count of 3
    // below confirms that no row was removed.
    EXPECT_EQ(ErrorOf([&] { executor.Execute("delete from [Table1]"); }),
              "The Access database is opened read-only: DELETE statements are not allowed: "
              "delete from [Table1]");
    EXPECT_EQ(Scalar(source.Connection(), "select count(*) from [Table1]"), "3");
}

namespace {
/// A stand-in for the windows library's logon form.
class TTestLogonForm : public QObject, public TDBLogonFormLink {
public:
    // Counts every instance through the shared static, so a test can see how many forms were made.
    explicit TTestLogonForm(QObject* owner) : QObject(owner) { ++created; }
    // The logon hands the form its connection, tunnel and option through these setters; the test
    // keeps the pointers so it can compare them.
    void SetConnection(TUniConnection* value) override { connection = value; }
    void SetSSHConnection(TSSHConnection* value) override { tunnel = value; }
    void SetDBLogonOption(TDBLogonOption* value) override { option = value; }

    // The counter is shared across tests, so a test must reset it before counting.
    static inline int created = 0;
    TUniConnection* connection = nullptr;
    TSSHConnection* tunnel = nullptr;
    TDBLogonOption* option = nullptr;
};
} // namespace

TEST_F(DBLogonTest, TheFormIsMadeOnlyWhenAskedFor) {
    TARNWICK_REQUIRE_FIXTURES();
    // The Access form name resolves to the recording form. The SQLite form name resolves to a
    // plain QObject, which is not a logon form link.
    TRttiUtil::RegisterComponent<TTestLogonForm>("UAccessLogonForm.TAccessLogonForm");
    TRttiUtil::RegisterComponent<QObject>("USqliteLogonForm.TSqliteLogonForm");
    TTestLogonForm::created = 0;
    TDBLogon source("Access");
    source.LogonFromParams(
        TNameValueList::FromLines({"database=" + m_access, "password=password"}));
    // Logging on alone makes no form.
    EXPECT_EQ(TTestLogonForm::created, 0);
    auto& form = dynamic_cast<TTestLogonForm&>(source.GetLogonForm());
    // A second request returns the form already made, so the count stays at 1.
    source.GetLogonForm();
    EXPECT_EQ(TTestLogonForm::created, 1);
    EXPECT_EQ(form.connection, &source.Connection());
    EXPECT_EQ(form.tunnel, &source.SSHConnection());
    EXPECT_EQ(form.option, &source.GetLogonOption());
    TDBLogon target("Sqlite");
    // The cast from the plain QObject fails, and its message names the registered type.
    EXPECT_EQ(ErrorOf([&] { target.GetLogonForm(); }),
              "Cast Error: TComponent to TDBLogonForm, Real type: TSqliteLogonForm");
}

TEST_F(DBLogonTest, ThroughAnSSHTunnelFromAnIniSection) {
    const QString keys = m_dir.filePath("keys");
    // The test SSH server keeps its keys in this folder, and the tunnel uses the same folder as
    // its key store.
    test::TTestSshd sshd(keys);
    // A non-empty Skipped text means no server could be started, so the test is skipped with that
    // reason.
    if (!sshd.Skipped().isEmpty()) {
        GTEST_SKIP() << "SSH logon test skipped: " << sshd.Skipped().toStdString();
    }
    const QString session =
        WriteSession(QStringLiteral("[TargetDB]\r\nUseSSH=1\r\nSSHHost=127.0.0.1\r\nSSHPort=%1\r\n"
                                    "SSHUserName=%2\r\nDatabase=%3\r\n")
                         .arg(sshd.Port())
                         .arg(sshd.UserName(), m_target)
                         .toUtf8());
    TDBLogon target("Sqlite");
    TSSHConnection& tunnel = target.SSHConnection();
    tunnel.SetKeyStoreFolder(keys);
    tunnel.SetAuthKind("PublicKey");
    // A free port is taken for the local end of the tunnel, and the database connection is later
    // pointed at it.
    tunnel.SetLocalPort(test::FreeLocalPort());
    // A run without a user never takes a key on trust.
    const QString refused = ErrorOf([&] { target.LogonFromIni(session, "TargetDB"); });
    // The key store has no known_hosts file yet, so the server key is unknown and the refusal
    // quotes its SHA256 fingerprint.
    EXPECT_TRUE(refused.startsWith("Can not via ini login database " + m_target +
                                   ". At SSH connect: The key of SSH server 127.0.0.1 (SHA256:"))
        << refused.toStdString();
    EXPECT_FALSE(target.Connection().Connected());

    QFile knownHosts(QDir(keys).filePath("known_hosts"));
    ASSERT_TRUE(knownHosts.open(QIODevice::WriteOnly));
    // The known_hosts line names the host in brackets with its non-default port, followed by the
    // server's public key, so the next logon finds the key.
    knownHosts.write(
        QStringLiteral("[127.0.0.1]:%1 %2\n").arg(sshd.Port()).arg(sshd.HostPublicKey()).toUtf8());
    knownHosts.close();
    ASSERT_TRUE(target.LogonFromIni(session, "TargetDB"));
    EXPECT_TRUE(tunnel.Active());
    // The database connection goes to the local end of the tunnel, not to the SSH host's port.
    EXPECT_EQ(target.Connection().Server(), "127.0.0.1");
    EXPECT_EQ(target.Connection().Port(), tunnel.LocalPort());
    // An SSH logon key is the host, a colon, the local port, a colon, then the path.
    EXPECT_EQ(target.GetLogonKey(),
              QStringLiteral("127.0.0.1:%1:").arg(tunnel.LocalPort()) + m_target);
    // With the tunnel active, reading back sets UseSSH; the option tests show an inactive tunnel
    // reading back as false.
    target.GetLogonOption().ReadFromConnections(target.Connection(), tunnel);
    EXPECT_TRUE(target.GetLogonOption().UseSSH());
    // Disconnecting the logon also closes the tunnel.
    target.Disconnect();
    EXPECT_FALSE(tunnel.Active());
    EXPECT_FALSE(target.Connection().Connected());
}

} // namespace tarnwick
