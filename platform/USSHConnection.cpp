/*
 * Opens an SSH tunnel with libssh. Open builds a session from the settings, connects, checks the
 * server key against known_hosts and logs on, then binds a loopback listener and hands the session
 * and listener to a TForwarder. The forwarder's thread polls the listener, the accepted clients
 * and the session socket. It opens one forwarding channel per accepted connection and copies bytes
 * both ways until each side ends. Close destroys the forwarder, which stops and joins the thread
 * and then frees the channels, the listener and the session in that order. Owning wrappers hold
 * each descriptor, channel, key and session, so a throw releases whatever was already built.
 */
#include "platform/USSHConnection.h"

#include "core/UError.h"
#include "platform/UKnownFolders.h"

#include <QByteArray>
#include <QDir>

#include <libssh/libssh.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace tarnwick {

namespace {

// Bounds the connect step through SSH_OPTIONS_TIMEOUT, in seconds.
constexpr int kTimeoutSeconds = 15;
constexpr int kPortsTried = 20;
// The longest poll wait; channels are read every round, so it also sets how often a channel's data
// is looked for when nothing else wakes poll.
constexpr int kPollMilliseconds = 100;
constexpr size_t kBufferSize = size_t{16} * 1024;

/// A file descriptor, closed with its owner.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : m_fd(fd) {}
    ~TFd() { Reset(); }
    // Moving leaves -1 in the source, so only one owner ever closes a descriptor.
    TFd(TFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    TFd& operator=(TFd&& other) noexcept {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    void Reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd = -1;
};

struct TChannelFree {
    // An open channel is closed before it is freed; a channel that was never opened is only freed.
    void operator()(ssh_channel_struct* channel) const {
        if (ssh_channel_is_open(channel) != 0) {
            ssh_channel_close(channel);
        }
        ssh_channel_free(channel);
    }
};
using TChannelPtr = std::unique_ptr<ssh_channel_struct, TChannelFree>;

struct TKeyFree {
    void operator()(ssh_key_struct* key) const { ssh_key_free(key); }
};
using TKeyPtr = std::unique_ptr<ssh_key_struct, TKeyFree>;

QString SshError(ssh_session session) {
    return QString::fromUtf8(ssh_get_error(session));
}

QByteArray Utf8(const QString& text) {
    return text.toUtf8();
}

/// A listening socket on 127.0.0.1:port, or none when the port cannot be had.
TFd TryListen(int port) {
    // A failure to create the socket raises, while a failed bind or listen returns an invalid TFd
    // so that Open can try the next port.
    TFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.Valid()) {
        throw TError(QStringLiteral("Can not use SSH tunneling: ") +
                     QString::fromLocal8Bit(std::strerror(errno)));
    }
    // A port whose last connections are still closing can be taken again at
    // once; a port another program listens on cannot.
    const int yes = 1;
    ::setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Binding to the loopback address keeps the listener reachable from this machine only.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.Get(), SOMAXCONN) != 0) {
        return {};
    }
    return socket;
}

/// Sends all bytes; false when the peer is gone.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a send to a closed client into an error return instead of SIGPIPE.
        // EINTR retries; zero or any other error reports the peer gone.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

/// Reads a length-prefixed field of an SSH key blob; empty past the end.
QByteArray BlobField(const QByteArray& blob, qsizetype& offset) {
    // Each field is a 4-byte big-endian length followed by that many bytes; for example 00 00 00
    // 07 "ssh-rsa" returns the 7-byte name and advances the offset by 11. A cut-off header moves
    // the offset to the end, so every later read also gives empty.
    if (offset + 4 > blob.size()) {
        offset = blob.size();
        return {};
    }
    const auto* bytes = reinterpret_cast<const uchar*>(blob.constData()) + offset;
    const qsizetype length = (qsizetype(bytes[0]) << 24) | (qsizetype(bytes[1]) << 16) |
                             (qsizetype(bytes[2]) << 8) | qsizetype(bytes[3]);
    offset += 4;
    QByteArray field = blob.mid(offset, length);
    offset += length;
    return field;
}

