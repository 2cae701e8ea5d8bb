/*
 * Starts a private OpenSSH server and a TCP echo server on the loopback address for tests, with
 * helpers to find a free port, exchange bytes and check where a port listens. TTestSshd's
 * constructor makes keys in its own temporary folder, writes a configuration, starts sshd and
 * waits until its port accepts a connection; a failing step sets the skip reason instead of
 * throwing. TEchoServer answers on its own thread, which its destructor stops and joins.
 */
#include "tests/support/UTestSshd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace tarnwick::test {

namespace {

QString FindSshd() {
    // sshd refuses to start unless called by its absolute path.
    for (const char* path : {"/usr/sbin/sshd", "/usr/local/sbin/sshd", "/sbin/sshd"}) {
        if (QFileInfo(QString::fromLatin1(path)).isExecutable()) {
            return QString::fromLatin1(path);
        }
    }
    return {};
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Trimmed, so a trailing newline in a key file is dropped; empty when the file cannot be opened.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

int ConnectLocal(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

} // namespace

TTestSshd::TTestSshd(const QString& keyStoreFolder) {
    const QString sshd = FindSshd();
    if (sshd.isEmpty()) {
        m_skipped = QStringLiteral("sshd is not installed (Debian package openssh-server)");
        return;
    }
    // Run by root, sshd needs its privilege separation folder, which the
    // service manager normally makes at boot.
    if (::geteuid() == 0 && !QDir(QStringLiteral("/run/sshd")).exists() &&
        !QDir().mkpath(QStringLiteral("/run/sshd"))) {
        m_skipped = QStringLiteral("sshd needs /run/sshd, which cannot be created");
        return;
    }
    // ssh-keygen writes each key and its .pub file into the temporary folder: the host key, the
    // client key sshd accepts, and a third key used only for a mismatching known_hosts line.
    if (!KeyGen(Path("host_ed25519")) || !KeyGen(Path("client_ed25519")) ||
        !KeyGen(Path("other_ed25519"))) {
        m_skipped = QStringLiteral("ssh-keygen could not make the test keys");
        return;
    }
    QDir().mkpath(keyStoreFolder);
    // The old key is removed first because QFile::copy does not overwrite, and the copy is limited
    // to its owner since OpenSSH clients refuse private keys others can read.
    QFile::remove(QDir(keyStoreFolder).filePath("id_ed25519"));
    QFile::copy(Path("client_ed25519"), QDir(keyStoreFolder).filePath("id_ed25519"));
    QFile::setPermissions(QDir(keyStoreFolder).filePath("id_ed25519"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WriteFile(Path("authorized_keys"), ReadFile(Path("client_ed25519.pub")) + '\n');
    m_port = FreeLocalPort();
    // StrictModes no lets sshd use key files whatever their ownership and modes; with password and
    // keyboard logins off, only the client key gets in, root included.
    const QByteArray config =
        QStringLiteral("Port %1\n"
                       "ListenAddress 127.0.0.1\n"
                       "HostKey %2\n"
                       "PidFile %3\n"
                       "AuthorizedKeysFile %4\n"
                       "StrictModes no\n"
                       "UsePAM no\n"
                       "PasswordAuthentication no\n"
                       "KbdInteractiveAuthentication no\n"
                       "PermitRootLogin prohibit-password\n"
                       "AllowTcpForwarding yes\n")
            .arg(m_port)
            .arg(Path("host_ed25519"), Path("sshd.pid"), Path("authorized_keys"))
            .toUtf8();
    WriteFile(Path("sshd_config"), config);
    m_sshd.setProcessChannelMode(QProcess::MergedChannels);
    // -D keeps sshd in the foreground as the child QProcess watches; -e sends its log to the
    // merged output read when it fails to listen.
    m_sshd.start(sshd, {"-D", "-e", "-f", Path("sshd_config")});
    if (!m_sshd.waitForStarted(5000)) {
        m_skipped = QStringLiteral("sshd did not start: ") + m_sshd.errorString();
        return;
    }
    // Tries to connect every 50 ms for up to 10 seconds; the first success ends the constructor
    // with no skip reason, and an exited process stops the wait early.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const int fd = ConnectLocal(m_port); fd >= 0) {
            ::close(fd);
            return;
        }
        if (m_sshd.state() != QProcess::Running) {
            break;
        }
        ::usleep(50 * 1000);
    }
    m_skipped = QStringLiteral("sshd did not listen: ") + QString::fromLocal8Bit(m_sshd.readAll());
}

TTestSshd::~TTestSshd() {
    if (m_sshd.state() != QProcess::NotRunning) {
        m_sshd.terminate();
        if (!m_sshd.waitForFinished(5000)) {
            m_sshd.kill();
            m_sshd.waitForFinished(5000);
        }
    }
}

bool TTestSshd::KeyGen(const QString& file) {
    QProcess keygen;
    // -N with an empty text makes a key without passphrase; true only on a normal exit 0 within 20
    // seconds.
    keygen.start(QStringLiteral("ssh-keygen"),
                 {"-q", "-t", "ed25519", "-N", "", "-C", "tarnwick-test", "-f", file});
    return keygen.waitForFinished(20000) && keygen.exitStatus() == QProcess::NormalExit &&
           keygen.exitCode() == 0;
}

QString TTestSshd::UserName() const {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

QString TTestSshd::HostPublicKey() const {
    // "type key comment": the comment is not part of the key.
    const QList<QByteArray> parts = ReadFile(Path("host_ed25519.pub")).split(' ');
    return QString::fromLatin1(parts.value(0) + ' ' + parts.value(1));
}

QString TTestSshd::OtherKnownHostsLine() const {
    const QList<QByteArray> parts = ReadFile(Path("other_ed25519.pub")).split(' ');
    // Brackets with a port are how known_hosts names a host on a port other than 22.
    return QStringLiteral("[127.0.0.1]:%1 ").arg(m_port) +
           QString::fromLatin1(parts.value(0) + ' ' + parts.value(1)) + QLatin1Char('\n');
}

TEchoServer::TEchoServer() {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0 tells the test that no echo server runs.
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 8) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        // Binding to port 0 lets the kernel choose a port, which getsockname reads back; the
        // thread starts even when this fails.
        m_port = ntohs(address.sin_port);
    }
    m_thread = std::thread([this] { Run(); });
}

TEchoServer::~TEchoServer() {
    // Run checks the flag every 50 ms between clients, so join waits about that long unless a
    // client is still sending; the listener closes only after the thread has ended.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

void TEchoServer::Run() {
    while (!m_stop) {
        pollfd fd{m_listener, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) {
            continue;
        }
        // One client at a time: the next accept waits until this client stops sending, which recv
        // returning 0 marks.
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        char buffer[4096];
        ssize_t received = 0;
        while ((received = ::recv(client, buffer, sizeof buffer, 0)) > 0) {
            ::send(client, buffer, static_cast<size_t>(received), MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

// Binds port 0 to have the kernel choose, reads the number back and closes the socket; 0 when
// binding fails.
int FreeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    return bound ? ntohs(address.sin_port) : 0;
}

QByteArray ExchangeOverTcp(int port, const QByteArray& text) {
    const int fd = ConnectLocal(port);
    if (fd < 0) {
        return {};
    }
    ::send(fd, text.constData(), static_cast<size_t>(text.size()), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // Shutting down the sending side lets the echo end its receive loop and close, which ends the
    // loop below with recv returning 0.
    QByteArray answer;
    char buffer[4096];
    pollfd poll{fd, POLLIN, 0};
    // A tunnel that loses the bytes must fail the test, not hang it.
    while (::poll(&poll, 1, 10000) > 0) {
        const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
        if (received <= 0) {
            break;
        }
        answer.append(buffer, received);
    }
    ::close(fd);
    return answer;
}

bool ListensBeyondLoopback(int port) {
    // Lines of /proc/net/tcp: "sl local_address rem_address st ...", addresses
    // as hexadecimal "ADDRESS:PORT"; state 0A is LISTEN.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        // The port as four uppercase hex digits after a colon: 2222 gives :08AE.
        const QString portText = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The header line fails the 0A test, and entries whose local address starts 0100007F:
            // are skipped.
            if (fields.size() > 3 && fields.at(3) == "0A" &&
                QString::fromLatin1(fields.at(1)).endsWith(portText) &&
                !fields.at(1).startsWith("0100007F:")) {
                return true;
            }
        }
    }
    return false;
}

} // namespace tarnwick::test
