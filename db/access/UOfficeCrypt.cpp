/*
 * Opens and creates password encryption of Office-format pages. TryOpenOfficeCipher reads the
 * version from the encryption info and hands it to OpenAgile (XML descriptor) or OpenCryptoApi
 * (binary header). Each of these derives a key from the UTF-16LE password, decrypts the stored
 * verifier and compares it with its decrypted hash. A mismatch returns null for a wrong password,
 * while unsupported or truncated info throws TDbError. The returned cipher decrypts each page
 * under a key or IV derived from encodingKey XOR the page number. CreateAgileEncryption does the
 * reverse for AES-256 with SHA-512: it builds the descriptor and an encryptor for pages.
 */
#include "db/access/UOfficeCrypt.h"

#include "core/UError.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/cfb.h>
#include <nettle/nettle-meta.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace tarnwick {

namespace {

// Office limits a password to 255 characters and hashes it as UTF-16LE.
constexpr int kMaxPasswordLength = 255;
// Versions of the encryption info (major, minor).
constexpr int kAgileMajor = 4;
// Agile info carries version 4.4; the CryptoAPI formats carry minor 2 with major 2 to 4.
constexpr int kAgileMinor = 4;
constexpr int kStandardMinor = 2;
// Flags of the CryptoAPI encryption header.
constexpr std::uint32_t kFlagCryptoApi = 0x04;
// With this flag set and no explicit algorithm, the header means AES-128 instead of RC4.
constexpr std::uint32_t kFlagAes = 0x20;
// Algorithm ids of the CryptoAPI encryption header.
constexpr std::uint32_t kAlgorithmFromFlags = 0;
constexpr std::uint32_t kAlgorithmRc4 = 0x6801;
constexpr std::uint32_t kAlgorithmAes128 = 0x660E;
constexpr std::uint32_t kAlgorithmAes192 = 0x660F;
constexpr std::uint32_t kAlgorithmAes256 = 0x6610;
constexpr std::uint32_t kHashFromFlags = 0;
constexpr std::uint32_t kHashSha1 = 0x8004;
// The standard AES scheme stretches the password hash this many times; files
// written with AES but without the AES flag (Access's non-compatible mode)
// do not stretch it at all.
constexpr int kStandardSpinCount = 50000;
// Sizes in bytes of the CryptoAPI salt and verifier; also the sizes of the random salts and
// verifier input written by CreateAgileEncryption.
constexpr int kVerifierSize = 16;
constexpr int kSaltSize = 16;
// Block keys of the agile scheme, fixed by the Office format.
constexpr unsigned char kVerifierInputBlock[] = {0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
constexpr unsigned char kVerifierValueBlock[] = {0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
constexpr unsigned char kKeyValueBlock[] = {0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};

// Views a QByteArray as nettle's byte pointer; the non-const overload writes in place through
// data().
const uint8_t* Bytes(const QByteArray& data) {
    return reinterpret_cast<const uint8_t*>(data.constData());
}
uint8_t* Bytes(QByteArray& data) {
    return reinterpret_cast<uint8_t*>(data.data());
}

// Throws instead of reading past the end, so any truncated info ends as a TDbError.
std::uint32_t Le32(const QByteArray& data, qsizetype offset) {
    if (offset < 0 || offset + 4 > data.size()) {
        throw TDbError(QStringLiteral("the encryption information is cut short"));
    }
    const auto* p = Bytes(data) + offset;
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Example: 0x01020304 becomes bytes 04 03 02 01.
QByteArray Le32Bytes(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Bounds-checked mid: a slice that runs out of the data throws instead of coming back shorter.
QByteArray Slice(const QByteArray& data, qsizetype offset, qsizetype length) {
    if (offset < 0 || length < 0 || offset + length > data.size()) {
        throw TDbError(QStringLiteral("the encryption information is cut short"));
    }
    return data.mid(offset, length);
}

/// Truncated, or padded with pad bytes, to length.
QByteArray FixToLength(QByteArray bytes, qsizetype length, char pad = '\0') {
    if (bytes.size() > length) {
        bytes.truncate(length);
    } else {
        bytes.append(length - bytes.size(), pad);
    }
    return bytes;
}

// Each UTF-16 unit becomes low byte then high byte, so "A" gives 41 00; the 255-character limit
// counts units, so a surrogate pair counts as two.
QByteArray PasswordBytes(const QString& password) {
    const QString used = password.left(kMaxPasswordLength);
    QByteArray bytes;
    bytes.reserve(used.size() * 2);
    for (const QChar unit : used) {
        bytes.append(char(unit.unicode() & 0xFF));
        bytes.append(char(unit.unicode() >> 8));
    }
    return bytes;
}

/// A nettle context of a size known only at run time, suitably aligned.
class TContext {
public:
    // Rounds the size up to whole max_align_t elements; for example, 20 bytes with a 16-byte
    // max_align_t gives 2 elements (32 bytes).
    explicit TContext(std::size_t size)
        : m_storage((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)) {}
    void* Get() { return m_storage.data(); }
    const void* Get() const { return m_storage.data(); }

private:
    std::vector<std::max_align_t> m_storage;
};

// Hashes the parts as one concatenation with no separator; for example, {salt, password} hashes
// salt followed by password.
QByteArray Digest(const nettle_hash& hash, std::initializer_list<QByteArray> parts) {
    TContext context(hash.context_size);
    hash.init(context.Get());
    for (const QByteArray& part : parts) {
        hash.update(context.Get(), std::size_t(part.size()), Bytes(part));
    }
    QByteArray digest(qsizetype(hash.digest_size), Qt::Uninitialized);
    hash.digest(context.Get(), hash.digest_size, Bytes(digest));
    return digest;
}

/// The password hash stretched as Office does it: H(salt + password), then
/// spinCount times H(iteration + hash).
QByteArray StretchedHash(const nettle_hash& hash, const QByteArray& salt,
                         const QByteArray& password, int spinCount) {
    // With spinCount 0 this is just H(salt + password); otherwise each round prefixes the 4-byte
    // little-endian round number to the previous hash.
    QByteArray value = Digest(hash, {salt, password});
    for (int i = 0; i < spinCount; ++i) {
        value = Digest(hash, {Le32Bytes(std::uint32_t(i)), value});
    }
    return value;
}

// Maps a key size to nettle's AES variant; any other size throws.
const nettle_cipher& AesOfKeyBits(int bits) {
    switch (bits) {
    case 128:
        return nettle_aes128;
    case 192:
        return nettle_aes192;
    case 256:
        return nettle_aes256;
    default:
        throw TDbError(QStringLiteral("the AES key size of %1 bits is not supported").arg(bits));
    }
}

/// One key of a block cipher, ready to decrypt (and to encrypt, which the
/// feedback chaining needs).
class TBlockKey {
public:
    // The key must match the cipher's key size exactly (32 bytes for AES-256); both directions are
    // keyed up front.
    TBlockKey(const nettle_cipher& cipher, const QByteArray& key)
        : m_cipher(cipher), m_decrypt(cipher.context_size), m_encrypt(cipher.context_size) {
        if (std::size_t(key.size()) != cipher.key_size) {
            throw TDbError(QStringLiteral("the encryption key has the wrong size"));
        }
        cipher.set_decrypt_key(m_decrypt.Get(), Bytes(key));
        cipher.set_encrypt_key(m_encrypt.Get(), Bytes(key));
    }

    std::size_t BlockSize() const { return m_cipher.block_size; }

    // No IV: each block is decrypted on its own, and a trailing partial block is left untouched
    // (4100 bytes decrypt 4096 and keep the last 4).
    void DecryptEcb(uint8_t* data, std::size_t length) const {
        m_cipher.decrypt(m_decrypt.Get(), length - length % BlockSize(), data, data);
    }
    // The IV is taken by value because nettle advances it while chaining; only whole blocks are
    // processed.
    void DecryptCbc(QByteArray iv, uint8_t* data, std::size_t length) const {
        cbc_decrypt(m_decrypt.Get(), m_cipher.decrypt, BlockSize(), Bytes(iv),
                    length - length % BlockSize(), data, data);
    }
    void EncryptCbc(QByteArray iv, uint8_t* data, std::size_t length) const {
        cbc_encrypt(m_encrypt.Get(), m_cipher.encrypt, BlockSize(), Bytes(iv),
                    length - length % BlockSize(), data, data);
    }
    // CFB decryption runs the cipher forward, which is why the encrypt context is used here.
    void DecryptCfb(QByteArray iv, uint8_t* data, std::size_t length) const {
        // Office's feedback chaining moves one byte at a time.
        cfb8_decrypt(m_encrypt.Get(), m_cipher.encrypt, BlockSize(), Bytes(iv), length, data, data);
    }

private:
    const nettle_cipher& m_cipher;
    TContext m_decrypt;
    TContext m_encrypt;
};

// --- RC4 CryptoAPI (Access 2007) ----------------------------------------------

class TRc4CryptoApiCipher final : public TOfficePageCipher {
public:
    // baseHash is SHA-1(salt + password) as set up by OpenCryptoApi.
    TRc4CryptoApiCipher(std::uint32_t encodingKey, QByteArray baseHash, int keyBits)
        : m_encodingKey(encodingKey), m_baseHash(std::move(baseHash)), m_keyBits(keyBits) {}

    /// The RC4 key of one block: SHA-1(base hash + block) cut to the key size;
    /// a 40-bit key is used as 128 bits with zeros after it.
    QByteArray BlockKey(std::uint32_t block) const {
        QByteArray key =
            FixToLength(Digest(nettle_sha1, {m_baseHash, Le32Bytes(block)}), m_keyBits / 8);
        return m_keyBits == 40 ? FixToLength(key, 16) : key;
    }

    void DecryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const override {
        // RC4 is keyed afresh for each page, so pages decrypt independently and in any order.
        const QByteArray key = BlockKey(m_encodingKey ^ page);
        arcfour_ctx context{};
        arcfour_set_key(&context, std::size_t(key.size()), Bytes(key));
        arcfour_crypt(&context, size, data, data);
    }

private:
    std::uint32_t m_encodingKey;
    QByteArray m_baseHash;
    int m_keyBits;
};

// --- Standard AES (CryptoAPI AES, stretched or not) ---------------------------

class TStandardAesCipher final : public TOfficePageCipher {
public:
    TStandardAesCipher(std::uint32_t encodingKey, QByteArray stretchedHash, int keyBits)
        : m_encodingKey(encodingKey), m_stretchedHash(std::move(stretchedHash)), m_keyBits(keyBits),
          m_aes(AesOfKeyBits(keyBits)) {}

    /// CryptDeriveKey of CryptoAPI over SHA-1(stretched hash + block).
    QByteArray BlockKey(std::uint32_t block) const {
        // CryptoAPI's key derivation: the 20-byte hash is XORed into 64 bytes of 0x36 and of 0x5C,
        // each is hashed, and the two digests are joined into 40 bytes and cut to the key size (16
        // bytes for AES-128, 32 for AES-256).
        const QByteArray finalHash = Digest(nettle_sha1, {m_stretchedHash, Le32Bytes(block)});
        QByteArray inner(64, char(0x36));
        QByteArray outer(64, char(0x5C));
        for (qsizetype i = 0; i < finalHash.size(); ++i) {
            inner[i] = char(inner[i] ^ finalHash[i]);
            outer[i] = char(outer[i] ^ finalHash[i]);
        }
        return FixToLength(Digest(nettle_sha1, {inner}) + Digest(nettle_sha1, {outer}),
                           m_keyBits / 8);
    }

    void DecryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const override {
        // A fresh AES key for every page, applied block by block with no chaining.
        TBlockKey(m_aes, BlockKey(m_encodingKey ^ page)).DecryptEcb(data, size);
    }

private:
    std::uint32_t m_encodingKey;
    QByteArray m_stretchedHash;
    int m_keyBits;
    const nettle_cipher& m_aes;
};

struct TCryptoApiHeader {
    std::uint32_t flags = 0;
    std::uint32_t algorithm = 0;
    std::uint32_t hash = 0;
    int keyBits = 0;
    QString providerName;
};

struct TCryptoApiVerifier {
    QByteArray salt;
    QByteArray verifier;
    int hashSize = 0;
    QByteArray verifierHash;
};

// Parses the binary info: the version at 0, the header size at 8 and the header from 12, followed
// by the verifier block.
std::unique_ptr<TOfficePageCipher> OpenCryptoApi(std::uint32_t encodingKey, const QByteArray& info,
                                                 const QByteArray& password) {
    // Version (4 bytes), flags, header size, header, verifier.
    const std::uint32_t headerSize = Le32(info, 8);
    const QByteArray headerBytes = Slice(info, 12, qsizetype(headerSize));
    TCryptoApiHeader header;
    header.flags = Le32(headerBytes, 0);
    header.algorithm = Le32(headerBytes, 8);
    header.hash = Le32(headerBytes, 12);
    header.keyBits = int(Le32(headerBytes, 16));
    // The provider name is UTF-16LE from header byte 32 up to a zero unit or the header's end.
    for (qsizetype i = 32; i + 1 < headerBytes.size(); i += 2) {
        const auto unit = char16_t(uchar(headerBytes[i]) | (uchar(headerBytes[i + 1]) << 8));
        if (unit == 0) {
            break;
        }
        header.providerName.append(QChar(unit));
    }
    if ((header.flags & kFlagCryptoApi) == 0) {
        throw TDbError(QStringLiteral("the encryption is not of a kind Access writes"));
    }
    if (header.hash != kHashFromFlags && header.hash != kHashSha1) {
        throw TDbError(
            QStringLiteral("the hash algorithm 0x%1 is not supported").arg(header.hash, 0, 16));
    }
    std::uint32_t algorithm = header.algorithm;
    // An algorithm of 0 is decided by the AES flag alone.
    if (algorithm == kAlgorithmFromFlags) {
        algorithm = (header.flags & kFlagAes) ? kAlgorithmAes128 : kAlgorithmRc4;
    }
    const bool aes = algorithm == kAlgorithmAes128 || algorithm == kAlgorithmAes192 ||
                     algorithm == kAlgorithmAes256;
    if (!aes && algorithm != kAlgorithmRc4) {
        throw TDbError(
            QStringLiteral("the cipher 0x%1 is not supported").arg(header.algorithm, 0, 16));
    }
    // Example: an RC4 header with no key size whose provider name is empty or contains " base "
    // gets 40 bits; any other RC4 provider gets 128, and AES takes the size from its algorithm id.
    if (header.keyBits == 0) {
        // The provider's default: 40 bits for the base provider's RC4.
        const QString provider = header.providerName.trimmed().toLower();
        header.keyBits =
            !aes ? (provider.isEmpty() || provider.contains(QLatin1String(" base ")) ? 40 : 128)
            : algorithm == kAlgorithmAes128 ? 128
            : algorithm == kAlgorithmAes192 ? 192
                                            : 256;
    }
    // The key size must be whole bytes from 40 to 512 bits; this also bounds the FixToLength sizes
    // that follow.
    if (header.keyBits % 8 != 0 || header.keyBits < 40 || header.keyBits > 512) {
        throw TDbError(QStringLiteral("the key size of %1 bits is not valid").arg(header.keyBits));
    }
    // After the header come: salt size (must be 16), salt, 16-byte verifier, hash size, and an
    // encrypted hash of 32 bytes for AES (two blocks) or 20 for RC4.
    const qsizetype at = 12 + qsizetype(headerSize);
    if (Le32(info, at) != kSaltSize) {
        throw TDbError(QStringLiteral("the password salt has an unexpected size"));
    }
    TCryptoApiVerifier verifier;
    verifier.salt = Slice(info, at + 4, kSaltSize);
    verifier.verifier = Slice(info, at + 4 + kSaltSize, kVerifierSize);
    verifier.hashSize = int(Le32(info, at + 4 + kSaltSize + kVerifierSize));
    verifier.verifierHash = Slice(info, at + 8 + kSaltSize + kVerifierSize, aes ? 32 : 20);

    if (!aes) {
        auto cipher = std::make_unique<TRc4CryptoApiCipher>(
            encodingKey, Digest(nettle_sha1, {verifier.salt, password}), header.keyBits);
        // Verifier and its hash are one RC4 stream under the key of block 0.
        QByteArray plain = verifier.verifier + verifier.verifierHash;
        const QByteArray key = cipher->BlockKey(0);
        arcfour_ctx context{};
        arcfour_set_key(&context, std::size_t(key.size()), Bytes(key));
        arcfour_crypt(&context, std::size_t(plain.size()), Bytes(plain), Bytes(plain));
        // Both sides are fixed to the stored hash size before comparing; a mismatch means a wrong
        // password and gives null, not an error.
        const QByteArray expected =
            FixToLength(Digest(nettle_sha1, {plain.left(kVerifierSize)}), verifier.hashSize);
        return FixToLength(plain.mid(kVerifierSize), verifier.hashSize) == expected
                   ? std::move(cipher)
                   : nullptr;
    }
    // Files with AES but without the AES flag get spin count 0, so the stretched hash is a single
    // SHA-1.
    const int spinCount = (header.flags & kFlagAes) ? kStandardSpinCount : 0;
    auto cipher = std::make_unique<TStandardAesCipher>(
        encodingKey, StretchedHash(nettle_sha1, verifier.salt, password, spinCount),
        header.keyBits);
    // Block 0's key checks the password; verifier and hash are decrypted separately in ECB.
    const TBlockKey key(AesOfKeyBits(header.keyBits), cipher->BlockKey(0));
    QByteArray plainVerifier = verifier.verifier;
    QByteArray plainHash = verifier.verifierHash;
    key.DecryptEcb(Bytes(plainVerifier), std::size_t(plainVerifier.size()));
    key.DecryptEcb(Bytes(plainHash), std::size_t(plainHash.size()));
    return FixToLength(plainHash, verifier.hashSize) ==
                   FixToLength(Digest(nettle_sha1, {plainVerifier}), verifier.hashSize)
               ? std::move(cipher)
               : nullptr;
}

// --- Agile (Access 2010 and later) --------------------------------------------

const nettle_hash& HashNamed(const QString& name) {
    // Case and hyphens are ignored, so "sha-256" and "SHA256" both match.
    const QString upper = name.toUpper().remove(QLatin1Char('-'));
    if (upper == QLatin1String("SHA1"))
        return nettle_sha1;
    if (upper == QLatin1String("SHA256"))
        return nettle_sha256;
    if (upper == QLatin1String("SHA384"))
        return nettle_sha384;
    if (upper == QLatin1String("SHA512"))
        return nettle_sha512;
    if (upper == QLatin1String("MD5"))
        return nettle_md5;
    throw TDbError(QStringLiteral("the hash algorithm ") + name +
                   QStringLiteral(" is not supported"));
}

/// The settings of one cipher of the agile descriptor (its keyData or its
/// password key encryptor).
struct TAgileCipherSettings {
    int blockSize = 0;
    int keyBits = 0;
    QString cipher;
    QString chaining;
    QString hash;
    QByteArray salt;

    // Only AES is accepted; its key size must be 128, 192 or 256 bits.
    const nettle_cipher& Cipher() const {
        if (cipher.compare(QLatin1String("AES"), Qt::CaseInsensitive) != 0) {
            throw TDbError(QStringLiteral("the cipher ") + cipher +
                           QStringLiteral(" is not supported"));
        }
        return AesOfKeyBits(keyBits);
    }

    void Decrypt(const TBlockKey& key, const QByteArray& iv, uint8_t* data,
                 std::size_t length) const {
        // The IV is cut or padded with 0x36 to one block; a 64-byte SHA-512 digest keeps its first
        // 16 bytes.
        const QByteArray fullIv = FixToLength(iv, qsizetype(key.BlockSize()), char(0x36));
        if (chaining == QLatin1String("ChainingModeCBC")) {
            key.DecryptCbc(fullIv, data, length);
        } else if (chaining == QLatin1String("ChainingModeCFB")) {
            key.DecryptCfb(fullIv, data, length);
        } else {
            throw TDbError(QStringLiteral("the cipher chaining ") + chaining +
                           QStringLiteral(" is not supported"));
        }
    }
};

// Missing attributes read as 0 or empty, and fail later at HashNamed, Cipher or the verifier
// check.
TAgileCipherSettings ReadAgileSettings(const QXmlStreamAttributes& attributes) {
    TAgileCipherSettings settings;
    settings.blockSize = attributes.value(QLatin1String("blockSize")).toInt();
    settings.keyBits = attributes.value(QLatin1String("keyBits")).toInt();
    settings.cipher = attributes.value(QLatin1String("cipherAlgorithm")).toString();
    settings.chaining = attributes.value(QLatin1String("cipherChaining")).toString();
    settings.hash = attributes.value(QLatin1String("hashAlgorithm")).toString();
    settings.salt = QByteArray::fromBase64(attributes.value(QLatin1String("saltValue")).toLatin1());
    return settings;
}

class TAgileCipher final : public TOfficePageCipher {
public:
    TAgileCipher(std::uint32_t encodingKey, TAgileCipherSettings settings, const QByteArray& key)
        : m_encodingKey(encodingKey), m_settings(std::move(settings)),
          m_hash(HashNamed(m_settings.hash)), m_key(m_settings.Cipher(), key) {}

    // Per-page IV: hash(keyData salt + LE32(encodingKey ^ page)), cut to the block size by
    // Decrypt.
    void DecryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const override {
        const QByteArray iv = Digest(m_hash, {m_settings.salt, Le32Bytes(m_encodingKey ^ page)});
        m_settings.Decrypt(m_key, iv, data, size);
    }

private:
    std::uint32_t m_encodingKey;
    TAgileCipherSettings m_settings;
    const nettle_hash& m_hash;
    TBlockKey m_key;
};

// Walks every start element; when keyData or a password encryptedKey appears more than once, the
// last one wins.
std::unique_ptr<TOfficePageCipher> OpenAgile(std::uint32_t encodingKey, const QByteArray& info,
                                             const QByteArray& password) {
    // Version (4 bytes), a reserved 0x40, then the XML descriptor.
    QXmlStreamReader xml(info.mid(8));
    std::optional<TAgileCipherSettings> keyData;
    std::optional<TAgileCipherSettings> passwordKey;
    int spinCount = 0;
    QByteArray encryptedInput;
    QByteArray encryptedValue;
    QByteArray encryptedKey;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("keyData")) {
            keyData = ReadAgileSettings(attributes);
        } else if (xml.name() == QLatin1String("encryptedKey") &&
                   xml.namespaceUri().endsWith(QLatin1String("keyEncryptor/password"))) {
            passwordKey = ReadAgileSettings(attributes);
            spinCount = attributes.value(QLatin1String("spinCount")).toInt();
            encryptedInput = QByteArray::fromBase64(
                attributes.value(QLatin1String("encryptedVerifierHashInput")).toLatin1());
            encryptedValue = QByteArray::fromBase64(
                attributes.value(QLatin1String("encryptedVerifierHashValue")).toLatin1());
            encryptedKey = QByteArray::fromBase64(
                attributes.value(QLatin1String("encryptedKeyValue")).toLatin1());
        }
    }
    // A malformed descriptor, or one without keyData or a password key encryptor, throws rather
    // than returning null.
    if (xml.hasError() || !keyData || !passwordKey) {
        throw TDbError(QStringLiteral("the encryption descriptor has no password key"));
    }
    const nettle_hash& hash = HashNamed(passwordKey->hash);
    const nettle_cipher& cipher = passwordKey->Cipher();
    const QByteArray stretched = StretchedHash(hash, passwordKey->salt, password, spinCount);
    // Each secret has its own key, hash(stretched + block key), sized to keyBits/8 with 0x36
    // padding; the password key's salt serves as the CBC IV.
    auto decrypt = [&](const unsigned char(&block)[8], QByteArray data) {
        const QByteArray key = FixToLength(
            Digest(hash,
                   {stretched, QByteArray(reinterpret_cast<const char*>(block), sizeof block)}),
            passwordKey->keyBits / 8, char(0x36));
        passwordKey->Decrypt(TBlockKey(cipher, key), passwordKey->salt, Bytes(data),
                             std::size_t(data.size()));
        return data;
    };
    const QByteArray input = decrypt(kVerifierInputBlock, encryptedInput);
    const QByteArray value = decrypt(kVerifierValueBlock, encryptedValue);
    // Only the salt-size prefix of the decrypted input is hashed, then zero-padded to whole blocks
    // (a 20-byte SHA-1 becomes 32 with 16-byte blocks) to match the decrypted value byte for byte.
    QByteArray expected = Digest(hash, {input.left(passwordKey->salt.size())});
    // A zero or missing block size is treated as 1, which avoids dividing by zero and leaves no
    // padding.
    const qsizetype blockSize = qMax(1, passwordKey->blockSize);
    expected = FixToLength(expected, (expected.size() + blockSize - 1) / blockSize * blockSize);
    if (value != expected) {
        return nullptr;
    }
    // The decrypted page key is cut to the data cipher's key size, which TBlockKey requires
    // exactly.
    const QByteArray key = decrypt(kKeyValueBlock, encryptedKey).left(keyData->keyBits / 8);
    return std::make_unique<TAgileCipher>(encodingKey, *keyData, key);
}

// --- Writing: agile -------------------------------------------------------------

constexpr int kAgileSpinCount = 100000;
constexpr int kAgileKeyBits = 256;
constexpr int kAgileBlockSize = 16;

// Salts, the page key and the verifier input all come from the system random generator.
QByteArray RandomBytes(int count) {
    QByteArray bytes(count, '\0');
    for (char& byte : bytes) {
        byte = char(QRandomGenerator::system()->bounded(256));
    }
    return bytes;
}

// Mirrors TAgileCipher for the settings written below: the IV is the first 16 bytes of
// SHA-512(dataSalt + LE32(encodingKey ^ page)) with AES-256 CBC; only whole 16-byte blocks are
// encrypted.
class TAgileEncryptor final : public TOfficePageEncryptor {
public:
    TAgileEncryptor(std::uint32_t encodingKey, QByteArray salt, const QByteArray& key)
        : m_encodingKey(encodingKey), m_salt(std::move(salt)), m_key(nettle_aes256, key) {}

    void EncryptPage(std::uint32_t page, unsigned char* data, std::size_t size) const override {
        const QByteArray iv = FixToLength(
            Digest(nettle_sha512, {m_salt, Le32Bytes(m_encodingKey ^ page)}), kAgileBlockSize);
        m_key.EncryptCbc(iv, data, size);
    }

private:
    std::uint32_t m_encodingKey;
    QByteArray m_salt;
    TBlockKey m_key;
};

// hashSize 64 is the SHA-512 digest length, and the attributes match the constants used by both
// encryptors.
QString CipherAttributes(const QByteArray& salt) {
    return QStringLiteral("saltSize=\"%1\" blockSize=\"%2\" keyBits=\"%3\" hashSize=\"64\" "
                          "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
                          "hashAlgorithm=\"SHA512\" saltValue=\"%4\"")
        .arg(salt.size())
        .arg(kAgileBlockSize)
        .arg(kAgileKeyBits)
        .arg(QString::fromLatin1(salt.toBase64()));
}

} // namespace

TOfficeEncryption CreateAgileEncryption(std::uint32_t encodingKey, const QString& password) {
    const QByteArray dataSalt = RandomBytes(kSaltSize);
    const QByteArray keySalt = RandomBytes(kSaltSize);
    const QByteArray pageKey = RandomBytes(kAgileKeyBits / 8);
    const QByteArray verifierInput = RandomBytes(kSaltSize);
    const QByteArray stretched =
        StretchedHash(nettle_sha512, keySalt, PasswordBytes(password), kAgileSpinCount);
    // The inverse of OpenAgile's decrypt lambda: the same key derivation, data zero-padded to
    // 16-byte blocks, encrypted under keySalt as IV. A 16-byte verifier input stays 16 bytes, and
    // the 64-byte SHA-512 verifier hash and the 32-byte page key need no padding.
    auto encrypt = [&](const unsigned char(&block)[8], QByteArray data) {
        const QByteArray key = FixToLength(
            Digest(nettle_sha512,
                   {stretched, QByteArray(reinterpret_cast<const char*>(block), sizeof block)}),
            kAgileKeyBits / 8, char(0x36));
        data = FixToLength(data,
                           (data.size() + kAgileBlockSize - 1) / kAgileBlockSize * kAgileBlockSize);
        TBlockKey(nettle_aes256, key).EncryptCbc(keySalt, Bytes(data), std::size_t(data.size()));
        return QString::fromLatin1(data.toBase64());
    };
    const QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                       "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
                       "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                       "<keyData ") +
        CipherAttributes(dataSalt) +
        QStringLiteral("/><keyEncryptors><keyEncryptor "
                       "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">"
                       "<p:encryptedKey spinCount=\"%1\" ")
            .arg(kAgileSpinCount) +
        CipherAttributes(keySalt) + QStringLiteral(" encryptedVerifierHashInput=\"") +
        encrypt(kVerifierInputBlock, verifierInput) +
        QStringLiteral("\" encryptedVerifierHashValue=\"") +
        encrypt(kVerifierValueBlock, Digest(nettle_sha512, {verifierInput})) +
        QStringLiteral("\" encryptedKeyValue=\"") + encrypt(kKeyValueBlock, pageKey) +
        QStringLiteral("\"/></keyEncryptor></keyEncryptors></encryption>");
    // The result pairs the info bytes to store with an encryptor using the same page key and data
    // salt.
    TOfficeEncryption encryption;
    // Version 4.4 and the reserved value 0x40 before the descriptor.
    encryption.encryptionInfo =
        Le32Bytes(std::uint32_t(kAgileMajor) | (std::uint32_t(kAgileMinor) << 16)) +
        Le32Bytes(0x40) + xml.toUtf8();
    encryption.encryptor = std::make_unique<TAgileEncryptor>(encodingKey, dataSalt, pageKey);
    return encryption;
}

std::unique_ptr<TOfficePageCipher> TryOpenOfficeCipher(std::uint32_t encodingKey,
                                                       const QByteArray& encryptionInfo,
                                                       const QString& password) {
    // The password is converted once and shared by both formats.
    const QByteArray passwordBytes = PasswordBytes(password);
    // The version word holds major in its low 16 bits and minor in its high 16; info shorter than
    // 4 bytes throws in Le32. Example: 4.4 goes to OpenAgile, 3.2 or 4.2 to OpenCryptoApi, and 4.3
    // throws.
    const int major = int(Le32(encryptionInfo, 0) & 0xFFFF);
    const int minor = int(Le32(encryptionInfo, 0) >> 16);
    if (major == kAgileMajor && minor == kAgileMinor) {
        return OpenAgile(encodingKey, encryptionInfo, passwordBytes);
    }
    if (major >= 2 && major <= 4 && minor == kStandardMinor) {
        return OpenCryptoApi(encodingKey, encryptionInfo, passwordBytes);
    }
    throw TDbError(
        QStringLiteral("the encryption version %1.%2 is not supported").arg(major).arg(minor));
}

} // namespace tarnwick
