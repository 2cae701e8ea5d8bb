#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick {

class TFileLogAppender;

/// The application object: one per process, owner of everything that lives
/// as long as the process. It chooses between the command line (any argument
/// given) and the window, and handles the exceptions nothing else caught.
class TApp {
public:
    TApp(const TApp&) = delete;
    TApp& operator=(const TApp&) = delete;
    virtual ~TApp();

    /// The process's arguments (without the program) and the program's path;
    /// set by the program entry before the instance is made.
    static void SetCommandLine(const QStringList& arguments, const QString& executablePath);
    static const QStringList& Arguments();

    /// The current instance; raises "TApp not create." when there is none.
    static TApp& Instance();
    /// Frees the current instance (the end of a run).
    static void DestroyInstance();
    /// The exit code of the instance DestroyInstance freed last: the status
    /// of a run that ended by freeing its application.
    static int LastExitCode();

    /// True when the process was started with at least one argument.
    virtual bool IsCommandLine() const;
    virtual void InitSettings();
    /// The run sequence: command line or window.
    virtual void Run();
    virtual bool RunCommandLine();
    virtual void RunGui() = 0;
    /// Operating system, language and decimal separator, one a line (CR LF).
    virtual QString GetSystemInfo() const;

    /// The executable's file name without its ".exe".
    QString AppName() const { return m_appName; }
    bool IsGuiMode() const { return m_isGuiMode; }
    /// The status the process ends with; 0 unless a command-line run asked
    /// for its outcome.
    int ExitCode() const { return m_exitCode; }

    /// The handler of unhandled exceptions: logs the message at Error on
    /// "Global", shows the exception report in window mode, then clears the
    /// error memory. A failure of the handler itself is swallowed: it must
    /// never raise into the event loop that called it.
    void HandleException(const QString& message);

    /// The folder of exception.log: the data folder named after the executable.
    QString ErrorLogFileName() const;

protected:
    TApp();

    /// Makes the instance current (once construction succeeded).
    static void Install(std::unique_ptr<TApp> app);
    static bool Exists();
    void SetExitCode(int code) { m_exitCode = code; }

private:
    void AttachErrorLogs();
    void DetachErrorLogs();

    std::unique_ptr<TFileLogAppender> m_errorLogAppender;
    QString m_appName;
    bool m_isGuiMode = false;
    int m_exitCode = 0;
};

} // namespace tarnwick
