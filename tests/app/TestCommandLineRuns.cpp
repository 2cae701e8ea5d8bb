// The command line as users and schedulers use it: the real program run as a
// process on the Access edge-case fixture, its SQLite output read back.

#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UDbClasses.h"
#include "options/UBatchFileCreator.h"
#include "platform/UKnownFolders.h"
#include "tests/app/UProgramRun.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Reads the whole file as UTF-8, or gives an empty string when it cannot be opened, so a missing
// log makes a later contains() check fail instead of stopping the test.
QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Truncates any earlier content, so a session written again under the same name holds only the new
// text. A failed open ends this helper only, not the calling test, and the caller's run then
// reports the trouble.
void WriteText(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Each test gets its own temporary folder, holding a fresh target.db. The source is always the
// shared Access fixture, which the tests read but never write; the damaged-file test copies it
// first.
class CommandLineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARNWICK_REQUIRE_FIXTURES();
        // Runs write bad-record files into the documents folder: each test
        // keeps its own, so tests running side by side never share one.
        qputenv("XDG_DOCUMENTS_DIR", Path(QStringLiteral("Documents")).toUtf8());
        // Kept as an absolute path because it is written into session files and command-line
        // logons that the child process reads.
        m_source = FixturesDir() + QStringLiteral("/access/edge_V2000.mdb");
        m_target = Path(QStringLiteral("target.db"));
        // Parents keys ParentID so that update and upsert loads can match rows by
        // UpdateKey=ParentID. AllNames has no key, so appending several source tables into it
        // never collides.
        ASSERT_TRUE(
            SqliteExec(m_target, QStringLiteral("create table Parents (ParentID integer primary "
                                                "key, Name text);"
                                                "create table AllNames (ID integer, Name text);")));
    }

    // Resolves a name inside the test's temporary folder, which is removed with the fixture when
    // the test ends.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    /// The logon sections of both sides, as a batch file's session holds them.
    QString LogonSections() const {
        // Starts with a line break so it can follow the last line of a [Load] section directly. A
        // blank line separates the two logon sections.
        return QStringLiteral("\n[SourceDB]\nDatabase=") + m_source +
               QStringLiteral("\n\n[TargetDB]\nDatabase=") + m_target + QStringLiteral("\n");
    }

    /// A table-to-table session from a source table into Parents; extra
    /// lines replace nothing, they are appended to the section.
    QString TableSession(const QString& name, const QString& sourceTable, int loadType,
                         const QString& extra = {}) {
        // Writing the same name again overwrites the earlier session, as the load-type loop does
        // on each case.
        const QString path = Path(name);
        // DestTable, UpdateKey and ErrorsToAllow=50 are fixed here. The caller chooses only the
        // source table, the load type and any extra lines.
        WriteText(path, QStringLiteral("[Load]\nConvertType=TableToTable\nSourceType=Table\n"
                                       "DestType=Table\nSourceStoreType=\nColumns=\n"
                                       "SelectedColumnNames=\nMapColumns=0\nSourceSchema=\n"
                                       "ShowViews=0\nSourceTable=") +
                            sourceTable +
                            QStringLiteral("\nDestSchema=\nDestTable=Parents\nLoadType=") +
                            QString::number(loadType) +
                            QStringLiteral("\nUpdateKey=ParentID\nErrorsToAllow=50\n") + extra +
                            LogonSections());
        return path;
    }

    // Rows come back as "ParentID|Name" strings sorted by ParentID, the same form as kAllParents,
    // so whole lists compare at once.
    QStringList Parents() const {
        return SqliteRows(m_target,
                          QStringLiteral("select ParentID, Name from Parents order by 1"));
    }

    QTemporaryDir m_dir;
    QString m_source;
    QString m_target;
};

// The five rows of the fixture's Parent table, in the form SqliteRows gives them.
const QStringList kAllParents{QStringLiteral("1|parent 1"), QStringLiteral("2|parent 2"),
                              QStringLiteral("3|parent 3"), QStringLiteral("4|parent 4"),
                              QStringLiteral("5|parent 5")};

