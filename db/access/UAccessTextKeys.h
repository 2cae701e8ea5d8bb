#pragma once

// The keys of text values in the indexes of Access files (Jet 4, and ACE
// with sort version 0) under the General (legacy) sort order: the codes of
// the characters, then the marks some characters add after them (accents,
// the place of signs that sort as if they were not there, the kind of kana).

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace tarnwick {

/// Characters first to last whose codes are alike: kind 'S' writes its code,
/// 'I' its code and extra bytes after the text (an accent), 'U' a sign left
/// out of the text and noted after it by its place and code, 'P' a mark
/// added to the extra byte before it, 'Z' a code and a flag of its kind
/// (kana), 'N' a character Access leaves out of the key (the polytonic Greek
/// letters), 'X' a character whose code is not known. Codes are big-endian
/// numbers of size bytes: the first character's, each next one's one more.
struct TLegacyCodeRun {
    char16_t first;
    char16_t last;
    char kind;
    std::uint8_t codeSize;
    std::uint32_t code;
    std::uint8_t extraSize;
    std::uint32_t extra;
    std::uint8_t flag;
};

/// Runs in the order of their characters, without gaps.
struct TLegacyCodeTable {
    const TLegacyCodeRun* runs;
    std::size_t count;
};

/// U+0000 to U+1FFF, the alphabetic scripts (UAccessTextKeyLetters).
extern const TLegacyCodeTable kLegacyLetterCodes;
/// U+2000 to U+2FFF, punctuation, signs and symbols (UAccessTextKeySigns).
extern const TLegacyCodeTable kLegacySignCodes;
/// U+3000 to U+FFFF, East Asia and the rest (UAccessTextKeyEastAsian).
extern const TLegacyCodeTable kLegacyEastAsianCodes;

/// The key bytes of the text, after the key's flag byte and before its
/// closing 0x00: the codes of its first 255 characters (spaces at the end
/// left out), 0x01, then what the characters add after the text. TDbError
/// "the index code of the character "c" in column "column" is not known"
/// for a character of no known code.
QByteArray LegacyTextKey(const QString& text, const QString& column);

} // namespace tarnwick
