/*
 * Encodes the rows and index keys of Jet 4 tables and writes whole new tables. One constructor
 * lays columns out in the definition's order and allocates a definition page for a new table; the
 * other takes an existing table's column places so that rows are encoded as Access placed them.
 * EncodeRow serves both: fixed part, variable part, offsets and null mask, with long values kept
 * in the row up to 64 bytes or handed to the OnLongValue hook. For a new table, AddRow puts rows
 * on data pages and keeps index entries in memory, and WriteDefinition, called after the last row,
 * writes one leaf page per index, the usage maps and the definition.
 */
#include "db/access/UAccessTableWriter.h"

#include "core/UError.h"
#include "db/access/UAccessDecimal.h"
#include "db/access/UAccessTextKeys.h"
#include "db/access/UJet4Layout.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tarnwick {

namespace {

// Stored at kDefTableType by WriteDefinition, by the definition's system flag.
constexpr unsigned kUserTable = 0x4E;
constexpr unsigned kSystemTable = 0x53;
// Only short long values are kept in the row.
constexpr int kMaxInlineLongValue = 64;
// Index keys: a flag byte before each column's key.
constexpr char kAscendingKey = 0x7F;
// A NULL key is this flag byte alone; 0x00 sorts before the 0x7F of any value, so NULLs come first
// in an ascending column.
constexpr char kAscendingNull = 0x00;
// Ends a text key: a text that is a prefix of another sorts first.
constexpr char kEndExtraText = 0x00;
// Keys of GUIDs and bytes go in pieces of eight bytes, each marked as
// followed by another or by its length.
constexpr qsizetype kKeyPieceBytes = 8;
// 0x09 is above any last-piece length (0 to 8), so with equal bytes a value that goes on sorts
// after one that ends.
constexpr char kKeyPieceFollows = 0x09;
constexpr qsizetype kGuidBytes = 16;

// One 16-bit unit per QChar: a character outside the Basic Multilingual Plane takes 4 bytes, and
// length limits count these bytes.
QByteArray Utf16(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar unit : text) {
        AppendUInt16(bytes, unit.unicode());
    }
    return bytes;
}

/// A Currency value as the ten-thousandths a row and a key hold: exact from
/// a whole number or a decimal text ("-922337203685477.5808"), a floating
/// number times 10,000 rounded half to even. TDbError for other values and those out of range.
qint64 CurrencyUnits(const TAccessColumnDef& column, const TAccessWriteValue& value) {
    constexpr int kCurrencyScale = 4;
    TWide units = 0;
    if (std::holds_alternative<qint64>(value)) {
        // A whole number is scaled from 0 to 4 decimals: 5 becomes 50000.
        units = Scaled(std::get<qint64>(value), 0, kCurrencyScale);
    } else if (std::holds_alternative<double>(value)) {
        // As Access converts a Double to Currency.
        const auto rounded = CurrencyUnitsFromDouble(std::get<double>(value));
        // CurrencyUnitsFromDouble gives nothing for a number out of range; 2 to the 100th is past
        // any qint64, so the range check below refuses it.
        units = rounded ? TWide(*rounded) : TWide(1) << 100;
    } else {
        int scale = 0;
        if (!std::holds_alternative<QString>(value) ||
            !ParseDecimal(std::get<QString>(value).toLatin1(), units, scale)) {
            throw TDbError(QStringLiteral("the value of column \"") + column.name +
                           QStringLiteral("\" is not a number"));
        }
        // "12.5" parses as 125 at scale 1 and is scaled to 125000; "1.23456" is 123456 at scale 5
        // and is rounded by RoundedToScale to 4 decimals.
        units = scale <= kCurrencyScale ? Scaled(units, scale, kCurrencyScale)
                                        : RoundedToScale(units, scale, kCurrencyScale);
    }
    // Checked in the wide type before narrowing, so an out-of-range text or double is refused, not
    // cut.
    if (units < std::numeric_limits<qint64>::min() || units > std::numeric_limits<qint64>::max()) {
        throw TDbError(QStringLiteral("the value of column \"") + column.name +
                       QStringLiteral("\" is out of range"));
    }
    return qint64(units);
}

QString ValueError(const TAccessTableDef& table, const TAccessColumnDef& column,
                   const QString& reason) {
    return QStringLiteral("the value of column \"") + column.name +
           QStringLiteral("\" of table \"") + table.name + QStringLiteral("\" ") + reason;
}

