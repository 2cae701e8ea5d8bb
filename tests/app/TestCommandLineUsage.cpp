// The command line as a new user types it, right and wrong: the real
// program as a process, its exit status, standard output and standard
// error, a case a line.

#include "tests/app/UProgramRun.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Writes the bytes exactly as given, with no newline added, and Truncate replaces any earlier
// contents; ASSERT_TRUE in a void helper records the failure and returns from this helper only.
void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Each test gets a fresh QTemporaryDir that is removed along with the fixture, so runs never see
// one another's databases, logs or sessions.
class CommandLineUsageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Points the documents-folder variable at a path inside the temporary folder before any
        // program starts; QProcess children take the system environment by default, so a run that
        // inherits it gets a path under m_dir.
        qputenv("XDG_DOCUMENTS_DIR", Path(QStringLiteral("Documents")).toUtf8());
    }

    // Joins a name onto the temporary folder, so "out.db" gives "<temp>/out.db"; nothing is
    // created.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    /// The fixture of the name, or empty without fixtures.
    static QString Fixture(const QString& name) {
        // With FixturesDir() giving "/f" and name "x.mdb", the result is "/f/access/x.mdb"; the
        // tests that use it invoke TARNWICK_REQUIRE_FIXTURES first.
        return FixturesDir().isEmpty() ? QString()
                                       : FixturesDir() + QStringLiteral("/access/") + name;
    }

    QTemporaryDir m_dir;
};

// Each case runs the real program once with its arguments, then checks the exit code exactly and
// checks that standard error and standard output each contain the given part; all cases share one
// db path, so the final check covers every one of them.
TEST_F(CommandLineUsageTest, MistakenCommandLinesAreNamedAndRunNothing) {
    struct TCase {
        QStringList arguments;
        int exitCode;
        const char* err; // a part of standard error
        const char* out; // a part of standard output
    };
    const QString db = Path(QStringLiteral("out.db"));
    // Help and version print to standard output and exit 0; a command line rejected outright exits
    // 2 with a hint such as the corrected spelling; a well-formed one whose named file is missing,
    // or whose log cannot be written, exits 1; the last case shows exitcode=zero turning that 1
    // into 0 while the error is still printed.
    const TCase cases[] = {
        {{"--help"}, 0, "", "tables=*|NAME,NAME..."},
        {{"-h"}, 0, "", "exitcode=zero"},
        {{"--version"}, 0, "", "Tarnwick 0."},
        {{"tabels=*"}, 2, "unknown argument \"tabels=\" (did you mean tables=?)", ""},
        {{"tables="}, 2, "tables= needs a value", ""},
        {{"--tables=*"}, 2, "(did you mean tables=*?)", ""},
        {{"--frobnicate"}, 2, "\"--frobnicate\" is not an argument", ""},
        {{"in.mdb", "out.db"}, 2, "(did you mean access_database=in.mdb?)", ""},
        {{"logfile=" + Path("x.log")}, 2, "nothing to do", ""},
        {{"tables=*", "sqlite_database=" + db},
         2,
         "needs access_database= and sqlite_database=",
         ""},
        {{"access_database=" + Path("missing.mdb"), "sqlite_database=" + db, "tables=*"},
         1,
         "missing.mdb",
         ""},
        {{"access_database=" + Path("missing.mdb"), "sqlite_database=" + db, "tables=*",
          "logfile=" + Path("no folder/run.log")},
         1,
         "Cannot write the log file",
         ""},
        {{"session=" + Path("gone.ula")}, 1, "gone.ula\" does not exist.", ""},
        {{"workspace=" + Path("gone.txt")}, 1, "The workspace file", ""},
        {{"session=" + Path("gone.ula"), "exitcode=zero"}, 0, "does not exist", ""},
    };
    for (const TCase& c : cases) {
        const TProgramRun run = RunProgram(c.arguments);
        // The joined arguments label every failure, so a broken case is found by its command line
        // rather than by its position in the table.
        const std::string label = c.arguments.join(' ').toStdString();
        // Standard error is appended to the failure message because it holds the program's own
        // account of what it did.
        EXPECT_EQ(run.exitCode, c.exitCode) << label << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err))) << label << "\n"
                                                                << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.out))) << label;
    }
    // The missing-source cases that exit 1 also name db, so this covers runs that got past
    // argument checking.
    EXPECT_FALSE(QFile::exists(db)); // nothing ran
}

