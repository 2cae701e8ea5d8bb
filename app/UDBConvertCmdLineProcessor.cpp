/*
 * Runs a conversion from the command line. A base processor parses arguments, attaches log
 * appenders, keeps the worst outcome seen and turns it into an exit code and a summary; Run calls
 * Init, then the virtual Process, then ReportSummary. A session handler executes one loaded
 * session through an outputer and an executor. The database processor chooses a single task (copy
 * tables, run a session file, run a workspace of sessions, or run an SQL script), logs on the
 * sides that task needs and feeds each result to NoteOutcome. Helpers in the anonymous namespace
 * print script rows, echo outputer lines to standard error, and read INI sections and text files.
 */
#include "app/UDBConvertCmdLineProcessor.h"

#include "app/UWorkspaceJobs.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "core/UFileLogAppender.h"
#include "core/UIniFile.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"
#include "engine/UConsoleConvertOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "options/UBatchFileCreator.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace tarnwick {

namespace {
/// Log lines of a run without "logfile", on standard error.
class TStderrLogAppender : public TLogAppender {
public:
    // Each line is flushed at once, so log lines keep their order with other writes to standard
    // error.
    void Append(const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
};

// Checked on every call rather than cached.
bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

/// An outputer whose lines also go to standard error when echo is asked
/// for (a run without a log file, not quiet); on a terminal each line first
/// clears the progress line.
template <typename OutputerT> class TEchoingOutputer : public OutputerT {
public:
    template <typename... ArgsT>
    explicit TEchoingOutputer(bool echo, ArgsT&&... args)
        : OutputerT(std::forward<ArgsT>(args)...), m_echo(echo) {}

    // The wrapped outputer always receives the line first; the echo is extra. On a terminal, "\r"
    // returns to the line start and the ANSI sequence ESC [ K erases the rest of the line before
    // the text is written.
    void OutputLine(const QString& text) override {
        OutputerT::OutputLine(text);
        if (m_echo) {
            std::fprintf(stderr, "%s%s\n", StderrIsTerminal() ? "\r\x1b[K" : "",
                         text.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }

private:
    bool m_echo;
};

/// The rows a statement of a script returned, on standard output: a line of
/// column names, then a line a row, values tab-separated (tabs and line
/// ends in a value written as \t and \n) or as CSV.
void PrintRows(TUniQuery& rows, bool csv) {
    // In CSV mode a value is quoted only when it holds a comma, a quote, CR or LF, with inner
    // quotes doubled: a"b becomes "a""b", while plain text stays bare. In tab mode, control
    // characters are escaped instead.
    auto field = [csv](QString text) {
        if (csv) {
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
                text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                return QLatin1Char('"') + text + QLatin1Char('"');
            }
            return text;
        }
        // Backslash must be escaped first; otherwise the backslashes added for tab, LF and CR
        // would be doubled again. A literal backslash-t becomes \\t, which stays distinct from an
        // escaped tab \t.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        return text;
    };
    const QChar separator = csv ? QLatin1Char(',') : QLatin1Char('\t');
    QStringList header;
    for (int i = 0; i < rows.FieldCount(); ++i) {
        // Column names go through the same quoting or escaping as the values.
        header << field(rows.Field(i).FieldName());
    }
    QByteArray out = header.join(separator).toUtf8() + '\n';
    // Reads from the query's current row and leaves it at Eof.
    for (; !rows.Eof(); rows.Next()) {
        QStringList values;
        for (int i = 0; i < rows.FieldCount(); ++i) {
            // A NULL is written as an empty field, exactly like an empty string, so the two look
            // the same in the output.
            values << (rows.Field(i).IsNull() ? QString() : field(rows.Field(i).AsString()));
        }
        out += values.join(separator).toUtf8() + '\n';
        // The buffer is flushed in chunks once it passes 64 KiB, so a large result never builds
        // one huge array; the last partial chunk is written after the loop.
        if (out.size() > 65536) {
            std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    std::fflush(stdout);
}

// An empty name or a path that is not a regular file yields no sections instead of an error, so
// HasSection then reports every section as absent.
QStringList SectionsOf(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        return {};
    }
    return TIniFile(fileName).ReadSections();
}

// Section names match without regard to case.
bool HasSection(const QStringList& sections, const QString& name) {
    return sections.contains(name, Qt::CaseInsensitive);
}

QString ReadTextFile(const QString& fileName) {
    QFile file(fileName);
    // On failure, throws TIoError carrying the OS error text; the contents are decoded as UTF-8.
    if (!file.open(QIODevice::ReadOnly)) {
        throw TIoError(QStringLiteral("Cannot open file \"") + fileName + QStringLiteral("\": ") +
                       file.errorString());
    }
    return QString::fromUtf8(file.readAll());
}

/// The load types a tables-to-tables session offers for all its tables.
const QStringList kBatchLoadTypes{QStringLiteral("Replace"), QStringLiteral("Append"),
                                  QStringLiteral("Struct Only")};
} // namespace

TCmdLineProcessor::TCmdLineProcessor(QStringList arguments)
    : m_rawArguments(std::move(arguments)) {}

// Only the appenders owned here are detached, so the named logger keeps no pointer to them once
// the members are destroyed. When Init stopped before taking a logger, m_logger is null and
// nothing is removed.
TCmdLineProcessor::~TCmdLineProcessor() {
    if (m_logger != nullptr && m_fileAppender) {
        m_logger->RemoveAppender(m_fileAppender.get());
    }
    if (m_logger != nullptr && m_stderrAppender) {
        m_logger->RemoveAppender(m_stderrAppender.get());
    }
}

// Setting m_usageError makes ExitCode return 2 (unless exitcode=zero) and makes ReportSummary
// print nothing.
void TCmdLineProcessor::UsageError(const QString& message) {
    std::fprintf(stderr, "Tarnwick: %s\nRun \"Tarnwick --help\" for the arguments.\n",
                 message.toLocal8Bit().constData());
    std::fflush(stderr);
    m_usageError = true;
}

bool TCmdLineProcessor::Init() {
    // The start time is taken first, so the reported duration includes parsing, logon and setup.
    m_started = std::chrono::steady_clock::now();
    // With no arguments, Init returns false before any logger or appender exists, and no outcome
    // is noted.
    if (m_rawArguments.isEmpty()) {
        return false;
    }
    m_logger = &TLog::GetLogger(QStringLiteral("cmdline"));
    try {
        // Parse failures split into two cases. A TUsageError prints the help hint and leads to
        // exit code 2. Any other TError is a setup failure, printed straight to stderr because no
        // appender is attached yet.
        m_arguments = TCommandLineArguments::Parse(m_rawArguments);
    } catch (const TUsageError& error) {
        UsageError(error.Message());
        return false;
    } catch (const TError& error) {
        std::fprintf(stderr, "Tarnwick: %s\n", error.Message().toLocal8Bit().constData());
        NoteOutcome(TRunOutcome::SetupFailed);
        return false;
    }
    m_logFile = Param(QStringLiteral("logfile"));
    // Errors always reach the terminal; the run's Info lines too when there
    // is no log file to hold them and quiet was not asked for.
    m_stderrAppender = std::make_unique<TStderrLogAppender>();
    // Echo uses this same condition, so the console and the log appender agree on whether Info
    // lines reach standard error.
    if (m_logFile.isEmpty() && !m_arguments.quiet) {
        m_stderrAppender->SetInfoThreshold();
    } else {
        m_stderrAppender->SetErrorThreshold();
    }
    m_logger->AddAppender(m_stderrAppender.get());
    if (!m_logFile.isEmpty()) {
        // Opening the file once in append mode proves it is writable. A bad path then fails setup
        // with an error that goes out through the stderr appender already attached.
        QFile probe(m_logFile);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            m_logger->Error(QStringLiteral("Cannot write the log file \"") + m_logFile +
                            QStringLiteral("\": ") + probe.errorString());
            NoteOutcome(TRunOutcome::SetupFailed);
            return false;
        }
        m_fileAppender = std::make_unique<TFileLogAppender>(m_logFile);
        m_fileAppender->SetInfoThreshold();
        m_logger->AddAppender(m_fileAppender.get());
    }
    return true;
}

bool TCmdLineProcessor::Run() {
    // When Init fails, ReportSummary is skipped as well.
    if (!Init()) {
        return false;
    }
    bool result = false;
    try {
        // Any exception escaping Process is logged and counts as a setup failure. This covers
        // TSetupError and failed dynamic_casts to references; the summary is still reported
        // afterwards.
        result = Process();
    } catch (const std::exception& error) {
        m_logger->Error(ExceptionMessage(error));
        NoteOutcome(TRunOutcome::SetupFailed);
    }
    ReportSummary();
    return result;
}

void TCmdLineProcessor::ReportSummary() {
    // Only runs marked as converting report; a usage error suppresses the report even after
    // conversion started.
    if (!m_converting || m_usageError) {
        return;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    const bool allWell = m_outcome == TRunOutcome::Success;
    // A run that failed before any item has its error to tell, not totals.
    if (allWell || !m_summary.Items().empty()) {
        // Lines always go to the log file when one exists. They go to stderr unless quiet was
        // given and all went well, so quiet hides a clean summary but never a failed one.
        for (const QString& line : m_summary.Lines(seconds)) {
            if (m_fileAppender) {
                m_fileAppender->Append(line);
            }
            if (!m_arguments.quiet || !allWell) {
                std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
            }
        }
        std::fflush(stderr);
    }
    // The JSON goes to stdout whatever quiet says, and it carries ExitCode, so exitcode=zero shows
    // there too.
    if (Param(QStringLiteral("summary")).compare(QLatin1String("json"), Qt::CaseInsensitive) == 0) {
        std::fputs(m_summary.Json(seconds, ExitCode()).constData(), stdout);
        std::fflush(stdout);
    }
}

// The base class has no task; it reports failure and leaves the outcome untouched.
bool TCmdLineProcessor::Process() {
    return false;
}

// Tracing calls from Success: ItemFailed moves it to ItemFailed. A later Success leaves it there.
// SetupFailed always overwrites, and ItemFailed after SetupFailed changes nothing.
void TCmdLineProcessor::NoteOutcome(TRunOutcome outcome) {
    // Setup failures outrank item failures: the run did not even start.
    if (outcome == TRunOutcome::SetupFailed ||
        (outcome == TRunOutcome::ItemFailed && m_outcome == TRunOutcome::Success)) {
        m_outcome = outcome;
    }
}

// exitcode=zero (any case) forces 0, even after a usage error. Otherwise a usage error gives 2,
// and any other run gives the numeric value of the kept outcome.
int TCmdLineProcessor::ExitCode() const {
    if (Param(QStringLiteral("exitcode")).compare(QLatin1String("zero"), Qt::CaseInsensitive) ==
        0) {
        return 0;
    }
    return m_usageError ? 2 : static_cast<int>(m_outcome);
}

TRunOutcome TConvertSessionCmdHandler::RunLoaded(TConvertSession& session, const QString& logFile,
                                                 bool echo) {
    std::unique_ptr<TLogConvertOutputer> outputer;
    // The console outputer is used only when echoing to a terminal. When stderr is redirected, a
    // plain log outputer still echoes lines, just without the line-clearing prefix.
    if (echo && StderrIsTerminal()) {
        outputer = std::make_unique<TEchoingOutputer<TConsoleConvertOutputer>>(echo, stderr);
    } else {
        outputer = std::make_unique<TEchoingOutputer<TLogConvertOutputer>>(echo);
    }
    outputer->SetLogFile(logFile);
    auto executor = std::make_unique<TConvertSessionExecutor>();
    // The global convert type options point into the session only while it executes; they are
    // cleared after the executor and outputer are gone.
    TGlobalStore::SetCurrentConvertTypeOptions(&session.Models().ConvertType());
    executor->SetSession(&session);
    executor->SetOutputer(outputer.get());
    executor->SetStopSignal(m_stopSignal);
    if (m_summary != nullptr) {
        // The summary follows the converter's status during execution and is detached afterwards,
        // so it keeps no pointer into the destroyed executor.
        m_summary->FollowStatus(&executor->Converter().Status());
        executor->SetBatchOutputer(m_summary);
    }
    const bool completed = executor->Execute();
    // A stopped run counts as not all succeeded, even when no item failed.
    const bool allSucceeded = executor->FailedItems().isEmpty() && !executor->WasStopped();
    if (m_summary != nullptr) {
        if (executor->WasStopped()) {
            m_summary->NoteStopped();
        }
        m_summary->FollowStatus(nullptr);
    }
    // The executor goes first because it points to the outputer.
    executor.reset();
    outputer.reset();
    TGlobalStore::SetCurrentConvertTypeOptions(nullptr);
    // An execution that did not complete maps to SetupFailed, which NoteOutcome ranks above item
    // failures.
    if (!completed) {
        return TRunOutcome::SetupFailed;
    }
    return allSucceeded ? TRunOutcome::Success : TRunOutcome::ItemFailed;
}

TRunOutcome TConvertSessionCmdHandler::RunSession(const QString& sessionFile,
                                                  const QString& logFile, bool echo) {
    // m_factory must be a TConvertSessionObjectFactory. CreateFromFile may throw; RunSessionFile
    // catches that and records it as a setup failure.
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(m_factory);
    if (factory == nullptr) {
        throw TSetupError(QStringLiteral("TConvertSessionCmdHandler has no session factory"));
    }
    std::unique_ptr<TConvertSession> session =
        TConvertSession::CreateFromFile(*factory, sessionFile);
    return RunLoaded(*session, logFile, echo);
}

bool TDBConvertCmdLineProcessor::Process() {
    // A parameter is masked when its name holds "password" and does not end in "_file". So
    // access_password=x is logged as ******, password_file=path is logged as given, and an empty
    // password is shown empty.
    for (const auto& [name, value] : Params().Entries()) {
        // Passwords never reach a log file.
        const bool secret = name.contains(QLatin1String("password"), Qt::CaseInsensitive) &&
                            !name.endsWith(QLatin1String("_file"), Qt::CaseInsensitive);
        Logger().Info(QStringLiteral("Command line parameter: ") + name + QLatin1Char('=') +
                      (secret && !value.isEmpty() ? QStringLiteral("******") : value));
    }
    m_sessionFile = Param(QStringLiteral("session"));
    const QString workspace = Param(QStringLiteral("workspace"));
    const bool tables =
        !Arguments().tables.isEmpty() || !Param(QStringLiteral("queries")).isEmpty();
    // Example: session= together with workspace= gives tasks 2 and a usage error. The tables count
    // stands for tables= or table= names, or queries=.
    const int tasks = int(!workspace.isEmpty()) + int(!m_sessionFile.isEmpty()) + int(tables);
    if (tasks > 1) {
        UsageError(QStringLiteral("give one of tables=/table=/queries=, session= and workspace="));
        return false;
    }
    if (tasks == 1) {
        // Ctrl-C, a terminal closed or a service stopped: the copy under way
        // is rolled back as the window's Stop button would, and none starts.
        m_stopSignals = std::make_unique<TStopSignals>();
        // Only a single task marks the run as converting, so an SQL script run (tasks 0) reports
        // no summary.
        NoteConverting();
    }
    if (!workspace.isEmpty()) {
        RunWorkspace(workspace);
    } else if (!m_sessionFile.isEmpty()) {
        RunSessionFile();
    } else if (tables) {
        // database= satisfies both checks, since GivesAccess and GivesSqlite each accept it.
        if (!GivesAccess() || !GivesSqlite()) {
            UsageError(
                QStringLiteral("a copy of tables needs access_database= and sqlite_database="));
            return false;
        }
        // The Access side must already exist; only the SQLite side may be created. The target
        // logon is tried only if the source one succeeded.
        if (!LogonSide(*m_sourceDBFactory, true, QStringLiteral("SourceDB"), false) ||
            !LogonSide(*m_targetDBFactory, true, QStringLiteral("TargetDB"), true)) {
            NoteOutcome(TRunOutcome::SetupFailed);
            return false;
        }
        RunTables();
    } else {
        const QString sourceSql = Param(QStringLiteral("source_sql"));
        const QString destSql = Param(QStringLiteral("dest_sql"));
        const QString sql = Param(QStringLiteral("sql"));
        // source_sql always runs on Access and dest_sql on SQLite. A bare sql= runs on Access when
        // access_database= or database= is given, else on SQLite. Example: sql=a.sql
        // sqlite_database=b.db gives onAccess false. When several are given, source_sql wins over
        // dest_sql, which wins over sql.
        const bool onAccess = !sourceSql.isEmpty() || (!sql.isEmpty() && GivesAccess());
        const QString script = !sourceSql.isEmpty() ? sourceSql
                               : !destSql.isEmpty() ? destSql
                                                    : sql;
        if (script.isEmpty()) {
            UsageError(QStringLiteral("nothing to do: give tables=, table=, queries=, session=, "
                                      "workspace= or sql="));
            return false;
        }
        if (onAccess ? !GivesAccess() : !GivesSqlite()) {
            UsageError(onAccess ? QStringLiteral("an Access script needs access_database=")
                                : QStringLiteral("a SQLite script needs sqlite_database="));
            return false;
        }
        TDBObjectFactory& factory = onAccess ? *m_sourceDBFactory : *m_targetDBFactory;
        // A SQLite script may make its file, as the sqlite3 shell does.
        if (!LogonSide(factory, true,
                       onAccess ? QStringLiteral("SourceDB") : QStringLiteral("TargetDB"),
                       !onAccess)) {
            NoteOutcome(TRunOutcome::SetupFailed);
            return false;
        }
        RunSqlFile(script, factory);
    }
    // Checked after every task. A stop is logged and counts as an item failure unless a setup
    // failure is already recorded.
    if (StopSignalled()) {
        Logger().Error(QStringLiteral("The run was stopped by ") + m_stopSignals->SignalName() +
                       QStringLiteral(": the item under way was rolled back, later items did "
                                      "not run."));
        Summary().NoteStopped();
        NoteOutcome(TRunOutcome::ItemFailed);
    }
    return true;
}

// Null when no task started, which means executors and workspace jobs get no stop flag.
const std::atomic<bool>* TDBConvertCmdLineProcessor::StopFlag() const {
    return m_stopSignals ? &m_stopSignals->Flag() : nullptr;
}

bool TDBConvertCmdLineProcessor::StopSignalled() const {
    return m_stopSignals && m_stopSignals->Flag().load();
}

bool TDBConvertCmdLineProcessor::Echo() const {
    return LogFile().isEmpty() && !Arguments().quiet;
}

// database= names the file for either side, so it counts for Access and SQLite alike.
bool TDBConvertCmdLineProcessor::GivesAccess() const {
    return !Param(QStringLiteral("access_database")).isEmpty() ||
           !Param(QStringLiteral("database")).isEmpty();
}

bool TDBConvertCmdLineProcessor::GivesSqlite() const {
    return !Param(QStringLiteral("sqlite_database")).isEmpty() ||
           !Param(QStringLiteral("database")).isEmpty();
}

// Disconnects first, so a repeated logon, as each session of a workspace does, starts from a
// closed connection. With fromParams, the logon comes from the command line; otherwise it comes
// from the named section of m_sessionFile, which must exist. Any exception is logged and turned
// into false.
bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory& factory, bool fromParams,
                                           const QString& section, bool createMissing) {
    TDBLogon& logon = factory.GetLogon();
    try {
        logon.Disconnect();
        if (fromParams) {
            // With createMissing, the options are loaded and PrepareConnect(true) runs before the
            // logon itself.
            if (createMissing) {
                // A copy may name a SQLite file that is still to be made.
                logon.GetLogonOption().LoadFromParams(Params());
                logon.PrepareConnect(true);
            }
            return logon.LogonFromParams(Params());
        }
        // SectionsOf returns nothing for a missing file, so that case also ends here as "holds no
        // logon".
        if (!HasSection(SectionsOf(m_sessionFile), section)) {
            Logger().Error(QStringLiteral("The session file \"") + m_sessionFile +
                           QStringLiteral("\" holds no logon of the ") +
                           (section == QLatin1String("SourceDB") ? QStringLiteral("Access")
                                                                 : QStringLiteral("SQLite")) +
                           QStringLiteral(" side: give it on the command line"));
            return false;
        }
        if (createMissing) {
            logon.GetLogonOption().LoadFromIni(m_sessionFile, section);
            logon.PrepareConnect(true);
        }
        return logon.LogonFromIni(m_sessionFile, section);
    } catch (const std::exception& error) {
        Logger().Error(ExceptionMessage(error));
        return false;
    }
}

bool TDBConvertCmdLineProcessor::LogonForSession() {
    if (m_sourceDBFactory == nullptr || m_targetDBFactory == nullptr) {
        throw TSetupError(QStringLiteral("A session run needs both databases"));
    }
    // Each side takes its logon from the command line when its database parameter (or database=)
    // is given, else from the session file. The target is tried only after the source succeeds.
    return LogonSide(*m_sourceDBFactory, GivesAccess(), QStringLiteral("SourceDB"), false) &&
           LogonSide(*m_targetDBFactory, GivesSqlite(), QStringLiteral("TargetDB"), true);
}

void TDBConvertCmdLineProcessor::RunSessionFile() {
    // Existence is checked before the path is made absolute.
    if (!QFileInfo(m_sessionFile).isFile()) {
        Logger().Error(QStringLiteral("The session file \"") + m_sessionFile +
                       QStringLiteral("\" does not exist."));
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    // The absolute path is stored back because LogonSide reads the logon sections from
    // m_sessionFile.
    m_sessionFile = QFileInfo(m_sessionFile).absoluteFilePath();
    Logger().Info(QStringLiteral("Session: ") + m_sessionFile);
    // The file type is checked before any logon, so a file that is not a session fails without
    // touching either database.
    if (SessionFactory() == nullptr || !SessionFactory()->IsSessionFile(m_sessionFile)) {
        Logger().Error(QStringLiteral("\"") + m_sessionFile +
                       QStringLiteral("\" is not a session file."));
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    if (!LogonForSession()) {
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    try {
        // The handler's Success, ItemFailed or SetupFailed is merged through NoteOutcome.
        // Exceptions, for example from loading the session, become SetupFailed.
        NoteOutcome(TConvertSessionCmdHandler(SessionFactory(), StopFlag(), &Summary())
                        .RunSession(m_sessionFile, LogFile(), Echo()));
    } catch (const std::exception& error) {
        Logger().Error(QStringLiteral("The session \"") + m_sessionFile +
                       QStringLiteral("\" cannot be run: ") + ExceptionMessage(error));
        NoteOutcome(TRunOutcome::SetupFailed);
    }
}

void TDBConvertCmdLineProcessor::RunWorkspace(const QString& workspaceFile) {
    QString text;
    try {
        text = ReadTextFile(workspaceFile);
    } catch (const TError& error) {
        Logger().Error(QStringLiteral("The workspace file \"") + workspaceFile +
                       QStringLiteral("\" cannot be read: ") + error.Message());
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    Logger().Info(QStringLiteral("Workspace: ") + workspaceFile);
    const QDir folder = QFileInfo(workspaceFile).absoluteDir();
    QStringList sessions;
    // Each non-blank line names one session. Trimming drops surrounding spaces and the CR of CRLF
    // files, and a relative name resolves against the workspace's folder.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A session named relative to the workspace lies beside it.
        if (!line.trimmed().isEmpty()) {
            sessions << folder.absoluteFilePath(line.trimmed());
        }
    }
    // A missing jobs= means 1. A value that is not a number gives toInt 0, which, like 1, runs the
    // sessions in this process one after another.
    const int jobs =
        Param(QStringLiteral("jobs")).isEmpty() ? 1 : Param(QStringLiteral("jobs")).toInt();
    if (jobs > 1) {
        RunWorkspaceJobs(sessions, jobs);
        return;
    }
    for (const QString& session : sessions) {
        // A stop skips every session not yet started.
        if (StopSignalled()) {
            break;
        }
        // Each session is stored in m_sessionFile because RunSessionFile and LogonSide read it
        // from there.
        m_sessionFile = session;
        RunSessionFile();
    }
}

void TDBConvertCmdLineProcessor::RunWorkspaceJobs(const QStringList& sessions, int atOnce) {
    // Each session runs in a process of its own with the logons and output
    // choices of this run; passwords travel in the environment, never in a
    // process list.
    QStringList arguments{QStringLiteral("summary=json"), QStringLiteral("quiet")};
    // Only these parameters are forwarded, and only when non-empty; a session file stays the
    // source of anything left out.
    for (const char* name :
         {"access_database", "access_username", "access_unicode", "sqlite_database",
          "sqlite_unicode", "database", "username", "logfile"}) {
        const QString value = Param(QLatin1String(name));
        if (!value.isEmpty()) {
            arguments << QLatin1String(name) + QLatin1Char('=') + value;
        }
    }
    QStringList environment;
    for (const auto& [side, variable] :
         {std::pair{QStringLiteral("access_password"), QStringLiteral("TARNWICK_ACCESS_PASSWORD")},
          std::pair{QStringLiteral("sqlite_password"),
                    QStringLiteral("TARNWICK_SQLITE_PASSWORD")}}) {
        // A side's own password, when present, wins over password=. Example: access_password=a
        // password=b gives TARNWICK_ACCESS_PASSWORD=a and TARNWICK_SQLITE_PASSWORD=b.
        const std::optional<QString> own = Params().TryValue(side);
        const std::optional<QString> shared = Params().TryValue(QStringLiteral("password"));
        if (own || shared) {
            environment << variable + QLatin1Char('=') + (own ? *own : *shared);
        }
    }
    std::vector<TWorkspaceJob> jobs;
    for (const QString& session : sessions) {
        TWorkspaceJob job;
        job.sessionFile = session;
        // Sessions that write into one SQLite file take turns.
        job.key = GivesSqlite()
                      ? QStringLiteral("*")
                      : TLogonOption::IniPath(TIniFile(session), QStringLiteral("TargetDB"),
                                              QStringLiteral("Database"));
        jobs.push_back(job);
    }
    Logger().Info(QStringLiteral("Running %1 sessions, %2 at a time").arg(jobs.size()).arg(atOnce));
    // Each child runs this same executable, resolved through /proc/self/exe.
    tarnwick::RunWorkspaceJobs(
        jobs, atOnce, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), arguments,
        environment, StopFlag(), [&](const TWorkspaceJob& job) {
            // Each finished job's JSON summary is merged into this run's totals. Exit 0 adds
            // nothing, exit 2 counts as an item failure, and any other status is logged and counts
            // as a setup failure.
            Summary().Merge(job.summary);
            switch (job.exitCode) {
            case 0:
                break;
            case 2:
                NoteOutcome(TRunOutcome::ItemFailed);
                break;
            default:
                Logger().Error(
                    QStringLiteral("The session \"") + job.sessionFile +
                    QStringLiteral("\" did not run to its end (exit status %1)").arg(job.exitCode));
                NoteOutcome(TRunOutcome::SetupFailed);
            }
        });
}

void TDBConvertCmdLineProcessor::RunSqlFile(const QString& sqlFile, TDBObjectFactory& factory) {
    // sql_output=csv picks CSV in any case of the letters; any other value, or none, gives the
    // tab-separated form.
    const bool csv =
        Param(QStringLiteral("sql_output")).compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    try {
        const QString text = ReadTextFile(sqlFile);
        Logger().Info(QStringLiteral("Running the script ") + sqlFile);
        // The query is bound as the script's data set, so AfterExecute prints each statement's
        // rows from it.
        TUniQuery rows(&factory.Connection());
        TUniScript script(&factory.Connection());
        script.SetDataSet(&rows);
        script.SetSQL(text);
        // Runs after each statement. A statement without rows logs its affected count, and one
        // with rows prints them to stdout.
        script.AfterExecute = [&](const QString&, qint64 affected, bool returnedRows, bool&) {
            if (!returnedRows) {
                Logger().Info(QString::number(affected) + QStringLiteral(" rows affected"));
                return;
            }
            PrintRows(rows, csv);
        };
        script.Execute();
    } catch (const std::exception& error) {
        Logger().Error(ExceptionMessage(error));
        // Any failure here, whether reading the file or executing, counts as an item failure
        // rather than a setup failure.
        NoteOutcome(TRunOutcome::ItemFailed);
    }
}

QStringList TDBConvertCmdLineProcessor::ResolveNames() {
    TDBDictionary& dictionary = m_sourceDBFactory->GetDictionary();
    const QStringList tables = dictionary.GetTables(QString());
    const QStringList queries = dictionary.GetViews(QString());
    QStringList names;
    QStringList unknown;
    auto add = [&](const QString& name) {
        // Duplicates are dropped while the first-seen order is kept, so "A,*" lists A once, in
        // first place.
        if (!names.contains(name)) {
            names << name;
        }
    };
    for (const QString& wanted : Arguments().tables) {
        // "*" adds every table but no saved queries.
        if (wanted == QLatin1String("*")) {
            for (const QString& table : tables) {
                add(table);
            }
            continue;
        }
        // The name as it is, else the one name that differs in case alone.
        QString found;
        // An exact match is looked for first, in tables and then in queries. Only then is a
        // case-insensitive match tried, in the same order. Example: "orders" with a table "Orders"
        // resolves to "Orders".
        for (const QStringList* list : {&tables, &queries}) {
            if (found.isEmpty() && list->contains(wanted)) {
                found = wanted;
            }
        }
        for (const QStringList* list : {&tables, &queries}) {
            for (const QString& name : *list) {
                if (found.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) {
                    found = name;
                }
            }
        }
        if (found.isEmpty()) {
            unknown << QLatin1Char('"') + wanted + QLatin1Char('"');
        } else {
            add(found);
        }
    }
    // queries= appends every saved query after the names already listed.
    if (!Param(QStringLiteral("queries")).isEmpty()) {
        for (const QString& query : queries) {
            add(query);
        }
    }
    // One unknown name aborts the whole copy before anything is written; every unknown name is
    // listed, each in quotes.
    if (!unknown.isEmpty()) {
        throw TSetupError(QStringLiteral("The Access file has no table or saved select query ") +
                          unknown.join(QStringLiteral(", ")) +
                          QStringLiteral("; nothing was copied"));
    }
    return names;
}

void TDBConvertCmdLineProcessor::RunTables() {
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(SessionFactory());
    if (factory == nullptr || m_sourceDBFactory == nullptr || m_targetDBFactory == nullptr) {
        throw TSetupError(
            QStringLiteral("A tables run needs both databases and the session factory"));
    }
    // The default is Replace. The match ignores case, and *match supplies the canonical spelling,
    // so "append" is stored as "Append".
    QString loadType = Param(QStringLiteral("load_type"));
    if (loadType.isEmpty()) {
        loadType = QStringLiteral("Replace");
    }
    const auto match =
        std::find_if(kBatchLoadTypes.begin(), kBatchLoadTypes.end(), [&](const QString& type) {
            return type.compare(loadType, Qt::CaseInsensitive) == 0;
        });
    // The usage error sets exit code 2. Both databases are already logged on at this point, but
    // nothing is copied.
    if (match == kBatchLoadTypes.end()) {
        UsageError(QStringLiteral("load_type=") + loadType +
                   QStringLiteral(": give Replace, Append or \"Struct Only\""));
        return;
    }
    // An unknown name throws TSetupError, which Run records as a setup failure.
    const QStringList names = ResolveNames();
    auto session = std::make_unique<TConvertSession>(
        *factory, TConvertTypeOptions::CreateByName(QStringLiteral("TableSetToTableSet")));
    TSessionModels& models = session->Models();
    // These casts of references throw std::bad_cast if the created session's options have other
    // types, and Run turns that into a setup failure.
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(
        dynamic_cast<TNItemSourceSetOptions&>(models.SourceSet()).Choice());
    choice.ItemsOptions().SetItems(names);
    auto& container = dynamic_cast<TSchemaContainOptions&>(
        dynamic_cast<TNItemDestSetOptions&>(models.DestSet()).Container());
    container.BatchOptions().SetLoadType(*match);
    auto& itemMap = dynamic_cast<TNToNItemMapOptions&>(models.ItemMap());
    for (const QString& name : names) {
        // Each name is mapped, enabled, to a target table of the same name marked "To Be Created".
        itemMap.Items().push_back({true, name, QStringLiteral("To Be Created")});
    }
    // The session is saved before the copy runs; a failed save never stops the copy.
    SaveSession(*session);
    NoteOutcome(TConvertSessionCmdHandler(SessionFactory(), StopFlag(), &Summary())
                    .RunLoaded(*session, LogFile(), Echo()));
}

void TDBConvertCmdLineProcessor::SaveSession(TConvertSession& session) {
    const QString saveAs = Param(QStringLiteral("save_session"));
    const QString batch = Param(QStringLiteral("make_batch"));
    // make_batch= without save_session= is a usage error, which suppresses the summary and gives
    // exit 2, and it also counts as an item failure. The copy itself still runs.
    if (saveAs.isEmpty()) {
        if (!batch.isEmpty()) {
            UsageError(QStringLiteral("make_batch= needs save_session="));
            NoteOutcome(TRunOutcome::ItemFailed);
        }
        return;
    }
    // Made absolute so the saved session and the batch file refer to it from any working
    // directory.
    const QString sessionFile = QFileInfo(saveAs).absoluteFilePath();
    // The copy itself still runs when the session cannot be saved; the run's
    // status tells that not all went well.
    try {
        session.SaveToFile(sessionFile);
        // The saved session runs later on its own: it keeps both logons
        // (paths absolute, passwords obscured), as the batch files' sessions do.
        m_sourceDBFactory->GetLogon().GetLogonOption().SaveToIni(sessionFile,
                                                                 QStringLiteral("SourceDB"));
        m_targetDBFactory->GetLogon().GetLogonOption().SaveToIni(sessionFile,
                                                                 QStringLiteral("TargetDB"));
        Logger().Info(QStringLiteral("Session saved: ") + sessionFile);
        if (!batch.isEmpty()) {
            TBatchOptions options;
            options.SetSessionFile(sessionFile);
            options.DeriveNamesFrom(sessionFile);
            options.SetBatchFile(QFileInfo(batch).absoluteFilePath());
            // The batch file starts this same executable, resolved through /proc/self/exe.
            options.SetProgramPath(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
            options.Create();
            Logger().Info(QStringLiteral("Batch file written: ") + options.BatchFile());
        }
    } catch (const std::exception& error) {
        Logger().Error(QStringLiteral("The session was not saved: ") + ExceptionMessage(error));
        NoteOutcome(TRunOutcome::ItemFailed);
    }
}

} // namespace tarnwick
