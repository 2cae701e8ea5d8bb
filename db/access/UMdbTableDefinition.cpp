/*
 * Reads a table definition straight from the file's pages. The definition's page chain is joined
 * into one byte buffer, then column entries, column names and index entries are parsed from it in
 * stored order. Bounds checks before each block, and ReadStoredName for each name, turn any
 * overrun into an empty result rather than a read past the buffer. ReadIndexes can fail alone and
 * leave the columns intact. Columns are sorted by display index last, after each name has been
 * matched to its entry by stored position.
 */
#include "db/access/UMdbTableDefinition.h"

#include "db/access/UAccessText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace tarnwick {

namespace {

// Every page of the chain must start with this type byte, else the whole read fails.
constexpr unsigned char kTableDefinitionPage = 0x02;
// Four-byte little-endian number of the next page of the chain; 0 ends the chain.
constexpr int kNextPageOffset = 4;
constexpr int kContinuationHeader = 8;
// A definition longer than this many pages is taken as damaged.
constexpr int kMaxDefinitionPages = 64;

// Little-endian; the caller keeps offset + 1 inside bytes.
int Le16(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8);
}

std::uint32_t Le32(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
           (std::uint32_t(bytes[offset + 2]) << 16) | (std::uint32_t(bytes[offset + 3]) << 24);
}

// A name of the definition: a length (one byte in Jet 3, two after) and that
// many bytes. Moves position past it; no name when it runs out of bounds.
std::optional<std::pair<const unsigned char*, std::size_t>>
ReadStoredName(const std::vector<unsigned char>& bytes, std::size_t& position, bool jet3) {
    const std::size_t lengthSize = jet3 ? 1 : 2;
    if (position + lengthSize > bytes.size())
        return std::nullopt;
    // Example: Jet 4 bytes 05 00 followed by five name bytes give length 5, and position moves by
    // 2 and then by 5.
    const std::size_t length = jet3 ? bytes[position] : std::size_t(Le16(bytes, position));
    position += lengthSize;
    if (position + length > bytes.size())
        return std::nullopt;
    const unsigned char* start = bytes.data() + position;
    position += length;
    return std::make_pair(start, length);
}

// Each physical index entry has ten 3-byte slots: a 2-byte column number (0xFFFF for an unused
// slot) and a byte that is 1 for ascending.
constexpr int kIndexColumnSlots = 10;
constexpr std::size_t kColumnFlagsOffset = 15; // Jet 4; Jet 3 keeps them at 13
constexpr std::size_t kJet3ColumnFlagsOffset = 13;
constexpr std::size_t kColumnExtraFlagsOffset = 16;
constexpr unsigned char kHyperlinkFlag = 0x80;
constexpr unsigned char kNullableFlag = 0x02;
constexpr unsigned char kCompressedUnicodeFlag = 0x01;
constexpr unsigned char kUniqueIndexFlag = 0x01;

// Physical index entries, then logical index entries, then logical index
// names, right after the column names. Empty when anything is out of bounds.
std::vector<TStoredIndex> ReadIndexes(const std::vector<unsigned char>& bytes, std::size_t position,
                                      bool jet3, const MdbFormatConstants& format) {
    // The counts come from the definition's fixed header; more than 1000 of either is taken as
    // damage, which also keeps the size product below overflow.
    const auto realCount = std::size_t(Le32(bytes, format.tab_num_ridxs_offset));
    const auto logicalCount = std::size_t(Le32(bytes, format.tab_num_idxs_offset));
    const std::size_t realSize = jet3 ? 39 : 52;
    const std::size_t logicalSize = jet3 ? 20 : 28;
    // Only the fixed-size entries are checked here; the names after them are checked one by one by
    // ReadStoredName.
    if (realCount > 1000 || logicalCount > 1000 ||
        position + realCount * realSize + logicalCount * logicalSize > bytes.size()) {
        return {};
    }
    struct TReal {
        std::vector<std::pair<int, bool>> columns;
        bool unique = false;
    };
    std::vector<TReal> reals(realCount);
    for (TReal& real : reals) {
        // Jet 4 entries carry four bytes before the first slot. After the ten slots, slot is 30
        // bytes into the entry (34 for Jet 4), so the flag byte lands at 38 of 39 or 46 of 52
        // bytes, inside the entry.
        std::size_t slot = position + (jet3 ? 0 : 4);
        for (int i = 0; i < kIndexColumnSlots; ++i, slot += 3) {
            const int columnNumber = Le16(bytes, slot);
            if (columnNumber != 0xFFFF) {
                real.columns.emplace_back(columnNumber, bytes[slot + 2] == 0x01);
            }
        }
        // Used pages (4) and first data page (4) come before the flags; Jet 4
        // keeps four more bytes in between.
        real.unique = (bytes[slot + (jet3 ? 8 : 12)] & kUniqueIndexFlag) != 0;
        position += realSize;
    }
    std::vector<TStoredIndex> indexes(logicalCount);
    for (TStoredIndex& index : indexes) {
        const std::size_t base = position + (jet3 ? 0 : 4);
        // The logical entry names its physical index by number; an out-of-range number leaves the
        // index with no columns and not unique.
        const std::size_t real = Le32(bytes, base + 4);
        // The type byte sits 19 bytes past base, 23 into a 28-byte Jet 4 entry.
        index.type = bytes[base + 8 + 1 + 4 + 4 + 1 + 1];
        if (real < reals.size()) {
            index.columns = reals[real].columns;
            // A primary key (type 1) counts as unique even when its physical index lacks the flag.
            index.unique = reals[real].unique || index.type == 1;
        }
        position += logicalSize;
    }
    // The names follow in the order of the logical entries, so the nth name belongs to the nth
    // index; one unreadable name drops every index.
    for (TStoredIndex& index : indexes) {
        const auto name = ReadStoredName(bytes, position, jet3);
        if (!name)
            return {};
        const auto [start, length] = *name;
        if (jet3) {
            index.name =
                QString::fromLatin1(reinterpret_cast<const char*>(start), qsizetype(length));
        } else {
            std::string utf8;
            AppendJet4TextAsUtf8(start, length, utf8);
            index.name = QString::fromStdString(utf8);
        }
    }
    return indexes;
}

} // namespace

