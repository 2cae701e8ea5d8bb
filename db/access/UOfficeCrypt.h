#pragma once

// Page ciphers of Access 2007 and later files encrypted with a password
// ("Encrypt with Password"). Access stores the Office document encryption
// info on page 0 and encrypts every other page on its own, keyed by the
// password and the page number: RC4 CryptoAPI (Access 2007), the standard
// AES scheme (CryptoAPI AES, with or without key stretching) and the agile
// scheme of Access 2010 and later (an XML descriptor; AES with a SHA-2 key
// derivation by default).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarnwick {

class TOfficePageCipher {
public:
    virtual ~TOfficePageCipher() = default;
    /// Decrypts one whole page (page > 0) in place; size is the page size.
    virtual void DecryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const = 0;
};

/// Where page 0 keeps the length and the bytes of the encryption info.
constexpr int kOfficeCryptInfoOffset = 0x299;

/// The cipher of a file whose page 0 holds encodingKey (non-zero) and the
/// encryption info, keyed with the password. nullptr when the password does not
/// match the stored verifier; TDbError with the reason when the encryption info
/// cannot be read or names an algorithm this reader does not know.
std::unique_ptr<TOfficePageCipher> TryOpenOfficeCipher(std::uint32_t encodingKey,
                                                       const QByteArray& encryptionInfo,
                                                       const QString& password);

/// Encrypts the pages of a new file as TOfficePageCipher decrypts them.
class TOfficePageEncryptor {
public:
    virtual ~TOfficePageEncryptor() = default;
    /// Encrypts one whole page (page > 0) in place; size is the page size.
    virtual void EncryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const = 0;
};

struct TOfficeEncryption {
    /// The encryption info page 0 holds after its length word.
    QByteArray encryptionInfo;
    std::unique_ptr<TOfficePageEncryptor> encryptor;
};

/// The agile scheme as Access 2010 and later write it: a random AES-256 key
/// encrypted under the password (SHA-512, 100000 spins, random salts), with
/// its password verifier; pages in CBC under that key. encodingKey: the
/// page-encoding key page 0 will hold (non-zero).
TOfficeEncryption CreateAgileEncryption(std::uint32_t encodingKey, const QString& password);

} // namespace tarnwick
