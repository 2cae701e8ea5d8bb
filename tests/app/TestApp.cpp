/*
 * Tests application start-up and shutdown and the command-line layer: the application singleton
 * placing its factories in the global store, the system-info report, argument parsing and refusal,
 * password sources, logging of failed work and the stored launch flag. The tests that create an
 * application clear the command line at their end, so later tests start without one. One test
 * needs fixture databases and is skipped without them.
 */
#include "app/UAppSettings.h"
#include "app/UClassRegistration.h"
#include "app/UDBConvertCmdLineProcessor.h"
#include "app/UDBFacade.h"
#include "app/UTarnwick.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UDebugHelper.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UUniConnection.h"
#include "platform/UKnownFolders.h"
#include "platform/USettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

using test::ErrorOf;

namespace {
// Gives empty text when the file cannot be opened, so a missing log makes the contains checks fail
// instead of throwing.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A processor whose work fails, to see where the failure goes.
class TFailingProcessor : public TCmdLineProcessor {
public:
    using TCmdLineProcessor::TCmdLineProcessor;

protected:
    // Throwing from Process lets the test see that Run catches the error, returns false and writes
    // it to the log.
    bool Process() override { throw TError("the work failed"); }
};
} // namespace

TEST(App, NoInstanceMeansTheGivenErrors) {
    // Holds only while no application exists; each accessor then throws its own message.
    ASSERT_EQ(TGlobalStore::CurrentApp(), nullptr);
    EXPECT_EQ(ErrorOf([] { TApp::Instance(); }), "TApp not create.");
    EXPECT_EQ(ErrorOf([] { TConvertApp::Current(); }), "TConvertApp not create.");
    EXPECT_EQ(ErrorOf([] { TDBConvertApp::Current(); }), "TDBConvertApp not create.");
}

