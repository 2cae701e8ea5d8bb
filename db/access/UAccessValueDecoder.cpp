/*
 * Decodes the stored bytes of one Access field into a TAccessCell of kind Null, Integer, Real,
 * Text or Blob. Decode picks a path by column type. Fixed-size numbers are read little-endian.
 * Dates, GUIDs, Currency and Decimal values become text. Memo and OLE values are gathered from
 * long-value rows on other pages, read through the handle's alternate page buffer. The decoder
 * keeps one mutable cache of the last such page and its row table across calls, so a decoder is
 * not meant for use from two threads at once.
 */
#include "db/access/UAccessValueDecoder.h"

#include "core/UError.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarnwick {

namespace {

// Flags in the first 32-bit word of a long-value header. With the inline bit set, the value
// follows the 12-byte header. Otherwise the word at offset 4 points at a row elsewhere. The low 30
// bits hold the value's length in both cases.
constexpr std::uint32_t kLongValueInline = 0x80000000u;
constexpr std::uint32_t kLongValueSinglePage = 0x40000000u;
constexpr std::uint32_t kLongValueLengthMask = 0x3FFFFFFFu;
constexpr int kLongValueHeaderSize = 12;
// A calculated value is wrapped: 16 bytes Access keeps for itself, the length
// of the value, then the value in the form of its result type.
constexpr int kCalculatedLengthOffset = 16;
constexpr int kCalculatedDataOffset = 20;
constexpr qint64 kMillisPerDay = 86400000;

// The bytes are assembled least significant first, so these readers give the same result on any
// host byte order.
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
std::uint64_t Le64(const unsigned char* p) {
    return std::uint64_t(Le32(p)) | (std::uint64_t(Le32(p + 4)) << 32);
}

// memcpy reinterprets the assembled bits as a double without breaking aliasing rules.
double LeDouble(const unsigned char* p) {
    const std::uint64_t bits = Le64(p);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
float LeFloat(const unsigned char* p) {
    const std::uint32_t bits = Le32(p);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's method).
void CivilFromDays(qint64 days, qint64& year, int& month, int& day) {
    // Shifts the count so each year starts in March and a leap day falls at its end. The last line
    // then adds one to the year for January and February, whose months come out as 11 and 12 of
    // the shifted year.
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 mp = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// 1899-12-30 counted from 1970-01-01.
constexpr qint64 kAccessEpochFromUnix = -25569;

/// Writes value (>= 0, below 10^width) as exactly width digits.
void PutDigits(char* out, qint64 value, int width) {
    // Fills from the right, so a value with fewer digits is zero-padded. A value of 10^width or
    // more would lose its leading digits, which callers rule out.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

// Only used with small exponents (3 and 7 here), so the product never overflows.
qint64 PowerOfTen(int exponent) {
    qint64 power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

// unixDays counts days from 1970-01-01 and millis the time within that day; hours are not reduced
// modulo 24. fraction is printed with fractionDigits digits after a '.', and only when it is not
// zero.
std::string FormatDayAndTime(qint64 unixDays, qint64 millis, int fractionDigits, qint64 fraction) {
    qint64 year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(unixDays, year, month, day);
    const qint64 seconds = millis / 1000;
    const qint64 hours = seconds / 3600;
    // The fast path needs every field to fit its fixed width. Any other value, such as a negative
    // year, falls to snprintf, which widens the fields instead of cutting them.
    if (year >= 0 && year <= 9999 && hours >= 0 && hours < 100 && fraction >= 0 &&
        fraction < PowerOfTen(fractionDigits)) {
        // Every ordinary date: the fields written in place, as printf would.
        std::string text(fraction != 0 ? std::size_t(20 + fractionDigits) : 19, '-');
        PutDigits(&text[0], year, 4);
        PutDigits(&text[5], month, 2);
        PutDigits(&text[8], day, 2);
        text[10] = ' ';
        PutDigits(&text[11], hours, 2);
        text[13] = ':';
        PutDigits(&text[14], (seconds / 60) % 60, 2);
        text[16] = ':';
        PutDigits(&text[17], seconds % 60, 2);
        if (fraction != 0) {
            text[19] = '.';
            PutDigits(&text[20], fraction, fractionDigits);
        }
        return text;
    }
    // 64 bytes hold the widest output of both snprintf calls, since every field is at most a long
    // long.
    char text[64];
    int length = std::snprintf(
        text, sizeof text, "%04lld-%02d-%02d %02lld:%02lld:%02lld", static_cast<long long>(year),
        month, day, static_cast<long long>(hours), static_cast<long long>((seconds / 60) % 60),
        static_cast<long long>(seconds % 60));
    if (fraction != 0) {
        length += std::snprintf(text + length, sizeof text - std::size_t(length), ".%0*lld",
                                fractionDigits, static_cast<long long>(fraction));
    }
    return std::string(text, std::size_t(length));
}

void SetText(TAccessCell& cell, std::string text) {
    cell.kind = TAccessCell::TKind::Text;
    cell.bytes = std::move(text);
}

} // namespace

// A type byte outside this list becomes Unknown, whose bytes Decode hands on as a blob. Two
// different bytes both give Complex.
TAccessType AccessTypeFromRaw(int rawType) {
    switch (rawType) {
    case 0x01:
        return TAccessType::Boolean;
    case 0x02:
        return TAccessType::Byte;
    case 0x03:
        return TAccessType::Int;
    case 0x04:
        return TAccessType::Long;
    case 0x05:
        return TAccessType::Money;
    case 0x06:
        return TAccessType::Float;
    case 0x07:
        return TAccessType::Double;
    case 0x08:
        return TAccessType::ShortDateTime;
    case 0x09:
        return TAccessType::Binary;
    case 0x0A:
        return TAccessType::Text;
    case 0x0B:
        return TAccessType::Ole;
    case 0x0C:
        return TAccessType::Memo;
    case 0x0F:
        return TAccessType::Guid;
    case 0x10:
        return TAccessType::Numeric;
    case 0x11:
        return TAccessType::Complex; // attachment column of older files
    case 0x12:
        return TAccessType::Complex;
    case 0x13:
        return TAccessType::BigInt;
    case 0x14:
        return TAccessType::ExtDateTime;
    default:
        return TAccessType::Unknown;
    }
}

std::string FormatAccessDate(double dayNumber) {
    // Non-finite values and values beyond three million days are printed as the bare number. The
    // %.17g form keeps every bit of a double, and the bound keeps the conversion to qint64 in
    // range.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > 3.0e6) {
        char text[40];
        const int length = std::snprintf(text, sizeof text, "%.17g", dayNumber);
        return std::string(text, std::size_t(length));
    }
    // The day is truncated toward zero and the time taken from the fraction's absolute value. So
    // 1.5 gives day 1 at 12:00, shown as 1899-12-31 12:00:00, while -1.25 gives day -1 at 06:00,
    // shown as 1899-12-29 06:00:00.
    qint64 days = static_cast<qint64>(std::trunc(dayNumber));
    qint64 millis = std::llround(std::fabs(dayNumber - double(days)) * double(kMillisPerDay));
    // Rounding can reach a full day, e.g. 0.99999999999 gives 86400000 ms. That is carried into
    // the next day at 00:00:00 rather than printed as hour 24.
    if (millis >= kMillisPerDay) {
        millis -= kMillisPerDay;
        days += 1;
    }
    return FormatDayAndTime(days + kAccessEpochFromUnix, millis, 3, millis % 1000);
}

std::string FormatAccessGuid(const unsigned char* b) {
    // The first three groups are little-endian numbers, the last two bytes in order.
    static constexpr char kHex[] = "0123456789ABCDEF";
    // For stored bytes 00 01 02 … 0F this yields {03020100-0504-0706-0809-0A0B0C0D0E0F}.
    static constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    std::size_t at = 1;
    for (int i = 0; i < 16; ++i) {
        // Each dash of the template sits where a group ends, so it is stepped over before the next
        // byte's two hex digits are written.
        if (text[at] == '-') {
            ++at;
        }
        const unsigned char byte = b[kOrder[i]];
        text[at++] = kHex[byte >> 4];
        text[at++] = kHex[byte & 0x0F];
    }
    return text;
}

namespace {

// __extension__ keeps pedantic compilers from warning about the GCC/Clang 128-bit integer.
__extension__ using TUint128 = unsigned __int128;

// 48 characters hold the 39 digits of the largest 128-bit value. The slow 128-bit division runs
// only while the value exceeds 64 bits.
std::string UnsignedDecimal(TUint128 value, int scale, bool negative) {
    // Digits from the right into a buffer; 64-bit division once the value fits.
    char buffer[48];
    char* end = std::end(buffer);
    char* begin = end;
    while (value > TUint128(UINT64_MAX)) {
        *--begin = char('0' + int(value % 10));
        value /= 10;
    }
    auto low = static_cast<std::uint64_t>(value);
    // A do-while so that zero still produces the digit "0".
    do {
        *--begin = char('0' + int(low % 10));
        low /= 10;
    } while (low != 0);
    std::string digits(begin, end);
    if (scale > 0) {
        // Pads so at least one digit precedes the point. For example, 5 with scale 4 becomes
        // "00005", then "0.0005".
        if (int(digits.size()) <= scale) {
            digits.insert(0, std::size_t(scale + 1) - digits.size(), '0');
        }
        digits.insert(digits.size() - std::size_t(scale), 1, '.');
    }
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

} // namespace

std::string FormatAccessMoney(const unsigned char* bytes) {
    const auto raw = static_cast<std::int64_t>(Le64(bytes));
    const bool negative = raw < 0;
    // Negating in unsigned arithmetic keeps the magnitude right even for the most negative 64-bit
    // value. A raw value of -12345 formats as "-1.2345".
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(raw) : std::uint64_t(raw);
    return UnsignedDecimal(magnitude, 4, negative);
}

std::string FormatAccessDecimal(const unsigned char* bytes, int scale) {
    // Four little-endian 32-bit words, the most significant first.
    TUint128 magnitude = 0;
    for (int word = 0; word < 4; ++word) {
        // The magnitude starts after the sign byte, so the caller must supply 17 bytes.
        // DecodeFixed checks this.
        magnitude = (magnitude << 32) | Le32(bytes + 1 + word * 4);
    }
    // A zero magnitude with the sign bit set prints without a minus sign.
    const bool negative = (bytes[0] & 0x80) != 0 && magnitude != 0;
    return UnsignedDecimal(magnitude, scale, negative);
}

// A null handle leaves the row table sized zero. Reading any non-inline long value through it
// would then dereference the null handle.
TAccessValueDecoder::TAccessValueDecoder(MdbHandle* handle, const TJet3TextCodec* jet3Codec,
                                         unsigned long pageCount)
    : m_longValueRows(handle ? int(handle->fmt->pg_size) : 0,
                      handle ? int(handle->fmt->row_count_offset) : 0),
      m_handle(handle), m_pageCount(pageCount), m_jet3Codec(jet3Codec) {}

void TAccessValueDecoder::Decode(const TAccessColumnCodec& column, const MdbField& field,
                                 TAccessCell& cell) const {
    // Reset first, so every early return below, and every too-short fixed value, leaves a NULL
    // cell.
    cell.kind = TAccessCell::TKind::Null;
    cell.bytes.clear();
    if (column.type == TAccessType::Boolean && !column.calculated) {
        // A Yes/No value lives in the null mask: a set bit is Yes.
        cell.kind = TAccessCell::TKind::Integer;
        // For these columns is_null carries the stored bit itself, so a set null flag reads as 0
        // (No), not as SQL NULL.
        cell.integer = field.is_null ? 0 : 1;
        return;
    }
    if (field.is_null) {
        return;
    }
    const auto* data = static_cast<const unsigned char*>(field.value);
    const int size = field.siz;
    if (column.calculated) {
        DecodeCalculated(column, data, size, cell);
        return;
    }
    switch (column.type) {
    case TAccessType::Text:
        DecodeText(data, std::size_t(size), cell);
        return;
    case TAccessType::Memo:
        // The raw memo bytes land in the reused member buffer and only the converted UTF-8 goes to
        // the cell. An OLE value, by contrast, is read straight into cell.bytes.
        ReadLongValue(data, size, m_longValue);
        DecodeText(reinterpret_cast<const unsigned char*>(m_longValue.data()), m_longValue.size(),
                   cell);
        return;
    case TAccessType::Ole:
        ReadLongValue(data, size, cell.bytes);
        cell.kind = TAccessCell::TKind::Blob;
        return;
    case TAccessType::Binary:
    case TAccessType::Unknown:
        cell.kind = TAccessCell::TKind::Blob;
        cell.bytes.assign(reinterpret_cast<const char*>(data), std::size_t(size));
        return;
    case TAccessType::ExtDateTime:
        DecodeExtendedDate(data, size, cell);
        return;
    default:
        DecodeFixed(column.type, column.scale, data, size, cell);
        return;
    }
}

void TAccessValueDecoder::DecodeFixed(TAccessType type, int scale, const unsigned char* data,
                                      int size, TAccessCell& cell) const {
    // Each case below sets the cell only when enough bytes are present. Otherwise the cell stays
    // as Decode reset it.
    auto integer = [&](qint64 value) {
        cell.kind = TAccessCell::TKind::Integer;
        cell.integer = value;
    };
    switch (type) {
    case TAccessType::Boolean:
        if (size >= 1)
            integer(data[0] != 0 ? 1 : 0);
        return;
    case TAccessType::Byte:
        if (size >= 1)
            integer(data[0]);
        return;
    case TAccessType::Int:
        if (size >= 2)
            integer(static_cast<std::int16_t>(Le16(data)));
        return;
    case TAccessType::Long:
    // A Complex column is read as its 32-bit stored number.
    case TAccessType::Complex:
        if (size >= 4)
            integer(static_cast<std::int32_t>(Le32(data)));
        return;
    case TAccessType::BigInt:
        if (size >= 8)
            integer(static_cast<std::int64_t>(Le64(data)));
        return;
    case TAccessType::Money:
        if (size >= 8)
            SetText(cell, FormatAccessMoney(data));
        return;
    case TAccessType::Float:
        if (size >= 4) {
            cell.kind = TAccessCell::TKind::Real;
            cell.real = double(LeFloat(data));
        }
        return;
    case TAccessType::Double:
        if (size >= 8) {
            cell.kind = TAccessCell::TKind::Real;
            cell.real = LeDouble(data);
        }
        return;
    case TAccessType::ShortDateTime:
        if (size >= 8)
            SetText(cell, FormatAccessDate(LeDouble(data)));
        return;
    case TAccessType::Guid:
        if (size >= 16)
            SetText(cell, FormatAccessGuid(data));
        return;
    case TAccessType::Numeric:
        if (size >= 17)
            SetText(cell, FormatAccessDecimal(data, scale));
        return;
    default:
        cell.kind = TAccessCell::TKind::Blob;
        cell.bytes.assign(reinterpret_cast<const char*>(data), std::size_t(size));
        return;
    }
}

void TAccessValueDecoder::DecodeText(const unsigned char* data, std::size_t size,
                                     TAccessCell& cell) const {
    cell.kind = TAccessCell::TKind::Text;
    cell.bytes.clear();
    // A Jet 3 file converts text through its codec. Later formats go through the Jet 4 conversion.
    if (m_jet3Codec) {
        m_jet3Codec->AppendAsUtf8(data, size, cell.bytes);
    } else {
        AppendJet4TextAsUtf8(data, size, cell.bytes);
    }
}

void TAccessValueDecoder::ReadLongValue(const unsigned char* data, int size,
                                        std::string& out) const {
    out.clear();
    // Checked before any header field is read, so the header and page pointer always lie inside
    // the field.
    if (size < kLongValueHeaderSize) {
        throw TDbError(QStringLiteral("a long value is cut short (%1 bytes)").arg(size));
    }
    const std::uint32_t header = Le32(data);
    const std::size_t length = header & kLongValueLengthMask;
    if (header & kLongValueInline) {
        const std::size_t available = std::size_t(size - kLongValueHeaderSize);
        if (length > available) {
            throw TDbError(QStringLiteral("a long value is cut short (%1 of %2 bytes)")
                               .arg(available)
                               .arg(length));
        }
        out.assign(reinterpret_cast<const char*>(data + kLongValueHeaderSize), length);
        return;
    }
    std::uint32_t pageRow = Le32(data + 4);
    const bool singlePage = (header & kLongValueSinglePage) != 0;
    // A damaged length could ask for a gigabyte: no value is larger than the file.
    if (length > std::size_t(m_pageCount) * std::size_t(m_handle->fmt->pg_size)) {
        throw TDbError(
            QStringLiteral("a long value claims %1 bytes, more than the file holds").arg(length));
    }
    out.reserve(length);
    // A page/row of 0 ends the chain. If the value is not yet complete, the check after the loop
    // reports it.
    while (out.size() < length && pageRow != 0) {
        const unsigned char* row = nullptr;
        std::size_t rowSize = 0;
        FindLongValueRow(pageRow, row, rowSize);
        if (singlePage) {
            // A single-page value must lie whole in one row. A shorter row breaks out to the "ends
            // early" error.
            if (rowSize < length) {
                break;
            }
            out.append(reinterpret_cast<const char*>(row), length);
            return;
        }
        // Each page of a chain starts with the page/row of the next one; a
        // chunk without data would loop for ever on a damaged file.
        if (rowSize <= 4) {
            throw TDbError(
                QStringLiteral("the chain of a long value is broken on page %1").arg(pageRow >> 8));
        }
        // The next pointer and the data are taken from row before the next FindLongValueRow call.
        // That call may replace the cached page that row points into.
        pageRow = Le32(row);
        out.append(reinterpret_cast<const char*>(row + 4),
                   std::min(rowSize - 4, length - out.size()));
    }
    if (out.size() != length) {
        throw TDbError(QStringLiteral("the chain of a long value ends early (%1 of %2 bytes)")
                           .arg(out.size())
                           .arg(length));
    }
}

void TAccessValueDecoder::FindLongValueRow(std::uint32_t pageRow, const unsigned char*& row,
                                           std::size_t& size) const {
    // Memos of neighbouring rows share their pages: a page is read once, not
    // once per value.
    const std::size_t pageSize = std::size_t(m_handle->fmt->pg_size);
    const unsigned long page = pageRow >> 8;
    // The size test also forces a reload after a failed load, because the cache is cleared before
    // any check can throw. A failure thus never leaves a half-read page marked as cached.
    if (page != m_longValuePage || m_longValuePageData.size() != pageSize) {
        m_longValuePageData.clear();
        // Page 0 is rejected along with pages past the end, so a pointer into page 0 is reported
        // as beyond the file.
        if (page == 0 || page >= m_pageCount) {
            throw TDbError(
                QStringLiteral("a long value continues on page %1, beyond the end of the file "
                               "(%2 pages)")
                    .arg(page)
                    .arg(m_pageCount));
        }
        // The page is read into the handle's alternate buffer, which any later alternate-page read
        // overwrites. Hence the copy made below.
        if (mdb_read_alt_pg(m_handle, page) != m_handle->fmt->pg_size) {
            throw TDbError(QStringLiteral("page %1 of a long value cannot be read").arg(page));
        }
        if (m_handle->alt_pg_buf[0] != MDB_PAGE_DATA) {
            throw TDbError(
                QStringLiteral("a long value continues on page %1, which holds no data").arg(page));
        }
        if (!m_longValueRows.Load(m_handle->alt_pg_buf)) {
            throw TDbError(QStringLiteral("page %1 of a long value lists %2 rows, more than a "
                                          "page holds")
                               .arg(page)
                               .arg(m_longValueRows.Count()));
        }
        m_longValuePageData.assign(m_handle->alt_pg_buf, m_handle->alt_pg_buf + pageSize);
        m_longValuePage = page;
    }
    // The pointer names the row whatever its marks: a scan never reaches the
    // rows of long values.
    const int slot = int(pageRow & 0xFF);
    if (slot >= m_longValueRows.Count()) {
        throw TDbError(QStringLiteral("a long value points at row %1 of page %2, which has no "
                                      "such row")
                           .arg(slot)
                           .arg(page));
    }
    const TAccessRowTable::TRow place = m_longValueRows.Row(slot);
    if (place.place == TAccessRowTable::TPlace::Outside) {
        throw TDbError(QStringLiteral("row %1 of page %2, part of a long value, lies outside "
                                      "its page")
                           .arg(slot)
                           .arg(page));
    }
    row = m_longValuePageData.data() + place.start;
    // The returned pointer stays valid only until the next call that loads a different page.
    size = std::size_t(place.end - place.start);
}

void TAccessValueDecoder::DecodeCalculated(const TAccessColumnCodec& column,
                                           const unsigned char* data, int size,
                                           TAccessCell& cell) const {
    // A calculated Long Text keeps the wrapped value in a long-value chain.
    std::string longValue;
    if (column.type == TAccessType::Memo) {
        // longValue is local, so the reassigned data pointer lives only until this method returns.
        ReadLongValue(data, size, longValue);
        data = reinterpret_cast<const unsigned char*>(longValue.data());
        size = int(longValue.size());
    }
    if (size < kCalculatedDataOffset) {
        return;
    }
    // The stored length is clamped to the bytes actually present. A length word above INT_MAX
    // turns negative in the cast, which the cases below treat as too short.
    const int length =
        std::min<int>(int(Le32(data + kCalculatedLengthOffset)), size - kCalculatedDataOffset);
    const unsigned char* value = data + kCalculatedDataOffset;
    switch (column.type) {
    case TAccessType::Text:
    case TAccessType::Memo:
        DecodeText(value, std::size_t(std::max(length, 0)), cell);
        return;
    case TAccessType::Boolean:
        if (length >= 1) {
            cell.kind = TAccessCell::TKind::Integer;
            cell.integer = value[0] != 0 ? 1 : 0;
        }
        return;
    case TAccessType::Numeric:
        // The result of an expression is held as a 16-byte DECIMAL with its
        // own scale: reserved, scale, sign, high 32 bits, low 64 bits.
        if (length >= 16) {
            // Bytes 4–7 give the high 32 bits and bytes 8–15 the low 64, each little-endian.
            // value[2] is the scale.
            TUint128 magnitude = (TUint128(Le32(value + 4)) << 64) | Le64(value + 8);
            SetText(cell,
                    UnsignedDecimal(magnitude, value[2], (value[3] & 0x80) != 0 && magnitude != 0));
        }
        return;
    default:
        DecodeFixed(column.type, column.scale, value, length, cell);
        return;
    }
}

void TAccessValueDecoder::DecodeExtendedDate(const unsigned char* data, int size,
                                             TAccessCell& cell) const {
    // Stored as ASCII digits: days since 0001-01-01, then the time of day in
    // 100-nanosecond ticks, separated by ':'.
    const std::string text(reinterpret_cast<const char*>(data), std::size_t(size));
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return;
    }
    const qint64 days = std::atoll(text.substr(0, colon).c_str());
    // At most 19 characters of ticks are read. std::atoll yields 0 for text without digits.
    const qint64 ticks = std::atoll(text.substr(colon + 1, 19).c_str());
    // 0001-01-01 counted from 1970-01-01.
    constexpr qint64 kYearOneFromUnix = -719162;
    // Ticks divided by 10000 give milliseconds, and ticks modulo 10^7 give the seven-digit
    // fraction of the second. For example, "738000:450000000000" has ticks 450000000000, which is
    // 45000000 ms or 12:30:00 with no fraction shown.
    SetText(cell, FormatDayAndTime(days + kYearOneFromUnix, ticks / 10000, 7, ticks % 10000000));
}

} // namespace tarnwick
