#pragma once

#include <QByteArray>
#include <QString>

namespace tarnwick {

// Stored passwords (recent logons, logon sections of session files) are
// enciphered with DES in ECB mode under a key derived from a pass phrase and
// written as upper-case hexadecimal. The scheme only keeps passwords from being
// read at a glance; it is kept bit for bit so every stored value still reads.

/// The DES key of a pass phrase: the MD5 digest over as many bytes of the
/// phrase's UTF-16LE form as the phrase has characters, written as 32
/// upper-case hexadecimal digits, of which the first eight characters are the key.
QByteArray PasswordCipherKey(const QString& passPhrase);

/// The stored form of a password: the low byte of every character, padded
/// with zero bytes to whole blocks, enciphered, as hexadecimal. An empty
/// password gives an empty text. Raises "Error: the last char is NULL char."
/// for a password ending in NUL, and refuses a character above U+00FF, which
/// the stored form cannot carry.
QString EncryptPassword(const QString& password, const QString& passPhrase);

/// The password of a stored form: hexadecimal pairs of either case (an odd
/// last digit is ignored; any other character raises "Error: not a Hex
/// String"), each whole block deciphered, one character per byte, trailing
/// NUL characters removed.
QString DecryptPassword(const QString& cipherText, const QString& passPhrase);

} // namespace tarnwick
