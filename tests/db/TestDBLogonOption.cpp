// Logon options in the three places they are kept: INI sections of session
// files (byte for byte), the recent-logon list of the settings store, and
// command-line pairs; and what they hand to a connection.

#include "db/UAccessDBLogonOption.h"
#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/UProgramConfig.h"
#include "platform/USSHConnection.h"
#include "platform/USettingsStore.h"
#include "platform/portable/UIniSettingsStore.h"

#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {

using test::ErrorOf;

namespace {

// The settings key under which Access recent logons are kept, with one subkey per logon key.
const QString kAccessList = QStringLiteral("Software\\Korvanta\\AccessList");

// Each test gets its own settings.ini in a fresh folder, so saved entries never cross between
// tests.
class LogonOptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        TProgramConfig::SetCurrent(TProgramConfig{});
        auto store = std::make_unique<TIniSettingsStore>(m_dir.filePath("settings.ini"));
        // The raw pointer is taken before ownership moves into the store holder. It stays valid
        // only until TearDown clears that holder.
        m_store = store.get();
        SetSettingsStore(std::move(store));
    }
    void TearDown() override { SetSettingsStore(nullptr); }

    // A file that cannot be opened reads as an empty array, so a missing file compares as no
    // bytes.
    QByteArray ReadBytes(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteBytes(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    TIniSettingsStore* m_store = nullptr; // owned by the program's store holder
};

// The shared starting option: a user, a password, a Windows path and "True" for Unicode.
// SavePassword is left at its default, which is written out as "0" below.
TAccessDBLogonOption AccessOption() {
    TAccessDBLogonOption option;
    option.SetUsername("admin");
    option.SetPassword("secret");
    option.SetDatabase("C:\\data\\orders.mdb");
    option.SetUseUnicode("True");
    return option;
}

} // namespace

TEST_F(LogonOptionTest, IniSectionsAreWrittenKeyByKeyAndReadBack) {
    const QString file = m_dir.filePath("orders.uld");
    TAccessDBLogonOption access = AccessOption();
    // Both sections go into one file; the second save adds its section after the first.
    access.SaveToIni(file, "SourceDB");
    TSqliteDBLogonOption sqlite;
    sqlite.SetDatabase("/data/target.db");
    sqlite.SetUseSSH(true);
    sqlite.SSHOption().SetSSHHost("db.example.org");
    sqlite.SSHOption().SetSSHPort(2222);
    sqlite.SSHOption().SetSSHUserName("tunnel");
    sqlite.SSHOption().SetSSHPassword("password");
    sqlite.SaveToIni(file, "TargetDB");
    // Passwords go in whatever SavePassword says; booleans as "1"/"0".
    EXPECT_EQ(ReadBytes(file), QByteArray("[SourceDB]\r\n"
                                          "SavePassword=0\r\n"
                                          "PasswordEncrypted=1\r\n"
                                          "Pantorka=Y3V51PAVUX3MP24S\r\n"
                                          "UseUnicode=1\r\n"
                                          "UseSSH=0\r\n"
                                          "DBType=Access\r\n"
                                          "Username=admin\r\n"
                                          "Database=C:\\data\\orders.mdb\r\n"
                                          "[TargetDB]\r\n"
                                          "SavePassword=0\r\n"
                                          "PasswordEncrypted=1\r\n"
                                          "Password=\r\n"
                                          "UseUnicode=0\r\n"
                                          "UseSSH=1\r\n"
                                          "DBType=Sqlite\r\n"
                                          "SSHHost=db.example.org\r\n"
                                          "SSHPort=2222\r\n"
                                          "SSHUserName=tunnel\r\n"
                                          "SSHSavePassword=0\r\n"
                                          "SSHPasswordEncrypted=1\r\n"
                                          "SSHPassword=AB9A6E501054190C\r\n"
                                          "Database=/data/target.db\r\n"));
    // A file that holds a password is made readable and writable by its owner only.
    EXPECT_EQ(test::FileMode(file), 0600);

    TAccessDBLogonOption readAccess;
    // Section names match regardless of letter case, so "sourcedb" finds [SourceDB].
    readAccess.LoadFromIni(file, "sourcedb");
    EXPECT_EQ(readAccess.Username(), "admin");
    EXPECT_EQ(readAccess.Password(), "secret");
    // The flag reads back as set because the file wrote PasswordEncrypted=1.
    EXPECT_TRUE(readAccess.PasswordEncrypted());
    EXPECT_EQ(readAccess.Database(), "C:\\data\\orders.mdb");
    // "1" in the file comes back as "True", and "0" as "False".
    EXPECT_EQ(readAccess.UseUnicode(), "True");
    TSqliteDBLogonOption readSqlite;
    readSqlite.LoadFromIni(file, "TargetDB");
    EXPECT_TRUE(readSqlite.UseSSH());
    EXPECT_EQ(readSqlite.SSHOption().SSHHost(), "db.example.org");
    EXPECT_EQ(readSqlite.SSHOption().SSHPort(), 2222);
    EXPECT_EQ(readSqlite.SSHOption().SSHUserName(), "tunnel");
    EXPECT_EQ(readSqlite.SSHOption().SSHPassword(), "password");
    // The SQLite side's password was empty and stays empty, while the SSH password comes back from
    // its own enciphered key.
    EXPECT_EQ(readSqlite.Password(), "");
    EXPECT_EQ(readSqlite.UseUnicode(), "False");
}

