/*
 * Builds, publishes and tears down the per-side factories of a two-database conversion app.
 * CreateObjects takes the source and target kinds from the virtual kind methods and makes a
 * database factory for each non-empty kind; the target factory is made only when
 * SharesSourceDatabase is false. It then makes two convert factories, wires them to those
 * factories' connections and publishes all four in TGlobalStore. FreeObjects clears the global
 * store before destroying what the app owns. RunCommandLine hands every factory to a
 * TDBConvertCmdLineProcessor and takes its exit code.
 */
#include "app/UDBConvertApp.h"

#include "app/UDBConvertCmdLineProcessor.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "core/UKindName.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"

#include <algorithm>
#include <cstdio>

namespace tarnwick {

TDBConvertApp::TDBConvertApp() = default;

TDBConvertApp::~TDBConvertApp() {
    // Teardown goes through FreeObjects, so the global store is emptied before the owned factories
    // are destroyed.
    FreeObjects();
}

// Two cases raise TSetupError: no app is registered in the global store, or the registered app is
// some other TApp subclass.
TDBConvertApp& TDBConvertApp::Current() {
    TApp* app = TGlobalStore::CurrentApp();
    if (app == nullptr) {
        throw TSetupError(QStringLiteral("TDBConvertApp not create."));
    }
    auto* typed = dynamic_cast<TDBConvertApp*>(app);
    if (typed == nullptr) {
        throw TSetupError(
            QStringLiteral("Invalid class typecast: the application is not a TDBConvertApp"));
    }
    return *typed;
}

QString TDBConvertApp::SourceKindName() const {
    // The abbreviation is passed through KindFromAbbreviation, so m_sourceKind holds whatever that
    // normalisation returns, not the literal abbreviation.
    return KindFromAbbreviation(QStringLiteral("Mdb"));
}

QString TDBConvertApp::TargetKindName() const {
    return QStringLiteral("Sqlite");
}

TDBObjectFactory* TDBConvertApp::TargetDBFactory() const {
    // When sharing, m_targetDBFactory is never created, so the source factory is returned and both
    // sides use one connection.
    return SharesSourceDatabase() ? m_sourceDBFactory.get() : m_targetDBFactory.get();
}

void TDBConvertApp::CreateObjects() {
    m_sourceKind = SourceKindName();
    m_targetKind = TargetKindName();
    if (!m_sourceKind.isEmpty()) {
        m_sourceDBFactory = std::make_unique<TDBObjectFactory>(m_sourceKind);
    }
    if (!SharesSourceDatabase() && !m_targetKind.isEmpty()) {
        m_targetDBFactory = std::make_unique<TDBObjectFactory>(m_targetKind);
    }
    m_sourceConvertFactory = std::make_unique<TDBConvertObjectFactory>();
    m_targetConvertFactory = std::make_unique<TDBConvertObjectFactory>();
    // Both convert factories are always created, but each gets a connection only when its side has
    // a database factory; with an empty kind that connection stays unset.
    if (SourceDBFactory() != nullptr) {
        m_sourceConvertFactory->SetConnection(&SourceDBFactory()->Connection());
    }
    if (TargetDBFactory() != nullptr) {
        m_targetConvertFactory->SetConnection(&TargetDBFactory()->Connection());
    }
    // The getters are published rather than the members, so a shared target publishes the source
    // factory.
    TGlobalStore::SetSourceDBFactory(SourceDBFactory());
    TGlobalStore::SetTargetDBFactory(TargetDBFactory());
    TGlobalStore::SetSourceConvertFactory(SourceConvertFactory());
    TGlobalStore::SetTargetConvertFactory(TargetConvertFactory());
}

void TDBConvertApp::FreeObjects() {
    // The globals are nulled before the resets, so code that reads them during teardown never
    // reaches a destroyed factory.
    TGlobalStore::SetSourceDBFactory(nullptr);
    TGlobalStore::SetTargetDBFactory(nullptr);
    TGlobalStore::SetSourceConvertFactory(nullptr);
    TGlobalStore::SetTargetConvertFactory(nullptr);
    m_sourceDBFactory.reset();
    m_targetDBFactory.reset();
    m_sourceConvertFactory.reset();
    m_targetConvertFactory.reset();
}

TDBLogonOption* TDBConvertApp::SourceLogonOption() const {
    // The pointer refers into the factory's logon and stays valid only until FreeObjects resets
    // that factory.
    return SourceDBFactory() != nullptr ? &SourceDBFactory()->GetLogon().GetLogonOption() : nullptr;
}

TDBLogonOption* TDBConvertApp::TargetLogonOption() const {
    return TargetDBFactory() != nullptr ? &TargetDBFactory()->GetLogon().GetLogonOption() : nullptr;
}

namespace {
bool IsOpen(const TDBObjectFactory* factory) {
    return factory != nullptr && factory->Connection().Connected();
}

QString DBInfo(const TDBObjectFactory* factory) {
    if (!IsOpen(factory)) {
        return {};
    }
    return QStringLiteral("DB Type: ") + factory->GetKindName() + QStringLiteral("\r\nVersion: ") +
           factory->Connection().ServerVersion();
}
} // namespace

QString TDBConvertApp::GetSystemInfo() const {
    QString info = TConvertApp::GetSystemInfo();
    // A line is added only when the side has a factory and it is connected; with a shared target,
    // both lines report the same server version.
    if (IsOpen(SourceDBFactory())) {
        info += QStringLiteral("\r\nSource DB Version: ") +
                SourceDBFactory()->Connection().ServerVersion();
    }
    if (IsOpen(TargetDBFactory())) {
        info += QStringLiteral("\r\nDest DB Version: ") +
                TargetDBFactory()->Connection().ServerVersion();
    }
    return info;
}

QString TDBConvertApp::GetSourceDBInfo() const {
    return DBInfo(SourceDBFactory());
}

QString TDBConvertApp::GetTargetDBInfo() const {
    return DBInfo(TargetDBFactory());
}

bool TDBConvertApp::RunCommandLine() {
    const QStringList& arguments = Arguments();
    TDBConvertCmdLineProcessor processor(arguments);
    processor.SetSourceDBFactory(SourceDBFactory());
    processor.SetTargetDBFactory(TargetDBFactory());
    processor.SetSourceConvertFactory(SourceConvertFactory());
    processor.SetTargetConvertFactory(TargetConvertFactory());
    processor.SetSessionFactory(SessionFactory());
    const bool result = processor.Run();
    // The exit code is stored even when Run returns false, so a usage or setup failure still sets
    // the process status.
    SetExitCode(processor.ExitCode());
    return result;
}

} // namespace tarnwick
