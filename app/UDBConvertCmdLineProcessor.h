#pragma once

#include "app/UCommandLineArguments.h"
#include "app/URunSummary.h"
#include "core/UNameValueList.h"
#include "platform/UStopSignals.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>

namespace tarnwick {

class TConvertSession;
class TDBConvertObjectFactory;
class TDBObjectFactory;
class TFileLogAppender;
class TLogAppender;
class TLogger;
class TSessionObjectFactory;

/// How a command-line run ended, and so the process's exit status: logon
/// and every item succeeded; a logon, a file or the loading of a session
/// failed; an item failed, was stopped or kept only some of its rows (a
/// command line the program does not take ends with the same 2).
enum class TRunOutcome { Success = 0, SetupFailed = 1, ItemFailed = 2 };

/// Runs the program from its command line: checked name=value arguments,
/// errors and a summary on standard error whatever else is asked, a log
/// file named by "logfile", no window ever.
class TCmdLineProcessor {
public:
    explicit TCmdLineProcessor(QStringList arguments);
    TCmdLineProcessor(const TCmdLineProcessor&) = delete;
    TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;
    virtual ~TCmdLineProcessor();

    /// Init, then Process, then the summary of the items that ran. An
    /// exception out of Process is logged at Error on the "cmdline" logger
    /// (so on standard error) and answers false.
    bool Run();

    const TNameValueList& Params() const { return m_arguments.params; }
    /// The process's exit status: the outcome (TRunOutcome), 2 for a
    /// command line the program does not take, 0 whatever happened with
    /// "exitcode=zero".
    int ExitCode() const;
    QString LogFile() const { return m_logFile; }
    void SetSessionFactory(TSessionObjectFactory* factory) {
        m_sessionFactory = factory;
    } // not owned

protected:
    /// The work of the run; false in the base.
    virtual bool Process();
    /// The trimmed value of a parameter (names without regard to case).
    QString Param(const QString& name) const { return Params().Value(name).trimmed(); }
    const TCommandLineArguments& Arguments() const { return m_arguments; }
    TLogger& Logger() const { return *m_logger; }
    TSessionObjectFactory* SessionFactory() const { return m_sessionFactory; }
    /// The items the run's sessions ran, for its summary.
    TRunSummary& Summary() { return m_summary; }
    /// A worse outcome replaces a better one.
    void NoteOutcome(TRunOutcome outcome);
    /// A command line the program cannot run (one line on standard error).
    void UsageError(const QString& message);
    /// Marks the run as one whose items the summary tells.
    void NoteConverting() { m_converting = true; }

private:
    /// False when the arguments are not ones the program takes (the
    /// reason on standard error) or the log file cannot be written.
    /// Otherwise takes the arguments and attaches the log file at Info, and
    /// standard error (at Info without a log file, unless quiet; else at
    /// Error), to the "cmdline" logger.
    bool Init();
    /// The summary on standard error (and in the log file), and with
    /// "summary=json" on standard output.
    void ReportSummary();

    QStringList m_rawArguments;
    TCommandLineArguments m_arguments;
    QString m_logFile;
    TSessionObjectFactory* m_sessionFactory = nullptr; // not owned
    TLogger* m_logger = nullptr;                       // not owned
    std::unique_ptr<TFileLogAppender> m_fileAppender;
    std::unique_ptr<TLogAppender> m_stderrAppender;
    TRunOutcome m_outcome = TRunOutcome::Success;
    bool m_usageError = false;
    bool m_converting = false;
    TRunSummary m_summary;
    std::chrono::steady_clock::time_point m_started;
};

/// Runs one session with a log outputer on the run's log file.
class TConvertSessionCmdHandler {
public:
    /// The session factory, the flag that stops a run (a signal's; null for
    /// none) and the summary the items go to, none owned.
    TConvertSessionCmdHandler(TSessionObjectFactory* factory, const std::atomic<bool>* stopSignal,
                              TRunSummary* summary)
        : m_factory(factory), m_stopSignal(stopSignal), m_summary(summary) {}
    /// Loads the session from the file and runs it.
    TRunOutcome RunSession(const QString& sessionFile, const QString& logFile, bool echo);
    /// Runs a session already built; a run that was stopped is an item
    /// failure. echo: the conversion's lines also on standard error.
    TRunOutcome RunLoaded(TConvertSession& session, const QString& logFile, bool echo);

private:
    TSessionObjectFactory* m_factory;      // not owned
    const std::atomic<bool>* m_stopSignal; // not owned
    TRunSummary* m_summary;                // not owned
};

/// The command line of database conversions: logs on both sides, then runs a
/// session file, a workspace of session files or a SQL script.
class TDBConvertCmdLineProcessor : public TCmdLineProcessor {
public:
    using TCmdLineProcessor::TCmdLineProcessor;

    void SetSourceDBFactory(TDBObjectFactory* factory) { m_sourceDBFactory = factory; }
    void SetTargetDBFactory(TDBObjectFactory* factory) { m_targetDBFactory = factory; }
    void SetSourceConvertFactory(TDBConvertObjectFactory* factory) {
        m_sourceConvertFactory = factory;
    }
    void SetTargetConvertFactory(TDBConvertObjectFactory* factory) {
        m_targetConvertFactory = factory;
    }

protected:
    /// Logs on, then runs the workspace, else the session, else a whole
    /// database copy ("tables"), else the first SQL script named; answers
    /// the logon's result.
    bool Process() override;

private:
    /// Logs the side on: from the command line when it names the side's
    /// database, else from the session file's section (relative paths taken
    /// from the session file's folder); createMissing makes a missing
    /// SQLite file first. False, with the reason logged, when it fails.
    bool LogonSide(TDBObjectFactory& factory, bool fromParams, const QString& section,
                   bool createMissing);
    /// Both sides for the session file m_sessionFile.
    bool LogonForSession();
    /// Whether the command line names the database of the side.
    bool GivesAccess() const;
    bool GivesSqlite() const;
    void RunSessionFile();
    void RunWorkspace(const QString& workspaceFile);
    /// The sessions in processes of their own, atOnce at a time; their
    /// items join the summary.
    void RunWorkspaceJobs(const QStringList& sessions, int atOnce);
    /// Runs the script on the side; the rows of its SELECTs on standard output.
    void RunSqlFile(const QString& sqlFile, TDBObjectFactory& factory);
    /// A tables-to-tables session built in memory from "tables", "table",
    /// "queries", "load_type" and "save_session".
    void RunTables();
    /// The names the run copies, each as Access spells it: TSetupError
    /// naming those the Access file has no table or saved query of.
    QStringList ResolveNames();
    /// Whether SIGINT, SIGTERM or SIGHUP asked the run to stop.
    bool StopSignalled() const;
    /// The flag the signals set, null outside a conversion.
    const std::atomic<bool>* StopFlag() const;
    /// Whether the conversion's own lines go to standard error too.
    bool Echo() const;
    /// With "save_session": the session saved (both logons with it), and
    /// with "make_batch" a shell script that runs it.
    void SaveSession(TConvertSession& session);

    QString m_sessionFile;
    std::unique_ptr<TStopSignals> m_stopSignals;
    TDBObjectFactory* m_sourceDBFactory = nullptr;             // not owned
    TDBObjectFactory* m_targetDBFactory = nullptr;             // not owned
    TDBConvertObjectFactory* m_sourceConvertFactory = nullptr; // not owned
    TDBConvertObjectFactory* m_targetConvertFactory = nullptr; // not owned
};

} // namespace tarnwick