QByteArray AscendingKey(const TAccessColumnDef& column, const TAccessWriteValue& value) {
    if (std::holds_alternative<std::monostate>(value)) {
        return QByteArray(1, kAscendingNull);
    }
    // A present value's key is the flag byte, then the value's bytes in an order that sorts as
    // unsigned bytes.
    QByteArray key(1, kAscendingKey);
    auto number = [&]() -> qint64 {
        // Integer types and Currency's whole-number case take only a qint64; any other value is
        // refused.
        if (!std::holds_alternative<qint64>(value)) {
            throw TDbError(QStringLiteral("the key of column \"") + column.name +
                           QStringLiteral("\" is not a number"));
        }
        return std::get<qint64>(value);
    };
    auto real = [&]() -> double {
        return std::holds_alternative<double>(value) ? std::get<double>(value) : double(number());
    };
    auto bigEndian = [&](int size, bool flipSign, quint64 bits) {
        if (flipSign) {
            // Numbers sort as unsigned bytes once their sign bit is flipped.
            bits ^= quint64(1) << (8 * size - 1);
        }
        for (int b = size - 1; b >= 0; --b) {
            key.append(char((bits >> (8 * b)) & 0xFF));
        }
    };
    switch (column.type) {
    case TAccessColumnType::Byte:
        // A Byte is unsigned and keeps its bit: 200 is the single byte C8.
        bigEndian(1, false, quint64(number()));
        break;
    case TAccessColumnType::Integer:
        bigEndian(2, true, quint64(number()));
        break;
    case TAccessColumnType::Long:
        bigEndian(4, true, quint64(number()));
        break;
    case TAccessColumnType::BigInt:
        bigEndian(8, true, quint64(number()));
        break;
    case TAccessColumnType::Currency:
        // Ten-thousandths as a signed 64-bit number, ordered like the integers.
        bigEndian(8, true, quint64(CurrencyUnits(column, value)));
        break;
    case TAccessColumnType::Single:
    case TAccessColumnType::Double:
    case TAccessColumnType::DateTime: {
        // The bytes of the number most significant first: positive numbers
        // with the sign bit set, negative ones with every bit inverted, so
        // that they sort as unsigned bytes.
        const bool single = column.type == TAccessColumnType::Single;
        quint64 bits = 0;
        if (single) {
            const auto value32 = float(real());
            std::uint32_t bits32 = 0;
            std::memcpy(&bits32, &value32, sizeof bits32);
            bits = bits32;
        } else {
            const double value64 = real();
            std::memcpy(&bits, &value64, sizeof bits);
        }
        const int size = single ? 4 : 8;
        const quint64 sign = quint64(1) << (8 * size - 1);
        const quint64 all = single ? 0xFFFFFFFFULL : ~quint64(0);
        // 1.0 is 3FF0000000000000 and becomes BFF0000000000000; -1.0 is BFF0000000000000 and
        // inverted becomes 400FFFFFFFFFFFFF, so -1.0 sorts before 1.0.
        bits = (bits & sign) != 0 ? (~bits & all) : (bits | sign);
        bigEndian(size, false, bits);
        break;
    }
    case TAccessColumnType::Text: {
        if (!std::holds_alternative<QString>(value)) {
            throw TDbError(QStringLiteral("the key of column \"") + column.name +
                           QStringLiteral("\" is not text"));
        }
        // The text's key comes from LegacyTextKey, then the end byte.
        key.append(LegacyTextKey(std::get<QString>(value), column.name));
        key.append(kEndExtraText);
        break;
    }
    case TAccessColumnType::Guid:
    case TAccessColumnType::Binary: {
        const bool guid = column.type == TAccessColumnType::Guid;
        if (!std::holds_alternative<QByteArray>(value) ||
            (guid && std::get<QByteArray>(value).size() != kGuidBytes)) {
            throw TDbError(
                QStringLiteral("the key of column \"") + column.name +
                (guid ? QStringLiteral("\" is not a GUID") : QStringLiteral("\" is not bytes")));
        }
        // A GUID in the order of its text (its first three parts are stored
        // little-endian).
        const QByteArray bytes =
            guid ? AccessGuidTurned(std::get<QByteArray>(value)) : std::get<QByteArray>(value);
        // Pieces of eight bytes (the last filled with zeros), each followed
        // by 0x09 when another follows, the last by how many bytes it holds.
        for (qsizetype at = 0; at < bytes.size(); at += kKeyPieceBytes) {
            const QByteArray piece = bytes.mid(at, kKeyPieceBytes);
            key.append(piece);
            key.append(QByteArray(kKeyPieceBytes - piece.size(), '\0'));
            // A 16-byte GUID gives piece 0 with 0x09 and piece 1 with 08; 5 bytes give those
            // bytes, three zeros and 05; no bytes give no piece, the key being the flag byte
            // alone.
            key.append(at + kKeyPieceBytes < bytes.size() ? kKeyPieceFollows : char(piece.size()));
        }
        break;
    }
    default:
        // Boolean, Decimal, Memo and OLE columns have no case here, so an index on them is refused
        // when its keys are built.
        throw TDbError(QStringLiteral("the index keys of column \"") + column.name +
                       QStringLiteral("\" cannot be written for its type"));
    }
    return key;
}

} // namespace

TAccessTableWriter::TAccessTableWriter(TAccessPageFile& file, TAccessTableDef definition)
    : m_file(file), m_definition(std::move(definition)) {
    LayOutColumns();
    // Allocated at once so that data pages and index pages can name it as their owner before the
    // definition is written.
    m_definitionPage = m_file.AllocatePage(TAccessPageType::TableDefinition);
    // One list of entries for each index, filled by AddRow and written by WriteDefinition.
    m_indexEntries.resize(m_definition.indexes.size());
}

