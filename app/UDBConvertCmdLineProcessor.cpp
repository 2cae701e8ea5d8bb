#include "app/UDBConvertCmdLineProcessor.h"

#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "app/log/UFileLogAppender.h"
#include "app/log/ULog.h"
#include "app/log/ULogger.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UConsoleConvertOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "util/UError.h"
#include "util/UIniFile.h"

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
    void Append(const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
};

bool StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

/// An outputer whose lines, in a run without a log file, go to standard
/// error instead; on a terminal each line first clears the progress line.
template <typename OutputerT> class TEchoingOutputer : public OutputerT {
public:
    using OutputerT::OutputerT;

    void OutputLine(const QString& text) override {
        OutputerT::OutputLine(text);
        if (this->LogFile().isEmpty()) {
            std::fprintf(stderr, "%s%s\n", StderrIsTerminal() ? "\r\x1b[K" : "",
                         text.toLocal8Bit().constData());
            std::fflush(stderr);
        }
    }
};

QStringList SectionsOf(const QString& fileName) {
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        return {};
    }
    return TIniFile(fileName).ReadSections();
}

bool HasSection(const QStringList& sections, const QString& name) {
    return sections.contains(name, Qt::CaseInsensitive);
}

QString ReadTextFile(const QString& fileName) {
    QFile file(fileName);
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

TCmdLineProcessor::TCmdLineProcessor(QStringList arguments) : m_arguments(std::move(arguments)) {}

TCmdLineProcessor::~TCmdLineProcessor() {
    if (m_logger != nullptr && m_fileAppender) {
        m_logger->RemoveAppender(m_fileAppender.get());
    }
    if (m_logger != nullptr && m_stderrAppender) {
        m_logger->RemoveAppender(m_stderrAppender.get());
    }
}

QString TCmdLineProcessor::UsageText() {
    return QStringLiteral(
        "Usage: Tarnwick [name=value ...]\n"
        "Without arguments the window opens. With name=value arguments the program runs\n"
        "unattended and opens no window:\n"
        "  session=FILE            run a session file (.uld, .ulq, .uls, .ula); its SourceDB and\n"
        "                          TargetDB sections may hold the logons\n"
        "  workspace=FILE          run every session file listed in FILE, one path a line\n"
        "  source_sql=FILE         run a SQL script on the Access side\n"
        "  dest_sql=FILE           run a SQL script on the SQLite side\n"
        "  sql=FILE                run a SQL script on the Access side (the SQLite side when\n"
        "                          no Access side is set up)\n"
        "  tables=*|A,B            copy all (or the named) Access tables into SQLite without a\n"
        "                          session file; missing tables are created\n"
        "  load_type=TYPE          with tables: Replace (default), Append or Struct Only\n"
        "  save_session=FILE.ula   with tables: save that session for later runs\n"
        "  logfile=FILE            the log of the run (Info and above) and its conversion output\n"
        "  exitcode=status         exit with 0 (success), 1 (logon or loading failed) or\n"
        "                          2 (an item failed or stopped partway); tables runs always do\n"
        "  access_database=, access_username=, access_password=, access_unicode=\n"
        "  sqlite_database=, sqlite_password=, sqlite_unicode=\n"
        "  database=, username=, password=   fallbacks for either side\n");
}

bool TCmdLineProcessor::Init() {
    if (m_arguments.isEmpty()) {
        return false;
    }
    for (const QString& argument : m_arguments) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals > 0) {
            m_params.Add(argument.left(equals).trimmed(), argument.mid(equals + 1).trimmed());
        }
    }
    m_logFile = Param(QStringLiteral("logfile"));
    m_fileAppender = std::make_unique<TFileLogAppender>(m_logFile);
    m_fileAppender->SetInfoThreshold();
    m_logger = &TLog::GetLogger(QStringLiteral("cmdline"));
    m_logger->AddAppender(m_fileAppender.get());
    if (m_logFile.isEmpty()) {
        // Without a log file a run would be silent: its own Info lines go to
        // standard error (the modules' lines on the global logger do not).
        m_stderrAppender = std::make_unique<TStderrLogAppender>();
        m_stderrAppender->SetInfoThreshold();
        m_logger->AddAppender(m_stderrAppender.get());
    }
    return true;
}

