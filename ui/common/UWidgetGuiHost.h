#pragma once

#include "app/UGuiHost.h"

#include <QByteArrayList>

#include <memory>
#include <vector>

namespace tarnwick {

class TTarnwickApplication;

/// The window system of the desktop program. The windowing application is
/// created on first need (a start-up error may need a window before the main
/// window exists) and reused when one exists already.
class TWidgetGuiHost : public TGuiHost {
public:
    TWidgetGuiHost(int argc, char** argv);
    ~TWidgetGuiHost() override;

    void RunMainWindow(const QString& title) override;
    /// The exception report window.
    void ShowExceptionReport(const QString& message) override;

private:
    void EnsureApplication();

    QByteArrayList m_arguments;
    std::vector<char*> m_argv;
    int m_argc = 0;
    std::unique_ptr<TTarnwickApplication> m_application;
};

/// Installs the window system as the application's host, routes exception
/// reports to it, makes the logon forms known by name, lets logging on and
/// saving sessions ask the user, and lets a running conversion pump the
/// window's events.
void InstallWidgetGuiHost(int argc, char** argv);

/// Lets long loops (the row loop) have the window handle its pending events
/// on their time budget: clicks, such as Stop, and paints.
void InstallWindowMessagePump();

} // namespace tarnwick