TAccessTableWriter::TAccessTableWriter(TAccessPageFile& file, TAccessTableDef definition,
                                       std::uint32_t definitionPage,
                                       const std::vector<TColumnLayout>& places, int rowColumns)
    : m_file(file), m_definition(std::move(definition)), m_definitionPage(definitionPage) {
    // The default layout gives each column its fixed size; offsets, variable indexes and numbers
    // are then replaced by the stored places.
    LayOutColumns();
    // Access places columns in an order of its own (and leaves the gaps of
    // deleted columns): its rows are written as it places them.
    m_fixedBytes = 0;
    m_variableColumns = 0;
    for (std::size_t i = 0; i < m_layout.size() && i < places.size(); ++i) {
        TColumnLayout& layout = m_layout[i];
        // Access keeps Decimal values in the variable part of a row in files
        // of its later versions: they go there whole.
        if (layout.fixed && !places[i].fixed &&
            m_definition.columns[i].type == TAccessColumnType::Decimal) {
            layout.fixed = false;
        }
        // Any other column stored in the other part is refused, since its bytes would land in the
        // wrong part of the row.
        if (layout.fixed != places[i].fixed) {
            throw TDbError(
                QStringLiteral("column \"") + m_definition.columns[i].name +
                QStringLiteral("\" of table \"") + m_definition.name +
                QStringLiteral("\" is kept in a part of the row its type does not go in"));
        }
        if (layout.fixed) {
            layout.fixedOffset = places[i].fixedOffset;
            // The fixed part reaches the furthest end of any fixed column: offsets 0 (4 bytes) and
            // 12 (8 bytes) make 20, the gap written as zeros.
            m_fixedBytes = std::max(m_fixedBytes, layout.fixedOffset + layout.fixedSize);
        } else {
            layout.variableIndex = places[i].variableIndex;
            m_variableColumns = std::max(m_variableColumns, layout.variableIndex + 1);
        }
        layout.number = places[i].number;
        // m_rowColumns is not reset and stays at least the column count LayOutColumns gave it,
        // then at least the highest stored number plus one.
        m_rowColumns = std::max(m_rowColumns, layout.number + 1);
    }
    // The stored count can exceed every live column's number when columns were deleted; the null
    // mask must cover it.
    m_rowColumns = std::max(m_rowColumns, rowColumns);
}

void TAccessTableWriter::LayOutColumns() {
    for (const TAccessColumnDef& column : m_definition.columns) {
        // Only a Long can be an AutoNumber; Insert puts the counter's numbers in it.
        if (column.autoNumber && column.type != TAccessColumnType::Long) {
            throw TDbError(QStringLiteral("the AutoNumber column \"") + column.name +
                           QStringLiteral("\" of table \"") + m_definition.name +
                           QStringLiteral("\" is not a Long column"));
        }
        TColumnLayout layout;
        const int size = FixedSize(column.type);
        // A fixed size of 0 (Boolean) takes no bytes in the fixed part: the value lives in the
        // null mask.
        layout.fixed = size >= 0;
        if (layout.fixed) {
            layout.fixedOffset = m_fixedBytes;
            layout.fixedSize = size;
            m_fixedBytes += size;
        } else {
            // Variable columns are numbered in definition order; their offsets are written in this
            // order.
            layout.variableIndex = m_variableColumns++;
        }
        // For a new table a column's number is its place, which lets index blocks name columns by
        // place.
        layout.number = m_rowColumns++;
        m_layout.push_back(layout);
    }
}

QByteArray AccessGuidTurned(QByteArray bytes) {
    // Reverses the first three groups of bytes (4, 2, 2), between RFC 4122 order and the
    // little-endian groups Access stores; applied twice it gives back its input. The bytes must be
    // at least 8.
    std::reverse(bytes.begin(), bytes.begin() + 4);
    std::reverse(bytes.begin() + 4, bytes.begin() + 6);
    std::reverse(bytes.begin() + 6, bytes.begin() + 8);
    return bytes;
}

QByteArray TAccessTableWriter::IndexKey(const TAccessColumnDef& column,
                                        const TAccessWriteValue& value, bool descending) {
    QByteArray key = AscendingKey(column, value);
    if (descending) {
        // A descending column keeps the bytes of its ascending key inverted,
        // its flag byte included.
        for (char& byte : key) {
            byte = char(~uchar(byte));
        }
        // A text key in descending order ends in one more 0x00, not inverted.
        if (column.type == TAccessColumnType::Text && key.size() > 1) {
            key.append(kEndExtraText);
        }
        // The marks between the pieces of bytes and GUIDs stay as they are;
        // a piece's bytes and the last one's length are inverted.
        if (column.type == TAccessColumnType::Guid || column.type == TAccessColumnType::Binary) {
            // The marks sit after the flag byte and each 8-byte piece, at 9, 18 and so on; the
            // last byte is the length and stays inverted. For a GUID the key is 19 bytes: 9 is
            // restored to 0x09 and 18 is left.
            for (qsizetype at = 1 + kKeyPieceBytes; at < key.size() - 1; at += kKeyPieceBytes + 1) {
                key[at] = kKeyPieceFollows;
            }
        }
    }
    return key;
}

