/*
 * Moves one logon's settings between memory, the settings store's recent-logon list, INI sections
 * and the command line, and between the option and a live connection with its SSH tunnel.
 * TLogonOption handles the password, its save flag and the unicode text; TDBLogonOption adds
 * UseSSH and the tunnel settings on top by calling the base's reader or writer first and then
 * handling its own keys. Passwords are enciphered on every write under the configured pass phrase
 * and deciphered on read only when the stored flag says so. Kind subclasses supply the list key,
 * the connection copy and the logon key.
 */
#include "db/UDBLogonOption.h"

#include "core/UBoolText.h"
#include "core/UIniFile.h"
#include "core/UPasswordCipher.h"
#include "db/UUniConnection.h"
#include "platform/UProgramConfig.h"
#include "platform/USSHConnection.h"
#include "platform/USettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

namespace {

bool ReadStoreBool(const TSettingsStore& store, const QString& key, const QString& name) {
    // A missing or non-integer value counts as 0, so it reads as false.
    return store.ReadInteger(key, name).value_or(0) != 0;
}

QString ReadStoreText(const TSettingsStore& store, const QString& key, const QString& name) {
    return store.ReadString(key, name).value_or(QString());
}

QString TrueFalse(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// ---- TLogonOption ----

QString TLogonOption::Describe() const {
    // The base has nothing to describe; the empty text is what Describe returns for any option
    // without an override.
    return {};
}

void TLogonOption::LoadFromRegistry(const QString& entryName) {
    const TSettingsStore& store = Settings();
    const QString key = GetEntryKey(entryName);
    // Checking first means a missing entry leaves every value as it was instead of resetting it to
    // defaults.
    if (store.KeyExists(key)) {
        ReadRegistryValues(store, key);
    }
}

void TLogonOption::SaveToRegistry(const QString& entryName) const {
    WriteRegistryValues(Settings(), GetEntryKey(entryName));
}

void TLogonOption::LoadFromIni(const QString& fileName, const QString& section) {
    ReadIniValues(TIniFile(QFileInfo(fileName).absoluteFilePath()), section);
}

void TLogonOption::SaveToIni(const QString& fileName, const QString& section) const {
    TIniFile ini(fileName);
    WriteIniValues(ini, section);
    // OwnerOnly applies whenever a password is written into the section, following
    // IniHoldsPassword as overridden.
    ini.UpdateFile(IniHoldsPassword() ? TFileAccess::OwnerOnly : TFileAccess::Default);
}

QString TLogonOption::GetEntryKey(const QString& name) const {
    QString entry = name;
    // A backslash would start a new key level in the store, so the name is kept at one level with
    // "//" in its place; GetRecentLogons turns it back.
    entry.replace(QLatin1Char('\\'), QStringLiteral("//"));
    return GetListKey() + QLatin1Char('\\') + entry;
}

QStringList TLogonOption::GetRecentLogons() const {
    QStringList logons;
    for (QString name : Settings().KeyNames(GetListKey())) {
        // A key named LastTime, in any letter case, sits in the list key but is not listed as a
        // logon.
        if (name.compare(QLatin1String("LastTime"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        name.replace(QStringLiteral("//"), QStringLiteral("\\"));
        // Both "//" and "_$slash$_" read back as a backslash.
        name.replace(QStringLiteral("_$slash$_"), QStringLiteral("\\"));
        logons << name;
    }
    return logons;
}

QString TLogonOption::GetLastLogon(const QString& role) const {
    return ReadStoreText(Settings(), GetListKey(),
                         QStringLiteral("Last") + role + QStringLiteral("Server"));
}

void TLogonOption::SetLastLogon(const QString& key, const QString& role) const {
    // The role is part of the value name: role "Source" gives "LastSourceServer", the empty role
    // gives "LastServer".
    Settings().WriteString(GetListKey(), QStringLiteral("Last") + role + QStringLiteral("Server"),
                           key);
}

void TLogonOption::ReadRegistryValues(const TSettingsStore& store, const QString& key) {
    m_savePassword = ReadStoreBool(store, key, QStringLiteral("Save Password"));
    m_passwordEncrypted = ReadStoreBool(store, key, QStringLiteral("PasswordEncrypted"));
    m_password = PasswordFromStore(ReadStoreText(store, key, QStringLiteral("Password")),
                                   m_passwordEncrypted);
    const std::optional<int> useUnicode = store.ReadInteger(key, QStringLiteral("UseUnicode"));
    // A missing value gives the text "0"; a stored 1 gives "True" and a stored 0 gives "False",
    // all of which StrToBoolDef reads back.
    m_useUnicode = useUnicode ? TrueFalse(*useUnicode != 0) : QStringLiteral("0");
}

void TLogonOption::WriteRegistryValues(TSettingsStore& store, const QString& key) const {
    // Enciphered first: a password that cannot be stored leaves the entry untouched.
    const QString password = m_savePassword ? StoredPassword(m_password) : QString();
    store.WriteInteger(key, QStringLiteral("Save Password"), m_savePassword ? 1 : 0);
    // Always 1, because StoredPassword always enciphers; a later read then deciphers.
    store.WriteInteger(key, QStringLiteral("PasswordEncrypted"), 1);
    store.WriteString(key, QStringLiteral("Password"), password);
    // The unicode text is turned back into 0 or 1 here; an unreadable text counts as false.
    store.WriteInteger(key, QStringLiteral("UseUnicode"),
                       StrToBoolDef(m_useUnicode, false) ? 1 : 0);
}

void TLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    m_savePassword = ini.ReadBool(section, QStringLiteral("SavePassword"), false);
    m_passwordEncrypted = ini.ReadBool(section, QStringLiteral("PasswordEncrypted"), false);
    m_password =
        PasswordFromStore(ini.ReadString(section, QStringLiteral("Password")), m_passwordEncrypted);
    m_useUnicode = TrueFalse(ini.ReadBool(section, QStringLiteral("UseUnicode"), false));
}

void TLogonOption::WriteIniValues(TIniFile& ini, const QString& section) const {
    // A session file keeps its password whatever SavePassword says: the
    // unattended runs it was written for have no one to type it.
    ini.WriteBool(section, QStringLiteral("SavePassword"), m_savePassword);
    // Written as "1" for the same reason as in the store: StoredPassword always enciphers.
    ini.WriteString(section, QStringLiteral("PasswordEncrypted"), QStringLiteral("1"));
    ini.WriteString(section, QStringLiteral("Password"), StoredPassword(m_password));
    ini.WriteBool(section, QStringLiteral("UseUnicode"), StrToBoolDef(m_useUnicode, false));
}

bool TLogonOption::IniHoldsPassword() const {
    // Only the logon's own password counts here; TDBLogonOption adds the SSH password.
    return !m_password.isEmpty();
}

QString TLogonOption::StoredPassword(const QString& password) {
    return EncryptPassword(password, TProgramConfig::Current().passPhrase);
}

QString TLogonOption::PasswordFromStore(const QString& stored, bool encrypted) {
    // Older entries hold the password in plain.
    return encrypted && !stored.isEmpty()
               ? DecryptPassword(stored, TProgramConfig::Current().passPhrase)
               : stored;
}

// ---- TDBLogonOption ----

QString TDBLogonOption::GetListKey() const {
    // Each kind has its own list, so recent Access and SQLite logons never mix.
    return QStringLiteral("Software\\Korvanta\\") + GetDBType() + QStringLiteral("List");
}

QString TDBLogonOption::Describe() const {
    return QStringLiteral("DBType: %1, UseSSH: %2, UseUnicode: %3")
        .arg(GetDBType(), BoolToStr(m_useSSH), UseUnicode());
}

void TDBLogonOption::InitConnection(TUniConnection& /*connection*/) const {}

void TDBLogonOption::ReadFromConnections(const TUniConnection& connection,
                                         const TSSHConnection& tunnel) {
    // UseSSH follows whether the tunnel is active now, not what was stored before.
    m_useSSH = tunnel.Active();
    m_sshOption.SetSSHHost(tunnel.Host());
    m_sshOption.SetSSHPort(tunnel.Port());
    m_sshOption.SetSSHUserName(tunnel.UserName());
    m_sshOption.SetSSHPassword(tunnel.Password());
    ReadFromConnection(connection);
}

void TDBLogonOption::WriteToConnections(TUniConnection& connection, TSSHConnection& tunnel) const {
    // Only the settings are copied; opening the tunnel is left to OpenConnection and LogonFromIni.
    tunnel.SetHost(m_sshOption.SSHHost());
    tunnel.SetPort(m_sshOption.SSHPort());
    tunnel.SetUserName(m_sshOption.SSHUserName());
    tunnel.SetPassword(m_sshOption.SSHPassword());
    WriteToConnection(connection);
}

QString TDBLogonOption::GetLogonKey(const TUniConnection& connection) const {
    return LogonKeyOf(connection);
}

void TDBLogonOption::ReadRegistryValues(const TSettingsStore& store, const QString& key) {
    TLogonOption::ReadRegistryValues(store, key);
    m_useSSH = ReadStoreBool(store, key, QStringLiteral("UseSSH"));
    // Without SSH the tunnel values keep whatever they held before; they are not reset.
    if (!m_useSSH) {
        return;
    }
    m_sshOption.SetSSHHost(ReadStoreText(store, key, QStringLiteral("SSHHost")));
    // An entry without a port gets the SSH default of 22.
    m_sshOption.SetSSHPort(store.ReadInteger(key, QStringLiteral("SSHPort")).value_or(22));
    m_sshOption.SetSSHUserName(ReadStoreText(store, key, QStringLiteral("SSHUserName")));
    m_sshOption.SetSSHSavePassword(ReadStoreBool(store, key, QStringLiteral("SSHSavePassword")));
    m_sshOption.SetSSHPasswordEncrypted(
        ReadStoreBool(store, key, QStringLiteral("SSHPasswordEncrypted")));
    m_sshOption.SetSSHPassword(
        PasswordFromStore(ReadStoreText(store, key, QStringLiteral("SSHPassword")),
                          m_sshOption.SSHPasswordEncrypted()));
}

void TDBLogonOption::WriteRegistryValues(TSettingsStore& store, const QString& key) const {
    // Enciphered before the base writes anything, matching the base's order, so if enciphering
    // raises the entry is left as it was.
    const QString sshPassword = m_useSSH && m_sshOption.SSHSavePassword()
                                    ? StoredPassword(m_sshOption.SSHPassword())
                                    : QString();
    TLogonOption::WriteRegistryValues(store, key);
    store.WriteInteger(key, QStringLiteral("UseSSH"), m_useSSH ? 1 : 0);
    // With SSH off no SSH keys are written, and any already in the entry stay as they were.
    if (!m_useSSH) {
        return;
    }
    store.WriteString(key, QStringLiteral("SSHHost"), m_sshOption.SSHHost());
    store.WriteInteger(key, QStringLiteral("SSHPort"), m_sshOption.SSHPort());
    store.WriteString(key, QStringLiteral("SSHUserName"), m_sshOption.SSHUserName());
    store.WriteInteger(key, QStringLiteral("SSHSavePassword"),
                       m_sshOption.SSHSavePassword() ? 1 : 0);
    store.WriteInteger(key, QStringLiteral("SSHPasswordEncrypted"), 1);
    store.WriteString(key, QStringLiteral("SSHPassword"), sshPassword);
}

void TDBLogonOption::ReadIniValues(const TIniFile& ini, const QString& section) {
    TLogonOption::ReadIniValues(ini, section);
    // Unlike the store, the SSH keys are read even when UseSSH is false, each falling back to its
    // default.
    m_useSSH = ini.ReadBool(section, QStringLiteral("UseSSH"), false);
    m_sshOption.SetSSHHost(ini.ReadString(section, QStringLiteral("SSHHost")));
    m_sshOption.SetSSHPort(ini.ReadInteger(section, QStringLiteral("SSHPort"), 22));
    m_sshOption.SetSSHUserName(ini.ReadString(section, QStringLiteral("SSHUserName")));
    m_sshOption.SetSSHSavePassword(ini.ReadBool(section, QStringLiteral("SSHSavePassword"), false));
    m_sshOption.SetSSHPasswordEncrypted(
        ini.ReadBool(section, QStringLiteral("SSHPasswordEncrypted"), false));
    m_sshOption.SetSSHPassword(
        PasswordFromStore(ini.ReadString(section, QStringLiteral("SSHPassword")),
                          m_sshOption.SSHPasswordEncrypted()));
}

void TDBLogonOption::WriteIniValues(TIniFile& ini, const QString& section) const {
    TLogonOption::WriteIniValues(ini, section);
    ini.WriteBool(section, QStringLiteral("UseSSH"), m_useSSH);
    // The section records the kind as well, next to the logon values.
    ini.WriteString(section, QStringLiteral("DBType"), GetDBType());
    if (!m_useSSH) {
        return;
    }
    ini.WriteString(section, QStringLiteral("SSHHost"), m_sshOption.SSHHost());
    ini.WriteInteger(section, QStringLiteral("SSHPort"), m_sshOption.SSHPort());
    ini.WriteString(section, QStringLiteral("SSHUserName"), m_sshOption.SSHUserName());
    ini.WriteBool(section, QStringLiteral("SSHSavePassword"), m_sshOption.SSHSavePassword());
    ini.WriteString(section, QStringLiteral("SSHPasswordEncrypted"), QStringLiteral("1"));
    ini.WriteString(section, QStringLiteral("SSHPassword"),
                    StoredPassword(m_sshOption.SSHPassword()));
}

bool TDBLogonOption::IniHoldsPassword() const {
    // The SSH password counts only when UseSSH is on, because only then does WriteIniValues write
    // it.
    return TLogonOption::IniHoldsPassword() || (m_useSSH && !m_sshOption.SSHPassword().isEmpty());
}

bool TDBLogonOption::ValidateFile(const QString& fileName, const QString& emptyMessage) {
    if (fileName.isEmpty()) {
        // Each kind passes its own message for an unnamed file.
        SetErrorMessage(emptyMessage);
        return false;
    }
    if (!QFileInfo::exists(fileName)) {
        SetErrorMessage(QStringLiteral("File ") + fileName + QStringLiteral(" not exists."));
        return false;
    }
    return true;
}

QString TLogonOption::IniPath(const TIniFile& ini, const QString& section, const QString& key) {
    const QString path = ini.ReadString(section, key);
    // A path of a Windows drive or share is kept as it is written.
    const bool windows =
        (path.size() > 1 && path[1] == QLatin1Char(':')) || path.startsWith(QStringLiteral("\\\\"));
    // Empty, drive or share, and already absolute paths are returned unchanged, as is any path of
    // an INI that has no file name. Example: "data/a.db" in "/home/u/s.ini" becomes
    // "/home/u/data/a.db", while "C:\a.db" stays as written.
    if (path.isEmpty() || windows || !QFileInfo(path).isRelative() || ini.FileName().isEmpty()) {
        return path;
    }
    return QFileInfo(ini.FileName()).absoluteDir().absoluteFilePath(path);
}

QString TDBLogonOption::ParamValue(const TNameValueList& params, const QString& name,
                                   const QString& fallbackName) {
    const QString value = params.Value(name).trimmed();
    // A name whose value is only blanks counts as missing, so the fallback name is used.
    return value.isEmpty() ? params.Value(fallbackName).trimmed() : value;
}

QString TDBLogonOption::UnicodeParam(const TNameValueList& params, const QString& name) {
    const QString value = params.Value(name).trimmed().toLower();
    // Example: " TRUE " gives "true"; a missing or blank value gives "False".
    return value.isEmpty() ? QStringLiteral("False") : value;
}

QString TDBLogonOption::ParamText(const QString& key, const QString& value) {
    // Example: key "Database" and value "a.db" give ' Database="a.db"'; the value is not escaped.
    return QLatin1Char(' ') + key + QStringLiteral("=\"") + value + QLatin1Char('"');
}

} // namespace tarnwick
