#include "db/access/UMdbTableDefinition.h"

#include "db/access/UAccessText.h"

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

constexpr unsigned char kTableDefinitionPage = 0x02;
constexpr int kNextPageOffset = 4;
constexpr int kContinuationHeader = 8;
// A definition longer than this many pages is taken as damaged.
constexpr int kMaxDefinitionPages = 64;

int Le16(const std::vector<unsigned char>& bytes, std::size_t offset) {
    return bytes[offset] | (bytes[offset + 1] << 8);
}

} // namespace

std::vector<TStoredColumn> ReadStoredColumns(MdbHandle& handle, unsigned long tablePage) {
    const MdbFormatConstants& format = *handle.fmt;
    const bool jet3 = handle.f->jet_version == MDB_VER_JET3;
    const auto pageSize = std::size_t(format.pg_size);
    // The definition continues on further pages; each continuation page
    // carries an 8-byte header before its part.
    std::vector<unsigned char> bytes;
    unsigned long page = tablePage;
    for (int pages = 0; page != 0 && pages < kMaxDefinitionPages; ++pages) {
        if (mdb_read_alt_pg(&handle, page) != format.pg_size || handle.alt_pg_buf[0] != kTableDefinitionPage) {
            return {};
        }
        const unsigned char* buffer = handle.alt_pg_buf;
        const std::size_t skip = pages == 0 ? 0 : kContinuationHeader;
        bytes.insert(bytes.end(), buffer + skip, buffer + pageSize);
        page = std::uint32_t(buffer[kNextPageOffset]) | (std::uint32_t(buffer[kNextPageOffset + 1]) << 8) |
               (std::uint32_t(buffer[kNextPageOffset + 2]) << 16) |
               (std::uint32_t(buffer[kNextPageOffset + 3]) << 24);
    }
    if (bytes.size() < std::size_t(format.tab_cols_start_offset)) {
        return {};
    }
    const int columnCount = Le16(bytes, format.tab_num_cols_offset);
    const int realIndexCount = int(std::uint32_t(bytes[format.tab_num_ridxs_offset]) |
                                   (std::uint32_t(bytes[format.tab_num_ridxs_offset + 1]) << 8));
    std::size_t position = std::size_t(format.tab_cols_start_offset) +
                           std::size_t(realIndexCount) * format.tab_ridx_entry_size;
    const std::size_t entrySize = format.tab_col_entry_size;
    if (columnCount <= 0 || position + std::size_t(columnCount) * entrySize > bytes.size()) {
        return {};
    }
    std::vector<TStoredColumn> columns(static_cast<std::size_t>(columnCount));
    for (auto& column : columns) {
        column.columnNumber = Le16(bytes, position + format.col_num_offset);
        column.displayIndex = Le16(bytes, position + format.tab_row_col_num_offset);
        position += entrySize;
    }
    for (auto& column : columns) {
        const std::size_t lengthSize = jet3 ? 1 : 2;
        if (position + lengthSize > bytes.size()) return {};
        const std::size_t length = jet3 ? bytes[position] : std::size_t(Le16(bytes, position));
        position += lengthSize;
        if (position + length > bytes.size()) return {};
        std::string utf8;
        if (jet3) {
            // Jet 3 names keep libmdb's reading; only the order is taken here.
            utf8.assign(reinterpret_cast<const char*>(bytes.data() + position), length);
        } else {
            AppendJet4TextAsUtf8(bytes.data() + position, length, utf8);
        }
        column.name = QString::fromStdString(utf8);
        position += length;
    }
    std::stable_sort(columns.begin(), columns.end(), [](const TStoredColumn& a, const TStoredColumn& b) {
        return a.displayIndex < b.displayIndex;
    });
    return columns;
}

} // namespace tarnwick
