/*
 * Holds the SQLite file path of a logon and moves it, together with the password and unicode flag
 * kept by the base class, between command parameters, a connection, a settings store and an INI
 * file. Each settings Read/Write override calls the base first and then handles "Database" itself.
 * InitConnection sets fixed options, and PrepareConnect creates a missing target file before
 * connecting.
 */
#include "db/USqliteDBLogonOption.h"

#include "core/UIniFile.h"
#include "db/UUniConnection.h"
#include "platform/USettingsStore.h"

#include <QFileInfo>

namespace tarnwick {

bool TSqliteDBLogonOption::Validate() {
    return ValidateFile(m_database, QStringLiteral("Please choose Sqlite file."));
}

void TSqliteDBLogonOption::LoadFromParams(const TNameValueList& params) {
    // The "sqlite_" keys are read first; the generic keys serve as fallbacks.
    m_database = ParamValue(params, QStringLiteral("sqlite_database"), QStringLiteral("database"));
    SetPassword(ParamValue(params, QStringLiteral("sqlite_password"), QStringLiteral("password")));
    SetUseUnicode(UnicodeParam(params, QStringLiteral("sqlite_unicode")));
}

// The password comes from the caller, so the caller decides what password text lands in the
// parameter text.
QString TSqliteDBLogonOption::ParamsTextWith(const QString& password) const {
    return ParamText(QStringLiteral("sqlite_database"), m_database) +
           ParamText(QStringLiteral("sqlite_password"), password) +
           ParamText(QStringLiteral("sqlite_unicode"), UseUnicode());
}

void TSqliteDBLogonOption::ReadFromConnection(const TUniConnection& connection) {
    m_database = connection.Database();
    SetPassword(connection.Password());
    // The flag travels as the text of the connection option "UseUnicode", as WriteToConnection
    // stores it.
    SetUseUnicode(connection.SpecificOptions().Value(QStringLiteral("UseUnicode")));
}

void TSqliteDBLogonOption::WriteToConnection(TUniConnection& connection) const {
    connection.SetDatabase(m_database);
    connection.SetPassword(Password());
    connection.SpecificOptions().SetValue(QStringLiteral("UseUnicode"), UseUnicode());
}

void TSqliteDBLogonOption::InitConnection(TUniConnection& connection) const {
    connection.SpecificOptions().SetValue(QStringLiteral("Direct"), QStringLiteral("True"));
    connection.SpecificOptions().SetValue(QStringLiteral("NativeDate"), QStringLiteral("False"));
}

void TSqliteDBLogonOption::PrepareConnect(TUniConnection& connection, bool isTarget) const {
    // Sources return here, as do targets whose file already exists; only a missing target path
    // goes on to be created.
    if (!isTarget || QFileInfo::exists(m_database)) {
        return;
    }
    // SetDatabase comes first so CreateDatabase uses this path; a changed path also disconnects,
    // and CreateDatabase throws on a connection that is still open.
    connection.SetDatabase(m_database);
    connection.CreateDatabase();
}

void TSqliteDBLogonOption::ReadRegistryValues(const TSettingsStore& store, const QString& key) {
    TDBLogonOption::ReadRegistryValues(store, key);
    // An absent value gives an empty path rather than keeping the old one.
    m_database = store.ReadString(key, QStringLiteral("Database")).value_or(QString());
}

void TSqliteDBLogonOption::WriteRegistryValues(TSettingsStore& store, const QString& key) const {
    TDBLogonOption::WriteRegistryValues(store, key);
    store.WriteString(key, QStringLiteral("Database"), m_database);
}

void TSqliteDBLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    TDBLogonOption::ReadIniValues(ini, section);
    m_database = IniPath(ini, section, QStringLiteral("Database"));
}

void TSqliteDBLogonOption::WriteIniValues(TIniFile& ini, const QString& section) const {
    TDBLogonOption::WriteIniValues(ini, section);
    ini.WriteString(section, QStringLiteral("Database"), m_database);
}

} // namespace tarnwick
