// Batch files and the saving of sessions: shell quoting, the masked logon
// text, the checks before a batch file is written, the names a save takes,
// and when a session asks to be saved.

#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "engine/UConvertSession.h"
#include "options/UBatchFileCreator.h"
#include "options/UConvertMiscOptions.h"
#include "options/USessionManager.h"
#include "options/USessionModels.h"
#include "platform/UKnownFolders.h"
#include "tests/options/USidesFixture.h"

namespace tarnwick {
namespace {

// Each case pins single-quote wrapping. An empty string becomes two quotes. An apostrophe closes
// the quote, adds an escaped quote and reopens it, so "it's" becomes 'it'\''s'. Command
// substitution, backticks, variables, double quotes and line breaks all stay literal inside the
// quotes.
TEST(ShellQuoteTest, NothingInsideTheQuotesIsInterpreted) {
    const struct {
        const char* text;
        const char* quoted;
    } cases[] = {
        {"/tmp/plain.uld", "'/tmp/plain.uld'"},
        {"", "''"},
        {"it's", "'it'\\''s'"},
        {"$(touch x) `y` $HOME \"q\"", "'$(touch x) `y` $HOME \"q\"'"},
        {"line\nbreak", "'line\nbreak'"},
    };
    for (const auto& c : cases) {
        // The raw input is streamed into the failure message so a failing row names its own text.
        EXPECT_EQ(ShellQuote(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
    }
}

TEST(BatchOptionsTest, NamesCommandLineAndChecks) {
    TBatchOptions options;
    // Only the last extension is replaced: "/data/my.orders.uld" keeps ".orders" in the stem and
    // gets ".log" and ".sh" beside it in the same folder.
    options.DeriveNamesFrom(QStringLiteral("/data/my.orders.uld"));
    EXPECT_EQ(options.LogFile(), QStringLiteral("/data/my.orders.log"));
    EXPECT_EQ(options.BatchFile(), QStringLiteral("/data/my.orders.sh"));
    // Both the program path and the file paths are shell-quoted; the comparison is exact, so it
    // also holds the two blanks between the program and "session=".
    EXPECT_EQ(options.CommandLine(QStringLiteral("/opt/Tarnwick")),
              QStringLiteral("'/opt/Tarnwick'  session='/data/my.orders.uld' "
                             "logfile='/data/my.orders.log'"));
    EXPECT_TRUE(options.Validate());

    // Each row empties exactly one of the three names, so each expected message is tied to that
    // single missing field.
    const struct {
        const char* session;
        const char* log;
        const char* batch;
        const char* message;
    } refusals[] = {
        {"", "a.log", "a.sh", "Please enter sessoin file name."},
        {"a.uld", "", "a.sh", "Please enter log file name."},
        {"a.uld", "a.log", "", "Please enter batch file name."},
    };
    for (const auto& r : refusals) {
        // A new object per row keeps one row's error message from being read by the next.
        TBatchOptions refused;
        refused.SetSessionFile(QString::fromUtf8(r.session));
        refused.SetLogFile(QString::fromUtf8(r.log));
        refused.SetBatchFile(QString::fromUtf8(r.batch));
        EXPECT_FALSE(refused.Validate());
        EXPECT_EQ(refused.ErrorMessage(), QString::fromUtf8(r.message));
    }
}

TEST(LogonBatchOptionsTest, ShownParamsMaskOnlyThePassword) {
    RegisterDbClasses();
    TDBLogon source(QStringLiteral("Access"));
    TNameValueList params;
    // A user name that itself reads like a password pair must stay as typed.
    params.Add(QStringLiteral("access_username"), QStringLiteral("password=\"x\""));
    // The password holds a double quote, so the check below looks only for the fragment "cret"; a
    // partly masked or split value is caught as well as the whole one.
    params.Add(QStringLiteral("access_password"), QStringLiteral("se\"cret"));
    params.Add(QStringLiteral("access_database"), QStringLiteral("/data/a.mdb"));
    source.GetLogonOption().LoadFromParams(params);
    // No target logon is passed, so the target kind is expected to be empty and only source
    // parameters are shown.
    const TLogonBatchOptions options(&source.GetLogonOption(), nullptr);
    EXPECT_EQ(options.GetSourceKind(), QStringLiteral("Access (Source DB)"));
    EXPECT_EQ(options.GetTargetKind(), QString());
    const QString shown = options.GetSourceParams();
    EXPECT_FALSE(shown.contains(QStringLiteral("cret"))) << shown.toStdString();
    // Only the access_password value becomes six asterisks; the user name, whose value reads
    // password="x", must still appear exactly as typed.
    EXPECT_TRUE(shown.contains(QStringLiteral("access_password=\"******\"")));
    EXPECT_TRUE(shown.contains(QStringLiteral("password=\"x\"")));
    EXPECT_TRUE(shown.contains(QStringLiteral("access_database=\"/data/a.mdb\"")));
}

TEST(SessionFileNameTest, BareNamesGoToTheDocumentsFolder) {
    // A bare name is trimmed, its inner blank becomes an underscore and the extension is added
    // under the documents folder: "  my orders  " gives folder + "my_orders.uld".
    const QString folder = GetDocumentsFolder(QStringLiteral("Tarnwick"));
    const QString bare =
        ResolveSessionFileName(QStringLiteral("  my orders  "), QStringLiteral("uld"));
    EXPECT_EQ(bare, folder + QStringLiteral("my_orders.uld"));
    // Resolving also creates the file, holding one line break.
    QFile created(bare);
    ASSERT_TRUE(created.open(QIODevice::ReadOnly));
    EXPECT_EQ(created.readAll(), QByteArray("\n"));

    QTemporaryDir dir;
    const QString withFolder = dir.filePath(QStringLiteral("keep name.ula"));
    // A path that already names a folder comes back unchanged, keeping its blank and its own
    // ".ula" extension although "uld" is passed.
    EXPECT_EQ(ResolveSessionFileName(withFolder, QStringLiteral("uld")), withFolder);
    // A name of blanks only is refused with an error rather than resolved to an empty file name.
    EXPECT_EQ(
        test::ErrorOf([] { ResolveSessionFileName(QStringLiteral(" "), QStringLiteral("uld")); }),
        QStringLiteral("Please choose/enter Sessoin file."));
    // The folder chain does not exist, so creating the file fails; only the start of the message
    // is pinned, up to the path.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/s.uld"));
    EXPECT_TRUE(test::ErrorOf([&] {
                    ResolveSessionFileName(unwritable, QStringLiteral("uld"));
                }).startsWith(QStringLiteral("Can not create Session file \"") + unwritable));
}

/// Answers the session manager's questions and remembers them.
class TRecordingPrompt : public TSessionPrompt {
public:
    // Always answers yes so the manager goes on, and records each question for comparison.
    bool AskYesNo(const QString& question) override {
        questions.append(question);
        return true;
    }
    TSaveAnswer AskSaveFile(const QString&, const QString&, const QString&,
                            const QString& label) override {
        labels.append(label);
        // Answers with whatever path saveAs holds, so the test sets it before asking for a save.
        return {true, saveAs, true};
    }
    // Records which session file the batch dialog is offered for instead of showing anything.
    void ShowBatchDialogFor(const QString& sessionFile) override { batchFor.append(sessionFile); }

    QStringList questions;
    QStringList labels;
    QStringList batchFor;
    QString saveAs;
};

class SessionManagerTest : public test::SidesTest {};

TEST_F(SessionManagerTest, AsksOnlyForChangedSessionsAndSavesWithItsBatch) {
    TARNWICK_REQUIRE_FIXTURES();
    Open({QStringLiteral("create table Parents (ParentID integer primary key, Name "
                         "nvarchar(50), Seen datetime)")});
    const QString file = CopySession(QStringLiteral("parents.uld"));
    auto session = TConvertSession::CreateFromFile(m_factory, file);
    TRecordingPrompt prompt;
    TSessionManager manager(prompt);
    // A session just loaded and not touched reports no change and asks nothing.
    EXPECT_FALSE(manager.AskSaveIfChanged(*session));
    EXPECT_TRUE(prompt.questions.isEmpty());

    // Changing only the error limit is enough to mark the session changed.
    session->Models().Misc().SetErrorsToAllow(3);
    EXPECT_TRUE(manager.AskSaveIfChanged(*session));
    EXPECT_EQ(prompt.questions,
              QStringList{QStringLiteral("Save changed session now?\r\n") + file});

    prompt.saveAs = m_dir.filePath(QStringLiteral("copy.uld"));
    EXPECT_TRUE(manager.SaveSession(*session));
    // The dialog label names the file as it was before the save, in parentheses.
    EXPECT_EQ(prompt.labels,
              QStringList{QStringLiteral("Save Session (") + file + QLatin1Char(')')});
    // The batch dialog is offered for the new path chosen in the save dialog, not the old one.
    EXPECT_EQ(prompt.batchFor, QStringList{prompt.saveAs});
    EXPECT_EQ(session->FileName(), prompt.saveAs);
    // The saved path becomes the first entry of the recent list.
    EXPECT_EQ(session->MruList().Items().value(0), prompt.saveAs);
    // After the save the session counts as unchanged again, so no further question is asked.
    EXPECT_FALSE(manager.AskSaveIfChanged(*session));
}

} // namespace
} // namespace tarnwick
