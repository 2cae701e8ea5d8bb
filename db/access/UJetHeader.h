#pragma once

// The database definition page (page 0) of an Access file: format version,
// page encoding key and the Jet database password. Read straight from the
// file because libmdb neither checks the password nor tells ACE encryption
// from a damaged file.

#include <QString>

#include <cstdint>

namespace tarnwick {

struct TJetHeader {
    int version = 0;               // 0 Jet 3, 1 Jet 4, 2.. ACE 12, 14, 15, 16, 17
    std::uint32_t encodingKey = 0; // non-zero: pages are encoded
    QString password;              // Jet database password, empty when none
    qint64 fileSize = 0;

    bool IsJet3() const { return version == 0; }
    bool IsAce() const { return version >= 2; }
    int PageSize() const { return IsJet3() ? 2048 : 4096; }
};

/// Where page 0's masked area begins, and its length in Jet 4 and later files.
constexpr int kJetHeaderMaskedStart = 0x18;
constexpr int kJetHeaderMaskedLength = 128;

/// XORs the fixed RC4 stream over the masked area of page 0 (page holds at
/// least kJetHeaderMaskedStart + 128 bytes): applied once it hides the area,
/// applied again it shows it.
void MaskJetHeader(unsigned char* page, bool jet3);

/// Reads and decodes page 0. TDbError naming the file and the reason when the
/// file is missing, unreadable, too short or not an Access database.
TJetHeader ReadJetHeader(const QString& fileName);

} // namespace tarnwick
