#pragma once

#include "db/UDBLogonOption.h"

namespace tarnwick {

/// The logon of the Access source: a .mdb or .accdb file, a user name and
/// the database password.
class TAccessDBLogonOption : public TDBLogonOption {
public:
    QString Username() const { return m_username; }
    void SetUsername(const QString& username) { m_username = username; }
    QString Database() const { return m_database; }
    void SetDatabase(const QString& database) { m_database = database; }
    /// Whether the user logged on to change the file (the window's logon);
    /// never read from or kept in a session, so a session only reads.
    bool Writable() const { return m_writable; }
    void SetWritable(bool writable) { m_writable = writable; }

    /// False with "Please choose Access file." or "File <path> not exists.".
    bool Validate() override;
    /// "access_username" (else "username"), "access_password" (else
    /// "password"), "access_database" (else "database"), "access_unicode";
    /// values trimmed, the unicode text lower-cased, "False" when empty.
    void LoadFromParams(const TNameValueList& params) override;
    void ReadFromConnection(const TUniConnection& connection) override;
    /// Also "DriverVersion": "dvAccdb" for an .accdb file (any letter case),
    /// else "dvAuto"; and "ReadOnly": "False" when writable, else "True".
    void WriteToConnection(TUniConnection& connection) const override;
    QString GetDBType() const override { return QStringLiteral("Access"); }
    /// A file in a folder that does not exist raises "Directory "<folder>" not
    /// exists."; otherwise the missing file is refused as Validate refuses it.
    void PrepareConnect(TUniConnection& connection, bool isTarget) const override;

protected:
    QString ParamsTextWith(const QString& password) const override;
    void ReadRegistryValues(const TSettingsStore& store, const QString& key) override;
    void WriteRegistryValues(TSettingsStore& store, const QString& key) const override;
    void ReadIniValues(const TIniFile& ini, const QString& section) override;
    void WriteIniValues(TIniFile& ini, const QString& section) const override;

private:
    QString m_username;
    QString m_database;
    bool m_writable = false;
};

} // namespace tarnwick