TEST(App, CommandLineRoadBuildsRunsAndFreesEverything) {
    RegisterProgramClasses();
    QTemporaryDir dir;
    const QString logFile = dir.filePath("run.log");
    TDebugHelper::Install();
    // The password argument checks masking: the log shows asterisks in its place and never the
    // given value.
    TApp::SetCommandLine({"sqlite_database=" + dir.filePath("x.db"),
                          "sql=" + dir.filePath("none.sql"), "logfile=" + logFile,
                          "access_password=secret"},
                         "/opt/x/Tarnwick");

    TApp* app = TTarnwick::Instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(TTarnwick::Instance(), app); // one instance per process
    EXPECT_EQ(app->AppName(), "Tarnwick");
    EXPECT_TRUE(app->IsCommandLine());
    auto& dbApp = TDBConvertApp::Current();
    EXPECT_EQ(dbApp.SourceKind(), "Access");
    EXPECT_EQ(dbApp.TargetKind(), "Sqlite");
    ASSERT_NE(TGlobalStore::SourceDBFactory(), nullptr);
    ASSERT_NE(TGlobalStore::TargetDBFactory(), nullptr);
    EXPECT_NE(TGlobalStore::SourceDBFactory(), TGlobalStore::TargetDBFactory());
    EXPECT_EQ(TGlobalStore::SourceDBFactory()->GetKindName(), "Access");
    EXPECT_EQ(TGlobalStore::TargetDBFactory()->GetKindName(), "Sqlite");
    ASSERT_NE(TGlobalStore::SourceConvertFactory(), nullptr);
    // The convert factory uses the source database factory's own connection object, compared by
    // address.
    EXPECT_EQ(TGlobalStore::SourceConvertFactory()->Connection(),
              &TGlobalStore::SourceDBFactory()->Connection());
    EXPECT_EQ(TGlobalStore::TargetDBFactory()->Connection().ProviderName(), "SQLite");
    EXPECT_EQ(TGlobalStore::SourceDBFactory()->Connection().ProviderName(), "Access");
    EXPECT_EQ(TGlobalStore::SessionFactory(), dbApp.SessionFactory());
    EXPECT_TRUE(TGlobalStore::IsDBToDB());

    // After the work, Run frees the application, its factories and the session factory, so the
    // global store reads null afterwards.
    app->Run();

    EXPECT_EQ(TGlobalStore::CurrentApp(), nullptr);
    EXPECT_EQ(TGlobalStore::SourceDBFactory(), nullptr);
    EXPECT_EQ(TGlobalStore::SessionFactory(), nullptr);
    EXPECT_EQ(TGlobalStore::ProgressStepCap(), 1000);
    const QString log = ReadText(logFile);
    // Each command-line parameter is logged as an info line ending in CRLF.
    EXPECT_TRUE(
        log.contains("[info]\tCommand line parameter: sql=" + dir.filePath("none.sql") + "\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("access_password=******")) << log.toStdString();
    EXPECT_FALSE(log.contains("secret"));
    // A run without errors writes no exception log in the application data folder.
    EXPECT_FALSE(QFile::exists(GetAppDataFolder("Tarnwick") + "exception.log"));
    EXPECT_TRUE(TDebugHelper::GetLogText().contains("[debug]\tStart Tarnwick"));
    TApp::SetCommandLine({}, {});
}

TEST(App, SystemInfoHasALineForEachOpenDatabase) {
    // Skipped unless the fixture files are present, since it opens a fixture database.
    TARNWICK_REQUIRE_FIXTURES();
    RegisterProgramClasses();
    TApp::SetCommandLine({"x=1"}, "Tarnwick");
    TApp* app = TTarnwick::Instance();
    ASSERT_NE(app, nullptr);
    auto& dbApp = TDBConvertApp::Current();
    // With no database connected the report has three lines; the first line is not checked.
    QStringList lines = app->GetSystemInfo().split("\r\n");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("System Language: "));
    EXPECT_TRUE(lines[2].startsWith("System Decimal Separator: "));
    EXPECT_EQ(dbApp.GetSourceDBInfo(), "");

    QTemporaryDir dir;
    TUniConnection& source = dbApp.SourceDBFactory()->Connection();
    source.SetDatabase(test::FixturesDir() + "/access/testV2007.accdb");
    source.Connect();
    TUniConnection& target = dbApp.TargetDBFactory()->Connection();
    target.SetDatabase(dir.filePath("target.sqlite"));
    target.CreateDatabase();
    target.Connect();
    // Connecting both databases adds one version line for each after the system lines.
    lines = app->GetSystemInfo().split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], "Source DB Version: " + source.ServerVersion());
    EXPECT_EQ(lines[4], "Dest DB Version: " + target.ServerVersion());
    EXPECT_EQ(dbApp.GetTargetDBInfo(), "DB Type: Sqlite\r\nVersion: " + target.ServerVersion());

    TDBFacade facade(*dbApp.SourceDBFactory());
    EXPECT_TRUE(facade.IsConnected());
    EXPECT_FALSE(facade.Describe().isEmpty());
    // Logging off through the facade disconnects the source factory's connection, so the report
    // drops to four lines.
    EXPECT_TRUE(facade.Logoff());
    EXPECT_FALSE(facade.IsConnected());
    EXPECT_EQ(app->GetSystemInfo().split("\r\n").size(), 4);
    // Destroying the instance clears the current application in the global store.
    TApp::DestroyInstance();
    EXPECT_EQ(TGlobalStore::CurrentApp(), nullptr);
    TApp::SetCommandLine({}, {});
}

TEST(CmdLine, ArgumentsAreCheckedBeforeAnythingRuns) {
    struct TCase {
        QStringList arguments;
        const char* refusal; // empty: taken
    };
    // An empty refusal means the arguments must parse, ErrorOf then giving "(no error)";
    // misspelled names, dashes and bare file names get a suggestion, and session= may not repeat
    // while table= may.
    const TCase cases[] = {
        {{"Session = a.uld ", "LogFile=l.log"}, ""},
        {{"tabels=*"}, "unknown argument \"tabels=\" (did you mean tables=?)"},
        {{"--tables=*"},
         "\"--tables=*\": arguments are name=value without dashes (did you mean tables=*?)"},
        {{"in.mdb"},
         "\"in.mdb\" is not an argument: arguments are name=value (did you mean "
         "access_database=in.mdb?)"},
        {{"tables="}, "tables= needs a value"},
        {{"sqlite_password="}, ""},
        {{"session=a", "session=b"}, "session= is given twice"},
        {{"table=A", "table=B"}, ""},
        {{"exitcode=maybe"}, "exitcode=maybe: give status or zero"},
        {{"summary=xml"}, "summary=xml: give text or json"},
        {{"load_type=Merge"}, "load_type=Merge: give Replace or Append or Struct Only"},
        {{"jobs=0"}, "jobs=0: give a number of sessions, 1 or more"},
        {{"tables=\"open"}, "tables=: a quote is not closed"},
        {{"quiet"}, ""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ErrorOf([&] { TCommandLineArguments::Parse(c.arguments); }),
                  QString::fromUtf8(*c.refusal ? c.refusal : "(no error)"))
            << c.arguments.join(' ').toStdString();
    }
    const TCommandLineArguments parsed = TCommandLineArguments::Parse(
        {"table= Edge ", "TABLES=\"Sales, 2020\", Orders ,\"Say \"\"hi\"\"\"", "quiet"});
    EXPECT_EQ(parsed.tables, (QStringList{" Edge ", "Sales, 2020", "Orders", "Say \"hi\""}));
    EXPECT_TRUE(parsed.quiet);
    // A help request is honoured even beside a misspelled argument that would otherwise be
    // refused.
    EXPECT_EQ(TCommandLineArguments::Parse({"--help", "tabels=x"}).ask,
              TCommandLineArguments::TAsk::Help);
    EXPECT_EQ(TCommandLineArguments::Parse({"-V"}).ask, TCommandLineArguments::TAsk::Version);
}

