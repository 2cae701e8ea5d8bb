// The SSH tunnel against a real OpenSSH server started for the test: bytes of
// a real TCP connection go through it, server keys are checked against the
// key store, and the listener stays on 127.0.0.1.

#include "platform/USSHConnection.h"

#include "tests/support/UTestSshd.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>

#include <vector>

namespace tarnwick {

using test::ErrorOf;

namespace {

// Fixture that wires a TSSHConnection to a test sshd on loopback, with public-key logon, the key
// store in a temporary folder and forwarding to a local echo server. SetUp skips the test when the
// sshd gives a reason to skip.
class SSHConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sshd is built with the same key store folder that the tunnel is set to use below.
        m_sshd = std::make_unique<test::TTestSshd>(KeyStore());
        if (!m_sshd->Skipped().isEmpty()) {
            GTEST_SKIP() << "SSH tunnel test skipped: " << m_sshd->Skipped().toStdString();
        }
        m_tunnel.SetHost(QStringLiteral("127.0.0.1"));
        m_tunnel.SetPort(m_sshd->Port());
        m_tunnel.SetUserName(m_sshd->UserName());
        m_tunnel.SetAuthKind(QStringLiteral("PublicKey"));
        m_tunnel.SetKeyStoreFolder(KeyStore());
        // The free port is only a starting point; when it is busy the tunnel moves to a later
        // port, as the last test shows.
        m_tunnel.SetLocalPort(test::FreeLocalPort());
        m_tunnel.SetDestPort(m_echo.Port());
    }

    // known_hosts in the key store holds the accepted server keys. The tests seed it or check
    // whether it exists.
    QString KeyStore() const { return m_dir.filePath(QStringLiteral("keys")); }
    QString KnownHosts() const { return QDir(KeyStore()).filePath(QStringLiteral("known_hosts")); }

    void StoreKnownHost(const QString& line) {
        QFile file(KnownHosts());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(line.toUtf8());
    }

    // Members are destroyed in reverse order. The tunnel therefore goes before the sshd and the
    // echo server, and the temporary folder outlives all three.
    QTemporaryDir m_dir;
    test::TEchoServer m_echo;
    std::unique_ptr<test::TTestSshd> m_sshd;
    TSSHConnection m_tunnel;
};

} // namespace

TEST_F(SSHConnectionTest, ForwardsTcpConnectionsOnceTheUserTrustsTheKey) {
    QStringList questions;
    // The first Open meets an unknown key and must ask exactly once; answering true accepts the
    // key.
    m_tunnel.OnConfirmServerKey = [&](const QString& question) {
        questions << question;
        return true;
    };
    m_tunnel.Open();
    ASSERT_EQ(questions.size(), 1);
    // The question is four lines joined by CRLF: the warning, the SHA256 fingerprint, the key
    // length and the prompt.
    const QStringList lines = questions.front().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "The authenticity of server can not be verified.");
    EXPECT_TRUE(lines[1].startsWith("Fingerprint for the key received from server: SHA256:"))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Key length: 256 bits.");
    EXPECT_EQ(lines[3], "Are you sure you want to continue connecting?");
    EXPECT_TRUE(m_tunnel.Active());

    // Connections one after the other, each whole, one larger than any buffer.
    EXPECT_EQ(test::ExchangeOverTcp(m_tunnel.LocalPort(), "through the tunnel"),
              "through the tunnel");
    // 300 times 1024 gives 307200 bytes, so the forwarding must go on across many reads and
    // writes.
    const QByteArray big(qsizetype{300} * 1024, 'x');
    EXPECT_EQ(test::ExchangeOverTcp(m_tunnel.LocalPort(), big), big);
    // The listener must be bound to loopback only.
    EXPECT_FALSE(test::ListensBeyondLoopback(m_tunnel.LocalPort()));

    const int port = m_tunnel.LocalPort();
    m_tunnel.Close();
    EXPECT_FALSE(m_tunnel.Active());
    // After Close nothing accepts on the old port, so the exchange returns no bytes.
    EXPECT_EQ(test::ExchangeOverTcp(port, "closed"), QByteArray());

    // The key is stored now: the next logon asks nothing.
    m_tunnel.OnConfirmServerKey = [&](const QString& question) {
        ADD_FAILURE() << "asked again: " << question.toStdString();
        return false;
    };
    m_tunnel.Open();
    EXPECT_EQ(test::ExchangeOverTcp(m_tunnel.LocalPort(), "again"), "again");
    m_tunnel.Close();
}

