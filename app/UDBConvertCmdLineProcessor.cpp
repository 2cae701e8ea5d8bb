#include "app/UDBConvertCmdLineProcessor.h"

#include "app/log/UFileLogAppender.h"
#include "app/log/ULog.h"
#include "util/UError.h"

namespace tarnwick {

TCmdLineProcessor::TCmdLineProcessor(QStringList arguments) : m_arguments(std::move(arguments)) {}

TCmdLineProcessor::~TCmdLineProcessor() {
    if (m_logger != nullptr && m_fileAppender) {
        m_logger->RemoveAppender(m_fileAppender.get());
    }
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
        return false;
    }
}

bool TCmdLineProcessor::Process() {
    return false;
}

bool TDBConvertCmdLineProcessor::Process() {
    for (const auto& [name, value] : Params().Entries()) {
        // Passwords never reach a log file.
        const bool secret = name.contains(QLatin1String("password"), Qt::CaseInsensitive);
        Logger().Info(QStringLiteral("Command line parameter: ") + name + QLatin1Char('=') +
                      (secret && !value.isEmpty() ? QStringLiteral("******") : value));
    }
    return true;
}

} // namespace tarnwick