QByteArray TAccessTableWriter::IndexEntryKey(const TAccessTableDef& table,
                                             const TAccessIndexDef& index,
                                             const std::vector<TAccessWriteValue>& values,
                                             int& nullColumns) {
    QByteArray key;
    nullColumns = 0;
    // Column keys are joined in the index's column order; each column is descending when its place
    // is listed in index.descending.
    for (const int column : index.columns) {
        const TAccessWriteValue& value = values[std::size_t(column)];
        // Only absent values are counted as NULL.
        nullColumns += std::holds_alternative<std::monostate>(value) ? 1 : 0;
        key.append(IndexKey(table.columns[std::size_t(column)], value,
                            std::find(index.descending.begin(), index.descending.end(), column) !=
                                index.descending.end()));
    }
    return key;
}

bool TAccessTableWriter::IsKnownType(TAccessColumnType type) {
    // The variable types plus every type with a fixed size; enum values with no case get -1 from
    // FixedSize and are unknown.
    return type == TAccessColumnType::Text || type == TAccessColumnType::Binary ||
           type == TAccessColumnType::Memo || type == TAccessColumnType::Ole ||
           FixedSize(type) >= 0;
}

bool TAccessTableWriter::IsLongValue(TAccessColumnType type) {
    return type == TAccessColumnType::Memo || type == TAccessColumnType::Ole;
}

int TAccessTableWriter::FixedSize(TAccessColumnType type) {
    switch (type) {
    case TAccessColumnType::Boolean:
        // A Boolean takes no bytes: its bit in the null mask is the value.
        return 0;
    case TAccessColumnType::Byte:
        return 1;
    case TAccessColumnType::Integer:
        return 2;
    case TAccessColumnType::Long:
    case TAccessColumnType::Single:
        return 4;
    case TAccessColumnType::Currency:
    case TAccessColumnType::Double:
    case TAccessColumnType::DateTime:
    case TAccessColumnType::BigInt:
        return 8;
    case TAccessColumnType::Guid:
        return 16;
    case TAccessColumnType::Decimal:
        return 17;
    case TAccessColumnType::Binary:
    case TAccessColumnType::Text:
    case TAccessColumnType::Ole:
    case TAccessColumnType::Memo:
        // -1 marks the types kept in the variable part of a row.
        return -1;
    }
    return -1;
}

