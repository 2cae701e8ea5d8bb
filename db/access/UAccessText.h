#pragma once

// Text as Access files store it: little-endian UCS-2, optionally in the
// compressed form of Jet 4 and later, or single-byte code-page text in Jet 3.

#include <QString>

#include <array>
#include <cstddef>
#include <string>

namespace tarnwick {

/// Appends the UTF-8 form of little-endian UTF-16 code units. Surrogate
/// pairs become one character; a lone surrogate becomes U+FFFD.
void AppendUtf16LeAsUtf8(const unsigned char* data, std::size_t size, std::string& out);

/// Appends one code point as UTF-8.
void AppendCodePointAsUtf8(char32_t codePoint, std::string& out);

/// Decodes Jet 4 / ACE text: compressed when it starts with FF FE (runs of
/// one-byte characters and runs of two-byte characters, each 0x00 byte
/// switching between them), plain UTF-16LE otherwise.
void AppendJet4TextAsUtf8(const unsigned char* data, std::size_t size, std::string& out);

/// Single-byte code page of Jet 3 files. Knows windows-1252 itself and asks
/// Qt for any other code page it can convert.
class TJet3TextCodec {
public:
    /// TDbError when the code page is neither windows-1252 nor known to Qt.
    explicit TJet3TextCodec(const QString& codePage);

    void AppendAsUtf8(const unsigned char* data, std::size_t size, std::string& out) const;

private:
    bool m_windows1252 = true;
    QString m_codePage;
};

} // namespace tarnwick
