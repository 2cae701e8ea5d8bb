/*
 * Holds the process's one application object and its command line in function-local statics, and
 * runs that object. Run takes the unattended path when any argument was given and the window path
 * otherwise. During the window path a file appender for exception.log sits on the global log and
 * TExceptionStat stays attached. SetCommandLine must come before construction. Install publishes
 * the instance, and DestroyInstance frees it but keeps its exit code for LastExitCode.
 */
#include "app/UApp.h"

#include "app/UGuiHost.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "core/UExceptionStat.h"
#include "core/UFileLogAppender.h"
#include "core/ULog.h"
#include "platform/UKnownFolders.h"

#include <QLocale>
#include <QSysInfo>

namespace tarnwick {

namespace {
struct TCommandLine {
    QStringList arguments;
    QString executablePath;
};

TCommandLine& CommandLine() {
    static TCommandLine commandLine;
    return commandLine;
}

std::unique_ptr<TApp>& InstanceHolder() {
    static std::unique_ptr<TApp> holder;
    return holder;
}

int& LastExitCodeHolder() {
    static int code = 0;
    return code;
}
} // namespace

// Reads the path SetCommandLine stored, so that call must come before any instance is built.
TApp::TApp() : m_appName(ExecutableBaseName(CommandLine().executablePath)) {}

// Clears the store's pointer only when it still names this object, so destroying an instance that
// was never installed leaves the current one in place.
TApp::~TApp() {
    DetachErrorLogs();
    if (TGlobalStore::CurrentApp() == this) {
        TGlobalStore::SetCurrentApp(nullptr);
    }
}

void TApp::SetCommandLine(const QStringList& arguments, const QString& executablePath) {
    CommandLine() = {arguments, executablePath};
}

const QStringList& TApp::Arguments() {
    return CommandLine().arguments;
}

TApp& TApp::Instance() {
    if (!InstanceHolder()) {
        throw TSetupError(QStringLiteral("TApp not create."));
    }
    return *InstanceHolder();
}

void TApp::DestroyInstance() {
    if (InstanceHolder()) {
        // Copied before the reset, so LastExitCode still answers after the object and its
        // m_exitCode are gone.
        LastExitCodeHolder() = InstanceHolder()->m_exitCode;
    }
    InstanceHolder().reset();
}

int TApp::LastExitCode() {
    return LastExitCodeHolder();
}

void TApp::Install(std::unique_ptr<TApp> app) {
    // The raw pointer is taken before the move, because the move leaves app empty.
    TGlobalStore::SetCurrentApp(app.get());
    InstanceHolder() = std::move(app);
}

bool TApp::Exists() {
    return InstanceHolder() != nullptr;
}

bool TApp::IsCommandLine() const {
    return !CommandLine().arguments.isEmpty();
}

void TApp::InitSettings() {}

QString TApp::ErrorLogFileName() const {
    return GetAppDataFolder(m_appName) + QStringLiteral("exception.log");
}

void TApp::Run() {
    TLog::Global().Debug(QStringLiteral("Start ") + m_appName);
    InitSettings();
    if (IsCommandLine()) {
        // Unattended: nothing is shown and nothing but the run's own log is written.
        try {
            RunCommandLine();
        } catch (const std::exception& error) {
            // A failed command-line run is only written at Debug on the global log; Run then
            // returns normally and the exit code is left as it was.
            TLog::Global().Debug(ExceptionMessage(error));
        }
        return;
    }
    m_isGuiMode = true;
    AttachErrorLogs();
    try {
        RunGui();
    } catch (...) {
        DetachErrorLogs();
        throw;
    }
    DetachErrorLogs();
}

void TApp::AttachErrorLogs() {
    m_errorLogAppender = std::make_unique<TFileLogAppender>(ErrorLogFileName());
    m_errorLogAppender->SetErrorThreshold();
    TLog::Global().AddAppender(m_errorLogAppender.get());
    TExceptionStat::Attach();
}

// Removes the appender from the global log before freeing it, so the log never holds a freed
// appender. The null check lets the destructor call this again after Run already did.
void TApp::DetachErrorLogs() {
    if (m_errorLogAppender) {
        TLog::Global().RemoveAppender(m_errorLogAppender.get());
        m_errorLogAppender.reset();
    }
    TExceptionStat::Detach();
}

bool TApp::RunCommandLine() {
    return false;
}

QString TApp::GetSystemInfo() const {
    const QString newLine = QStringLiteral("\r\n");
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
           QLatin1Char(' ') + QSysInfo::kernelVersion() + QStringLiteral(", ") +
           QSysInfo::currentCpuArchitecture() + QLatin1Char(')') + newLine +
           QStringLiteral("System Language: ") +
           QLocale::languageToString(QLocale::system().language()) + newLine +
           QStringLiteral("System Decimal Separator: ") + QLocale().decimalPoint();
}

void TApp::HandleException(const QString& message) {
    // Each step has its own try, so a failing log write or report does not stop ClearException. A
    // std::exception from the report is logged at Debug instead.
    try {
        TLog::Global().Error(message);
    } catch (const std::exception&) {
        // exception.log may be unwritable; the report below still shows the message.
    }
    try {
        if (m_isGuiMode) {
            if (TGuiHost* host = GuiHost()) {
                host->ShowExceptionReport(message);
            }
        }
    } catch (const std::exception& error) {
        TLog::Global().Debug(QStringLiteral("The exception report failed: ") +
                             ExceptionMessage(error));
    }
    TExceptionStat::ClearException();
}

} // namespace tarnwick
