#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <thread>

namespace tarnwick::test {

/// A real OpenSSH server for one test: its own host key, a client key it
/// accepts for the current user, listening on a free port of 127.0.0.1. The
/// client key is written as "id_ed25519" into the key store folder given.
class TTestSshd {
public:
    /// Starts the server; Skipped() says why it could not (no sshd installed).
    explicit TTestSshd(const QString& keyStoreFolder);
    ~TTestSshd();
    TTestSshd(const TTestSshd&) = delete;
    TTestSshd& operator=(const TTestSshd&) = delete;

    /// Why the server is not running; empty when it runs.
    QString Skipped() const { return m_skipped; }
    int Port() const { return m_port; }
    QString UserName() const;
    /// The server's public key line ("ssh-ed25519 AAAA...").
    QString HostPublicKey() const;
    /// A known_hosts line for this server with another key than its own.
    QString OtherKnownHostsLine() const;

private:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    bool KeyGen(const QString& file);

    QTemporaryDir m_dir;
    QProcess m_sshd;
    QString m_skipped;
    int m_port = 0;
};

/// A TCP echo server on a free port of 127.0.0.1: sends back every byte it
/// receives until the client stops sending.
class TEchoServer {
public:
    TEchoServer();
    ~TEchoServer();
    TEchoServer(const TEchoServer&) = delete;
    TEchoServer& operator=(const TEchoServer&) = delete;

    int Port() const { return m_port; }

private:
    void Run();

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// A free port of 127.0.0.1 (free when asked; nothing holds it).
int FreeLocalPort();

/// Sends the text to 127.0.0.1:port, ends sending, and returns all that
/// comes back until the peer closes (empty when the connection fails).
QByteArray ExchangeOverTcp(int port, const QByteArray& text);

/// Whether something listens on the port on an address other than 127.0.0.1.
bool ListensBeyondLoopback(int port);

} // namespace tarnwick::test
