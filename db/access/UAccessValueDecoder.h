#pragma once

// Turns the stored bytes of one field into the value the virtual tables hand
// to SQLite. libmdb finds the field inside the row and follows long-value
// chains; every value is decoded here, never by libmdb's own text conversion.

#include "db/access/UAccessEngine.h"
#include "db/access/UAccessRowTable.h"
#include "db/access/UAccessText.h"

#include "db/access/UMdbHandle.h"

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

namespace tarnwick {

/// One decoded value, in the storage class SQLite will receive.
struct TAccessCell {
    enum class TKind { Null, Integer, Real, Text, Blob };
    TKind kind = TKind::Null;
    qint64 integer = 0;
    double real = 0;
    std::string bytes; // UTF-8 text or raw blob bytes
};

/// What the decoder needs to know of a column.
struct TAccessColumnCodec {
    TAccessType type = TAccessType::Unknown;
    int scale = 0;
    bool calculated = false;
};

/// Maps the stored type byte to the engine's column type.
TAccessType AccessTypeFromRaw(int rawType);

/// "yyyy-MM-dd HH:mm:ss" plus ".zzz" when the milliseconds are not zero, from
/// the stored day number (days since 1899-12-30; for days before it the time
/// of day still counts forward from midnight).
std::string FormatAccessDate(double dayNumber);

/// The GUID text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of 16 stored bytes.
std::string FormatAccessGuid(const unsigned char* bytes);

/// Plain decimal of a Currency value (8 bytes, ten-thousandths).
std::string FormatAccessMoney(const unsigned char* bytes);

/// Plain decimal of a stored Decimal (sign byte and 16 magnitude bytes) with
/// exactly `scale` fraction digits.
std::string FormatAccessDecimal(const unsigned char* bytes, int scale);

class TAccessValueDecoder {
public:
    /// handle: the handle whose pages hold the current row (not owned); its
    /// alternate page buffer is used to follow long values. pageCount: pages
    /// in the file, the bound of every page a long value leads to.
    TAccessValueDecoder(MdbHandle* handle, const TJet3TextCodec* jet3Codec,
                        unsigned long pageCount);

    /// Decodes one field of the current row into `cell`. TDbError saying what
    /// is broken when a memo or OLE value cannot be read whole.
    void Decode(const TAccessColumnCodec& column, const MdbField& field, TAccessCell& cell) const;

private:
    void DecodeFixed(TAccessType type, int scale, const unsigned char* data, int size,
                     TAccessCell& cell) const;
    void DecodeText(const unsigned char* data, std::size_t size, TAccessCell& cell) const;
    /// Reads a whole memo or OLE value; TDbError when its chain is damaged.
    void ReadLongValue(const unsigned char* data, int size, std::string& out) const;
    /// The bytes of row `pageRow & 0xFF` of page `pageRow >> 8`; TDbError when
    /// the page is beyond the file or its row table points outside it.
    void FindLongValueRow(std::uint32_t pageRow, const unsigned char*& row,
                          std::size_t& size) const;
    void DecodeCalculated(const TAccessColumnCodec& column, const unsigned char* data, int size,
                          TAccessCell& cell) const;
    void DecodeExtendedDate(const unsigned char* data, int size, TAccessCell& cell) const;

    mutable std::string m_longValue;           // reused for the raw bytes of memos
    mutable unsigned long m_longValuePage = 0; // the page held below, when it holds one
    mutable std::vector<unsigned char> m_longValuePageData;
    mutable TAccessRowTable m_longValueRows; // that page's table of rows
    MdbHandle* m_handle;                     // not owned
    unsigned long m_pageCount;
    const TJet3TextCodec* m_jet3Codec; // not owned; null for Jet 4 and later
};

} // namespace tarnwick
