#pragma once

#include "util/UNameValueList.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick {

class TDBConvertObjectFactory;
class TDBObjectFactory;
class TFileLogAppender;
class TLogger;
class TSessionObjectFactory;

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
    /// Records what the run was asked to do. Logging on and running sessions,
    /// workspaces and scripts come with the conversion engine.
    bool Process() override;

private:
    TDBObjectFactory* m_sourceDBFactory = nullptr;             // not owned
    TDBObjectFactory* m_targetDBFactory = nullptr;             // not owned
    TDBConvertObjectFactory* m_sourceConvertFactory = nullptr; // not owned
    TDBConvertObjectFactory* m_targetConvertFactory = nullptr; // not owned
};

} // namespace tarnwick