TEST(CmdLine, PasswordsComeFromFilesAndTheEnvironment) {
    QTemporaryDir dir;
    const QString file = dir.filePath("secret.txt");
    QFile secret(file);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    // The trailing newline is dropped while leading, inner and trailing spaces stay.
    secret.write(" pass word \n");
    secret.close();
    EXPECT_EQ(TCommandLineArguments::Parse({"access_password_file=" + file})
                  .params.Value("access_password"),
              " pass word ");
    // The environment supplies a password not given on the line; an explicit argument takes
    // precedence over it.
    qputenv("TARNWICK_SQLITE_PASSWORD", "from env");
    EXPECT_EQ(TCommandLineArguments::Parse({"sqlite_database=x"}).params.Value("sqlite_password"),
              "from env");
    EXPECT_EQ(
        TCommandLineArguments::Parse({"sqlite_password=given"}).params.Value("sqlite_password"),
        "given");
    qunsetenv("TARNWICK_SQLITE_PASSWORD");
    EXPECT_TRUE(ErrorOf([&] {
                    TCommandLineArguments::Parse({"access_password_file=" + dir.filePath("none")});
                }).startsWith("Cannot read the password file"));
}

TEST(CmdLine, FailuresOfTheWorkGoToTheLogFile) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath("fail.log");
    // Counted before, to show that the file appender the processor adds is removed again.
    const int appendersBefore = TLog::GetLogger("cmdline").AppenderCount();
    {
        // The block ends the processor's life before the appender count is compared.
        TFailingProcessor processor({"logfile=" + logFile});
        EXPECT_FALSE(processor.Run());
    }
    EXPECT_TRUE(ReadText(logFile).contains("[error]\tthe work failed\r\n"));
    // The processor's file appender leaves with it.
    EXPECT_EQ(TLog::GetLogger("cmdline").AppenderCount(), appendersBefore);
}

TEST(AppSettings, LaunchFlagIsStoredNegatedAndReadLeniently) {
    TSettingsStore& store = Settings();
    // Deleting the key starts from no stored settings; loading then creates the value empty and
    // shows the launch by default.
    store.DeleteKey(TAppSettings::ProductKey());
    TAppSettings::Load();
    EXPECT_TRUE(TAppSettings::ShowLaunch());
    EXPECT_EQ(store.ReadString(TAppSettings::ProductKey(), "NotShowLaunch"), ""); // created empty

    TAppSettings::SetShowLaunch(false);
    TAppSettings::Save();
    // The flag is stored inverted: hiding the launch writes "-1" under NotShowLaunch.
    EXPECT_EQ(store.ReadString("Software\\Korvanta\\Tarnwick", "NotShowLaunch"), "-1");

    struct TCase {
        const char* stored;
        bool showLaunch;
    };
    // Reading takes "TRUE" and "-1" as set, hiding the launch, while "false", "0", "1" and "yes"
    // all show it.
    for (const TCase& c : {TCase{"TRUE", false}, TCase{"-1", false}, TCase{"false", true},
                           TCase{"0", true}, TCase{"1", true}, TCase{"yes", true}}) {
        store.WriteString(TAppSettings::ProductKey(), "NotShowLaunch", c.stored);
        TAppSettings::Load();
        EXPECT_EQ(TAppSettings::ShowLaunch(), c.showLaunch) << c.stored;
    }
}

} // namespace tarnwick
