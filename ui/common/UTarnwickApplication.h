#pragma once

#include <QApplication>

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

} // namespace tarnwick
