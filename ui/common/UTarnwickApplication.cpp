/*
 * Catches exceptions at Qt's event dispatch and at guarded slots, and routes them to the running
 * app's exception handler, or to the log when none exists. A reentrancy flag sends failures raised
 * inside that handler to the log only.
 */
#include "ui/common/UTarnwickApplication.h"

#include "app/UApp.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "core/ULog.h"

namespace tarnwick {

TTarnwickApplication::TTarnwickApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// A caught exception reports the event as unhandled by returning false, and the event loop keeps
// running.
bool TTarnwickApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleUnhandled(ExceptionMessage(error));
    } catch (...) {
        HandleUnhandled(QStringLiteral("Unknown exception"));
    }
    return false;
}

void TTarnwickApplication::HandleUnhandled(const QString& message) {
    if (m_handling) {
        try {
            TLog::Global().Error(message);
        } catch (...) {
            // Nothing is left to report with.
        }
        return;
    }
    m_handling = true;
    // The guard clears the flag even if HandleException throws, so later failures are handled
    // again.
    struct TReset {
        bool& flag;
        ~TReset() { flag = false; }
    } reset{m_handling};
    if (TApp* app = TGlobalStore::CurrentApp()) {
        app->HandleException(message);
    } else {
        TLog::Global().Error(message);
    }
}

void ReportUnhandled(const std::exception& error) {
    ReportUnhandled(ExceptionMessage(error));
}

void ReportUnhandled(const QString& message) {
    // This falls back to the current app's handler, then to the log, when the process runs without
    // this application class, for example before it is created.
    if (auto* application = qobject_cast<TTarnwickApplication*>(QCoreApplication::instance())) {
        application->HandleUnhandled(message);
    } else if (TApp* app = TGlobalStore::CurrentApp()) {
        app->HandleException(message);
    } else {
        TLog::Global().Error(message);
    }
}

} // namespace tarnwick
