#pragma once

#include <QString>

#include <memory>

namespace tarnwick {

/// What the application needs of the window system. The user-interface
/// library supplies it; the core never links a widget. Absent in builds or
/// runs without windows.
class TGuiHost {
public:
    virtual ~TGuiHost() = default;

    /// Creates the windowing application (once), sets its title, shows the
    /// main window and runs the message loop until the main window closes.
    virtual void RunMainWindow(const QString& title) = 0;

    /// Shows a failure to the user (the exception report).
    virtual void ShowExceptionReport(const QString& message) = 0;
};

TGuiHost* GuiHost(); // not owned; null when no window system is supplied
void SetGuiHost(std::unique_ptr<TGuiHost> host);

} // namespace tarnwick
