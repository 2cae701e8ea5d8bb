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
/// reports to it, makes the logon forms known by name and lets logging on ask
/// the user.
void InstallWidgetGuiHost(int argc, char** argv);

} // namespace tarnwick