TEST_F(LogonOptionTest, IniSectionWithoutPasswordKeepsTheUsualFileMode) {
    // The reference file is written with plain QFile, so its mode is what any new file gets here.
    // A section without a password must end up with that same mode, not 0600.
    const QString reference = m_dir.filePath("reference.ini");
    WriteBytes(reference, "x");
    TSqliteDBLogonOption sqlite;
    sqlite.SetDatabase("/data/target.db");
    sqlite.SaveToIni(m_dir.filePath("plain.uld"), "TargetDB");
    EXPECT_EQ(test::FileMode(m_dir.filePath("plain.uld")), test::FileMode(reference));
}

TEST_F(LogonOptionTest, IniSectionsWrittenByHandAndByOlderVersions) {
    const QString file = m_dir.filePath("hand.ulq");
    WriteBytes(file, "[SourceDB]\r\n"
                     "Password=plain text\r\n" // no PasswordEncrypted: an older, plain entry
                     "UseSSH=1\r\n"
                     "Database=x.mdb\r\n"
                     "[TargetDB]\r\n"
                     "PasswordEncrypted=1\r\n"
                     "Password=ab0d890923957bc2\r\n"
                     "[Broken]\r\n"
                     "PasswordEncrypted=1\r\n"
                     "Password=not hex\r\n");
    TAccessDBLogonOption access;
    access.LoadFromIni(file, "SourceDB");
    // Without PasswordEncrypted, the password text is taken as it stands.
    EXPECT_EQ(access.Password(), "plain text");
    // Missing keys get defaults: "False" for Unicode and port 22 for SSH.
    EXPECT_EQ(access.UseUnicode(), "False");
    EXPECT_EQ(access.SSHOption().SSHPort(), 22);
    EXPECT_TRUE(access.UseSSH());
    TSqliteDBLogonOption sqlite;
    sqlite.LoadFromIni(file, "TargetDB");
    // Lower-case hex is read the same way as upper-case hex.
    EXPECT_EQ(sqlite.Password(), "password");
    // Text that is not hex under PasswordEncrypted=1 throws instead of yielding an empty password.
    EXPECT_EQ(ErrorOf([&] { sqlite.LoadFromIni(file, "Broken"); }), "Error: not a Hex String");
    // A missing file is read as empty and is not created.
    TAccessDBLogonOption missing = AccessOption();
    // Loading from a missing file clears the database and the password. A missing registry entry,
    // tested further down, leaves the option as it was.
    missing.LoadFromIni(m_dir.filePath("missing.uld"), "SourceDB");
    EXPECT_EQ(missing.Database(), "");
    EXPECT_EQ(missing.Password(), "");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("missing.uld")));
}