bool TCmdLineProcessor::Run() {
    if (!Init()) {
        return false;
    }
    try {
        return Process();
    } catch (const std::exception& error) {
        m_logger->Error(ExceptionMessage(error));
        NoteOutcome(TRunOutcome::SetupFailed);
        return false;
    }
}

bool TCmdLineProcessor::Process() {
    return false;
}

void TCmdLineProcessor::NoteOutcome(TRunOutcome outcome) {
    // Setup failures outrank item failures: the run did not even start.
    if (outcome == TRunOutcome::SetupFailed ||
        (outcome == TRunOutcome::ItemFailed && m_outcome == TRunOutcome::Success)) {
        m_outcome = outcome;
    }
}

int TCmdLineProcessor::ExitCode() const {
    const bool asked =
        Param(QStringLiteral("exitcode")).compare(QLatin1String("status"), Qt::CaseInsensitive) ==
            0 ||
        !Param(QStringLiteral("tables")).isEmpty();
    return asked ? static_cast<int>(m_outcome) : 0;
}

TRunOutcome TConvertSessionCmdHandler::RunLoaded(TConvertSession& session, const QString& logFile,
                                                 const std::atomic<bool>* stopSignal) {
    std::unique_ptr<TLogConvertOutputer> outputer;
    if (StderrIsTerminal()) {
        outputer = std::make_unique<TEchoingOutputer<TConsoleConvertOutputer>>(stderr);
    } else {
        outputer = std::make_unique<TEchoingOutputer<TLogConvertOutputer>>();
    }
    outputer->SetLogFile(logFile);
    auto executor = std::make_unique<TConvertSessionExecutor>();
    TGlobalStore::SetCurrentConvertTypeOptions(&session.Models().ConvertType());
    executor->SetSession(&session);
    executor->SetOutputer(outputer.get());
    executor->SetStopSignal(stopSignal);
    const bool completed = executor->Execute();
    const bool allSucceeded = executor->FailedItems().isEmpty() && !executor->WasStopped();
    executor.reset();
    outputer.reset();
    TGlobalStore::SetCurrentConvertTypeOptions(nullptr);
    if (!completed) {
        return TRunOutcome::SetupFailed;
    }
    return allSucceeded ? TRunOutcome::Success : TRunOutcome::ItemFailed;
}

TRunOutcome TConvertSessionCmdHandler::RunSession(const QString& sessionFile,
                                                  const QString& logFile) {
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(m_factory);
    if (factory == nullptr) {
        throw TSetupError(QStringLiteral("TConvertSessionCmdHandler has no session factory"));
    }
    std::unique_ptr<TConvertSession> session =
        TConvertSession::CreateFromFile(*factory, sessionFile);
    return RunLoaded(*session, logFile, m_stopSignal);
}

bool TDBConvertCmdLineProcessor::Process() {
    for (const auto& [name, value] : Params().Entries()) {
        // Passwords never reach a log file.
        const bool secret = name.contains(QLatin1String("password"), Qt::CaseInsensitive);
        Logger().Info(QStringLiteral("Command line parameter: ") + name + QLatin1Char('=') +
                      (secret && !value.isEmpty() ? QStringLiteral("******") : value));
    }
    m_sessionFile = Param(QStringLiteral("session"));
    const QString workspace = Param(QStringLiteral("workspace"));
    const bool converts = !workspace.isEmpty() || !m_sessionFile.isEmpty() ||
                          !Param(QStringLiteral("tables")).isEmpty();
    if (converts) {
        // Ctrl-C, a terminal closed or a service stopped: the copy under way
        // is rolled back as the window's Stop button would, and none starts.
        m_stopSignals = std::make_unique<TStopSignals>();
    }
    const bool loggedOn = Logon();
    if (!loggedOn) {
        NoteOutcome(TRunOutcome::SetupFailed);
        return false;
    }
    if (!workspace.isEmpty()) {
        RunWorkspace(workspace);
    } else if (!m_sessionFile.isEmpty()) {
        RunSessionFile();
    } else if (!Param(QStringLiteral("tables")).isEmpty()) {
        RunTables(Param(QStringLiteral("tables")));
    } else {
        const QList<std::pair<QString, QString>> scripts{
            {QStringLiteral("source_sql"), QStringLiteral("source")},
            {QStringLiteral("dest_sql"), QStringLiteral("dest")},
            {QStringLiteral("sql"), QStringLiteral("check")}};
        for (const auto& [name, target] : scripts) {
            if (!Param(name).isEmpty()) {
                RunSqlFile(Param(name), target);
                break;
            }
        }
    }
    if (StopSignalled()) {
        Logger().Error(QStringLiteral("The run was stopped by ") + m_stopSignals->SignalName() +
                       QStringLiteral(": the item under way was rolled back, later items did "
                                      "not run."));
        NoteOutcome(TRunOutcome::ItemFailed);
    }
    return loggedOn;
}