TEST_F(SSHConnectionTest, UnknownKeyWithoutAYesIsRefused) {
    // With no callback set there is nobody to ask, so the unknown key is refused and the message
    // carries its fingerprint.
    const QString message = ErrorOf([&] { m_tunnel.Open(); });
    EXPECT_TRUE(message.startsWith("The key of SSH server 127.0.0.1 (SHA256:"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("is not known, and without a user to confirm it the connection "
                                 "is refused."))
        << message.toStdString();
    // A callback answering false gives a shorter message, leaves the tunnel inactive and stores
    // nothing.
    m_tunnel.OnConfirmServerKey = [](const QString&) { return false; };
    EXPECT_EQ(ErrorOf([&] { m_tunnel.Open(); }),
              "The key of SSH server 127.0.0.1 was not accepted.");
    EXPECT_FALSE(m_tunnel.Active());
    EXPECT_FALSE(QFile::exists(KnownHosts()));
}

TEST_F(SSHConnectionTest, ChangedKeyIsRefusedWithoutAsking) {
    // The stored line holds a different key for this server. A mismatch is refused outright, and
    // the callback must never be reached.
    StoreKnownHost(m_sshd->OtherKnownHostsLine());
    m_tunnel.OnConfirmServerKey = [](const QString& question) {
        ADD_FAILURE() << "a changed key was offered: " << question.toStdString();
        return true;
    };
    const QString message = ErrorOf([&] { m_tunnel.Open(); });
    EXPECT_TRUE(message.startsWith("The key of SSH server 127.0.0.1 differs from the key stored "
                                   "for it (received SHA256:"))
        << message.toStdString();
    EXPECT_FALSE(m_tunnel.Active());
}

TEST_F(SSHConnectionTest, ListenerMovesUpToTheNextFreePortTwentyAtMost) {
    // The real key is stored first, so Open gets to the listener stage without asking anything.
    StoreKnownHost(QStringLiteral("[127.0.0.1]:%1 ").arg(m_sshd->Port()) + m_sshd->HostPublicKey() +
                   QLatin1Char('\n'));
    // Twenty busy ports in a row. Ports of connections that are still
    // closing count as free, as they do for the tunnel; a run of ports with a
    // listener of someone else's in it is given up for another.
    std::vector<int> busy;
    // Closes every socket held and empties the list.
    auto release = [&] {
        for (int fd : busy) {
            ::close(fd);
        }
        busy.clear();
    };
    // Binds a listening socket on all interfaces with SO_REUSEADDR and keeps it. It returns false
    // when bind or listen fails, which ends the current run.
    auto occupy = [&](int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 1) != 0) {
            ::close(fd);
            return false;
        }
        busy.push_back(fd);
        return true;
    };
    int first = 0;
    // Up to twenty tries to hold twenty consecutive ports, starting from a freshly chosen free
    // port. Each try first releases a partial run, and the inner loop stops at the first port it
    // cannot take.
    for (int attempt = 0; attempt < 20 && busy.size() < 20; ++attempt) {
        release();
        first = test::FreeLocalPort();
        for (int port = first; port < first + 20 && occupy(port);) {
            ++port;
        }
    }
    // When every try fell short the test cannot set up its condition and is skipped.
    if (busy.size() < 20) {
        release();
        GTEST_SKIP() << "no run of twenty free ports found";
    }
    m_tunnel.SetLocalPort(first);
    // With ports first through first + 19 all busy, Open tries twenty ports and fails. LocalPort
    // is left at the last port tried.
    EXPECT_EQ(ErrorOf([&] { m_tunnel.Open(); }),
              "Can not use SSH tunneling: bing listen port error.");
    EXPECT_EQ(m_tunnel.LocalPort(), first + 19);

    // With the last one free again the next attempt, started low, finds it.
    ::close(busy.back());
    busy.pop_back();
    m_tunnel.SetLocalPort(first);
    m_tunnel.Open();
    EXPECT_EQ(m_tunnel.LocalPort(), first + 19);
    EXPECT_EQ(test::ExchangeOverTcp(m_tunnel.LocalPort(), "last port"), "last port");
    m_tunnel.Close();
    release();
}

} // namespace tarnwick