TEST_F(LogonOptionTest, RecentLogonListInTheSettingsStore) {
    TAccessDBLogonOption access = AccessOption();
    // The recent-list key for a path turns each backslash into two forward slashes, as the entry
    // below shows.
    access.SaveToRegistry("C:\\data\\orders.mdb"); // SavePassword off: no password kept
    access.SetSavePassword(true);
    access.SaveToRegistry("admin@/data/sales.mdb");
    // Two keys are made by hand. LastTime is left out of the recent list, and the "_$slash$_" in
    // the old-style key is read back as a backslash.
    m_store->CreateKey(kAccessList + "\\LastTime");
    m_store->CreateKey(kAccessList + "\\D:_$slash$_old.mdb");
    access.SetLastLogon("C:\\data\\orders.mdb", "Source");

    const QString entry = kAccessList + "\\C://data//orders.mdb";
    EXPECT_EQ(access.GetEntryKey("C:\\data\\orders.mdb"), entry);
    // The first save had SavePassword off, so its Password value is empty while the flag still
    // says enciphered.
    EXPECT_EQ(m_store->ReadString(entry, "Password"), "");
    EXPECT_EQ(m_store->ReadString(entry, "Save Password"), "0");
    EXPECT_EQ(m_store->ReadString(entry, "PasswordEncrypted"), "1");
    EXPECT_EQ(m_store->ReadString(entry, "UseUnicode"), "1");
    // With SavePassword on, the password is stored in enciphered form.
    EXPECT_EQ(m_store->ReadString(kAccessList + "\\admin@/data/sales.mdb", "Password"),
              "F42D1F4AFC3D9FBD");
    // Values are written in this order. The registry uses "Save Password" with a blank where the
    // INI file uses SavePassword, and it keeps no DBType.
    EXPECT_EQ(m_store->ValueNames(entry),
              QStringList({"Save Password", "PasswordEncrypted", "Password", "UseUnicode", "UseSSH",
                           "Username", "Database"}));

    EXPECT_EQ(access.GetRecentLogons(),
              QStringList({"C:\\data\\orders.mdb", "admin@/data/sales.mdb", "D:\\old.mdb"}));
    // The last logon is stored per role, and a role that was never set reads as empty.
    EXPECT_EQ(access.GetLastLogon("Source"), "C:\\data\\orders.mdb");
    EXPECT_EQ(access.GetLastLogon("Dest"), "");

    TAccessDBLogonOption read;
    // The entry key only names the entry. The Database value read back is the option's own path at
    // save time, not the path inside the key.
    read.LoadFromRegistry("admin@/data/sales.mdb");
    EXPECT_EQ(read.Username(), "admin");
    EXPECT_EQ(read.Password(), "secret");
    EXPECT_TRUE(read.SavePassword());
    EXPECT_EQ(read.Database(), "C:\\data\\orders.mdb");
    EXPECT_EQ(read.UseUnicode(), "True");
}

TEST_F(LogonOptionTest, RegistryEntriesWrittenByOlderVersionsAndMissingOnes) {
    const QString entry = kAccessList + "\\old.mdb";
    m_store->WriteString(entry, "Password", "plain"); // no flag: an older, plain entry
    m_store->WriteString(entry, "Database", "old.mdb");
    TAccessDBLogonOption read;
    read.LoadFromRegistry("old.mdb");
    EXPECT_EQ(read.Password(), "plain");
    // A missing UseUnicode value reads as "0", whereas the INI reader gives "False".
    EXPECT_EQ(read.UseUnicode(), "0"); // no "UseUnicode" value

    // A missing entry leaves the option as it is and creates nothing.
    TAccessDBLogonOption kept = AccessOption();
    kept.LoadFromRegistry("never.mdb");
    EXPECT_EQ(kept.Database(), "C:\\data\\orders.mdb");
    EXPECT_FALSE(m_store->KeyExists(kAccessList + "\\never.mdb"));
}