TEST_F(CommandLineRunTest, EachLoadTypeLeavesItsRows) {
    // One load type: the number written into LoadType=, how many times the same session runs, and
    // the rows Parents must hold afterwards.
    struct Case {
        const char* name;
        int loadType;
        int runs;
        QStringList expected;
    };
    // Each parent appears twice in a row, for example 1,1,2,2…, because "order by 1" puts equal
    // keys next to each other after two appends.
    QStringList doubled;
    for (const QString& row : kAllParents) {
        doubled << row << row;
    }
    // Upsert rewrites row 1 ('old' becomes 'parent 1'), inserts rows 2 to 5, and leaves row 9,
    // which has no source row, as it was.
    QStringList upserted = kAllParents;
    upserted.append(QStringLiteral("9|keep"));
    // Replace run twice still gives five rows, and row 9 is gone, so replacing clears the table.
    // Update by key touches only keys already present: row 1 is renamed, row 9 stays, and rows 2
    // to 5 are never inserted.
    const Case cases[] = {
        {"Replace twice", 1, 2, kAllParents},
        {"Update by key", 2, 1, {QStringLiteral("1|parent 1"), QStringLiteral("9|keep")}},
        {"Upsert", 3, 1, upserted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the same two rows, (1,'old') and (9,'keep'), so no case sees
        // what the one before it left.
        ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("delete from Parents; insert into Parents "
                                                        "values (1, 'old'), (9, 'keep');")));
        const QString session =
            TableSession(QStringLiteral("parents.uld"), QStringLiteral("Parent"), c.loadType);
        for (int run = 0; run < c.runs; ++run) {
            // Every run writes the same log, whose text is shown if the row check below fails.
            const TProgramRun result =
                RunProgram({QStringLiteral("session=") + session,
                            QStringLiteral("logfile=") + Path(QStringLiteral("run.log"))});
            EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        }
        EXPECT_EQ(Parents(), c.expected) << ReadText(Path(QStringLiteral("run.log"))).toStdString();
    }
    // Append needs a table without the key, or the second run's rows are refused.
    ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("drop table Parents; create table Parents "
                                                    "(ParentID integer, Name text);")));
    const QString session = TableSession(QStringLiteral("append.uld"), QStringLiteral("Parent"), 0);
    // Only the rows are checked here, not the exit codes of the two appends.
    RunProgram({QStringLiteral("session=") + session});
    RunProgram({QStringLiteral("session=") + session});
    EXPECT_EQ(Parents(), doubled);
}

TEST_F(CommandLineRunTest, RowSelectionAndSqlFileOutput) {
    // Part loading skips the first source row and takes the next three: parent 1 is passed over,
    // parents 2, 3 and 4 arrive, and parent 5 is never reached.
    const QString part =
        TableSession(QStringLiteral("part.uld"), QStringLiteral("Parent"), 1,
                     QStringLiteral("LoadRowsType=Part\nSkipRows=1\nLoadRows=3\n"));
    RunProgram({QStringLiteral("session=") + part});
    EXPECT_EQ(Parents(), (QStringList{QStringLiteral("2|parent 2"), QStringLiteral("3|parent 3"),
                                      QStringLiteral("4|parent 4")}));

    // Saved as statements: the table is not touched, and the file replays
    // to the rows a database run gives.
    const QString sqlFile = Path(QStringLiteral("parents.sql"));
    // SaveToSql sends the load into the named statement file instead of the target table.
    const QString toFile = TableSession(QStringLiteral("file.uld"), QStringLiteral("Parent"), 1,
                                        QStringLiteral("SaveToSql=1\nSaveToSqlFile=") + sqlFile +
                                            QStringLiteral("\n"));
    // The table is emptied first, so its still being empty after the run proves the run wrote
    // nothing to it.
    ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("delete from Parents;")));
    RunProgram({QStringLiteral("session=") + toFile});
    EXPECT_TRUE(Parents().isEmpty());
    // Replaying the file into the same target must give exactly the five parents a direct run
    // loads.
    ASSERT_TRUE(SqliteExec(m_target, ReadText(sqlFile))) << ReadText(sqlFile).toStdString();
    EXPECT_EQ(Parents(), kAllParents);
}

