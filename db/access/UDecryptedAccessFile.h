#pragma once

// An Access file encrypted with a password, seen as its plain pages through a
// FILE stream for libmdb: every read decrypts the pages it covers from the
// file, so nothing but the page being read is held in memory. Page 0 is
// handed on as stored, except that its page-encoding key reads as zero, so
// libmdb does not decode the pages once more.

#include "db/access/UOfficeCrypt.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <memory>
#include <vector>

namespace tarnwick {

class TDecryptedAccessFile {
public:
    /// Opens the file; TDbError naming it when it cannot be read.
    /// encodingKey: the page-encoding key decoded from page 0 (non-zero).
    TDecryptedAccessFile(const QString& fileName, int pageSize, std::uint32_t encodingKey,
                         std::unique_ptr<TOfficePageCipher> cipher);
    ~TDecryptedAccessFile();
    TDecryptedAccessFile(const TDecryptedAccessFile&) = delete;
    TDecryptedAccessFile& operator=(const TDecryptedAccessFile&) = delete;

    /// A new read-only stream over the plain pages; whoever
    /// receives it closes it, and must do so before this object goes.
    FILE* OpenStream();

    /// Copies length bytes of the plain file from offset; fewer at the end.
    std::size_t Read(qint64 offset, char* buffer, std::size_t length);
    qint64 Size() const { return m_size; }

private:
    /// The plain bytes of one page (page > 0), decrypted now or kept from a
    /// recent read; nullptr past the end of the file.
    const unsigned char* PlainPage(qint64 page);

    QFile m_file;
    int m_pageSize;
    qint64 m_size = 0;
    std::unique_ptr<TOfficePageCipher> m_cipher;
    std::vector<unsigned char> m_page0;
    // libmdb reads the same few pages again and again (table definitions,
    // usage maps, memo pages between rows): the last pages read stay
    // decrypted, a fixed number of them, replaced in turn.
    std::vector<std::vector<unsigned char>> m_cached;
    std::vector<qint64> m_cachedPage;
    std::size_t m_nextSlot = 0;
};

} // namespace tarnwick