// A password to be written that holds any character above U+00FF is refused before anything is
// written.
TEST_F(LogonOptionTest, PasswordsThatCannotComeBackAreNotSaved) {
    const QString refused = "The password cannot be saved: it holds a character above U+00FF, "
                            "which the stored form cannot keep. Use only Latin-1 characters in a "
                            "saved password.";
    TAccessDBLogonOption access = AccessOption();
    access.SetPassword(QString::fromUtf8("пароль"));
    const QString file = m_dir.filePath("orders.uld");
    // SaveToIni always writes the password, so it refuses even with SavePassword off, and the file
    // is not created.
    EXPECT_EQ(ErrorOf([&] { access.SaveToIni(file, "SourceDB"); }), refused);
    EXPECT_FALSE(QFile::exists(file));
    access.SetSavePassword(true);
    EXPECT_EQ(ErrorOf([&] { access.SaveToRegistry("orders.mdb"); }), refused);
    EXPECT_FALSE(m_store->KeyExists(kAccessList + "\\orders.mdb"));
    // Not kept, nothing to refuse.
    access.SetSavePassword(false);
    // With SavePassword off the registry keeps no password, so the same text is accepted and an
    // empty Password is stored.
    access.SaveToRegistry("orders.mdb");
    EXPECT_EQ(m_store->ReadString(kAccessList + "\\orders.mdb", "Password"), "");

    TSqliteDBLogonOption sqlite;
    sqlite.SetUseSSH(true);
    // The euro sign is above U+00FF, so the SSH password is refused in the same way.
    sqlite.SSHOption().SetSSHPassword(QString::fromUtf8("€uro"));
    EXPECT_EQ(ErrorOf([&] { sqlite.SaveToIni(file, "TargetDB"); }), refused);
}

TEST_F(LogonOptionTest, CommandLinePairsWithTheirFallbacks) {
    struct TCase {
        const char* name;
        QStringList arguments;
        QString username, password, database, unicode;
    };
    // The Access option's own names start with "access_", and values are trimmed. The rows show
    // "TRUE" coming back as "true", "0" kept as "0" and a missing Unicode pair as "False".
    const TCase accessCases[] = {
        {"own names, trimmed",
         {"access_username= u ", "access_password= p w ", "access_database= /d/x.mdb ",
          "access_unicode= TRUE "},
         "u",
         "p w",
         "/d/x.mdb",
         "true"},
        {"shared names",
         {"username=u2", "password=p2", "database=/d/y.mdb"},
         "u2",
         "p2",
         "/d/y.mdb",
         "False"},
        {"an empty own name falls back",
         {"access_database=", "DATABASE=/d/z.mdb", "access_unicode=0"},
         "",
         "",
         "/d/z.mdb",
         "0"},
        {"the own name wins",
         {"database=/d/shared", "access_database=/d/own.mdb"},
         "",
         "",
         "/d/own.mdb",
         "False"},
    };
    // c.name is added to each failure so that a mismatch names its case.
    for (const TCase& c : accessCases) {
        TAccessDBLogonOption option;
        option.LoadFromParams(TNameValueList::FromLines(c.arguments));
        EXPECT_EQ(option.Username(), c.username) << c.name;
        EXPECT_EQ(option.Password(), c.password) << c.name;
        EXPECT_EQ(option.Database(), c.database) << c.name;
        EXPECT_EQ(option.UseUnicode(), c.unicode) << c.name;
    }
    TSqliteDBLogonOption sqlite;
    // The SQLite option ignores access_ pairs and falls back to the shared names where it has no
    // own pair.
    sqlite.LoadFromParams(TNameValueList::FromLines(
        {"access_database=/d/x.mdb", "database=/d/t.db", "password=p", "sqlite_unicode=True"}));
    EXPECT_EQ(sqlite.Database(), "/d/t.db");
    EXPECT_EQ(sqlite.Password(), "p");
    EXPECT_EQ(sqlite.UseUnicode(), "true");

    TAccessDBLogonOption access = AccessOption();
    // Each pair starts with a blank and has its value in double quotes. The own prefixed names are
    // used whatever names the values came from.
    EXPECT_EQ(access.GetParamsText(),
              " access_username=\"admin\" access_password=\"secret\" "
              "access_database=\"C:\\data\\orders.mdb\" access_unicode=\"True\"");
    EXPECT_EQ(sqlite.GetParamsText(),
              " sqlite_database=\"/d/t.db\" sqlite_password=\"p\" sqlite_unicode=\"true\"");
}

