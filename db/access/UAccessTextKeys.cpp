#include "db/access/UAccessTextKeys.h"

#include "core/UError.h"

#include <algorithm>

namespace tarnwick {

namespace {

// Access keys the first 255 characters of a text, as many as a Text column holds.
constexpr qsizetype kMaxKeyCharacters = 255;
constexpr char kEndText = 0x01;
// The extra byte of a character that has none, before one that has.
constexpr char kNoExtra = 0x02;
// A sign left out of the text: its place (the letters before it),
// 0x8000 | (7 + 4 * place), big-endian, 0x06 and its code.
constexpr unsigned kSignPlaceMark = 0x8000;
constexpr unsigned kSignPlaceStart = 7;
constexpr unsigned kSignPlaceStep = 4;
constexpr char kSignCode = 0x06;
// The kana flags: three to a byte after 0x80, then a fixed tail; flags of
// the second kind at the end are left out.
constexpr unsigned kKanaFlagByte = 0x80;
constexpr std::uint8_t kKanaTrailingFlag = 0x03;
constexpr char kKanaTail[] = {char(0xFF), 0x02, char(0x80), char(0xFF), char(0x80)};
constexpr char kKanaBeforeSigns = char(0xFF);

// Ligatures and the letters Access keys as two or three (Æ as AE, ß as SS,
// ﬃ as FFI; their codes are those of the letters). A sign left out of the
// text is noted by its place counted in letters; the extra bytes still go
// one a character.
struct TLetterRun {
    char16_t first;
    char16_t last;
    int letters;
};
constexpr TLetterRun kSeveralLetters[] = {
    {0x00C6, 0x00C6, 2}, {0x00DE, 0x00DF, 2}, {0x00E6, 0x00E6, 2}, {0x00FE, 0x00FE, 2},
    {0x0132, 0x0133, 2}, {0x0152, 0x0153, 2}, {0x01C4, 0x01CC, 2}, {0x01E2, 0x01E3, 2},
    {0x01F1, 0x01F3, 2}, {0x01FC, 0x01FD, 2}, {0x05F0, 0x05F2, 2}, {0xFB00, 0xFB02, 2},
    {0xFB03, 0xFB04, 3}, {0xFB05, 0xFB06, 2},
};

int LettersOf(char16_t character) {
    for (const TLetterRun& run : kSeveralLetters) {
        if (character >= run.first && character <= run.last) {
            return run.letters;
        }
    }
    return 1;
}

const TLegacyCodeRun& RunOf(char16_t character) {
    const TLegacyCodeTable& table = character < 0x2000   ? kLegacyLetterCodes
                                    : character < 0x3000 ? kLegacySignCodes
                                                         : kLegacyEastAsianCodes;
    return *std::lower_bound(table.runs, table.runs + table.count, character,
                             [](const TLegacyCodeRun& run, char16_t c) { return run.last < c; });
}

void AppendBigEndian(QByteArray& bytes, std::uint32_t value, int size) {
    for (int b = size - 1; b >= 0; --b) {
        bytes.append(char((value >> (8 * b)) & 0xFF));
    }
}

} // namespace

QByteArray LegacyTextKey(const QString& text, const QString& column) {
    qsizetype length = std::min(text.size(), kMaxKeyCharacters);
    while (length > 0 && text[length - 1] == QLatin1Char(' ')) {
        --length;
    }
    QByteArray key;
    // The extra bytes: one or more for each character with a code up to
    // the last that has any (kNoExtra for those that have none).
    QByteArray extras;
    int extraCharacters = 0;
    QByteArray signs;
    QByteArray kanaFlags;
    int coded = 0;   // characters that wrote a code so far
    int letters = 0; // and the letters they count as
    for (qsizetype i = 0; i < length; ++i) {
        const QChar character = text[i];
        const TLegacyCodeRun& run = RunOf(character.unicode());
        if (run.kind == 'X') {
            throw TDbError(QStringLiteral("the index code of the character \"") + character +
                           QStringLiteral("\" in column \"") + column +
                           QStringLiteral("\" is not known"));
        }
        if (run.kind == 'N') {
            continue;
        }
        const int place = coded;
        if (run.kind != 'U') {
            AppendBigEndian(key, run.code + (character.unicode() - run.first), run.codeSize);
            ++coded;
            letters += LettersOf(character.unicode());
        }
        if (run.kind == 'S') {
            continue;
        }
        if (run.extraSize > 0 || run.kind == 'P') {
            if (extraCharacters < place) {
                extras.append(QByteArray(place - extraCharacters, kNoExtra));
                extraCharacters = place;
            }
            if (run.kind != 'P') {
                AppendBigEndian(extras, run.extra, run.extraSize);
                ++extraCharacters;
            } else if (!extras.isEmpty()) {
                extras.back() = char(uchar(extras.back()) + run.extra);
            } else {
                extras.append(char(run.extra));
            }
        }
        if (run.kind == 'U') {
            AppendBigEndian(signs, kSignPlaceMark | (kSignPlaceStart + kSignPlaceStep * letters),
                            2);
            signs.append(kSignCode);
            AppendBigEndian(signs, run.code, run.codeSize);
        }
        if (run.kind == 'Z') {
            kanaFlags.append(char(run.flag));
        }
    }
    key.append(kEndText);
    while (!extras.isEmpty() && uchar(extras.back()) <= uchar(kNoExtra)) {
        extras.chop(1);
    }
    key.append(extras);
    if (signs.isEmpty() && kanaFlags.isEmpty()) {
        return key;
    }
    key.append(kEndText);
    key.append(kEndText);
    if (!kanaFlags.isEmpty()) {
        while (!kanaFlags.isEmpty() && uchar(kanaFlags.back()) == kKanaTrailingFlag) {
            kanaFlags.chop(1);
        }
        for (qsizetype at = 0; at < kanaFlags.size(); at += 3) {
            unsigned byte = kKanaFlagByte;
            for (qsizetype k = 0; k < 3 && at + k < kanaFlags.size(); ++k) {
                byte |= unsigned(uchar(kanaFlags[at + k])) << (2 * (2 - k));
            }
            key.append(char(byte));
        }
        key.append(kKanaTail, sizeof kKanaTail);
        if (!signs.isEmpty()) {
            key.append(kKanaBeforeSigns);
        }
    }
    if (!signs.isEmpty()) {
        key.append(kEndText);
        key.append(signs);
    }
    return key;
}

} // namespace tarnwick