/// Bits of a big-endian unsigned number (leading zero bytes skipped).
int NumberBits(const QByteArray& number) {
    qsizetype first = 0;
    while (first < number.size() && number.at(first) == 0) {
        ++first;
    }
    if (first == number.size()) {
        return 0;
    }
    // Example: a 2048-bit RSA modulus is 257 bytes beginning 00 80. The value of first is 1,
    // (257-1-1)*8 gives 2040, and the top byte 0x80 adds 8, giving 2048. An empty or all-zero
    // number gives 0.
    int bits = static_cast<int>(number.size() - first - 1) * 8;
    for (auto top = static_cast<uchar>(number.at(first)); top != 0; top >>= 1) {
        ++bits;
    }
    return bits;
}

/// The size of a server key as people quote it: the modulus of RSA and DSA
/// keys, the curve of the others.
int KeyBits(ssh_key key) {
    switch (ssh_key_type(key)) {
    case SSH_KEYTYPE_ED25519:
    case SSH_KEYTYPE_ECDSA_P256:
        return 256;
    case SSH_KEYTYPE_ECDSA_P384:
        return 384;
    case SSH_KEYTYPE_ECDSA_P521:
        return 521;
    case SSH_KEYTYPE_RSA:
    case SSH_KEYTYPE_DSS: {
        char* base64 = nullptr;
        if (ssh_pki_export_pubkey_base64(key, &base64) != SSH_OK) {
            return 0;
        }
        const QByteArray blob = QByteArray::fromBase64(base64);
        ssh_string_free_char(base64);
        qsizetype offset = 0;
        // An RSA blob holds the name, the exponent and the modulus; a DSA blob holds the name, p,
        // q, g and y, so its first number p is the size.
        BlobField(blob, offset); // the key type's name
        QByteArray number = BlobField(blob, offset);
        if (ssh_key_type(key) == SSH_KEYTYPE_RSA) {
            number = BlobField(blob, offset); // after the exponent
        }
        return NumberBits(number);
    }
    default:
        // Other key types give 0, which the prompt shows as "0 bits".
        return 0;
    }
}

QString Fingerprint(ssh_key key) {
    unsigned char* hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK) {
        // A failed hash gives an empty fingerprint, which the prompt and the error messages then
        // show as empty.
        return {};
    }
    char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    QString fingerprint = QString::fromLatin1(text);
    ssh_string_free_char(text);
    return fingerprint;
}

} // namespace

void TSSHConnection::TSessionFree::operator()(ssh_session_struct* session) const {
    // Disconnects before freeing, so the server gets a close rather than a dropped connection.
    ssh_disconnect(session);
    ssh_free(session);
}

/// The listener and the thread that moves bytes between accepted connections
/// and their SSH channels. Once forwarding runs, the thread alone uses the
/// SSH session (a session must not be used by two threads at once).
class TSSHConnection::TForwarder {
public:
    TForwarder(TSessionPtr session, TFd listener, const QString& destHost, int destPort)
        : m_session(std::move(session)), m_listener(std::move(listener)),
          m_destHost(Utf8(destHost)), m_destPort(destPort) {
        // The wake pipe lets the destructor end the thread's poll at once instead of after the
        // poll timeout.
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw TError(QStringLiteral("Can not use SSH tunneling: ") +
                         QString::fromLocal8Bit(std::strerror(errno)));
        }
        m_wakeRead = TFd(fds[0]);
        m_wakeWrite = TFd(fds[1]);
        // The thread starts last, once every member it reads is set.
        m_thread = std::thread([this] { Run(); });
    }

    ~TForwarder() {
        // m_stop is set before the wake byte is written, so the thread sees it as soon as poll
        // returns. The join then waits for Run to end before any member is destroyed.
        m_stop = true;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeWrite.Get(), &byte, 1);
        m_thread.join();
    }

    TForwarder(const TForwarder&) = delete;
    TForwarder& operator=(const TForwarder&) = delete;

