#pragma once

#include <QString>

#include <functional>
#include <memory>

struct ssh_session_struct;

namespace tarnwick {

/// An SSH tunnel for a database on a server: an SSH client logged on to Host,
/// and a listener on 127.0.0.1:LocalPort whose connections are forwarded
/// through the client to DestPort on the SSH host itself.
///
/// The listener takes connections from this machine only: a database behind
/// the tunnel must not become reachable from the network. Server keys are
/// kept in a key store folder ("known_hosts"; the client's own keys for
/// public-key logons are the "id_*" files there). A server whose key differs
/// from the stored one is refused; an unknown key is stored only when
/// OnConfirmServerKey says yes, so a run without a user refuses it.
class TSSHConnection {
public:
    TSSHConnection();
    /// Closes the tunnel.
    ~TSSHConnection();
    TSSHConnection(const TSSHConnection&) = delete;
    TSSHConnection& operator=(const TSSHConnection&) = delete;

    QString Host() const { return m_host; }
    void SetHost(const QString& host) { m_host = host; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }
    QString UserName() const { return m_userName; }
    void SetUserName(const QString& userName) { m_userName = userName; }
    /// "Password" logs on with Password; any other kind with the key store's keys.
    QString AuthKind() const { return m_authKind; }
    void SetAuthKind(const QString& authKind) { m_authKind = authKind; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    /// The first port tried for the listener; after Open the port in use.
    int LocalPort() const { return m_localPort; }
    void SetLocalPort(int port) { m_localPort = port; }
    int DestPort() const { return m_destPort; }
    void SetDestPort(int port) { m_destPort = port; }
    /// Where server keys and the client's keys are kept; empty (the default)
    /// means the "Tarnwick" folder under the user's application data, created
    /// when missing.
    QString KeyStoreFolder() const { return m_keyStoreFolder; }
    void SetKeyStoreFolder(const QString& folder) { m_keyStoreFolder = folder; }

    /// Whether the forwarding channel is open.
    bool Active() const;

    /// Connects and logs on the client, checks the server's key, takes the
    /// first free port from LocalPort on (20 at most: "Can not use SSH
    /// tunneling: bing listen port error.") and starts forwarding. An open
    /// tunnel is closed first. Raises TError with the reason on failure.
    void Open();
    /// Stops forwarding, closes the forwarded connections and the client.
    void Close();

    /// Asked, with a question of four lines, whether an unknown server key is
    /// to be trusted; true stores the key. Unset: unknown keys are refused.
    std::function<bool(const QString& question)> OnConfirmServerKey;

private:
    struct TSessionFree {
        void operator()(ssh_session_struct* session) const;
    };
    using TSessionPtr = std::unique_ptr<ssh_session_struct, TSessionFree>;
    class TForwarder;

    TSessionPtr BeforeClientConnect(const QString& folder, const QString& knownHostsFile) const;
    void ValidateServerKey(ssh_session_struct* session, const QString& knownHostsFile) const;
    void Authenticate(ssh_session_struct* session) const;

    QString m_host;
    int m_port = 22;
    QString m_userName;
    QString m_authKind = QStringLiteral("Password");
    QString m_password;
    int m_localPort = 4217;
    int m_destPort = 0;
    QString m_keyStoreFolder;
    std::unique_ptr<TForwarder> m_forwarder;
};

} // namespace tarnwick