QByteArray TAccessTableWriter::EncodeRow(const std::vector<TAccessWriteValue>& values) const {
    const auto& columns = m_definition.columns;
    // Exactly one value for each column, in the definition's order.
    if (values.size() != columns.size()) {
        throw TDbError(QStringLiteral("a row of table \"") + m_definition.name +
                       QStringLiteral("\" has %1 values for %2 columns")
                           .arg(values.size())
                           .arg(columns.size()));
    }
    const int columnCount = int(columns.size());
    QByteArray row;
    // The count of columns as numbers go, which can exceed the definition's columns when an
    // existing table has deleted some.
    AppendUInt16(row, unsigned(m_rowColumns));
    QByteArray fixed(m_fixedBytes, '\0');
    // One bit for each column number, set when the value is present.
    QByteArray nullMask((m_rowColumns + 7) / 8, '\0');
    // The variable columns' bytes, in the order of their offsets.
    std::vector<QByteArray> variableParts(static_cast<std::size_t>(m_variableColumns));
    for (int i = 0; i < columnCount; ++i) {
        const TAccessColumnDef& column = columns[std::size_t(i)];
        const TColumnLayout& layout = m_layout[std::size_t(i)];
        const TAccessWriteValue& value = values[std::size_t(i)];
        if (std::holds_alternative<std::monostate>(value)) {
            // A NULL writes nothing: its mask bit stays clear, its fixed bytes stay zero and its
            // variable part is empty.
            continue;
        }
        bool present = true;
        QByteArray bytes;
        auto number = [&]() -> qint64 {
            if (!std::holds_alternative<qint64>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not a number")));
            }
            return std::get<qint64>(value);
        };
        auto real = [&]() -> double {
            if (std::holds_alternative<double>(value)) {
                return std::get<double>(value);
            }
            return double(number());
        };
        switch (column.type) {
        case TAccessColumnType::Boolean:
            if (!std::holds_alternative<bool>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not yes/no")));
            }
            // A yes/no lives in the null mask: set for yes.
            present = std::get<bool>(value);
            break;
        case TAccessColumnType::Byte:
        case TAccessColumnType::Integer:
        case TAccessColumnType::Long: {
            const qint64 whole = number();
            const int size = layout.fixedSize;
            // Byte takes 0 to 255, Integer -32768 to 32767, Long -2147483648 to 2147483647.
            const qint64 low = size == 1 ? 0 : -(qint64(1) << (8 * size - 1));
            const qint64 high = size == 1 ? 255 : (qint64(1) << (8 * size - 1)) - 1;
            if (whole < low || whole > high) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is out of range")));
            }
            // Little-endian, the lowest byte first.
            bytes = QByteArray(size, '\0');
            for (int b = 0; b < size; ++b) {
                bytes[b] = char((quint64(whole) >> (8 * b)) & 0xFF);
            }
            break;
        }
        case TAccessColumnType::BigInt: {
            const qint64 whole = number();
            bytes = QByteArray(8, '\0');
            for (int b = 0; b < 8; ++b) {
                bytes[b] = char((quint64(whole) >> (8 * b)) & 0xFF);
            }
            break;
        }
        case TAccessColumnType::Single: {
            const auto single = float(real());
            bytes = QByteArray(reinterpret_cast<const char*>(&single), sizeof single);
            break;
        }
        case TAccessColumnType::Double:
        case TAccessColumnType::DateTime: {
            const double dbl = real();
            bytes = QByteArray(reinterpret_cast<const char*>(&dbl), sizeof dbl);
            break;
        }
        case TAccessColumnType::Currency: {
            // Ten-thousandths as a 64-bit whole number.
            const qint64 scaled = CurrencyUnits(column, value);
            bytes = QByteArray(8, '\0');
            for (int b = 0; b < 8; ++b) {
                bytes[b] = char((quint64(scaled) >> (8 * b)) & 0xFF);
            }
            break;
        }
        case TAccessColumnType::Guid:
        case TAccessColumnType::Binary:
        case TAccessColumnType::Ole:
            if (!std::holds_alternative<QByteArray>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not bytes")));
            }
            bytes = std::get<QByteArray>(value);
            if (column.type == TAccessColumnType::Guid && bytes.size() != 16) {
                throw TDbError(
                    ValueError(m_definition, column, QStringLiteral("is not 16 bytes long")));
            }
            break;
        case TAccessColumnType::Text:
        case TAccessColumnType::Memo:
            if (!std::holds_alternative<QString>(value)) {
                throw TDbError(ValueError(m_definition, column, QStringLiteral("is not text")));
            }
            // Written as plain UTF-16; the compressed form is not written.
            bytes = Utf16(std::get<QString>(value));
            break;
        case TAccessColumnType::Decimal: {
            // A sign byte (0x80 negative), then the digits at the column's
            // scale as a 128-bit whole number: four little-endian 32-bit
            // words, the most significant first.
            TWide digits = 0;
            int scale = 0;
            if (std::holds_alternative<qint64>(value)) {
                // A whole number is taken at scale 0.
                digits = std::get<qint64>(value);
            } else if (!std::holds_alternative<QString>(value) ||
                       !ParseDecimal(std::get<QString>(value).toLatin1(), digits, scale)) {
                throw TDbError(
                    ValueError(m_definition, column, QStringLiteral("is not a decimal")));
            }
            // Brought to the column's scale: "1.5" in a column of scale 2 is 150; more decimals
            // than the scale are rounded by RoundedToScale.
            digits = scale <= column.scale ? Scaled(digits, scale, column.scale)
                                           : RoundedToScale(digits, scale, column.scale);
            // 10 to the precision: with precision 5 the largest magnitude is 99999.
            TWide limit = 1;
            for (int d = 0; d < column.precision; ++d) {
                limit *= 10;
            }
            const bool negative = digits < 0;
            const TWide magnitude = negative ? -digits : digits;
            if (magnitude >= limit) {
                throw TDbError(
                    ValueError(m_definition, column,
                               QStringLiteral("has more than %1 digits").arg(column.precision)));
            }
            bytes = QByteArray(17, '\0');
            bytes[0] = char(negative ? 0x80 : 0x00);
            for (int word = 0; word < 4; ++word) {
                // Four 32-bit words, the most significant first, as Values reads them back.
                PutUInt32(bytes, 1 + 4 * word,
                          std::uint32_t((magnitude >> (32 * (3 - word))) & 0xFFFFFFFFU));
            }
            break;
        }
        }
        // The limit counts bytes: a Text column of length 10 takes 5 UTF-16 units.
        if ((column.type == TAccessColumnType::Text || column.type == TAccessColumnType::Binary) &&
            bytes.size() > column.length) {
            throw TDbError(
                ValueError(m_definition, column,
                           QStringLiteral("is longer than %1 bytes").arg(column.length)));
        }
        // Memo and OLE values over 64 bytes go to the hook, which returns what the row keeps for
        // them; with no hook set they are refused.
        if (IsLongValue(column.type) && bytes.size() > kMaxInlineLongValue) {
            if (!OnLongValue) {
                throw TDbError(ValueError(
                    m_definition, column,
                    QStringLiteral("is longer than the %1 bytes kept in a row; long values on "
                                   "pages of their own are not written")
                        .arg(kMaxInlineLongValue)));
            }
            bytes = OnLongValue(i, bytes);
        } else if (IsLongValue(column.type)) {
            QByteArray header(kLongValueHeader, '\0');
            // An inline value is a header holding its length with kInlineLongValue set, then its
            // bytes; ReadLongValue reads it back.
            PutUInt32(header, 0, std::uint32_t(bytes.size()) | kInlineLongValue);
            bytes.prepend(header);
        }
        if (present) {
            // The bit is set by the column's number, not its place, so gaps of deleted columns
            // keep their bits clear.
            const int bit = layout.number;
            nullMask[bit / 8] = char(uchar(nullMask[bit / 8]) | (1U << (bit % 8)));
        }
        if (layout.fixed) {
            fixed.replace(layout.fixedOffset, bytes.size(), bytes);
        } else {
            variableParts[std::size_t(layout.variableIndex)] = bytes;
        }
    }
    row.append(fixed);
    std::vector<int> variableStarts;
    for (const QByteArray& part : variableParts) {
        // Offsets are counted from the row's start, the 2-byte column count included.
        variableStarts.push_back(int(row.size()));
        row.append(part);
    }
    if (m_variableColumns > 0) {
        // End of the data, the offsets of the variable columns last to
        // first, and their count.
        AppendUInt16(row, unsigned(row.size()));
        for (int v = m_variableColumns - 1; v >= 0; --v) {
            AppendUInt16(row, unsigned(variableStarts[std::size_t(v)]));
        }
        AppendUInt16(row, unsigned(m_variableColumns));
    }
    row.append(nullMask);
    return row;
}

