// The Tarnwick program: without arguments the window, with name=value
// arguments an unattended run that never opens a window (it may run from a
// scheduler with no display).

#include "app/UApp.h"
#include "app/UAppSettings.h"
#include "app/UClassRegistration.h"
#include "app/UTarnwick.h"
#include "app/log/UDebugHelper.h"
#include "app/log/ULog.h"
#include "platform/UKnownFolders.h"
#include "platform/UProgramConfig.h"
#include "sql/UDBImportSettings.h"
#include "ui/common/UWidgetGuiHost.h"
#include "util/UError.h"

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

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    TApp::SetCommandLine(arguments, QString::fromLocal8Bit(argv[0]));
    const bool commandLine = !arguments.isEmpty();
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
        // A command-line run always ends with 0: its outcome is in its log file.
        return commandLine ? 0 : 1;
    }
    return 0;
}