const std::atomic<bool>* TDBConvertCmdLineProcessor::StopFlag() const {
    return m_stopSignals ? &m_stopSignals->Flag() : nullptr;
}

bool TDBConvertCmdLineProcessor::StopSignalled() const {
    return m_stopSignals && m_stopSignals->Flag().load();
}

bool TDBConvertCmdLineProcessor::LogonSide(TDBObjectFactory& factory, bool fromParams,
                                           const QString& section, const QString& fallbackSection,
                                           const QString& failure, bool createMissing) {
    TDBLogon& logon = factory.GetLogon();
    if (fromParams) {
        if (createMissing) {
            // A whole-database copy may name a SQLite file that is still to be made.
            logon.GetLogonOption().LoadFromParams(Params());
            logon.PrepareConnect(true);
        }
        return logon.LogonFromParams(Params());
    }
    const QStringList sections = SectionsOf(m_sessionFile);
    if (HasSection(sections, section)) {
        return logon.LogonFromIni(m_sessionFile, section);
    }
    if (!fallbackSection.isEmpty() && HasSection(sections, fallbackSection)) {
        return logon.LogonFromIni(m_sessionFile, fallbackSection);
    }
    Logger().Error(failure);
    return false;
}

bool TDBConvertCmdLineProcessor::Logon() {
    if (m_sourceDBFactory == nullptr && m_targetDBFactory == nullptr) {
        return true;
    }
    try {
        bool fromParams = false;
        for (const auto& [name, value] : Params().Entries()) {
            const QString lower = name.toLower();
            fromParams = fromParams || lower.contains(QLatin1String("database")) ||
                         lower.contains(QLatin1String("server"));
        }
        const bool shared = m_sourceDBFactory == m_targetDBFactory;
        if (m_sourceDBFactory != nullptr &&
            !LogonSide(*m_sourceDBFactory, fromParams, QStringLiteral("SourceDB"),
                       shared ? QStringLiteral("TargetDB") : QString(),
                       QStringLiteral("Can not logon Source DB, no cmd params, no ini values."),
                       false)) {
            return false;
        }
        if (m_targetDBFactory == nullptr || shared) {
            return true;
        }
        return LogonSide(*m_targetDBFactory, fromParams, QStringLiteral("TargetDB"), QString(),
                         QStringLiteral("Can not logon Target DB, no cmd params, no ini values."),
                         !Param(QStringLiteral("tables")).isEmpty());
    } catch (const std::exception& error) {
        Logger().Error(ExceptionMessage(error));
        return false;
    }
}