private:
    struct TLink {
        TFd client;
        TChannelPtr channel;
        bool clientDone = false;  // the local side sent its last byte
        bool channelDone = false; // the remote side sent its last byte
        // Set on a failed read or write on either side; the link is then dropped without waiting
        // for the other direction.
        bool broken = false;
    };

    void Run() {
        std::vector<char> buffer(kBufferSize);
        while (!m_stop) {
            std::vector<pollfd> fds;
            // Slot 0 is the wake pipe and slot 1 the listener. The session socket, when watched,
            // takes slot 2, and firstLink records where the client slots begin.
            fds.push_back({m_wakeRead.Get(), POLLIN, 0});
            fds.push_back({m_listener.Get(), POLLIN, 0});
            // The session's socket matters only while a channel can receive.
            const bool watchSession = !m_links.empty() && ssh_is_connected(m_session.get()) != 0;
            if (watchSession) {
                // Watching the session socket wakes the loop as soon as the server sends, instead
                // of after the timeout.
                fds.push_back({ssh_get_fd(m_session.get()), POLLIN, 0});
            }
            const size_t firstLink = fds.size();
            // The count is taken before Accept can append, so a link added this round has no poll
            // slot and is only read from its channel.
            const size_t polledLinks = m_links.size();
            for (const TLink& link : m_links) {
                // A client that has sent its EOF is polled for no events, and the check below also
                // ignores hang-up reports for it.
                fds.push_back({link.client.Get(), short(link.clientDone ? 0 : POLLIN), 0});
            }
            if (::poll(fds.data(), fds.size(), kPollMilliseconds) < 0 && errno != EINTR) {
                return;
            }
            // Checked again after poll, because the wake byte ends the wait right away.
            if (m_stop) {
                return;
            }
            if ((fds[1].revents & POLLIN) != 0) {
                Accept();
            }
            for (size_t i = 0; i < polledLinks; ++i) {
                if (!m_links[i].clientDone &&
                    (fds[firstLink + i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                    FromClient(m_links[i], buffer);
                }
            }
            // Every link's channel is read each round, whether or not poll reported the session
            // socket.
            for (TLink& link : m_links) {
                FromChannel(link, buffer);
            }
            // Erasing a link closes its client socket and frees its channel. A link stays while
            // one direction is still open, such as after the client's EOF and before the server's.
            std::erase_if(m_links, [](const TLink& link) {
                return link.broken || (link.clientDone && link.channelDone);
            });
        }
    }

    void Accept() {
        TFd client(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!client.Valid()) {
            return;
        }
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        ::getpeername(client.Get(), reinterpret_cast<sockaddr*>(&peer), &peerLength);
        TChannelPtr channel(ssh_channel_new(m_session.get()));
        // A channel the server will not open ends the local connection at once:
        // the database client then reports a closed connection.
        if (channel && ssh_channel_open_forward(channel.get(), m_destHost.constData(), m_destPort,
                                                "127.0.0.1", ntohs(peer.sin_port)) == SSH_OK) {
            // When the channel cannot be created or opened, client goes out of scope here and its
            // socket closes.
            m_links.push_back({std::move(client), std::move(channel)});
        }
    }

    void FromClient(TLink& link, std::vector<char>& buffer) {
        const ssize_t received = ::recv(link.client.Get(), buffer.data(), buffer.size(), 0);
        if (received > 0) {
            const auto* data = buffer.data();
            auto left = static_cast<uint32_t>(received);
            while (left > 0) {
                // A write may take only part of the data; the loop writes the rest, and zero or an
                // error marks the link broken.
                const int written = ssh_channel_write(link.channel.get(), data, left);
                if (written <= 0) {
                    link.broken = true;
                    return;
                }
                data += written;
                left -= static_cast<uint32_t>(written);
            }
        } else if (received == 0) {
            // A recv of 0 means the client has finished sending: the EOF goes on over the channel,
            // and the link waits for the server's side.
            ssh_channel_send_eof(link.channel.get());
            link.clientDone = true;
        } else if (errno != EINTR && errno != EAGAIN) {
            link.broken = true;
        }
    }

    void FromChannel(TLink& link, std::vector<char>& buffer) {
        if (link.broken || link.channelDone) {
            return;
        }
        for (;;) {
            // Reads without waiting until nothing is left and sends each chunk to the client in
            // full. A result of 0 means no data for now; SSH_ERROR breaks the link.
            const int read = ssh_channel_read_nonblocking(link.channel.get(), buffer.data(),
                                                          static_cast<uint32_t>(buffer.size()), 0);
            if (read == SSH_ERROR) {
                link.broken = true;
                return;
            }
            if (read <= 0) {
                break;
            }
            if (!SendAll(link.client.Get(), buffer.data(), static_cast<size_t>(read))) {
                link.broken = true;
                return;
            }
        }
        // After the server's EOF, shutting down the write half lets the client read the end of
        // stream while its own sends still go through.
        if (ssh_channel_is_eof(link.channel.get()) != 0) {
            ::shutdown(link.client.Get(), SHUT_WR);
            link.channelDone = true;
        }
    }

    // Declared first, so it is destroyed last, after the channels in m_links that belong to it.
    TSessionPtr m_session;
    TFd m_listener;
    QByteArray m_destHost;
    int m_destPort;
    TFd m_wakeRead;
    TFd m_wakeWrite;
    // Only the thread touches it, so it needs no lock.
    std::vector<TLink> m_links; // the thread's own
    // Atomic because the destructor writes it on the owning thread while Run reads it on its own.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TSSHConnection::TSSHConnection() = default;

TSSHConnection::~TSSHConnection() {
    Close();
}

bool TSSHConnection::Active() const {
    return m_forwarder != nullptr;
}

void TSSHConnection::Open() {
    // Open always starts from a closed tunnel, so a second call replaces the first forwarder.
    Close();
    const QString folder = m_keyStoreFolder.isEmpty() ? GetAppDataFolder(QStringLiteral("Tarnwick"))
                                                      : m_keyStoreFolder;
    // mkpath also succeeds for a folder that already exists; an explicit KeyStoreFolder is created
    // here.
    if (!QDir().mkpath(folder)) {
        throw TIoError(QStringLiteral("Cannot create \"") + folder + QLatin1Char('"'));
    }
    const QString knownHosts = QDir(folder).absoluteFilePath(QStringLiteral("known_hosts"));
    TSessionPtr session = BeforeClientConnect(QDir(folder).absolutePath(), knownHosts);
    if (ssh_connect(session.get()) != SSH_OK) {
        throw TError(QStringLiteral("Can not connect to SSH server %1:%2. %3")
                         .arg(m_host)
                         .arg(m_port)
                         .arg(SshError(session.get())));
    }
    // The key is checked before Authenticate, so the password goes only to a server whose key was
    // stored or accepted.
    ValidateServerKey(session.get(), knownHosts);
    Authenticate(session.get());
    TFd listener;
    // m_localPort advances with each try and keeps the port in use. With 4217 and 4218 taken, the
    // third try listens on 4219 and LocalPort reads 4219. After 20 failed tries it is left 19 past
    // the start.
    for (int tried = 0; tried < kPortsTried; ++tried) {
        if (tried > 0) {
            ++m_localPort;
        }
        listener = TryListen(m_localPort);
        if (listener.Valid()) {
            break;
        }
    }
    if (!listener.Valid()) {
        throw TError(QStringLiteral("Can not use SSH tunneling: bing listen port error."));
    }
    // "localhost" is the SSH host itself, however this machine names that host.
    m_forwarder = std::make_unique<TForwarder>(std::move(session), std::move(listener),
                                               QStringLiteral("localhost"), m_destPort);
}

void TSSHConnection::Close() {
    // Destroying the forwarder joins its thread first; on a closed tunnel this does nothing.
    m_forwarder.reset();
}

TSSHConnection::TSessionPtr
TSSHConnection::BeforeClientConnect(const QString& folder, const QString& knownHostsFile) const {
    TSessionPtr session(ssh_new());
    if (!session) {
        throw TError(QStringLiteral("Can not use SSH tunneling: no SSH session"));
    }
    // These arrays hold the UTF-8 text whose pointers go to ssh_options_set, and they live until
    // all options are set.
    const QByteArray host = Utf8(m_host);
    const QByteArray user = Utf8(m_userName);
    const QByteArray sshDir = Utf8(folder);
    const QByteArray knownHosts = Utf8(knownHostsFile);
    // The port is passed as unsigned int and the timeout as long, the types libssh reads through
    // those pointers.
    const unsigned int port = static_cast<unsigned int>(m_port);
    const long timeout = kTimeoutSeconds;
    const int no = 0;
    // An empty user name sets no user option. The SSH directory is the key store folder, so
    // public-key logon looks for its keys there.
    ssh_session raw = session.get();
    // The user's own SSH configuration stays out: the tunnel is what the
    // logon settings say, the same from the window and from a scheduled run.
    const bool set =
        ssh_options_set(raw, SSH_OPTIONS_PROCESS_CONFIG, &no) == SSH_OK &&
        ssh_options_set(raw, SSH_OPTIONS_HOST, host.constData()) == SSH_OK &&
        ssh_options_set(raw, SSH_OPTIONS_PORT, &port) == SSH_OK &&
        (user.isEmpty() || ssh_options_set(raw, SSH_OPTIONS_USER, user.constData()) == SSH_OK) &&
        ssh_options_set(raw, SSH_OPTIONS_SSH_DIR, sshDir.constData()) == SSH_OK &&
        ssh_options_set(raw, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData()) == SSH_OK &&
        ssh_options_set(raw, SSH_OPTIONS_TIMEOUT, &timeout) == SSH_OK;
    if (!set) {
        throw TError(QStringLiteral("Can not use SSH tunneling: ") + SshError(raw));
    }
    return session;
}

void TSSHConnection::ValidateServerKey(ssh_session_struct* session,
                                       const QString& knownHostsFile) const {
    ssh_key raw = nullptr;
    if (ssh_get_server_publickey(session, &raw) != SSH_OK) {
        throw TError(QStringLiteral("Can not read the key of SSH server ") + m_host +
                     QStringLiteral(". ") + SshError(session));
    }
    const TKeyPtr key(raw);
    // Taken before the check so that every message below can show it.
    const QString fingerprint = Fingerprint(key.get());
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return;
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        // Never offered for confirmation: a changed key is what an attacker
        // in the middle would present.
        throw TError(QStringLiteral("The key of SSH server %1 differs from the key stored for it "
                                    "(received %2). The connection is refused; if the server's "
                                    "key was changed on purpose, remove its old key from %3.")
                         .arg(m_host, fingerprint, knownHostsFile));
    // A missing known_hosts file and an unlisted host both go on to confirmation.
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
        break;
    case SSH_KNOWN_HOSTS_ERROR:
        throw TError(QStringLiteral("Can not check the key of SSH server ") + m_host +
                     QStringLiteral(". ") + SshError(session));
    }
    const QString question = QStringLiteral("The authenticity of server can not be verified.\r\n"
                                            "Fingerprint for the key received from server: %1.\r\n"
                                            "Key length: %2 bits.\r\n"
                                            "Are you sure you want to continue connecting?")
                                 .arg(fingerprint)
                                 .arg(KeyBits(key.get()));
    if (!OnConfirmServerKey) {
        throw TError(QStringLiteral("The key of SSH server %1 (%2) is not known, and without a "
                                    "user to confirm it the connection is refused. Log on once "
                                    "from the window to accept the key, or add it to %3.")
                         .arg(m_host, fingerprint, knownHostsFile));
    }
    if (!OnConfirmServerKey(question)) {
        throw TError(QStringLiteral("The key of SSH server %1 was not accepted.").arg(m_host));
    }
    // Writes the accepted key to the known_hosts file set in BeforeClientConnect, so the next Open
    // finds it known.
    if (ssh_session_update_known_hosts(session) != SSH_OK) {
        throw TError(QStringLiteral("Can not store the key of SSH server ") + m_host +
                     QStringLiteral(". ") + SshError(session));
    }
}

void TSSHConnection::Authenticate(ssh_session_struct* session) const {
    // The comparison is exact and case-sensitive, so "password" uses key logon. The null user
    // names leave the user to the session's options.
    const int result = m_authKind == QLatin1String("Password")
                           ? ssh_userauth_password(session, nullptr, Utf8(m_password).constData())
                           : ssh_userauth_publickey_auto(session, nullptr, nullptr);
    if (result != SSH_AUTH_SUCCESS) {
        throw TError(QStringLiteral("SSH server %1 refused the logon of user %2. %3")
                         .arg(m_host, m_userName, SshError(session)));
    }
}

} // namespace tarnwick