TAccessRowPointer TAccessTableWriter::AddRow(const std::vector<TAccessWriteValue>& values) {
    const QByteArray row = EncodeRow(values);
    // Rows go on the last data page while it has room, else on a new one; only the table's own
    // pages are tried.
    if (!m_dataPages.empty()) {
        const int number = m_file.TryAddRow(m_dataPages.back(), row);
        if (number >= 0) {
            ++m_rowCount;
            AddIndexEntries(values, {m_dataPages.back(), number});
            return {m_dataPages.back(), number};
        }
    }
    const std::uint32_t page = m_file.AllocatePage(TAccessPageType::Data);
    m_file.InitDataPage(page, m_definitionPage);
    m_dataPages.push_back(page);
    const int number = m_file.TryAddRow(page, row);
    // A row too long even for an empty page is refused.
    if (number < 0) {
        throw TDbError(QStringLiteral("a row of table \"") + m_definition.name +
                       QStringLiteral("\" does not fit on a page"));
    }
    ++m_rowCount;
    AddIndexEntries(values, {page, number});
    return {page, number};
}

void TAccessTableWriter::AddIndexEntries(const std::vector<TAccessWriteValue>& values,
                                         TAccessRowPointer row) {
    for (std::size_t i = 0; i < m_definition.indexes.size(); ++i) {
        QByteArray key;
        const TAccessIndexDef& index = m_definition.indexes[i];
        for (const int column : index.columns) {
            key.append(IndexKey(m_definition.columns[std::size_t(column)],
                                values[std::size_t(column)],
                                std::find(index.descending.begin(), index.descending.end(),
                                          column) != index.descending.end()));
        }
        // Entries are kept unsorted with their row; WriteIndexPage sorts them.
        m_indexEntries[i].push_back({key, row});
    }
}

std::uint32_t TAccessTableWriter::WriteIndexPage(std::vector<TIndexEntry> entries) {
    // Keys compare as unsigned bytes, equal keys by packed pointer, so rows with the same key keep
    // page and row order.
    std::sort(entries.begin(), entries.end(), [](const TIndexEntry& a, const TIndexEntry& b) {
        if (a.key != b.key) {
            return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(),
                                                b.key.end(),
                                                [](char x, char y) { return uchar(x) < uchar(y); });
        }
        return a.row.Packed() < b.row.Packed();
    });
    const std::uint32_t pageNumber = m_file.AllocatePage(TAccessPageType::IndexLeaf);
    QByteArray& page = m_file.Page(pageNumber);
    // The leaf page names the table's definition page as owner.
    PutUInt32(page, kIndexOwner, m_definitionPage);
    int at = 0;
    for (const TIndexEntry& entry : entries) {
        // The key, then the row: its page in three bytes, most significant
        // first, and its number.
        const QByteArray bytes = entry.key + BigEndian32(entry.row.Packed());
        // All entries of an index must fit on one leaf page; one more throws.
        if (kIndexEntriesStart + at + bytes.size() > TAccessPageFile::kPageSize) {
            throw TDbError(QStringLiteral("the entries of an index of table \"") +
                           m_definition.name + QStringLiteral("\" do not fit on one page"));
        }
        page.replace(kIndexEntriesStart + at, bytes.size(), bytes);
        at += int(bytes.size());
        // One bit a byte of the entries marks where each entry ends.
        page[kIndexEntryMask + at / 8] =
            char(uchar(page[kIndexEntryMask + at / 8]) | (1U << (at % 8)));
    }
    // Free space is what is left of the page after the entries.
    PutUInt16(page, kIndexFreeSpace,
              unsigned(TAccessPageFile::kPageSize - kIndexEntriesStart - at));
    return pageNumber;
}

