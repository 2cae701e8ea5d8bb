#pragma once

#include "core/UNameValueList.h"
#include "core/URttiUtil.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

class TIniFile;
class TSSHConnection;
class TSettingsStore;
class TUniConnection;

/// The SSH tunnel part of a logon. Passwords are held in plain in memory.
class TSSHConnectionOption {
public:
    QString SSHHost() const { return m_sshHost; }
    void SetSSHHost(const QString& host) { m_sshHost = host; }
    int SSHPort() const { return m_sshPort; }
    void SetSSHPort(int port) { m_sshPort = port; }
    QString SSHUserName() const { return m_sshUserName; }
    void SetSSHUserName(const QString& userName) { m_sshUserName = userName; }
    bool SSHSavePassword() const { return m_sshSavePassword; }
    void SetSSHSavePassword(bool value) { m_sshSavePassword = value; }
    bool SSHPasswordEncrypted() const { return m_sshPasswordEncrypted; }
    void SetSSHPasswordEncrypted(bool value) { m_sshPasswordEncrypted = value; }
    QString SSHPassword() const { return m_sshPassword; }
    void SetSSHPassword(const QString& password) { m_sshPassword = password; }

private:
    QString m_sshHost;
    int m_sshPort = 22;
    QString m_sshUserName;
    bool m_sshSavePassword = false;
    bool m_sshPasswordEncrypted = false;
    QString m_sshPassword;
};

/// What is needed to open one database, and its moves between the places a
/// logon is kept: the recent-logon list of the settings store, a section of
/// an INI file (the logon sections of session files) and the command line.
/// Stored passwords are enciphered (core/UPasswordCipher) under the pass
/// phrase of "config.ini"; a file or store that receives one is made
/// readable by its owner only.
class TLogonOption : public TObject {
public:
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    bool SavePassword() const { return m_savePassword; }
    void SetSavePassword(bool value) { m_savePassword = value; }
    /// Whether the stored password was enciphered (always, for what this program writes).
    bool PasswordEncrypted() const { return m_passwordEncrypted; }
    void SetPasswordEncrypted(bool value) { m_passwordEncrypted = value; }
    /// Why Validate said no.
    QString ErrorMessage() const { return m_errorMessage; }
    /// A boolean text ("True"/"False", "0", ...), read with the usual text rule.
    QString UseUnicode() const { return m_useUnicode; }
    void SetUseUnicode(const QString& value) { m_useUnicode = value; }

    /// Key of the recent-logon list in the settings store.
    virtual QString GetListKey() const = 0;
    /// False, with ErrorMessage saying why, when the settings cannot be used. Never raises.
    virtual bool Validate() = 0;
    /// The database kind text.
    virtual QString GetKindName() const = 0;
    /// From the name=value pairs of the command line.
    virtual void LoadFromParams(const TNameValueList& params) = 0;
    /// The command-line text of this logon: for each key a blank, the key, "="
    /// and the value in double quotes.
    QString GetParamsText() const { return ParamsTextWith(Password()); }
    /// The same text for showing: the password pair reads "******".
    QString GetMaskedParamsText() const { return ParamsTextWith(QStringLiteral("******")); }
    /// A one-line description for the log; never holds a password.
    virtual QString Describe() const;

    /// Loads the entry of the recent-logon list; a missing entry leaves the
    /// values as they are. Reading creates nothing in the store.
    void LoadFromRegistry(const QString& entryName);
    void SaveToRegistry(const QString& entryName) const;
    /// Loads a section of an INI file (the name made absolute first); a
    /// missing file or section gives the defaults.
    void LoadFromIni(const QString& fileName, const QString& section);
    /// Writes the section into the file, which becomes readable by its owner
    /// only when the section holds a password.
    void SaveToIni(const QString& fileName, const QString& section) const;

    /// The list key, a backslash and the name with every backslash as "//".
    QString GetEntryKey(const QString& name) const;
    /// The names in the recent-logon list, backslashes restored.
    QStringList GetRecentLogons() const;
    /// The logon key last used in a role ("Source", "Dest" or empty); empty when none.
    QString GetLastLogon(const QString& role) const;
    void SetLastLogon(const QString& key, const QString& role) const;

