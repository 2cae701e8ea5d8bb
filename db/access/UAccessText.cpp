/*
 * Turns Access text into UTF-8 through one shared encoder of code points. Jet 4 and ACE text is
 * either plain UTF-16LE or, after an FF FE marker, alternating runs split at each 0x00 byte:
 * one-byte runs give characters U+0000 to U+00FF and two-byte runs go through the UTF-16 decoder.
 * Jet 3 text is single-byte. Its codec chooses once, in the constructor, between a built-in
 * windows-1252 table and a Qt decoder, and refuses unknown code pages before any text is read.
 */
#include "db/access/UAccessText.h"

#include "core/UError.h"

#include <QStringDecoder>

#include <cstring>

namespace tarnwick {

namespace {

// 0x80..0x9F of windows-1252; the five unassigned bytes become U+FFFD.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Reads the little-endian unit at a byte offset; the caller must make sure offset + 1 is inside
// the data. For example, bytes 3A 04 give 0x043A.
char16_t UnitAt(const unsigned char* data, std::size_t index) {
    return static_cast<char16_t>(data[index] | (data[index + 1] << 8));
}

} // namespace

// Chooses one to four bytes by range. For example, U+00E9 gives 0xC0 | (0xE9 >> 6) = C3, then 0x80
// | (0xE9 & 0x3F) = A9.
void AppendCodePointAsUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

void AppendUtf16LeAsUtf8(const unsigned char* data, std::size_t size, std::string& out) {
    // An odd trailing byte is dropped, because only whole units are read.
    const std::size_t units = size / 2;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = UnitAt(data, i * 2);
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (IsHighSurrogate(unit) && i + 1 < units &&
                   IsLowSurrogate(UnitAt(data, i * 2 + 2))) {
            const char16_t low = UnitAt(data, i * 2 + 2);
            // Joins the pair. For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // U+1F600. The low unit is then skipped.
            AppendCodePointAsUtf8(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00),
                                  out);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendCodePointAsUtf8(0xFFFD, out);
        } else {
            AppendCodePointAsUtf8(unit, out);
        }
    }
}

void AppendJet4TextAsUtf8(const unsigned char* data, std::size_t size, std::string& out) {
    // With fewer than two bytes or no FF FE marker, the whole value is plain UTF-16LE.
    if (size < 2 || data[0] != 0xFF || data[1] != 0xFE) {
        AppendUtf16LeAsUtf8(data, size, out);
        return;
    }
    // Compressed runs hold characters below U+0100 as single bytes; the
    // uncompressed runs between them go through the UTF-16 path, which also
    // joins surrogate pairs.
    bool compressed = true;
    // Starts after the marker, so FF FE never reaches the output.
    std::size_t runStart = 2;
    // Decodes data[runStart, runEnd) in the mode that is current.
    auto flush = [&](std::size_t runEnd) {
        if (compressed) {
            // ASCII stretches go in whole; only the bytes above them are encoded.
            for (std::size_t i = runStart; i < runEnd;) {
                std::size_t ascii = i;
                // ASCII bytes are the same in UTF-8, so they are copied in one append. A byte from
                // 0x80 to 0xFF is taken as U+0080 to U+00FF and becomes two bytes.
                while (ascii < runEnd && data[ascii] < 0x80) {
                    ++ascii;
                }
                out.append(reinterpret_cast<const char*>(data + i), ascii - i);
                if (ascii < runEnd) {
                    AppendCodePointAsUtf8(data[ascii], out);
                    ++ascii;
                }
                i = ascii;
            }
        } else {
            AppendUtf16LeAsUtf8(data + runStart, runEnd - runStart, out);
        }
    };
    for (;;) {
        // Each 0x00 byte switches the mode and is not itself text. For example, FF FE 41 42 00 3A
        // 04 00 43 decodes as "AB", then U+043A, then "C".
        const void* zero = std::memchr(data + runStart, 0x00, size - runStart);
        if (zero == nullptr) {
            break;
        }
        const auto i = std::size_t(static_cast<const unsigned char*>(zero) - data);
        flush(i);
        compressed = !compressed;
        runStart = i + 1;
    }
    // Decodes the run after the last switch; if the value ends in 0x00, that run is empty.
    flush(size);
}

TJet3TextCodec::TJet3TextCodec(const QString& codePage) : m_codePage(codePage) {
    // The name is trimmed and lowercased first, so "CP1252" or an empty name also selects the
    // built-in table.
    const QString name = codePage.trimmed().toLower();
    m_windows1252 = name.isEmpty() || name == QLatin1String("windows-1252") ||
                    name == QLatin1String("cp1252") || name == QLatin1String("1252");
    // Any other name is checked once here, passed to Qt as Latin-1 bytes, so an unknown one fails
    // at construction and not while decoding.
    if (!m_windows1252 && !QStringDecoder(m_codePage.toLatin1().constData()).isValid()) {
        throw TDbError(QStringLiteral("Unknown code page for Jet 3 text: ") + codePage);
    }
}

void TJet3TextCodec::AppendAsUtf8(const unsigned char* data, std::size_t size,
                                  std::string& out) const {
    if (m_windows1252) {
        for (std::size_t i = 0; i < size; ++i) {
            const unsigned char byte = data[i];
            // Only 0x80 to 0x9F differ from Latin-1 and need the table. For example, 0x80 becomes
            // U+20AC; every other byte is its own code point.
            if (byte >= 0x80 && byte < 0xA0) {
                AppendCodePointAsUtf8(kWindows1252High[byte - 0x80], out);
            } else {
                AppendCodePointAsUtf8(byte, out);
            }
        }
        return;
    }
    // A new decoder for each call keeps calls independent of one another, so the method can stay
    // const.
    QStringDecoder decoder(m_codePage.toLatin1().constData());
    const QString text =
        decoder(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    out += text.toStdString();
}

} // namespace tarnwick