TEST_F(CommandLineRunTest, QueryToTableFromSqlAndFromASavedQuery) {
    const QString path = Path(QStringLiteral("query.ulq"));
    // The Access-style query keeps only ParentID greater than 3, so only parents 4 and 5 reach
    // Parents.
    WriteText(path, QStringLiteral("[Load]\nConvertType=QueryToTable\nSourceType=Query\n"
                                   "DestType=Table\nSql=select [ParentID], [Name]{<br>}from "
                                   "[Parent] where [ParentID] > 3;\nDestTable=Parents\n"
                                   "LoadType=1\n") +
                        LogonSections());
    RunProgram({QStringLiteral("session=") + path});
    EXPECT_EQ(Parents(), (QStringList{QStringLiteral("4|parent 4"), QStringLiteral("5|parent 5")}));

    // A query saved in the Access file is read by its name.
    const QString saved = Path(QStringLiteral("saved.ulq"));
    // The destination table for the saved query is made beforehand, as SetUp makes Parents.
    ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("create table Q (Ciao text);")));
    // This session names a different source, badDb.accdb, in its own logon sections, and leaves
    // out the shared LogonSections.
    WriteText(saved, QStringLiteral("[Load]\nConvertType=QueryToTable\nSourceType=Query\n"
                                    "DestType=Table\nSql=select * from [Query1]\nDestTable=Q\n"
                                    "LoadType=1\n\n[SourceDB]\nDatabase=") +
                         FixturesDir() +
                         QStringLiteral("/access/badDb.accdb\n\n[TargetDB]\nDatabase=") + m_target +
                         QStringLiteral("\n"));
    // With exitcode=status the exit code reports the outcome, so 0 here means the load from the
    // saved query succeeded.
    EXPECT_EQ(RunProgram({QStringLiteral("session=") + saved, QStringLiteral("exitcode=status")})
                  .exitCode,
              0);
    EXPECT_EQ(SqliteRows(m_target, QStringLiteral("select Ciao from Q order by 1")),
              (QStringList{QStringLiteral("ddd"), QStringLiteral("sss")}));
}

TEST_F(CommandLineRunTest, SimilarTablesIntoOneTableCommitEvenWhenTheLastItemFails) {
    // Rewrites names.uls on each call, with only the list of selected source tables changing.
    // Every item appends into AllNames.
    const auto session = [this](const QString& items) {
        const QString path = Path(QStringLiteral("names.uls"));
        WriteText(path, QStringLiteral("[Load]\nConvertType=TableSetToTable\nSourceType=TableSet\n"
                                       "DestType=Table\nSelectedItems=") +
                            items +
                            QStringLiteral("\nDestTable=AllNames\nLoadType=0\nErrorsToAllow=50\n") +
                            LogonSections());
        return path;
    };
    const QString log = Path(QStringLiteral("names.log"));
    // Parent has 5 rows, so a total of 11 means AutoNumberGaps gave 6.
    TProgramRun result =
        RunProgram({QStringLiteral("session=") + session(QStringLiteral("Parent,AutoNumberGaps")),
                    QStringLiteral("logfile=") + log, QStringLiteral("exitcode=status")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(SqliteRows(m_target, QStringLiteral("select count(*) from AllNames")),
              QStringList{QStringLiteral("11")});
    // The summary line for a run where no item failed.
    EXPECT_TRUE(ReadText(log).contains(QStringLiteral("Failed (partly) 0 tables")));

    // The writer started by the first item still commits when the last item
    // cannot even be configured.
    ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("delete from AllNames;")));
    QFile::remove(log);
    result = RunProgram(
        {QStringLiteral("session=") + session(QStringLiteral("Parent,AutoNumberGaps,NoSuchTable")),
         QStringLiteral("logfile=") + log, QStringLiteral("exitcode=status")});
    // Status 2 marks a run in which some item failed. A missing session file gives 1 instead, as
    // the workspace and exit-status tests show.
    EXPECT_EQ(result.exitCode, 2);
    // Still 11: the rows of the first two items are committed despite the failing third.
    EXPECT_EQ(SqliteRows(m_target, QStringLiteral("select count(*) from AllNames")),
              QStringList{QStringLiteral("11")});
    const QString text = ReadText(log);
    EXPECT_TRUE(text.contains(QStringLiteral("Failed (partly) tables:"))) << text.toStdString();
    // The failed item is named by its table, even though it failed while it
    // was being selected.
    const QString failedList = text.section(QStringLiteral("Failed (partly) tables:"), 1);
    EXPECT_TRUE(failedList.contains(QStringLiteral("Table: NoSuchTable"))) << text.toStdString();
}