std::uint32_t TAccessTableWriter::MapStart(const std::vector<std::uint32_t>& pages) const {
    // An inline map covers 512 pages from its first one: from page 0 while
    // the file is small, as Access starts them, else from the table's
    // lowest page (its definition page for a map of no pages yet, whose
    // pages will come from the end of the file).
    std::uint32_t lowest = m_definitionPage;
    std::uint32_t highest = m_definitionPage;
    for (const std::uint32_t page : pages) {
        lowest = std::min(lowest, page);
        highest = std::max(highest, page);
    }
    // A map starts at 0 while every page is under kUsageMapBitmapBytes * 8, else at the lowest
    // page: with the definition on page 900 and no pages, a map starts at 900.
    return highest < std::uint32_t(TAccessPageFile::kUsageMapBitmapBytes * 8) ? 0 : lowest;
}

QByteArray TAccessTableWriter::RealIndexBlock(const TAccessIndexDef& index, std::uint32_t usageMap,
                                              std::uint32_t firstPage) {
    QByteArray block(kRealIndexSize, '\0');
    PutUInt32(block, 0, kRealIndexStamp);
    for (int slot = 0; slot < kRealIndexColumnSlots; ++slot) {
        const bool used = std::size_t(slot) < index.columns.size();
        // Each slot is 3 bytes: a 2-byte column number, 0xFFFF when unused, and an order byte.
        // Places are written as numbers, which match for a table laid out by LayOutColumns.
        PutUInt16(block, 4 + 3 * slot, used ? unsigned(index.columns[std::size_t(slot)]) : 0xFFFF);
        const bool descending =
            used && std::find(index.descending.begin(), index.descending.end(),
                              index.columns[std::size_t(slot)]) != index.descending.end();
        // 0x01 ascending; Access's files hold 0x00 for descending.
        PutUInt8(block, 6 + 3 * slot, used && !descending ? 0x01 : 0x00);
    }
    PutUInt32(block, kRealIndexUsageMap, usageMap);
    PutUInt32(block, kRealIndexFirstPage, firstPage);
    PutUInt8(block, kRealIndexFlags, index.flags);
    return block;
}

QByteArray TAccessTableWriter::LogicalIndexBlock(const TAccessIndexDef& index, int number,
                                                 int realIndex) {
    QByteArray block(kLogicalIndexSize, '\0');
    PutUInt32(block, 0, kDefinitionStamp);
    PutUInt32(block, kLogicalIndexNumber, std::uint32_t(number));
    // The logical index points at the real index of the same number.
    PutUInt32(block, kLogicalIndexReal, std::uint32_t(realIndex));
    // No related index and no cascades: these blocks never describe a relationship.
    PutUInt32(block, kLogicalIndexRelatedIndex, 0xFFFFFFFFU); // no related index
    PutUInt8(block, kLogicalIndexCascades, kNoCascade);
    PutUInt8(block, kLogicalIndexCascades + 1, kNoCascade);
    PutUInt8(block, kLogicalIndexKind, index.primaryKey ? kPrimaryKeyIndex : 0x00);
    return block;
}

QByteArray TAccessTableWriter::NameBlock(const QString& name) {
    QByteArray block;
    const QByteArray text = Utf16(name);
    // The length in bytes, not characters, then the UTF-16 text: "ID" gives 4 and then 4 bytes.
    AppendUInt16(block, unsigned(text.size()));
    return block + text;
}

