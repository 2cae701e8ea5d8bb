#pragma once

#include <QApplication>

#include <exception>

namespace tarnwick {

/// The windowing application. Every exception that escapes an event handler
/// ends here and goes to the application's handler of unhandled exceptions,
/// so the window stays open; a failure while that handler runs (its own
/// window raising again) is only logged, never handled twice.
class TTarnwickApplication : public QApplication {
    Q_OBJECT
public:
    TTarnwickApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Hands a message to the application's handler, once at a time.
    void HandleUnhandled(const QString& message);

private:
    bool m_handling = false;
};

/// Hands an exception caught at a window's handler to the program's handler
/// of unhandled exceptions (logged, and shown in the exception report), as
/// if it had reached the event loop. ConnectGuarded (UGuardedSlot.h) catches
/// with it at every slot that runs our code.
void ReportUnhandled(const std::exception& error);

/// The same for a failure known only by its message ("Unknown exception" for
/// anything thrown that is no std::exception).
void ReportUnhandled(const QString& message);

} // namespace tarnwick
