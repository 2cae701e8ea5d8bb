#include "app/UDBConvertApp.h"

#include "app/UDBConvertCmdLineProcessor.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "app/registry/UKindName.h"
#include "util/UError.h"

namespace tarnwick {

TDBConvertApp::TDBConvertApp() = default;

TDBConvertApp::~TDBConvertApp() {
    FreeObjects();
}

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
    return KindFromAbbreviation(QStringLiteral("Mdb"));
}

QString TDBConvertApp::TargetKindName() const {
    return QStringLiteral("Sqlite");
}

TDBObjectFactory* TDBConvertApp::TargetDBFactory() const {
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
    TGlobalStore::SetSourceDBFactory(SourceDBFactory());
    TGlobalStore::SetTargetDBFactory(TargetDBFactory());
    TGlobalStore::SetSourceConvertFactory(SourceConvertFactory());
    TGlobalStore::SetTargetConvertFactory(TargetConvertFactory());
}

void TDBConvertApp::FreeObjects() {
    TGlobalStore::SetSourceDBFactory(nullptr);
    TGlobalStore::SetTargetDBFactory(nullptr);
    TGlobalStore::SetSourceConvertFactory(nullptr);
    TGlobalStore::SetTargetConvertFactory(nullptr);
    m_sourceDBFactory.reset();
    m_targetDBFactory.reset();
    m_sourceConvertFactory.reset();
    m_targetConvertFactory.reset();
}

bool TDBConvertApp::RunCommandLine() {
    TDBConvertCmdLineProcessor processor(Arguments());
    processor.SetSourceDBFactory(SourceDBFactory());
    processor.SetTargetDBFactory(TargetDBFactory());
    processor.SetSourceConvertFactory(SourceConvertFactory());
    processor.SetTargetConvertFactory(TargetConvertFactory());
    processor.SetSessionFactory(SessionFactory());
    return processor.Run();
}

} // namespace tarnwick
