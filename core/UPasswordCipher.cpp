/*
 * Enciphers and deciphers stored passwords with nettle's DES under a key made from the MD5 digest
 * of a pass phrase. EncryptPassword narrows each character to one byte, pads with zeros to whole
 * eight-byte blocks, enciphers and writes upper-case hex. DecryptPassword reverses these steps and
 * strips the zero padding. Both rebuild the key schedule on every call, so the same phrase must be
 * passed to both.
 */
#include "core/UPasswordCipher.h"

#include "core/UError.h"

#include <nettle/des.h>
#include <nettle/md5.h>

namespace tarnwick {

namespace {

// Builds a fresh key schedule from the eight key characters for each call; no schedule is cached.
des_ctx CipherContext(const QString& passPhrase) {
    const QByteArray key = PasswordCipherKey(passPhrase);
    des_ctx context{};
    // The key is eight hexadecimal characters: never one of DES's weak keys,
    // and the parity bits are not checked, so the answer carries nothing.
    des_set_key(&context, reinterpret_cast<const uint8_t*>(key.constData()));
    return context;
}

// Value of one hexadecimal digit of either case, or -1 for any other character.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

} // namespace

QByteArray PasswordCipherKey(const QString& passPhrase) {
    // The digest covers one byte per character of the UTF-16LE form, so a
    // phrase of digits feeds "1", 0, "2", 0, "3" for "12345": half of it.
    QByteArray utf16;
    // Builds the little-endian form byte by byte, low byte first, whatever the host byte order.
    utf16.reserve(passPhrase.size() * 2);
    for (const QChar c : passPhrase) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    md5_ctx context{};
    md5_init(&context);
    md5_update(&context, static_cast<size_t>(passPhrase.size()),
               reinterpret_cast<const uint8_t*>(utf16.constData()));
    QByteArray digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&context, MD5_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest.toHex().toUpper().left(DES_KEY_SIZE);
}

QString EncryptPassword(const QString& password, const QString& passPhrase) {
    if (password.isEmpty()) {
        return {};
    }
    // DecryptPassword strips trailing NULs as padding, so such a password could not come back
    // intact.
    if (password.back() == QChar(u'\0')) {
        throw TError(QStringLiteral("Error: the last char is NULL char."));
    }
    QByteArray plain;
    plain.reserve(password.size() + DES_BLOCK_SIZE);
    for (const QChar c : password) {
        if (c.unicode() > 0xFF) {
            // Only the low byte of each character is stored: such a password
            // would come back as a different one.
            throw TError(QStringLiteral(
                "The password cannot be saved: it holds a character above U+00FF, which the "
                "stored form cannot keep. Use only Latin-1 characters in a saved password."));
        }
        plain.append(static_cast<char>(c.unicode()));
    }
    // Pads to a multiple of the block size: 5 bytes get (8 - 5) % 8 = 3 zeros, while 8 bytes get
    // (8 - 0) % 8 = 0, so no extra block.
    plain.append(
        QByteArray((DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE) % DES_BLOCK_SIZE, '\0'));
    const des_ctx context = CipherContext(passPhrase);
    QByteArray cipher(plain.size(), '\0');
    des_encrypt(&context, static_cast<size_t>(plain.size()),
                reinterpret_cast<uint8_t*>(cipher.data()),
                reinterpret_cast<const uint8_t*>(plain.constData()));
    // Two hex digits per byte: a 5-character password becomes one block and 16 digits.
    return QString::fromLatin1(cipher.toHex().toUpper());
}

QString DecryptPassword(const QString& cipherText, const QString& passPhrase) {
    QByteArray cipher;
    cipher.reserve(cipherText.size() / 2);
    // The condition i + 1 < size stops before a lone last digit, so "ABC" reads only "AB".
    for (qsizetype i = 0; i + 1 < cipherText.size(); i += 2) {
        const int high = HexDigit(cipherText.at(i));
        const int low = HexDigit(cipherText.at(i + 1));
        if (high < 0 || low < 0) {
            throw TError(QStringLiteral("Error: not a Hex String"));
        }
        cipher.append(static_cast<char>(high * 16 + low));
    }
    // Drops a trailing partial block, because des_decrypt works on whole blocks only: 10 bytes
    // become 8.
    cipher.truncate(cipher.size() - cipher.size() % DES_BLOCK_SIZE);
    const des_ctx context = CipherContext(passPhrase);
    QByteArray plain(cipher.size(), '\0');
    des_decrypt(&context, static_cast<size_t>(cipher.size()),
                reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(cipher.constData()));
    // Each byte maps back to U+0000..U+00FF, undoing the narrowing in EncryptPassword.
    QString password = QString::fromLatin1(plain);
    // Removes the zero padding; EncryptPassword refuses a trailing NUL, so no real character is
    // lost.
    while (password.endsWith(QChar(u'\0'))) {
        password.chop(1);
    }
    return password;
}

} // namespace tarnwick