    /// A path the section holds; a relative one is taken from the folder of
    /// the ini file, so a session file runs from anywhere.
    static QString IniPath(const TIniFile& ini, const QString& section, const QString& key);

protected:
    void SetErrorMessage(const QString& message) { m_errorMessage = message; }
    /// The command-line text with the given text in place of the password.
    virtual QString ParamsTextWith(const QString& password) const = 0;

    /// The values of one logon in a store key (each layer reads and writes its own).
    virtual void ReadRegistryValues(const TSettingsStore& store, const QString& key);
    virtual void WriteRegistryValues(TSettingsStore& store, const QString& key) const;
    /// The values of one logon in an INI section, keys in the order they are written.
    virtual void ReadIniValues(const TIniFile& ini, const QString& section);
    virtual void WriteIniValues(TIniFile& ini, const QString& section) const;
    /// Whether the INI section written for this logon holds a password.
    virtual bool IniHoldsPassword() const;

    /// The stored form of a password, and back (under the configured pass phrase).
    static QString StoredPassword(const QString& password);
    static QString PasswordFromStore(const QString& stored, bool encrypted);

private:
    QString m_password;
    bool m_savePassword = false;
    bool m_passwordEncrypted = false;
    QString m_errorMessage;
    QString m_useUnicode = QStringLiteral("False");
};

/// A logon of a database kind, with the optional SSH tunnel. One subclass
/// per kind, created by name from the kind ("UAccessDBLogonOption.
/// TAccessDBLogonOption").
class TDBLogonOption : public TLogonOption {
public:
    bool UseSSH() const { return m_useSSH; }
    void SetUseSSH(bool value) { m_useSSH = value; }
    TSSHConnectionOption& SSHOption() { return m_sshOption; }
    const TSSHConnectionOption& SSHOption() const { return m_sshOption; }

    QString GetKindName() const override { return GetDBType(); }
    /// "Software\Korvanta\" + kind + "List".
    QString GetListKey() const override;
    /// "DBType: %s, UseSSH: %s, UseUnicode: %s" (UseSSH as "-1"/"0").
    QString Describe() const override;

    virtual void ReadFromConnection(const TUniConnection& connection) = 0;
    virtual void WriteToConnection(TUniConnection& connection) const = 0;
    /// "Access" or "Sqlite".
    virtual QString GetDBType() const = 0;
    /// Sets the kind's options of a new connection; nothing in the base.
    virtual void InitConnection(TUniConnection& connection) const;
    /// Before an interactive connect to a file that does not exist: makes it
    /// exist when this kind can, or raises why not.
    virtual void PrepareConnect(TUniConnection& connection, bool isTarget) const = 0;

    /// UseSSH from whether the tunnel forwards, the tunnel's settings into
    /// SSHOption, then ReadFromConnection.
    void ReadFromConnections(const TUniConnection& connection, const TSSHConnection& tunnel);
    /// SSHOption into the tunnel, then WriteToConnection.
    void WriteToConnections(TUniConnection& connection, TSSHConnection& tunnel) const;
    /// The text that names this logon in the recent list.
    QString GetLogonKey(const TUniConnection& connection) const;

protected:
    void ReadRegistryValues(const TSettingsStore& store, const QString& key) override;
    void WriteRegistryValues(TSettingsStore& store, const QString& key) const override;
    void ReadIniValues(const TIniFile& ini, const QString& section) override;
    void WriteIniValues(TIniFile& ini, const QString& section) const override;
    bool IniHoldsPassword() const override;

    /// Validate's common part: the file is named and exists.
    bool ValidateFile(const QString& fileName, const QString& emptyMessage);

    /// The trimmed value of the first of the two names that has one.
    static QString ParamValue(const TNameValueList& params, const QString& name,
                              const QString& fallbackName);
    /// A unicode value of the command line: trimmed, lower-cased, "False" when empty.
    static QString UnicodeParam(const TNameValueList& params, const QString& name);
    /// One pair of a command-line text: a blank, the key, "=" and the quoted value.
    static QString ParamText(const QString& key, const QString& value);

private:
    bool m_useSSH = false;
    TSSHConnectionOption m_sshOption;
};

} // namespace tarnwick
