// The Tarnwick program: without arguments the window, with name=value
// arguments an unattended run that never opens a window (it may run from a
// scheduler with no display), --help and --version as every tool has them.

#include "app/UApp.h"
#include "app/UAppSettings.h"
#include "app/UClassRegistration.h"
#include "app/UCommandLineArguments.h"
#include "app/UTarnwick.h"
#include "core/UDebugHelper.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "platform/UKnownFolders.h"
#include "platform/UProgramConfig.h"
#include "sql/UDBImportSettings.h"
#include "ui/common/UWidgetGuiHost.h"

#include <QStringList>

#include <cstdio>

namespace {

using namespace tarnwick;

// What the program's modules set up before anything runs. Classes are
// registered by explicit calls: static registration in static libraries is
// dropped by the linker.
void InitialiseModules() {
    RegisterProgramClasses();
    TDebugHelper::Install();
    TAppSettings::Load();
    const QString configFile =
        GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("config.ini");
    TProgramConfig::SetCurrent(TProgramConfig::Load(configFile));
    TDBImportSettings::LoadFromFile(configFile);
}

/// Whether a window can be shown: a display, or a platform of the window
/// toolkit chosen by the environment (offscreen, for instance).
bool HaveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const bool commandLine = !arguments.isEmpty();
    // Help, the version and a command line the program does not take are
    // answered before anything starts.
    bool alwaysZero = false;
    if (commandLine) {
        try {
            const TCommandLineArguments parsed = TCommandLineArguments::Parse(arguments);
            if (parsed.ask == TCommandLineArguments::TAsk::Help) {
                std::fputs(CommandLineUsage().toLocal8Bit().constData(), stdout);
                return 0;
            }
            if (parsed.ask == TCommandLineArguments::TAsk::Version) {
                std::printf("%s\n", CommandLineVersion().toLocal8Bit().constData());
                return 0;
            }
            alwaysZero = parsed.params.Value(QStringLiteral("exitcode"))
                             .trimmed()
                             .compare(QLatin1String("zero"), Qt::CaseInsensitive) == 0;
        } catch (const TUsageError& error) {
            std::fprintf(stderr, "Tarnwick: %s\nRun \"Tarnwick --help\" for the arguments.\n",
                         error.Message().toLocal8Bit().constData());
            return 2;
        } catch (const TError&) {
            // A password file that cannot be read: the run itself says so.
        }
    } else if (!HaveDisplay()) {
        std::fprintf(stderr, "Tarnwick: the window needs a display, and there is none (DISPLAY "
                             "is not set).\nTo copy without a window, give arguments:\n\n");
        std::fputs(CommandLineUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    TApp::SetCommandLine(arguments, QString::fromLocal8Bit(argv[0]));
    try {
        if (!commandLine) {
            InstallWidgetGuiHost(argc, argv);
        }
        InitialiseModules();
        if (TApp* app = TTarnwick::Instance()) {
            app->Run(); // frees the application at its end
            return TApp::LastExitCode();
        }
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        TLog::Global().Error(message);
        std::fprintf(stderr, "Tarnwick: %s\n", message.toLocal8Bit().constData());
        return commandLine && alwaysZero ? 0 : 1;
    }
    return 0;
}