TEST_F(CommandLineRunTest, RejectedRowsGoToTheBadRecordFile) {
    // The check constraint lets ParentID 1 to 3 through and refuses 4 and 5.
    ASSERT_TRUE(SqliteExec(
        m_target, QStringLiteral("drop table Parents; create table Parents (ParentID "
                                 "integer primary key, Name text check (ParentID < 4));")));
    // The check rejects two of the five parents; the item goes on and ends "Partly".
    const QString session = TableSession(QStringLiteral("limit.uld"), QStringLiteral("Parent"), 1,
                                         QStringLiteral("ErrorsToAllow=0\n"));
    const QString log = Path(QStringLiteral("limit.log"));
    TProgramRun result =
        RunProgram({QStringLiteral("session=") + session, QStringLiteral("logfile=") + log,
                    QStringLiteral("exitcode=status")});
    // The item ends Partly, so the status is 2 even though three rows are loaded.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(Parents().size(), 3);
    // The path follows from the documents folder SetUp points at this test's own folder, with the
    // source table's name in lower case and _bad.csv appended.
    const QString badFile =
        qEnvironmentVariable("XDG_DOCUMENTS_DIR") + QStringLiteral("/Tarnwick/parent_bad.csv");
    const QString bad = ReadText(badFile);
    EXPECT_TRUE(bad.contains(QStringLiteral("parent 4"))) << bad.toStdString();
    EXPECT_TRUE(bad.contains(QStringLiteral("parent 5")));
    // 0600 leaves read and write to the owner only.
    EXPECT_EQ(FileMode(badFile), 0600) << "rejected rows are the user's data";
    // On the first run there is no earlier bad-record file to keep, so no .bak exists.
    EXPECT_FALSE(QFileInfo::exists(badFile + QStringLiteral(".bak")));
    const QString text = ReadText(log);
    // One "Write Data Error" line per refused row: two, for parents 4 and 5.
    EXPECT_EQ(text.count(QStringLiteral("Write Data Error")), 2) << text.toStdString();

    // Without a log file the terminal gets the item's line with the file,
    // not the rows; the file of the run before is kept beside the new one.
    result = RunProgram({QStringLiteral("session=") + session, QStringLiteral("exitcode=status")});
    // The second run of the same session refuses the same two rows.
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_FALSE(result.err.contains(QStringLiteral("Write Data Error")))
        << result.err.toStdString();
    EXPECT_TRUE(
        result.err.contains(QStringLiteral("2 rows can not convert.  Rejected rows: ") + badFile))
        << result.err.toStdString();
    // The first run's file moves to .bak unchanged and keeps the owner-only mode.
    EXPECT_EQ(ReadText(badFile + QStringLiteral(".bak")), bad);
    EXPECT_EQ(FileMode(badFile + QStringLiteral(".bak")), 0600);

    // Over the error limit nothing of the item is kept: the table stays as
    // the run before left it, and the rejected rows are still filed.
    ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("delete from Parents where ParentID = 3;")));
    // Both ErrorsToAllow lines in the session are rewritten to 1, so the limit is 1 whichever of
    // the two the program reads. Two refused rows then exceed it.
    const QString strict = Path(QStringLiteral("strict.uld"));
    WriteText(strict,
              ReadText(session)
                  .replace(QStringLiteral("ErrorsToAllow=50"), QStringLiteral("ErrorsToAllow=1"))
                  .replace(QStringLiteral("ErrorsToAllow=0"), QStringLiteral("ErrorsToAllow=1")));
    // Row 3 was deleted just before, so a rolled-back item must leave only rows 1 and 2. A kept
    // item would have put row 3 back.
    result = RunProgram({QStringLiteral("session=") + strict, QStringLiteral("exitcode=status")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral(
        "Rolled back: more rows failed than the error limit (1) allows; the table \"Parents\" "
        "is as it was before this item.")))
        << result.err.toStdString();
    // mid(0, 2) is the first two parents, "1|parent 1" and "2|parent 2", exactly what the table
    // held before this item.
    EXPECT_EQ(Parents(), kAllParents.mid(0, 2));
    // The refused rows are filed again even though the item was rolled back.
    EXPECT_TRUE(ReadText(badFile).contains(QStringLiteral("parent 4")));
}

