#pragma once

#include "platform/UStopSignals.h"
#include "util/UNameValueList.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace tarnwick {

class TConvertSession;
class TDBConvertObjectFactory;
class TDBObjectFactory;
class TFileLogAppender;
class TLogAppender;
class TLogger;
class TSessionObjectFactory;

/// How a command-line run ended, for the exit status a caller asked for
/// ("exitcode=status"): logon and every item succeeded; logon or loading
/// failed; an item failed or stopped partway.
enum class TRunOutcome { Success = 0, SetupFailed = 1, ItemFailed = 2 };

/// Runs the program from its command line: name=value arguments, a log file
/// named by "logfile", no window ever.
class TCmdLineProcessor {
public:
    explicit TCmdLineProcessor(QStringList arguments);
    TCmdLineProcessor(const TCmdLineProcessor&) = delete;
    TCmdLineProcessor& operator=(const TCmdLineProcessor&) = delete;
    virtual ~TCmdLineProcessor();

    /// Init, then Process. An exception out of Process is logged at Error on
    /// the "cmdline" logger and answers false.
    bool Run();

    const TNameValueList& Params() const { return m_params; }
    /// The process's exit status: 0, as always, unless "exitcode=status" or
    /// "tables" asked for the outcome (TRunOutcome).
    int ExitCode() const;
    /// The usage text "--help" prints.
    static QString UsageText();
    QString LogFile() const { return m_logFile; }
    void SetSessionFactory(TSessionObjectFactory* factory) {
        m_sessionFactory = factory;
    } // not owned

protected:
    /// The work of the run; false in the base.
    virtual bool Process();
    /// The trimmed value of a parameter (names without regard to case, first wins).
    QString Param(const QString& name) const { return m_params.Value(name).trimmed(); }
    TLogger& Logger() const { return *m_logger; }
    TSessionObjectFactory* SessionFactory() const { return m_sessionFactory; }
    /// A worse outcome replaces a better one.
    void NoteOutcome(TRunOutcome outcome);

private:
    /// False without arguments. Otherwise fills Params from the name=value
    /// arguments (others are ignored) and attaches the "logfile" file at Info
    /// to the "cmdline" logger.
    bool Init();

    QStringList m_arguments;
    TNameValueList m_params;
    QString m_logFile;
    TSessionObjectFactory* m_sessionFactory = nullptr; // not owned
    TLogger* m_logger = nullptr;                       // not owned
    std::unique_ptr<TFileLogAppender> m_fileAppender;
    std::unique_ptr<TLogAppender> m_stderrAppender;
    TRunOutcome m_outcome = TRunOutcome::Success;
};

/// Runs one session file with a log outputer on the run's log file.
class TConvertSessionCmdHandler {
public:
    /// The session factory and the flag that stops a run (a signal's; null
    /// for none), neither owned.
    TConvertSessionCmdHandler(TSessionObjectFactory* factory, const std::atomic<bool>* stopSignal)
        : m_factory(factory), m_stopSignal(stopSignal) {}
    /// Loads the session from the file and runs it.
    TRunOutcome RunSession(const QString& sessionFile, const QString& logFile);
    /// Runs a session already built; a run that was stopped is an item failure.
    static TRunOutcome RunLoaded(TConvertSession& session, const QString& logFile,
                                 const std::atomic<bool>* stopSignal);

private:
    TSessionObjectFactory* m_factory;      // not owned
    const std::atomic<bool>* m_stopSignal; // not owned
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
    bool Logon();
    /// One side: from the arguments, else from the session file's section
    /// (or, for a side sharing the source's factory, the other section);
    /// createMissing makes a missing target file first.
    bool LogonSide(TDBObjectFactory& factory, bool fromParams, const QString& section,
                   const QString& fallbackSection, const QString& failure, bool createMissing);
    void RunSessionFile();
    void RunWorkspace(const QString& workspaceFile);
    void RunSqlFile(const QString& sqlFile, const QString& target);
    /// A tables-to-tables session built in memory from "tables", "load_type"
    /// and "save_session".
    void RunTables(const QString& tables);
    /// Whether SIGINT, SIGTERM or SIGHUP asked the run to stop.
    bool StopSignalled() const;
    /// The flag the signals set, null outside a conversion.
    const std::atomic<bool>* StopFlag() const;

    QString m_sessionFile;
    std::unique_ptr<TStopSignals> m_stopSignals;
    TDBObjectFactory* m_sourceDBFactory = nullptr;             // not owned
    TDBObjectFactory* m_targetDBFactory = nullptr;             // not owned
    TDBConvertObjectFactory* m_sourceConvertFactory = nullptr; // not owned
    TDBConvertObjectFactory* m_targetConvertFactory = nullptr; // not owned
};

} // namespace tarnwick
