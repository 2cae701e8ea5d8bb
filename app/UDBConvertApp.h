#pragma once

#include "app/UConvertApp.h"

#include <memory>

namespace tarnwick {

class TDBConvertObjectFactory;
class TDBObjectFactory;

/// The application level of programs that convert between two databases:
/// one database factory and one convert factory per side.
class TDBConvertApp : public TConvertApp {
public:
    ~TDBConvertApp() override;

    /// The current instance as a TDBConvertApp ("TDBConvertApp not create.").
    static TDBConvertApp& Current();

    bool RunCommandLine() override;
    /// The system lines, then "Source DB Version: " and "Dest DB Version: "
    /// for each side whose connection is open.
    QString GetSystemInfo() const override;
    void CreateObjects() override;
    void FreeObjects() override;
    /// The logon option of the side's database factory; null without a factory.
    TDBLogonOption* SourceLogonOption() const override;
    TDBLogonOption* TargetLogonOption() const override;

    /// The kind of the source side: "Access" (abbreviations normalised).
    virtual QString SourceKindName() const;
    /// The kind of the target side: "Sqlite".
    virtual QString TargetKindName() const;
    /// True when the target uses the source's database factory.
    virtual bool SharesSourceDatabase() const { return false; }

    /// "DB Type: " + kind + CR LF + "Version: " + server version; empty when
    /// the side is absent or not connected.
    QString GetSourceDBInfo() const;
    QString GetTargetDBInfo() const;

    QString SourceKind() const { return m_sourceKind; }
    QString TargetKind() const { return m_targetKind; }
    TDBObjectFactory* SourceDBFactory() const { return m_sourceDBFactory.get(); }
    TDBObjectFactory* TargetDBFactory() const;
    TDBConvertObjectFactory* SourceConvertFactory() const { return m_sourceConvertFactory.get(); }
    TDBConvertObjectFactory* TargetConvertFactory() const { return m_targetConvertFactory.get(); }

protected:
    TDBConvertApp();

private:
    QString m_sourceKind;
    QString m_targetKind;
    std::unique_ptr<TDBObjectFactory> m_sourceDBFactory;
    std::unique_ptr<TDBObjectFactory> m_targetDBFactory; // empty when shared with the source
    std::unique_ptr<TDBConvertObjectFactory> m_sourceConvertFactory;
    std::unique_ptr<TDBConvertObjectFactory> m_targetConvertFactory;
};

} // namespace tarnwick