TEST_F(LogonOptionTest, ConnectionSettingsAndDescription) {
    struct TCase {
        const char* database;
        const char* driverVersion;
    };
    // Only an ".accdb" extension, in any letter case, gives dvAccdb; "/d/accdb" has no dot and
    // stays dvAuto.
    const TCase cases[] = {{"/d/a.accdb", "dvAccdb"},     {"/d/A.ACCDB", "dvAccdb"},
                           {"C:\\d\\b.Accdb", "dvAccdb"}, {"/d/c.mdb", "dvAuto"},
                           {"/d/C.MDB", "dvAuto"},        {"/d/accdb", "dvAuto"}};
    for (const TCase& c : cases) {
        TAccessDBLogonOption option = AccessOption();
        option.SetDatabase(c.database);
        TUniConnection connection;
        option.WriteToConnection(connection);
        EXPECT_EQ(connection.SpecificOptions().Value("DriverVersion"), c.driverVersion)
            << c.database;
        EXPECT_EQ(connection.Database(), c.database);
    }

    TUniConnection connection;
    TSqliteDBLogonOption sqlite;
    // InitConnection sets the SQLite defaults before any database is given.
    sqlite.InitConnection(connection);
    EXPECT_EQ(connection.SpecificOptions().Value("Direct"), "True");
    EXPECT_EQ(connection.SpecificOptions().Value("NativeDate"), "False");

    // Back from the connection and a tunnel that does not forward.
    TAccessDBLogonOption written = AccessOption();
    written.SetUseSSH(true);
    TUniConnection accessConnection;
    TSSHConnection tunnel;
    // A tunnel that was never started is inactive, so UseSSH written as true reads back as false.
    written.WriteToConnections(accessConnection, tunnel);
    TAccessDBLogonOption read;
    read.ReadFromConnections(accessConnection, tunnel);
    EXPECT_EQ(read.Username(), "admin");
    EXPECT_EQ(read.Password(), "secret");
    EXPECT_EQ(read.UseUnicode(), "True");
    EXPECT_FALSE(read.UseSSH());
    EXPECT_EQ(read.GetLogonKey(accessConnection), "admin@C:\\data\\orders.mdb");

    // Describe shows true as -1 and leaves out the user, the database and the passwords.
    EXPECT_EQ(written.Describe(), "DBType: Access, UseSSH: -1, UseUnicode: True");
    written.SSHOption().SetSSHPassword("ssh secret");
    EXPECT_FALSE(written.Describe().contains("secret"));
}

TEST_F(LogonOptionTest, ValidateNamesWhatIsMissing) {
    TAccessDBLogonOption access;
    // An option with no database fails first on the missing choice, then on a path that does not
    // exist.
    EXPECT_FALSE(access.Validate());
    EXPECT_EQ(access.ErrorMessage(), "Please choose Access file.");
    access.SetDatabase(m_dir.filePath("none.mdb"));
    EXPECT_FALSE(access.Validate());
    EXPECT_EQ(access.ErrorMessage(), "File " + m_dir.filePath("none.mdb") + " not exists.");
    TSqliteDBLogonOption sqlite;
    EXPECT_FALSE(sqlite.Validate());
    EXPECT_EQ(sqlite.ErrorMessage(), "Please choose Sqlite file.");
    // An empty file is enough for the SQLite option to pass validation.
    WriteBytes(m_dir.filePath("t.db"), "");
    sqlite.SetDatabase(m_dir.filePath("t.db"));
    EXPECT_TRUE(sqlite.Validate());
}

} // namespace tarnwick
