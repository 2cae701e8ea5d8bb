#pragma once

#include "core/UNameValueList.h"

#include <QString>

#include <memory>

namespace tarnwick {

class TDBLogonOption;
class TSSHConnection;
class TUniConnection;

/// What the logon object needs of its kind's logon form. The forms are
/// windows, so the windows library supplies them: registered as the kind's
/// "LogonForm" component ("UAccessLogonForm.TAccessLogonForm"), each a
/// QObject that also derives from this class.
class TDBLogonFormLink {
public:
    virtual ~TDBLogonFormLink() = default;
    /// The connection the form logs on to (not owned); the form fills itself anew.
    virtual void SetConnection(TUniConnection* connection) = 0;
    virtual void SetSSHConnection(TSSHConnection* connection) = 0; // not owned
    virtual void SetDBLogonOption(TDBLogonOption* option) = 0;     // not owned
};

/// What logging on asks of a user. The windows library supplies it; a run
/// from the command line has none, so nothing there waits for an answer: an
/// unknown SSH server key is refused and failures are logged.
class TLogonPrompt {
public:
    virtual ~TLogonPrompt() = default;
    /// A plain message box.
    virtual void ShowMessage(const QString& message) = 0;
    /// An OK/Cancel question; true on OK.
    virtual bool Confirm(const QString& question) = 0;
};

TLogonPrompt* LogonPrompt(); // not owned; null when there is no user to ask
void SetLogonPrompt(std::unique_ptr<TLogonPrompt> prompt);

/// Opens the SSH tunnel to the connection's port and points the connection
/// at the tunnel's local end. An unknown server key is put to the logon
/// prompt, and refused when there is none.
void OpenLogonTunnel(TUniConnection& connection, TSSHConnection& tunnel);

/// One side's logon: owns the side's connection, its SSH tunnel, its logon
/// option and, once asked for, its logon form, all of the side's kind
/// ("Access" or "Sqlite"). It logs on from an INI section, from command-line
/// pairs, or from the option as the form filled it in.
class TDBLogon {
public:
    /// Creates the connection (closed, no login prompt), the tunnel and the
    /// kind's logon option by class name, and lets the option set up the
    /// connection. An unknown kind raises the class registry's message.
    explicit TDBLogon(QString kindName);
    ~TDBLogon();
    TDBLogon(const TDBLogon&) = delete;
    TDBLogon& operator=(const TDBLogon&) = delete;

    QString KindName() const { return m_kindName; }
    TUniConnection& Connection() const { return *m_connection; }
    TSSHConnection& SSHConnection() const { return *m_tunnel; }
    TDBLogonOption& GetLogonOption() const { return *m_option; }

    /// The kind's logon form, created on first request (a run that never asks
    /// opens no window), given the tunnel and the option, and pointed at the
    /// connection.
    TDBLogonFormLink& GetLogonForm();

    /// Loads the option from the section and connects, through the tunnel
    /// when the section asks for one. Raises "Can not via ini login database
    /// <database>. " + the reason ("At SSH connect: " + the reason for the tunnel).
    bool LogonFromIni(const QString& fileName, const QString& section);
    /// Loads the option from the pairs and connects (never through a tunnel).
    /// Raises "Can not via cmd login database <database>. " + the reason.
    bool LogonFromParams(const TNameValueList& params);
    /// Before a session runs from the window: tests the connection and opens
    /// it again when it is gone. Never raises: a failure is shown to the user
    /// (logged when there is none) and answers false.
    bool EnsureConnected();
    /// The option's logon key of the connection.
    QString GetLogonKey() const;
    /// Closes the connection, then the tunnel.
    void Disconnect();

    /// Before an interactive connect: lets the option make a missing file
    /// exist where its kind can (a SQLite target is created empty).
    void PrepareConnect(bool isTarget);
    /// The connect of the logon form: the option into the connection and
    /// tunnel, OpenConnection, and when connected the logon remembered in
    /// the recent list and as the last one of the role ("Source", "Dest" or empty).
    void ConnectFromOption(const QString& role);
    /// Opens the tunnel when the option asks for one, pointing the connection
    /// at it, then connects.
    void OpenConnection();

private:
    void OpenTunnel();

    QString m_kindName;
    std::unique_ptr<TUniConnection> m_connection;
    std::unique_ptr<TSSHConnection> m_tunnel;
    std::unique_ptr<TDBLogonOption> m_option;
    std::unique_ptr<TDBLogonFormLink> m_form;
};

} // namespace tarnwick
