#pragma once

#include <QString>

namespace tarnwick {

class TConvertSession;
class TConvertSessionFormMapper;
class TSessionManager;

/// Saves and loads a wizard's session: the window's values go into the
/// session before it is compared or saved, and a loaded session's values
/// into the window.
class TConvertSessionSaveLoadAgent {
public:
    /// The session and the wizard's mapper (neither owned); the session
    /// manager is the application's unless one is given (not owned).
    TConvertSessionSaveLoadAgent(TConvertSession& session, TConvertSessionFormMapper& mapper,
                                 TSessionManager* manager = nullptr);

    /// Asked when the wizard closes; false keeps it open. A changed session
    /// the user wants saved is saved when the window's values are valid; a
    /// failure on the way lets the window close.
    bool SaveIfChanged();
    /// The window's save command: true when the session file exists afterwards.
    bool Save();
    /// The window's open command.
    void Load(const QString& fileName);

private:
    TSessionManager& Manager() const;

    TConvertSession& m_session;          // not owned
    TConvertSessionFormMapper& m_mapper; // not owned
    TSessionManager* m_manager;          // not owned; null: the application's
};

} // namespace tarnwick