// Removing DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM from a copy of the environment leaves the
// program nothing to open a window on; with no arguments it must then exit 2 with a message rather
// than abort.
TEST_F(CommandLineUsageTest, NoArgumentsAndNoDisplayExplainInsteadOfAborting) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QLatin1String(name));
    }
    process.setProcessEnvironment(env);
    // TARNWICK_PROGRAM is a build-time macro naming the program; the empty list means no arguments
    // at all.
    process.start(QStringLiteral(TARNWICK_PROGRAM), {});
    // Sixty seconds bound the wait; if the program hangs, ASSERT_TRUE stops the test instead of
    // reading a process that is still running.
    ASSERT_TRUE(process.waitForFinished(60000));
    // NormalExit separates a deliberate exit from a crash or abort, whose exit code would mean
    // nothing.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("the window needs a display"))) << err.toStdString();
    // The message must both name the missing display and show a tables=* command line.
    EXPECT_TRUE(err.contains(QStringLiteral("tables=*"))) << err.toStdString();
}

// The first run repeats tables= and must be refused with exit 2; the second passes the same names
// in a single tables= and must copy them.
TEST_F(CommandLineUsageTest, CopiesSayWhatHappenedOnTheTerminalAndInJson) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString source = Fixture(QStringLiteral("edge_V2000.mdb"));
    const QString db = Path(QStringLiteral("copy.db"));
    const QString log = Path(QStringLiteral("copy.log"));
    // Names as Access spells them, whatever the case typed; a name with an
    // edge space by table=, one with a comma and quotes quoted in tables=.
    TProgramRun run =
        RunProgram({"access_database=" + source, "sqlite_database=" + db, "tables=parent, CHILD",
                    "table=Trailing Space ", "tables=\"Special Chars #1 'q' \"\"dq\"\" ;\"",
                    "summary=json", "logfile=" + log});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString(); // tables= given twice
    // Inside tables=, a name holding a comma or quotes is wrapped in double quotes with its own
    // double quotes doubled, so "Special Chars #1 'q' ""dq"" ;" stands for the table Special Chars
    // #1 'q' "dq" ;, while table= takes one name exactly as it stands, keeping the trailing space.
    run = RunProgram({"access_database=" + source, "sqlite_database=" + db,
                      "tables=parent, CHILD,\"Special Chars #1 'q' \"\"dq\"\" ;\"",
                      "table=Trailing Space ", "summary=json", "logfile=" + log});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The names come back as Access spells them: parent and CHILD were typed, Parent and Child
    // were created; sorting by name keeps the comparison independent of copy order.
    EXPECT_EQ(SqliteRows(db, QStringLiteral("select name from sqlite_master where type = 'table' "
                                            "and name not like 'sqlite%' order by name")),
              (QStringList{"Child", "Parent", "Special Chars #1 'q' \"dq\" ;", "Trailing Space "}));
    // With a log file the terminal still gets the summary, and only it.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("Copied 4 of 4 items, 22 rows, in ")))
        << run.err.toStdString();
    // summary=json writes to standard output while the summary line goes to standard error, so the
    // two streams are read separately.
    const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(json.value("exitStatus").toInt(-1), 0);
    EXPECT_EQ(json.value("totals").toObject().value("rowsWritten").toInt(), 22);
    // The first item is expected to be Parent, the first name given in tables=, carrying 5 of the
    // 22 rows.
    const QJsonObject first = json.value("items").toArray().at(0).toObject();
    EXPECT_EQ(first.value("source").toString(), "Parent");
    EXPECT_EQ(first.value("target").toString(), "Parent");
    EXPECT_EQ(first.value("status").toString(), "Succeeded");
    EXPECT_EQ(first.value("rowsWritten").toInt(), 5);

    // quiet: nothing on the terminal when all went well.
    run =
        RunProgram({"access_database=" + source, "sqlite_database=" + db, "table=Parent", "quiet"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());

    // A name the file lacks: refused before anything is copied, named.
    const QString other = Path(QStringLiteral("other.db"));
    // NoSuchTable comes after Parent, yet a count of 0 in sqlite_master shows Parent was not
    // copied either.
    run = RunProgram(
        {"access_database=" + source, "sqlite_database=" + other, "tables=Parent,NoSuchTable"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no table or saved select query \"NoSuchTable\"")))
        << run.err.toStdString();
    EXPECT_EQ(SqliteRows(other, QStringLiteral("select count(*) from sqlite_master")),
              QStringList{"0"});

    // A failing item is named with its source, target and reason.
    run = RunProgram({"access_database=" + source, "sqlite_database=" + other,
                      "table=LinkedMissing", "table=Parent", "summary=json"});
    // One failed item out of two gives exit 2, not 1, and the summary counts only Parent's 5 rows.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Copied 1 of 2 items, 5 rows, 1 not whole")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Failed: \"LinkedMissing\"")))
        << run.err.toStdString();
    // The failed item is at index 0 because LinkedMissing was named first.
    const QJsonObject failed = QJsonDocument::fromJson(run.out.toUtf8())
                                   .object()
                                   .value("items")
                                   .toArray()
                                   .at(0)
                                   .toObject();
    EXPECT_EQ(failed.value("status").toString(), "Failed");
    EXPECT_TRUE(failed.value("error").toString().contains("cannot be read"));

    // A saved select query by its name: its rows, in a table of its name.
    run = RunProgram({"access_database=" + Fixture("badDb.accdb"), "sqlite_database=" + other,
                      "tables=q 1", "quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(SqliteRows(other, "select count(*) from [q 1]"), QStringList{"3"});
}

TEST_F(CommandLineUsageTest, SessionsRunFromAnywhereAndWorkspacesSeveralAtATime) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString source = Fixture(QStringLiteral("edge_V2000.mdb"));
    // Sessions are saved in a subfolder, so the later workspace run has to find its session files
    // next to the workspace file rather than in the working folder.
    QDir(m_dir.path()).mkdir(QStringLiteral("sessions"));
    // Relative paths on the command line: the session keeps whole ones.
    for (const char* name : {"one", "two", "three"}) {
        const QString session = QStringLiteral("sessions/%1.ula").arg(QLatin1String(name));
        // The second argument makes m_dir the folder the program runs in, so "one.db" and
        // "sessions/one.ula" are relative to it; the runs from the root folder below only work if
        // the session stored them as whole paths.
        const TProgramRun run = RunProgram({"access_database=" + source,
                                            QStringLiteral("sqlite_database=%1.db").arg(name),
                                            "table=Parent", "save_session=" + session, "quiet"},
                                           m_dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Removing each copy means the session run below has to create one.db anew.
        QFile::remove(Path(QStringLiteral("%1.db").arg(QLatin1String(name))));
    }
    // Run from another folder; a missing SQLite file is made.
    TProgramRun run = RunProgram({"session=" + Path("sessions/one.ula")}, QDir::rootPath());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(SqliteRows(Path("one.db"), "select count(*) from Parent"), QStringList{"5"});

    // The workspace names its sessions by bare file name; with the program run from the root
    // folder, they can only be found next to work.txt.
    WriteText(Path("sessions/work.txt"), "one.ula\ntwo.ula\nthree.ula\n");
    // jobs=2 runs the three sessions several at a time; two.db and three.db were removed earlier,
    // so their counts below come from this run alone.
    run = RunProgram({"workspace=" + Path("sessions/work.txt"), "jobs=2", "summary=json"},
                     QDir::rootPath());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8())
                  .object()
                  .value("totals")
                  .toObject()
                  .value("succeeded")
                  .toInt(),
              3);
    for (const char* name : {"one", "two", "three"}) {
        EXPECT_EQ(SqliteRows(Path(QStringLiteral("%1.db").arg(QLatin1String(name))),
                             "select count(*) from Parent"),
                  QStringList{"5"})
            << name;
    }

    // The saved session's shell script runs it.
    run = RunProgram({"access_database=" + source, "sqlite_database=" + Path("four.db"),
                      "table=Child", "save_session=" + Path("four.ula"),
                      "make_batch=" + Path("four.sh"), "quiet"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile::remove(Path("four.db"));
    QProcess script;
    script.start(QStringLiteral("/bin/sh"), {Path("four.sh")});
    ASSERT_TRUE(script.waitForFinished(60000));
    EXPECT_EQ(script.exitCode(), 0);
    EXPECT_EQ(SqliteRows(Path("four.db"), "select count(*) from Child"), QStringList{"13"});
}

// sql= runs a file of SQL against sqlite_database=; with quiet, only the rows of the select appear
// on standard output.
TEST_F(CommandLineUsageTest, ScriptsPrintTheirRowsAndPasswordsStayOffTheCommandLine) {
    WriteText(Path("report.sql"), "create table T (A integer, B text);\n"
                                  "insert into T values (1, 'plain'), (2, 'a,b \"q\"');\n"
                                  "select A, B from T order by A;\n");
    TProgramRun run =
        RunProgram({"sqlite_database=" + Path("new.db"), "sql=" + Path("report.sql"), "quiet"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The default output is tab-separated with a header line and no quoting: the comma and quotes
    // in a,b "q" pass through unchanged.
    EXPECT_EQ(run.out, "A\tB\n1\tplain\n2\ta,b \"q\"\n");
    // again.sql creates nothing; it reads table T, which the first script left in new.db.
    WriteText(Path("again.sql"), "select A, B from T order by A;\n");
    run = RunProgram({"sqlite_database=" + Path("new.db"), "sql=" + Path("again.sql"),
                      "sql_output=csv", "quiet"});
    // csv quotes the field that holds a comma and doubles its quotes, so a,b "q" becomes "a,b
    // ""q""".
    EXPECT_EQ(run.out, "A,B\n1,plain\n2,\"a,b \"\"q\"\"\"\n");
    WriteText(Path("bad.sql"), "select * from Nowhere;\n");
    // This run has no quiet; a failing statement gives exit 2 and an error naming the missing
    // table.
    run = RunProgram({"sqlite_database=" + Path("new.db"), "sql=" + Path("bad.sql")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Nowhere"))) << run.err.toStdString();

    // The password checks need fixtures; returning here lets the script checks above count as
    // passed when no fixtures are present.
    if (FixturesDir().isEmpty()) {
        return;
    }
    // The database password from a file: right, it opens; wrong, it is refused.
    const QString locked = Fixture(QStringLiteral("db2013-enc.accdb"));
    // Each password file ends in a newline, and the right one must still open, so the newline is
    // not read as part of the password.
    WriteText(Path("right.txt"), "1234\n");
    WriteText(Path("wrong.txt"), "4321\n");
    // The right file must give exit 0 and the wrong one exit 1; both runs write to the same
    // locked.db.
    for (const auto& [file, exitCode] :
         {std::pair{QStringLiteral("right.txt"), 0}, std::pair{QStringLiteral("wrong.txt"), 1}}) {
        run = RunProgram({"access_database=" + locked, "access_password_file=" + Path(file),
                          "sqlite_database=" + Path("locked.db"), "tables=*", "quiet"});
        EXPECT_EQ(run.exitCode, exitCode) << file.toStdString() << run.err.toStdString();
    }
}

} // namespace
} // namespace tarnwick::test
