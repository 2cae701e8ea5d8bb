/*
 * Builds a conversion program's objects through its subclass hooks, publishes the session factory
 * in the global store, and tears everything down when the run ends. Construct creates the factory,
 * then the objects, then the batch file creator from the two logon options, then the session
 * manager. ReleaseObjects undoes that work, and Run ends by freeing the application object.
 */
#include "app/UConvertApp.h"

#include "app/UGuiHost.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "options/UBatchFileCreator.h"
#include "options/USessionManager.h"

#include <cstdio>

namespace tarnwick {

TConvertApp::TConvertApp() = default;
TConvertApp::~TConvertApp() = default;

TConvertApp& TConvertApp::Current() {
    TApp* app = TGlobalStore::CurrentApp();
    if (app == nullptr) {
        throw TSetupError(QStringLiteral("TConvertApp not create."));
    }
    auto* typed = dynamic_cast<TConvertApp*>(app);
    if (typed == nullptr) {
        throw TSetupError(
            QStringLiteral("Invalid class typecast: the application is not a TConvertApp"));
    }
    return *typed;
}

// On failure ReleaseObjects runs even when CreateSessionFactory or CreateObjects stopped partway,
// so FreeObjects must cope with objects that were only partly built.
bool TConvertApp::Construct() {
    try {
        CreateSessionFactory();
        CreateObjects();
        TGlobalStore::SetSessionFactory(m_sessionFactory.get());
        TGlobalStore::SetIsDBToDB(IsDBToDB());
        m_logonBatchFileCreator =
            std::make_unique<TLogonBatchFileCreator>(SourceLogonOption(), TargetLogonOption());
        m_sessionManager = std::make_unique<TSessionManager>();
        return true;
    } catch (const std::exception& error) {
        const QString message = ExceptionMessage(error);
        TLog::Global().Error(message);
        if (IsCommandLine()) {
            // An unattended run must never wait for somebody to close a window.
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        } else if (TGuiHost* host = GuiHost()) {
            host->ShowExceptionReport(message);
        }
        ReleaseObjects();
        return false;
    }
}

void TConvertApp::SetSessionFactory(std::unique_ptr<TSessionObjectFactory> factory) {
    m_sessionFactory = std::move(factory);
}

void TConvertApp::Run() {
    try {
        TApp::Run();
    } catch (...) {
        ReleaseObjects();
        // When this object is the installed instance, DestroyInstance destroys it, so nothing
        // after this call may touch members.
        DestroyInstance();
        throw;
    }
    ReleaseObjects();
    DestroyInstance(); // the last statement: this object is gone afterwards
}

void TConvertApp::ReleaseObjects() {
    // The store's pointer is cleared before the factory it names is destroyed.
    TGlobalStore::SetSessionFactory(nullptr);
    m_sessionFactory.reset();
    FreeObjects();
    m_sessionManager.reset();
    m_logonBatchFileCreator.reset();
}

} // namespace tarnwick
