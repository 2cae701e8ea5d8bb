#include "db/access/UDecryptedAccessFile.h"

#include "core/UError.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

// Page 0 holds the page-encoding key here, masked like the rest of its header
// by a fixed RC4 stream: the stored byte is the key byte XOR the stream byte.
constexpr int kEncodingKeyOffset = 0x3E;
// Pages kept decrypted: 64 pages are 256 KB of 4 KB pages.
constexpr std::size_t kCachedPages = 64;

/// One stream's view: the file and the position of its next read.
struct TStreamCookie {
    TDecryptedAccessFile* file; // not owned
    qint64 position = 0;
};

ssize_t ReadCookie(void* cookie, char* buffer, size_t size) {
    auto* stream = static_cast<TStreamCookie*>(cookie);
    const std::size_t read = stream->file->Read(stream->position, buffer, size);
    stream->position += qint64(read);
    return ssize_t(read);
}

int SeekCookie(void* cookie, off64_t* offset, int whence) {
    auto* stream = static_cast<TStreamCookie*>(cookie);
    qint64 base = 0;
    switch (whence) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = stream->position;
        break;
    case SEEK_END:
        base = stream->file->Size();
        break;
    default:
        return -1;
    }
    const qint64 target = base + qint64(*offset);
    if (target < 0) {
        return -1;
    }
    stream->position = target;
    *offset = off64_t(target);
    return 0;
}

int CloseCookie(void* cookie) {
    delete static_cast<TStreamCookie*>(cookie);
    return 0;
}

} // namespace

TDecryptedAccessFile::TDecryptedAccessFile(const QString& fileName, int pageSize,
                                           std::uint32_t encodingKey,
                                           std::unique_ptr<TOfficePageCipher> cipher)
    : m_file(fileName), m_pageSize(pageSize), m_cipher(std::move(cipher)),
      m_page0(std::size_t(pageSize)),
      m_cached(kCachedPages, std::vector<unsigned char>(std::size_t(pageSize))),
      m_cachedPage(kCachedPages, -1) {
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
        m_file.read(reinterpret_cast<char*>(m_page0.data()), pageSize) != pageSize) {
        throw TDbError(QStringLiteral("Cannot open the Access database \"") + fileName +
                       QStringLiteral("\": ") + m_file.errorString());
    }
    m_size = m_file.size();
    for (int i = 0; i < 4; ++i) {
        m_page0[std::size_t(kEncodingKeyOffset + i)] ^=
            static_cast<unsigned char>((encodingKey >> (8 * i)) & 0xFF);
    }
}

TDecryptedAccessFile::~TDecryptedAccessFile() = default;

FILE* TDecryptedAccessFile::OpenStream() {
    auto cookie = std::make_unique<TStreamCookie>(TStreamCookie{this, 0});
    const cookie_io_functions_t functions{&ReadCookie, nullptr, &SeekCookie, &CloseCookie};
    FILE* stream = fopencookie(cookie.get(), "r", functions);
    if (stream == nullptr) {
        throw TDbError(QStringLiteral("Cannot open a decrypting stream on the Access database \"") +
                       m_file.fileName() + QLatin1Char('"'));
    }
    cookie.release(); // the stream's close frees it
    // libmdb reads whole pages after a seek. Unbuffered, the stream would ask
    // for them a byte at a time; with a buffer of one page, once.
    setvbuf(stream, nullptr, _IOFBF, std::size_t(m_pageSize));
    return stream;
}

const unsigned char* TDecryptedAccessFile::PlainPage(qint64 page) {
    for (std::size_t slot = 0; slot < m_cachedPage.size(); ++slot) {
        if (m_cachedPage[slot] == page) {
            return m_cached[slot].data();
        }
    }
    const std::size_t slot = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % m_cached.size();
    std::vector<unsigned char>& plain = m_cached[slot];
    m_cachedPage[slot] = -1;
    if (!m_file.seek(page * m_pageSize) ||
        m_file.read(reinterpret_cast<char*>(plain.data()), m_pageSize) != m_pageSize) {
        return nullptr;
    }
    m_cipher->DecryptPage(std::uint32_t(page), plain.data(), plain.size());
    m_cachedPage[slot] = page;
    return plain.data();
}

std::size_t TDecryptedAccessFile::Read(qint64 offset, char* buffer, std::size_t length) {
    std::size_t done = 0;
    while (done < length && offset < m_size) {
        const qint64 page = offset / m_pageSize;
        const auto within = std::size_t(offset % m_pageSize);
        const std::size_t count = std::min(length - done, std::size_t(m_pageSize) - within);
        const unsigned char* plain = page == 0 ? m_page0.data() : PlainPage(page);
        if (plain == nullptr) {
            break;
        }
        std::memcpy(buffer + done, plain + within, count);
        done += count;
        offset += qint64(count);
    }
    return done;
}

} // namespace tarnwick