void TDBConvertCmdLineProcessor::RunSessionFile() {
    if (!QFileInfo::exists(m_sessionFile)) {
        Logger().Error(QStringLiteral("session file: ") + m_sessionFile +
                       QStringLiteral(" not exists."));
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    Logger().Info(m_sessionFile);
    if (SessionFactory() == nullptr || !SessionFactory()->IsSessionFile(m_sessionFile)) {
        Logger().Error(QStringLiteral("invalid session file: ") + m_sessionFile);
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    NoteOutcome(TConvertSessionCmdHandler(SessionFactory(), StopFlag())
                    .RunSession(m_sessionFile, LogFile()));
}

void TDBConvertCmdLineProcessor::RunWorkspace(const QString& workspaceFile) {
    if (!QFileInfo::exists(workspaceFile)) {
        Logger().Error(QStringLiteral("workspace file: ") + workspaceFile +
                       QStringLiteral(" not exists."));
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    Logger().Info(workspaceFile);
    const QStringList lines =
        ReadTextFile(workspaceFile).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        m_sessionFile = line.trimmed();
        if (StopSignalled()) {
            break;
        }
        if (!m_sessionFile.isEmpty()) {
            RunSessionFile();
        }
    }
}

void TDBConvertCmdLineProcessor::RunSqlFile(const QString& sqlFile, const QString& target) {
    TDBObjectFactory* factory = nullptr;
    if (target == QLatin1String("source")) {
        factory = m_sourceDBFactory;
    } else if (target == QLatin1String("dest")) {
        factory = m_targetDBFactory;
    } else {
        factory = m_sourceDBFactory != nullptr ? m_sourceDBFactory : m_targetDBFactory;
    }
    if (factory == nullptr) {
        Logger().Error(QStringLiteral(
            "can not execute sql file, check your parameter sql/source_sql/dest_sql."));
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    Logger().Info(QStringLiteral("start execute sql."));
    try {
        const QString text = ReadTextFile(sqlFile);
        Logger().Info(text);
        TUniSqlExecutor(&factory->Connection()).Execute(text);
    } catch (const std::exception& error) {
        Logger().Error(QStringLiteral("exception: ") + ExceptionMessage(error));
        NoteOutcome(TRunOutcome::ItemFailed);
    }
    Logger().Info(QStringLiteral("end execute sql."));
}

void TDBConvertCmdLineProcessor::RunTables(const QString& tables) {
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(SessionFactory());
    if (factory == nullptr || m_sourceDBFactory == nullptr || m_targetDBFactory == nullptr) {
        throw TSetupError(
            QStringLiteral("A tables run needs both databases and the session factory"));
    }
    QString loadType = Param(QStringLiteral("load_type"));
    if (loadType.isEmpty()) {
        loadType = QStringLiteral("Replace");
    }
    const auto match =
        std::find_if(kBatchLoadTypes.begin(), kBatchLoadTypes.end(), [&](const QString& type) {
            return type.compare(loadType, Qt::CaseInsensitive) == 0;
        });
    if (match == kBatchLoadTypes.end()) {
        Logger().Error(QStringLiteral("load_type: ") + loadType +
                       QStringLiteral(" is none of Replace, Append, Struct Only."));
        NoteOutcome(TRunOutcome::SetupFailed);
        return;
    }
    QStringList names;
    if (tables == QLatin1String("*")) {
        names = m_sourceDBFactory->GetDictionary().GetTables(QString());
    } else {
        for (const QString& name : tables.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            names.append(name.trimmed());
        }
    }
    auto session = std::make_unique<TConvertSession>(
        *factory, TConvertTypeOptions::CreateByName(QStringLiteral("TableSetToTableSet")));
    TSessionModels& models = session->Models();
    auto& choice = dynamic_cast<TSchemaChoiceOptions&>(
        dynamic_cast<TNItemSourceSetOptions&>(models.SourceSet()).Choice());
    choice.ItemsOptions().SetItems(names);
    auto& container = dynamic_cast<TSchemaContainOptions&>(
        dynamic_cast<TNItemDestSetOptions&>(models.DestSet()).Container());
    container.BatchOptions().SetLoadType(*match);
    auto& itemMap = dynamic_cast<TNToNItemMapOptions&>(models.ItemMap());
    for (const QString& name : names) {
        itemMap.Items().push_back({true, name, QStringLiteral("To Be Created")});
    }
    const QString saveAs = Param(QStringLiteral("save_session"));
    if (!saveAs.isEmpty()) {
        // A session file cannot hold every table name; the copy itself still
        // runs, and the run's status tells that not all went well.
        try {
            session->SaveToFile(saveAs);
            // The saved session runs later on its own: it keeps both logons,
            // passwords enciphered, as the batch files' sessions do.
            m_sourceDBFactory->GetLogon().GetLogonOption().SaveToIni(saveAs,
                                                                     QStringLiteral("SourceDB"));
            m_targetDBFactory->GetLogon().GetLogonOption().SaveToIni(saveAs,
                                                                     QStringLiteral("TargetDB"));
            Logger().Info(QStringLiteral("session saved: ") + saveAs);
        } catch (const std::exception& error) {
            Logger().Error(QStringLiteral("session not saved: ") + ExceptionMessage(error));
            NoteOutcome(TRunOutcome::ItemFailed);
        }
    }
    NoteOutcome(TConvertSessionCmdHandler::RunLoaded(*session, LogFile(), StopFlag()));
}

} // namespace tarnwick