// Must run after the last AddRow: it writes the row count, the data pages' maps and every index's
// entries. The whole definition is built in memory, then spread over pages from m_definitionPage.
void TAccessTableWriter::WriteDefinition() {
    const auto& columns = m_definition.columns;
    QByteArray def(kDefColumnsStart, '\0');
    def[0] = char(TAccessPageType::TableDefinition);
    def[1] = char(0x01);
    PutUInt32(def, kDefNextPage, 0);
    PutUInt32(def, kDefStamp, kDefinitionStamp);
    PutUInt32(def, kDefRowCount, std::uint32_t(m_rowCount));
    PutUInt8(def, kDefAutoNumberFlag, 0x01);
    PutUInt8(def, kDefTableType, m_definition.system ? kSystemTable : kUserTable);
    // A new table has no deleted columns, so its highest count is its column count.
    PutUInt16(def, kDefMaxColumns, unsigned(columns.size()));
    PutUInt16(def, kDefVariableColumns, unsigned(m_variableColumns));
    PutUInt16(def, kDefColumns, unsigned(columns.size()));
    const auto& indexes = m_definition.indexes;
    PutUInt32(def, kDefLogicalIndexes, std::uint32_t(indexes.size()));
    // One real index for each logical index.
    PutUInt32(def, kDefRealIndexes, std::uint32_t(indexes.size()));
    // The table's pages: all its data pages are owned, and all have room.
    PutUInt32(
        def, kDefOwnedPages,
        m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(MapStart(m_dataPages), m_dataPages))
            .Packed());
    PutUInt32(
        def, kDefFreeSpacePages,
        m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(MapStart(m_dataPages), m_dataPages))
            .Packed());
    // Each physical index: the rows it covers.
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // A 12-byte block for each real index, its row count at offset 4, the word
        // TAccessTableRows::Finish later changes.
        QByteArray counts(12, '\0');
        PutUInt32(counts, 4, std::uint32_t(m_rowCount));
        def.append(counts);
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TAccessColumnDef& column = columns[i];
        const TColumnLayout& layout = m_layout[i];
        QByteArray entry(kColumnEntrySize, '\0');
        entry[0] = char(column.type);
        PutUInt32(entry, 1, kDefinitionStamp);
        // A column's number is its place.
        PutUInt16(entry, 5, unsigned(i));
        // Fixed columns hold the number of variable columns before them.
        int variableBefore = 0;
        for (std::size_t j = 0; j < i; ++j) {
            variableBefore += m_layout[j].fixed ? 0 : 1;
        }
        // A fixed column holds the count of variable columns before it, a variable column its own
        // variable index.
        PutUInt16(entry, 7, unsigned(layout.fixed ? variableBefore : layout.variableIndex));
        if (column.type == TAccessColumnType::Decimal) {
            // A Decimal gets its precision and scale at bytes 11 and 12 and no sort order; other
            // columns get the General sort order.
            PutUInt8(entry, 11, unsigned(column.precision));
            PutUInt8(entry, 12, unsigned(column.scale));
        } else {
            PutUInt16(entry, kColumnSortOrder, kGeneralSortOrder);
        }
        entry[kColumnFlags] =
            char((column.required ? 0U : kFlagNullable) | kFlagUpdatable |
                 (layout.fixed ? kFlagFixed : 0U) | (column.autoNumber ? kFlagAutoNumber : 0U));
        PutUInt16(entry, 21, unsigned(layout.fixedOffset));
        // A Boolean's length is 1 though it takes no bytes; Memo and OLE have 0; Text and Binary
        // keep their own length.
        const int length = layout.fixed
                               ? (column.type == TAccessColumnType::Boolean ? 1 : layout.fixedSize)
                               : (IsLongValue(column.type) ? 0 : column.length);
        PutUInt16(entry, 23, unsigned(length));
        def.append(entry);
    }
    for (const TAccessColumnDef& column : columns) {
        def.append(NameBlock(column.name));
    }
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const TAccessIndexDef& index = indexes[i];
        // An index needs at least one column and no more than its block has slots.
        if (index.columns.empty() || index.columns.size() > std::size_t(kRealIndexColumnSlots)) {
            throw TDbError(QStringLiteral("index \"") + index.name +
                           QStringLiteral("\" has no columns or too many"));
        }
        // One leaf page for each index, with a usage map of that one page.
        const std::uint32_t leaf = WriteIndexPage(m_indexEntries[i]);
        def.append(RealIndexBlock(
            index,
            m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(MapStart({leaf}), {leaf})).Packed(),
            leaf));
    }
    // The logical indexes follow in the order of their names.
    std::vector<std::size_t> byName(indexes.size());
    for (std::size_t i = 0; i < byName.size(); ++i) {
        byName[i] = i;
    }
    // Sorted by name without regard to case; each logical index keeps number i and real index i,
    // only its place in the definition follows the names.
    std::sort(byName.begin(), byName.end(), [&](std::size_t a, std::size_t b) {
        return indexes[a].name.compare(indexes[b].name, Qt::CaseInsensitive) < 0;
    });
    for (const std::size_t i : byName) {
        def.append(LogicalIndexBlock(indexes[i], int(i), int(i)));
    }
    // Names follow in the same order as the logical blocks.
    for (const std::size_t i : byName) {
        def.append(NameBlock(indexes[i].name));
    }
    // Each long-value column has its own pair of usage maps for the pages
    // that will hold its long values.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!IsLongValue(columns[i].type)) {
            continue;
        }
        // For each Memo or OLE column: its place, then two empty maps, the pair that
        // TAccessTableRows reads as longValueMaps[2 * pair] and [2 * pair + 1].
        AppendUInt16(def, unsigned(i));
        AppendUInt32(
            def, m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(MapStart({}), {})).Packed());
        AppendUInt32(
            def, m_file.AddUsageMap(TAccessPageFile::InlineUsageMap(MapStart({}), {})).Packed());
    }
    // 0xFFFF ends the list of long-value columns.
    AppendUInt16(def, 0xFFFF);
    // The length is written once the whole definition is built.
    PutUInt32(def, kDefLength, std::uint32_t(def.size()));
    WriteTableDefinition(m_file, {m_definitionPage}, def);
}

} // namespace tarnwick