TStoredDefinition ReadStoredDefinition(MdbHandle& handle, unsigned long tablePage,
                                       unsigned long pageCount) {
    const MdbFormatConstants& format = *handle.fmt;
    const bool jet3 = handle.f->jet_version == MDB_VER_JET3;
    const auto pageSize = std::size_t(format.pg_size);
    // The definition continues on further pages; each continuation page
    // carries an 8-byte header before its part.
    std::vector<unsigned char> bytes;
    unsigned long page = tablePage;
    // The loop ends at a zero next page or after 64 pages; a longer chain is not an error, and
    // only its first 64 pages are parsed.
    for (int pages = 0; page != 0 && pages < kMaxDefinitionPages; ++pages) {
        if (page >= pageCount || mdb_read_alt_pg(&handle, page) != format.pg_size ||
            handle.alt_pg_buf[0] != kTableDefinitionPage) {
            return {};
        }
        const unsigned char* buffer = handle.alt_pg_buf;
        // Example with 4096-byte pages: the first page adds 4096 bytes and each continuation adds
        // 4088, so the format's offsets stay relative to the first page.
        const std::size_t skip = pages == 0 ? 0 : kContinuationHeader;
        bytes.insert(bytes.end(), buffer + skip, buffer + pageSize);
        page = std::uint32_t(buffer[kNextPageOffset]) |
               (std::uint32_t(buffer[kNextPageOffset + 1]) << 8) |
               (std::uint32_t(buffer[kNextPageOffset + 2]) << 16) |
               (std::uint32_t(buffer[kNextPageOffset + 3]) << 24);
    }
    if (bytes.size() < std::size_t(format.tab_cols_start_offset)) {
        return {};
    }
    const int columnCount = Le16(bytes, format.tab_num_cols_offset);
    // Only the low two bytes of the physical index count are used here, to skip the index entries
    // that come before the column entries; for example, 2 such indexes move the column start by
    // twice tab_ridx_entry_size.
    const int realIndexCount = int(std::uint32_t(bytes[format.tab_num_ridxs_offset]) |
                                   (std::uint32_t(bytes[format.tab_num_ridxs_offset + 1]) << 8));
    std::size_t position = std::size_t(format.tab_cols_start_offset) +
                           std::size_t(realIndexCount) * format.tab_ridx_entry_size;
    const std::size_t entrySize = format.tab_col_entry_size;
    // A table with no columns, or with entries running past the buffer, gives an empty definition.
    if (columnCount <= 0 || position + std::size_t(columnCount) * entrySize > bytes.size()) {
        return {};
    }
    std::vector<TStoredColumn> columns(static_cast<std::size_t>(columnCount));
    for (auto& column : columns) {
        column.columnNumber = Le16(bytes, position + format.col_num_offset);
        column.displayIndex = Le16(bytes, position + format.tab_row_col_num_offset);
        const unsigned char flags =
            bytes[position + (jet3 ? kJet3ColumnFlagsOffset : kColumnFlagsOffset)];
        column.hyperlink = (flags & kHyperlinkFlag) != 0;
        column.nullable = (flags & kNullableFlag) != 0;
        // The length is taken from the entry's last two bytes, whatever the entry size.
        column.length = Le16(bytes, position + entrySize - 2);
        // Jet 3 entries have no compressed-text flag, so it stays false there.
        column.compressedUnicode =
            !jet3 && (bytes[position + kColumnExtraFlagsOffset] & kCompressedUnicodeFlag) != 0;
        position += entrySize;
    }
    // Names follow the column entries in stored order, so this loop must run before the sort.
    for (auto& column : columns) {
        const auto name = ReadStoredName(bytes, position, jet3);
        if (!name)
            return {};
        const auto [start, length] = *name;
        std::string utf8;
        if (jet3) {
            // Jet 3 names keep libmdb's reading; only the order is taken here.
            utf8.assign(reinterpret_cast<const char*>(start), length);
        } else {
            AppendJet4TextAsUtf8(start, length, utf8);
        }
        column.name = QString::fromStdString(utf8);
    }
    TStoredDefinition definition;
    // position now points just past the last column name, where the index entries start.
    definition.indexes = ReadIndexes(bytes, position, jet3, format);
    // Example: display indexes 2, 0, 1 put stored columns 1, 2, 0 in that order; equal indexes
    // keep their stored order because the sort is stable.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const TStoredColumn& a, const TStoredColumn& b) {
                         return a.displayIndex < b.displayIndex;
                     });
    definition.columns = std::move(columns);
    return definition;
}

} // namespace tarnwick
