#pragma once

#include "db/UDBLogonOption.h"

namespace tarnwick {

/// The logon of the SQLite target: the database file and its password.
class TSqliteDBLogonOption : public TDBLogonOption {
public:
    QString Database() const { return m_database; }
    void SetDatabase(const QString& database) { m_database = database; }

    /// False with "Please choose Sqlite file." or "File <path> not exists.".
    bool Validate() override;
    /// "sqlite_database" (else "database"), "sqlite_password" (else
    /// "password"), "sqlite_unicode"; values trimmed, the unicode text
    /// lower-cased, "False" when empty.
    void LoadFromParams(const TNameValueList& params) override;
    void ReadFromConnection(const TUniConnection& connection) override;
    void WriteToConnection(TUniConnection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("Sqlite"); }
    /// "Direct" "True" and "NativeDate" "False".
    void InitConnection(TUniConnection& connection) const override;
    /// The target's missing file is created empty; a missing source file is
    /// left missing, so connecting reports it.
    void PrepareConnect(TUniConnection& connection, bool isTarget) const override;

protected:
    QString ParamsTextWith(const QString& password) const override;
    void ReadRegistryValues(const TSettingsStore& store, const QString& key) override;
    void WriteRegistryValues(TSettingsStore& store, const QString& key) const override;
    void ReadIniValues(const TIniFile& ini, const QString& section) override;
    void WriteIniValues(TIniFile& ini, const QString& section) const override;

private:
    QString m_database;
};

} // namespace tarnwick