TEST_F(CommandLineRunTest, WorkspaceRunsEveryExistingSession) {
    ASSERT_TRUE(SqliteExec(m_target, QStringLiteral("create table Log (Name text);")));
    // Replace, taking only the first source row: parent 1.
    const QString first =
        TableSession(QStringLiteral("first.uld"), QStringLiteral("Parent"), 1,
                     QStringLiteral("LoadRowsType=Part\nSkipRows=0\nLoadRows=1\n"));
    // Append, skipping four rows and taking one: parent 5. It runs after the missing session
    // listed between them.
    const QString third =
        TableSession(QStringLiteral("third.uld"), QStringLiteral("Parent"), 0,
                     QStringLiteral("LoadRowsType=Part\nSkipRows=4\nLoadRows=1\n"));
    const QString missing = Path(QStringLiteral("missing.uld"));
    const QString workspace = Path(QStringLiteral("work.txt"));
    // The workspace lists one session path per line; the middle one was never written.
    WriteText(workspace,
              first + QLatin1Char('\n') + missing + QLatin1Char('\n') + third + QLatin1Char('\n'));
    const QString log = Path(QStringLiteral("work.log"));
    // Logons on the command line serve every session of the workspace; a
    // session file that is missing is named, the others still run, and
    // the status tells.
    const TProgramRun result =
        RunProgram({QStringLiteral("access_database=") + m_source,
                    QStringLiteral("sqlite_database=") + m_target,
                    QStringLiteral("workspace=") + workspace, QStringLiteral("logfile=") + log});
    // No exitcode option is given, and the missing session file alone gives status 1.
    EXPECT_EQ(result.exitCode, 1);
    // Row 1 from the first session and row 5 appended by the third show that both sessions around
    // the missing one ran.
    EXPECT_EQ(Parents(), (QStringList{QStringLiteral("1|parent 1"), QStringLiteral("5|parent 5")}));
    const QString named =
        QStringLiteral("The session file \"") + missing + QStringLiteral("\" does not exist.");
    EXPECT_TRUE(ReadText(log).contains(named));
    // The same message reaches both the log and the terminal.
    EXPECT_TRUE(result.err.contains(named)) << result.err.toStdString();
}

TEST_F(CommandLineRunTest, ScriptsRunOnTheirSideAndOnlyWithoutASession) {
    const QString script = Path(QStringLiteral("marker.sql"));
    WriteText(script,
              QStringLiteral("create table Marker (A integer);\ninsert into Marker values (7);\n"));
    const QString session = TableSession(QStringLiteral("s.uld"), QStringLiteral("Parent"), 1);
    // With a session given, the script must not run.
    RunProgram({QStringLiteral("session=") + session, QStringLiteral("dest_sql=") + script});
    EXPECT_EQ(Parents(), kAllParents);
    // Marker was never created, so the query fails. SqliteRows gives that failure as a row
    // starting "error:" rather than as an empty list.
    EXPECT_TRUE(SqliteRows(m_target, QStringLiteral("select A from Marker"))
                    .value(0)
                    .startsWith(QStringLiteral("error:")));

    const QString log = Path(QStringLiteral("sql.log"));
    // The same script, given with logons and no session, runs against the target and creates
    // Marker with its one row.
    RunProgram({QStringLiteral("access_database=") + m_source,
                QStringLiteral("sqlite_database=") + m_target, QStringLiteral("dest_sql=") + script,
                QStringLiteral("logfile=") + log});
    EXPECT_EQ(SqliteRows(m_target, QStringLiteral("select A from Marker")),
              QStringList{QStringLiteral("7")});
    EXPECT_TRUE(ReadText(log).contains(QStringLiteral("Running the script ") + script));
}

TEST_F(CommandLineRunTest, ExitStatusUsageAndLogonFailures) {
    const QString log = Path(QStringLiteral("exit.log"));
    const QString missing = Path(QStringLiteral("gone.uld"));
    // The status tells what happened; exitcode=zero keeps older scripts' 0.
    EXPECT_EQ(RunProgram({QStringLiteral("session=") + missing, QStringLiteral("exitcode=zero")})
                  .exitCode,
              0);
    // Without an exitcode option the same missing file gives 1.
    const TProgramRun run =
        RunProgram({QStringLiteral("session=") + missing, QStringLiteral("logfile=") + log});
    EXPECT_EQ(run.exitCode, 1);
    const QString named =
        QStringLiteral("The session file \"") + missing + QStringLiteral("\" does not exist.");
    EXPECT_TRUE(ReadText(log).contains(named));
    EXPECT_TRUE(run.err.contains(named)) << run.err.toStdString();

    // Help goes to standard output and exits 0; the checks only require that the session and
    // tables options are listed.
    const TProgramRun help = RunProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("session=FILE")));
    EXPECT_TRUE(help.out.contains(QStringLiteral("tables=")));
}

