/*
 * Ties a session, the wizard's mapper and a session manager together for saving on close, saving
 * on command and loading a file. The two save paths order their steps differently: closing copies
 * the values before the manager compares them, while the save command validates before copying. An
 * exception during closing is logged and lets the window close.
 */
#include "ui/wizards/UConvertSessionSaveLoadAgent.h"

#include "app/UConvertApp.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "engine/UConvertSession.h"
#include "options/USessionManager.h"
#include "ui/wizards/UConvertSessionFormMapper.h"

namespace tarnwick {

TConvertSessionSaveLoadAgent::TConvertSessionSaveLoadAgent(TConvertSession& session,
                                                           TConvertSessionFormMapper& mapper,
                                                           TSessionManager* manager)
    : m_session(session), m_mapper(mapper), m_manager(manager) {}

// A null manager is resolved again on every call, to the application's current one.
TSessionManager& TConvertSessionSaveLoadAgent::Manager() const {
    return m_manager != nullptr ? *m_manager : TConvertApp::Current().SessionManager();
}

bool TConvertSessionSaveLoadAgent::SaveIfChanged() {
    try {
        // The values are copied in first, so AskSaveIfChanged judges the window's current state.
        m_mapper.SaveAll();
        if (!Manager().AskSaveIfChanged(m_session)) {
            // When no save is wanted, the window closes without validating.
            return true;
        }
        const bool valid = m_mapper.ValidateAll();
        // Invalid values keep the window open, and the session is not saved.
        if (valid) {
            Manager().SaveSession(m_session);
        }
        return valid;
    } catch (const std::exception& error) {
        // Closing must not be blocked by a session that cannot be compared or saved.
        TLog::Global().Warn(QStringLiteral("In TConvertSessionSaveLoadAgent.SaveIfChanged, ") +
                            ExceptionMessage(error));
        return true;
    }
}

bool TConvertSessionSaveLoadAgent::Save() {
    // The session options are filled only once every controller validates.
    if (!m_mapper.ValidateAll()) {
        return false;
    }
    m_mapper.SaveAll();
    return Manager().SaveSession(m_session);
}

void TConvertSessionSaveLoadAgent::Load(const QString& fileName) {
    // The session loads first, so each controller then shows the file's values.
    m_session.LoadFromFile(fileName);
    m_mapper.LoadAll();
}

} // namespace tarnwick
