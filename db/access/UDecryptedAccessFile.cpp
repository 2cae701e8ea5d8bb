#include "db/access/UDecryptedAccessFile.h"

#include "util/UError.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

// Page 0 holds the page-encoding key here, masked like the rest of its header
// by a fixed RC4 stream: the stored byte is the key byte XOR the stream byte.
constexpr int kEncodingKeyOffset = 0x3E;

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
      m_page0(std::size_t(pageSize)), m_page(std::size_t(pageSize)) {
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
    // libmdb reads whole pages; a buffer in between would only copy them again.
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

bool TDecryptedAccessFile::LoadPage(qint64 page) {
    if (page == m_loadedPage) {
        return true;
    }
    m_loadedPage = -1;
    if (!m_file.seek(page * m_pageSize) ||
        m_file.read(reinterpret_cast<char*>(m_page.data()), m_pageSize) != m_pageSize) {
        return false;
    }
    m_cipher->DecryptPage(std::uint32_t(page), m_page.data(), m_page.size());
    m_loadedPage = page;
    return true;
}

std::size_t TDecryptedAccessFile::Read(qint64 offset, char* buffer, std::size_t length) {
    std::size_t done = 0;
    while (done < length && offset < m_size) {
        const qint64 page = offset / m_pageSize;
        const auto within = std::size_t(offset % m_pageSize);
        const std::size_t count = std::min(length - done, std::size_t(m_pageSize) - within);
        if (page == 0) {
            std::memcpy(buffer + done, m_page0.data() + within, count);
        } else if (LoadPage(page)) {
            std::memcpy(buffer + done, m_page.data() + within, count);
        } else {
            break;
        }
        done += count;
        offset += qint64(count);
    }
    return done;
}

} // namespace tarnwick