TEST_F(CommandLineRunTest, TablesRunWithoutASessionAndAgainFromTheSavedOne) {
    const QString out = Path(QStringLiteral("copy.db"));
    const QString saved = Path(QStringLiteral("copy.ula"));
    const QString log = Path(QStringLiteral("copy.log"));
    // copy.db does not exist beforehand, so the run creates the three tables itself and saves the
    // session it would run as copy.ula.
    TProgramRun result = RunProgram(
        {QStringLiteral("access_database=") + m_source, QStringLiteral("sqlite_database=") + out,
         QStringLiteral("tables=Parent,Child,Integers"), QStringLiteral("save_session=") + saved,
         QStringLiteral("logfile=") + log});
    ASSERT_EQ(result.exitCode, 0) << ReadText(log).toStdString();
    const auto counts = [&out] {
        return SqliteRows(out, QStringLiteral("select (select count(*) from Parent), (select "
                                              "count(*) from Child), (select count(*) from "
                                              "Integers)"));
    };
    // Row counts of Parent, Child and Integers, joined as "5|13|9".
    EXPECT_EQ(counts(), QStringList{QStringLiteral("5|13|9")});
    // For ID 1, Label and L must come out differently: the text "null" in one and the "<null>"
    // SqliteRows prints in the other.
    EXPECT_EQ(SqliteRows(out, QStringLiteral("select ID, Label, L from Integers where ID = 1")),
              QStringList{QStringLiteral("1|null|<null>")});

    // The saved session carries its logons: it runs on its own and replaces.
    result = RunProgram({QStringLiteral("session=") + saved, QStringLiteral("exitcode=status")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(counts(), QStringList{QStringLiteral("5|13|9")});

    // Every table, structure only: the one linked table whose file is
    // missing fails, and the status says so.
    const QString empty = Path(QStringLiteral("struct.db"));
    // tables=* with Struct Only creates the tables without rows, so Parent exists and counts 0.
    result =
        RunProgram({QStringLiteral("access_database=") + m_source,
                    QStringLiteral("sqlite_database=") + empty, QStringLiteral("tables=*"),
                    QStringLiteral("load_type=Struct Only"), QStringLiteral("logfile=") + log});
    // One failed table is enough for status 2, matching the log's "1 tables".
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(SqliteRows(empty, QStringLiteral("select count(*) from Parent")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(ReadText(log).contains(QStringLiteral("Failed (partly) 1 tables")));
}

TEST_F(CommandLineRunTest, IndexNamesTheTargetHoldsAlreadyAreNotTakenAgain) {
    // A first copy shows the names the indexes of Indexed get; a second target
    // already uses those names, so the copy's indexes there take others.
    const QString first = Path(QStringLiteral("first.db"));
    const QString log = Path(QStringLiteral("index.log"));
    // Returns only the status. Every copy writes the same log, which is read after the second
    // copy.
    const auto copyIndexed = [this, &log](const QString& out) {
        return RunProgram({QStringLiteral("access_database=") + m_source,
                           QStringLiteral("sqlite_database=") + out,
                           QStringLiteral("tables=Indexed"), QStringLiteral("exitcode=status"),
                           QStringLiteral("logfile=") + log})
            .exitCode;
    };
    ASSERT_EQ(copyIndexed(first), 0);
    // "sql is not null" leaves out the indexes SQLite makes itself for keys, so only indexes
    // created from the copied definitions are listed.
    const QString indexes = QStringLiteral("select name from sqlite_master where type = 'index' "
                                           "and sql is not null and tbl_name = 'Indexed' order by "
                                           "name");
    const QStringList names = SqliteRows(first, indexes);
    ASSERT_FALSE(names.isEmpty());
    const QString second = Path(QStringLiteral("second.db"));
    // SQLite index names are shared by the whole database, so creating them on Other makes every
    // name the copy wants already taken.
    ASSERT_TRUE(SqliteExec(second, QStringLiteral("create table Other (x);")));
    QStringList renamed;
    for (const QString& name : names) {
        ASSERT_TRUE(SqliteExec(second, QStringLiteral("create index \"") + name +
                                           QStringLiteral("\" on Other (x);")));
        // The expected list follows the order of names, and the query sorts by name, so the
        // comparison below depends on the suffixed names sorting the same way.
        renamed << name + QStringLiteral("_2");
    }
    EXPECT_EQ(copyIndexed(second), 0);
    // The query filters on tbl_name 'Indexed', so the blocking indexes on Other are not listed.
    EXPECT_EQ(SqliteRows(second, indexes), renamed);
    const QString text = ReadText(log);
    for (const QString& name : names) {
        EXPECT_TRUE(text.contains(QStringLiteral("is created as \"") + name +
                                  QStringLiteral("_2\": the name \"") + name +
                                  QStringLiteral("\" is taken")))
            << text.toStdString();
    }
}

TEST_F(CommandLineRunTest, EnforcedRelationshipsBetweenCreatedTablesBecomeForeignKeys) {
    // Copies the named tables into the given file and returns only the status.
    const auto run = [this](const QString& out, const QString& tables) {
        return RunProgram({QStringLiteral("access_database=") + m_source,
                           QStringLiteral("sqlite_database=") + out,
                           QStringLiteral("tables=") + tables})
            .exitCode;
    };
    // Reads the stored CREATE statement of a table; value(0) gives an empty string when the table
    // does not exist.
    const auto createSql = [](const QString& file, const QString& table) {
        return SqliteRows(file, QStringLiteral("select sql from sqlite_master where name = '") +
                                    table + QLatin1Char('\''))
            .value(0);
    };
    const QString both = Path(QStringLiteral("both.db"));
    ASSERT_EQ(run(both, QStringLiteral("Parent,Child,ParentNote")), 0);
    EXPECT_TRUE(
        createSql(both, QStringLiteral("Child"))
            .contains(QStringLiteral("FOREIGN KEY([ParentID]) REFERENCES [Parent]([ParentID]) "
                                     "ON UPDATE CASCADE ON DELETE CASCADE")))
        << createSql(both, QStringLiteral("Child")).toStdString();
    // Access draws this one without enforcing it: its orphans stay loadable.
    EXPECT_FALSE(createSql(both, QStringLiteral("ParentNote")).contains(QStringLiteral("FOREIGN")));
    // No Child row breaks the new foreign key, so the rows loaded under the clause are consistent.
    EXPECT_TRUE(SqliteRows(both, QStringLiteral("pragma foreign_key_check")).isEmpty());

    // A referenced table the run does not create gives no clause.
    const QString only = Path(QStringLiteral("only.db"));
    // Parent exists before the run, so the run does not create it, and Child's reference to it
    // gets no clause.
    ASSERT_TRUE(
        SqliteExec(only, QStringLiteral("create table Parent (ParentID integer, Name text);")));
    ASSERT_EQ(run(only, QStringLiteral("Parent,Child")), 0);
    EXPECT_FALSE(createSql(only, QStringLiteral("Child")).contains(QStringLiteral("FOREIGN")));

    // config.ini turns them off.
    const QString config =
        GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("config.ini");
    // ForeignKeys=0 under [DBImport] in the program's config.ini.
    WriteText(config, QStringLiteral("[DBImport]\nForeignKeys=0\n"));
    const QString off = Path(QStringLiteral("off.db"));
    const int status = run(off, QStringLiteral("Parent,Child"));
    // The file is removed before the assertion, because a failing ASSERT would end the test and
    // leave the setting behind for later tests.
    QFile::remove(config);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(createSql(off, QStringLiteral("Child")).contains(QStringLiteral("FOREIGN")));
}

TEST_F(CommandLineRunTest, ATableOfADamagedFileFailsItsItemAndTheOthersAreCopied) {
    // A copy cut short by a bad copy: its catalog is there, the last pages of
    // some tables are not. Their items fail, the run says so in its status and
    // its log, and the tables that could be read whole are copied.
    QFile whole(FixturesDir() + QStringLiteral("/access/edge_V2000.mdb"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    const QString damaged = Path(QStringLiteral("cut short.mdb"));
    QFile copy(damaged);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    // Keeps the first nine tenths of the bytes. A 1,000,000-byte fixture becomes 900,000.
    // Multiplying before dividing keeps the integer result exact to the byte.
    copy.write(bytes.left(bytes.size() * 9 / 10));
    copy.close();

    const QString out = Path(QStringLiteral("damaged.db"));
    const QString log = Path(QStringLiteral("damaged.log"));
    const TProgramRun result =
        RunProgram({QStringLiteral("access_database=") + damaged,
                    QStringLiteral("sqlite_database=") + out, QStringLiteral("tables=*"),
                    QStringLiteral("exitcode=status"), QStringLiteral("logfile=") + log});
    // Some items fail, so the status is 2 even though most tables are copied.
    EXPECT_EQ(result.exitCode, 2) << result.err.toStdString();
    // The terminal gets the summary, each item that failed named with its
    // reason, and nothing from libmdb.
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("Copied 31 of 39 items")))
        << result.err.toStdString();
    // Every terminal line is either the summary or a "Failed: \"…" line, so any other output on
    // stderr breaks the test.
    for (const QString& line : result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_TRUE(line.startsWith(QStringLiteral("Copied ")) ||
                    line.startsWith(QStringLiteral("Failed: \"")))
            << line.toStdString();
    }
    const QString text = ReadText(log);
    EXPECT_TRUE(text.contains(QStringLiteral("The Access database \"") + damaged +
                              QStringLiteral("\" is damaged")))
        << text.toStdString();
    // The log must not claim that nothing failed.
    EXPECT_FALSE(text.contains(QStringLiteral("Failed (partly) 0 tables"))) << text.toStdString();
    // Parent lies within the pages that remain, so all 5 rows arrive.
    EXPECT_EQ(SqliteRows(out, QStringLiteral("select count(*) from Parent")),
              QStringList{QStringLiteral("5")});
}

TEST_F(CommandLineRunTest, BatchFileRunsItsSessionAndNothingElse) {
    // Registration comes before the two logons are made by the names "Access" and "Sqlite".
    RegisterDbClasses();
    TDBLogon source(QStringLiteral("Access"));
    TDBLogon target(QStringLiteral("Sqlite"));
    // Both logons load their options from the same list holding both databases.
    TNameValueList params;
    params.Add(QStringLiteral("access_database"), m_source);
    params.Add(QStringLiteral("sqlite_database"), m_target);
    source.GetLogonOption().LoadFromParams(params);
    target.GetLogonOption().LoadFromParams(params);

    // Every character a shell might act on, in the folder and file names.
    const QString folder = Path(QStringLiteral("$(touch x) `touch y` it's \"q\""));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString session = folder + QStringLiteral("/s $HOME;touch z.uld");
    // The session itself holds no logon sections, so the rows can reach Parents only through the
    // logons the batch file carries.
    WriteText(session, QStringLiteral("[Load]\nConvertType=TableToTable\nSourceType=Table\n"
                                      "DestType=Table\nSourceTable=Parent\nDestTable=Parents\n"
                                      "LoadType=1\n"));
    // The batch options keep the addresses of both logon options, which live until the end of the
    // test.
    TLogonBatchOptions batch(&source.GetLogonOption(), &target.GetLogonOption());
    batch.DeriveNamesFrom(session);
    batch.SetProgramPath(QStringLiteral(TARNWICK_PROGRAM));
    ASSERT_TRUE(batch.Validate()) << batch.ErrorMessage().toStdString();
    batch.Create();
    // The batch file takes the session's folder and name, with .sh in place of .uld.
    EXPECT_EQ(batch.BatchFile(), folder + QStringLiteral("/s $HOME;touch z.sh"));

    QProcess shell;
    // Any command that escaped quoting would run here, inside the temporary folder checked at the
    // end.
    shell.setWorkingDirectory(m_dir.path());
    shell.start(QStringLiteral("sh"), {batch.BatchFile()});
    // Waits up to 120000 ms, two minutes, for the whole program run inside the script.
    ASSERT_TRUE(shell.waitForFinished(120000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_EQ(Parents(), kAllParents);
    // The log file named by the batch options must be written by the run.
    EXPECT_TRUE(QFileInfo::exists(batch.LogFile()));
    // None of the injected touch commands created its file.
    for (const char* name : {"x", "y", "z"}) {
        EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QLatin1String(name)))) << name;
    }
}

} // namespace
} // namespace tarnwick::test
