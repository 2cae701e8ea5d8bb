/*
 * Runs the program's desktop windows. InstallWidgetGuiHost registers a TWidgetGuiHost as the
 * global host, along with the window-based logon and session prompts, the batch file dialog, the
 * task list handler and an event pump. The host keeps copies of the command-line arguments and
 * builds the application object from them only when a window is first needed, whether for the main
 * window or for an exception report. Exception reports reach the host through the global lookup at
 * the moment they are reported.
 */
#include "ui/common/UWidgetGuiHost.h"

#include "core/UExceptionStat.h"
#include "engine/UMessagePump.h"
#include "options/USessionManager.h"
#include "ui/common/ULogonFormClasses.h"
#include "ui/common/UTarnwickApplication.h"
#include "ui/common/UWidgetLogonPrompt.h"
#include "ui/diag/UExceptionReportDlg.h"
#include "ui/main/UMainForm.h"
#include "ui/tasks/UTaskListForm.h"
#include "ui/wizards/UBatchFileCreateDlg.h"
#include "ui/wizards/UWidgetSessionPrompt.h"

namespace tarnwick {

// Each argument is copied now, so the host does not depend on the caller's argv staying alive.
TWidgetGuiHost::TWidgetGuiHost(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        m_arguments << QByteArray(argv[i]);
    }
}

TWidgetGuiHost::~TWidgetGuiHost() = default;

void TWidgetGuiHost::EnsureApplication() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    // QApplication keeps references to argc and argv for its whole life.
    m_argv.clear();
    for (QByteArray& argument : m_arguments) {
        m_argv.push_back(argument.data());
    }
    // The list ends with a null entry, as a C-style argv does, and argc counts the arguments
    // without it.
    m_argv.push_back(nullptr);
    m_argc = static_cast<int>(m_arguments.size());
    m_application = std::make_unique<TTarnwickApplication>(m_argc, m_argv.data());
}

void TWidgetGuiHost::RunMainWindow(const QString& title) {
    EnsureApplication();
    QApplication::setApplicationDisplayName(title);
    TMainForm mainForm;
    mainForm.setWindowTitle(title);
    mainForm.show();
    // Blocks until the application quits; only then is the main form destroyed at the end of this
    // scope.
    QApplication::exec();
}

void TWidgetGuiHost::ShowExceptionReport(const QString& message) {
    EnsureApplication();
    tarnwick::ShowExceptionReport(message);
}

void InstallWidgetGuiHost(int argc, char** argv) {
    SetGuiHost(std::make_unique<TWidgetGuiHost>(argc, argv));
    RegisterLogonFormClasses();
    SetLogonPrompt(std::make_unique<TWidgetLogonPrompt>());
    SetSessionPrompt(std::make_unique<TWidgetSessionPrompt>());
    InstallBatchFileDialog();
    SetScheduleTaskHandler(ShowScheduledTasks);
    InstallWindowMessagePump();
    TExceptionStat::SetReportWindow([](const QString& message) {
        // The host is looked up when a report is raised, not when it is installed, so with no host
        // set the report is dropped.
        if (TGuiHost* host = GuiHost()) {
            host->ShowExceptionReport(message);
        }
    });
}

void InstallWindowMessagePump() {
    SetMessagePumpHook([] { QCoreApplication::processEvents(); });
}

} // namespace tarnwick
