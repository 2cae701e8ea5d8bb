#pragma once

#include "app/UDataApp.h"

#include <memory>

namespace tarnwick {

class TDBLogonOption;
class TLogonBatchFileCreator;
class TSessionManager;
class TSessionObjectFactory;

/// The application level of conversion programs: it owns the session factory
/// and builds the program's objects before the run.
class TConvertApp : public TDataApp {
public:
    ~TConvertApp() override;

    /// The current instance as a TConvertApp: "TConvertApp not create." when
    /// there is none, a type error when it is of another class.
    static TConvertApp& Current();

    /// The run sequence, then the application object frees itself.
    void Run() override;

    virtual void CreateObjects() = 0;
    virtual void FreeObjects() = 0;
    virtual void CreateSessionFactory() = 0;
    virtual bool IsDBToDB() const { return false; }

    /// The logon options of the two sides (not owned); null for a side without one.
    virtual TDBLogonOption* SourceLogonOption() const = 0;
    virtual TDBLogonOption* TargetLogonOption() const = 0;

    TSessionObjectFactory* SessionFactory() const { return m_sessionFactory.get(); }
    /// Asks to save changed sessions and saves them; made with the objects.
    TSessionManager& SessionManager() const { return *m_sessionManager; }
    /// Writes batch files of saved sessions with both logons; made with the objects.
    TLogonBatchFileCreator& LogonBatchFileCreator() const { return *m_logonBatchFileCreator; }

protected:
    TConvertApp();

    /// Builds the program's objects (session factory, the database sides) and
    /// publishes them in the global store. Answers false when that failed:
    /// the failure has been reported (logged in a command-line run, shown
    /// otherwise) and the start-up must end silently.
    bool Construct();

    void SetSessionFactory(std::unique_ptr<TSessionObjectFactory> factory);

private:
    /// Frees what Construct built, in the reverse order.
    void ReleaseObjects();

    std::unique_ptr<TSessionObjectFactory> m_sessionFactory;
    std::unique_ptr<TLogonBatchFileCreator> m_logonBatchFileCreator;
    std::unique_ptr<TSessionManager> m_sessionManager;
};

} // namespace tarnwick
