/*
 * Holds the Access logon settings and moves them between parameters, a connection, the settings
 * store and INI files. WriteToConnection sets the connection's file, user and password, the driver
 * version and the ReadOnly option that TAccessUniProvider::Connect turns into a writable or
 * read-only session. ReadFromConnection reads back all but the read-only flag, so m_writable keeps
 * its own value. PrepareConnect runs before connecting and creates the file when it is missing.
 */
#include "db/UAccessDBLogonOption.h"

#include "core/UError.h"
#include "core/UIniFile.h"
#include "db/UUniConnection.h"
#include "db/access/UAccessCreator.h"
#include "platform/USettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

bool TAccessDBLogonOption::Validate() {
    return ValidateFile(m_database, QStringLiteral("Please choose Access file."));
}

void TAccessDBLogonOption::LoadFromParams(const TNameValueList& params) {
    // Each value is looked up under its access_ name first and under the plain name when that is
    // absent.
    m_username = ParamValue(params, QStringLiteral("access_username"), QStringLiteral("username"));
    SetPassword(ParamValue(params, QStringLiteral("access_password"), QStringLiteral("password")));
    m_database = ParamValue(params, QStringLiteral("access_database"), QStringLiteral("database"));
    SetUseUnicode(UnicodeParam(params, QStringLiteral("access_unicode")));
}

// The password text comes from the argument, not from the stored password.
QString TAccessDBLogonOption::ParamsTextWith(const QString& password) const {
    return ParamText(QStringLiteral("access_username"), m_username) +
           ParamText(QStringLiteral("access_password"), password) +
           ParamText(QStringLiteral("access_database"), m_database) +
           ParamText(QStringLiteral("access_unicode"), UseUnicode());
}

void TAccessDBLogonOption::ReadFromConnection(const TUniConnection& connection) {
    m_username = connection.Username();
    SetPassword(connection.Password());
    m_database = connection.Database();
    SetUseUnicode(connection.SpecificOptions().Value(QStringLiteral("UseUnicode")));
}

void TAccessDBLogonOption::WriteToConnection(TUniConnection& connection) const {
    connection.SetDatabase(m_database);
    connection.SetUsername(m_username);
    connection.SetPassword(Password());
    connection.SpecificOptions().SetValue(QStringLiteral("UseUnicode"), UseUnicode());
    // File names ignore case on the Access side's home system: "X.ACCDB" is an .accdb file.
    const bool accdb =
        QFileInfo(m_database).suffix().compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
    // Example: "C:/data/Sales.ACCDB" has the suffix "ACCDB" and gets "dvAccdb"; "sales.mdb" or a
    // name without a suffix gets "dvAuto".
    connection.SpecificOptions().SetValue(QStringLiteral("DriverVersion"),
                                          accdb ? QStringLiteral("dvAccdb")
                                                : QStringLiteral("dvAuto"));
    // TAccessUniProvider::Connect makes a writable session only when this reads "False", so a
    // logon not marked writable opens the file read-only.
    connection.SpecificOptions().SetValue(
        QStringLiteral("ReadOnly"), m_writable ? QStringLiteral("False") : QStringLiteral("True"));
}

void TAccessDBLogonOption::PrepareConnect(TUniConnection& /*connection*/, bool /*isTarget*/) const {
    // An existing file is used as it is; nothing is checked or created.
    if (QFileInfo::exists(m_database)) {
        return;
    }
    const QString folder = QFileInfo(m_database).path();
    // A bare file name such as "x.mdb" has the path "." and skips the folder test, as does an
    // empty path; otherwise the folder must exist, since only the file is created.
    if (!folder.isEmpty() && folder != QLatin1String(".") && !QDir(folder).exists()) {
        throw TError(QStringLiteral("Directory \"") + folder + QStringLiteral("\" not exists."));
    }
    // A file named but not there yet becomes a new, empty database.
    CreateAccessDatabase(m_database, m_username, Password());
}

void TAccessDBLogonOption::ReadRegistryValues(const TSettingsStore& store, const QString& key) {
    // Only Username and Database are read here, after the base class's own values; a missing key
    // gives an empty string.
    TDBLogonOption::ReadRegistryValues(store, key);
    m_username = store.ReadString(key, QStringLiteral("Username")).value_or(QString());
    m_database = store.ReadString(key, QStringLiteral("Database")).value_or(QString());
}

void TAccessDBLogonOption::WriteRegistryValues(TSettingsStore& store, const QString& key) const {
    TDBLogonOption::WriteRegistryValues(store, key);
    store.WriteString(key, QStringLiteral("Username"), m_username);
    store.WriteString(key, QStringLiteral("Database"), m_database);
}

void TAccessDBLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    TDBLogonOption::ReadIniValues(ini, section);
    m_username = ini.ReadString(section, QStringLiteral("Username"));
    // The database path is read through IniPath, while WriteIniValues stores it with plain
    // WriteString.
    m_database = IniPath(ini, section, QStringLiteral("Database"));
}

void TAccessDBLogonOption::WriteIniValues(TIniFile& ini, const QString& section) const {
    TDBLogonOption::WriteIniValues(ini, section);
    ini.WriteString(section, QStringLiteral("Username"), m_username);
    ini.WriteString(section, QStringLiteral("Database"), m_database);
}

} // namespace tarnwick
