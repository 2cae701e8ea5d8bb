/*
 * Builds and edits Access file pages held in memory. The file offers little-endian and big-endian
 * field helpers, and TAccessPageFile keeps pages in a vector indexed by page number, reusing freed
 * pages lowest number first. Data pages take rows that fill from the page's end toward the row
 * offset table. Inline usage maps are stored as rows on one shared data page, and a new page is
 * started when it fills. WriteTableDefinition splits a definition over a chain of definition
 * pages, reusing, clearing or adding pages as needed.
 */
#include "db/access/UAccessPageWriter.h"

#include "core/UError.h"
#include "db/access/UJet4Layout.h"

#include <QString>

#include <algorithm>
#include <functional>

namespace tarnwick {

namespace {

// Access writes 0x01 as the second byte of every page but page 0.
constexpr unsigned kPageHeaderMark = 0x01;

} // namespace

void PutUInt8(QByteArray& bytes, int offset, unsigned value) {
    bytes[offset] = char(value & 0xFF);
}

void PutUInt16(QByteArray& bytes, int offset, unsigned value) {
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char((value >> 8) & 0xFF);
}

void PutUInt32(QByteArray& bytes, int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    }
}

std::uint32_t GetUInt16(const QByteArray& bytes, int offset) {
    return std::uint32_t(uchar(bytes[offset])) | (std::uint32_t(uchar(bytes[offset + 1])) << 8);
}

std::uint32_t GetUInt32(const QByteArray& bytes, int offset) {
    // The lower 16 bits come first, as in any little-endian field.
    return GetUInt16(bytes, offset) | (GetUInt16(bytes, offset + 2) << 16);
}

void AppendUInt16(QByteArray& bytes, unsigned value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

void AppendUInt32(QByteArray& bytes, std::uint32_t value) {
    AppendUInt16(bytes, value & 0xFFFF);
    AppendUInt16(bytes, value >> 16);
}

// The most significant byte comes first: 0x01020304 becomes the bytes 01 02 03 04.
QByteArray BigEndian32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int b = 0; b < 4; ++b) {
        bytes[b] = char((value >> (8 * (3 - b))) & 0xFF);
    }
    return bytes;
}

std::uint32_t GetBigEndian32(const QByteArray& bytes, qsizetype offset) {
    std::uint32_t value = 0;
    for (int b = 0; b < 4; ++b) {
        value = (value << 8) | uchar(bytes[offset + b]);
    }
    return value;
}

TAccessPageFile::TAccessPageFile() = default;

TAccessPageFile::TAccessPageFile(std::vector<QByteArray> pages,
                                 std::vector<std::uint32_t> freePages)
    : m_pages(std::move(pages)), m_freePages(std::move(freePages)) {
    // The list is sorted in descending order, so back() is the lowest free page and AllocatePage
    // reuses the lowest number first.
    std::sort(m_freePages.begin(), m_freePages.end(), std::greater<>());
}

std::uint32_t TAccessPageFile::AllocatePage(TAccessPageType type) {
    QByteArray page(kPageSize, '\0');
    page[0] = char(type);
    if (type != TAccessPageType::DatabaseDefinition) {
        page[1] = char(kPageHeaderMark);
    }
    if (!m_freePages.empty()) {
        const std::uint32_t reused = m_freePages.back();
        m_freePages.pop_back();
        // A reused page is overwritten whole, so nothing of its old contents survives.
        Page(reused) = page;
        return reused;
    }
    m_pages.push_back(page);
    // A new page's number is its index, one past the last existing page.
    return std::uint32_t(m_pages.size() - 1);
}

QByteArray& TAccessPageFile::Page(std::uint32_t page) {
    if (page >= m_pages.size()) {
        throw TDbError(QStringLiteral("page %1 of the file does not exist").arg(page));
    }
    return m_pages[page];
}

const QByteArray& TAccessPageFile::Page(std::uint32_t page) const {
    if (page >= m_pages.size()) {
        throw TDbError(QStringLiteral("page %1 of the file does not exist").arg(page));
    }
    return m_pages[page];
}

void TAccessPageFile::InitDataPage(std::uint32_t page, std::uint32_t ownerPage) {
    QByteArray& bytes = Page(page);
    // The page must already carry the data type, for example from AllocatePage(Data). Only its
    // free-space count, owner and row count are reset.
    if (bytes[0] != char(TAccessPageType::Data)) {
        throw TDbError(QStringLiteral("page %1 of the file is not a data page").arg(page));
    }
    PutUInt16(bytes, kDataFreeSpaceOffset, kPageSize - kDataRowTableOffset);
    PutUInt32(bytes, kDataOwnerOffset, ownerPage);
    PutUInt16(bytes, kDataRowCountOffset, 0);
}

int TAccessPageFile::DataPageFreeSpace(std::uint32_t page) const {
    return int(GetUInt16(Page(page), kDataFreeSpaceOffset));
}

int TAccessPageFile::TryAddRow(std::uint32_t page, const QByteArray& row) {
    QByteArray& bytes = Page(page);
    const int rows = int(GetUInt16(bytes, kDataRowCountOffset));
    // The room needed is the row's bytes plus its 2-byte entry in the offset table.
    const int needed = int(row.size()) + 2;
    if (rows >= kMaxRowsPerPage || needed > DataPageFreeSpace(page)) {
        return -1;
    }
    // Rows fill the page from its end towards the row offset table; the
    // top bits of an offset are flags.
    int end = kPageSize;
    for (int r = 0; r < rows; ++r) {
        // The mask keeps the 13-bit offset. The lowest offset is where the existing rows begin, or
        // the page end when there are none.
        end = std::min(end, int(GetUInt16(bytes, kDataRowTableOffset + 2 * r) & 0x1FFF));
    }
    // The new row is placed directly below the lowest existing row.
    const int start = end - int(row.size());
    // A page may count as free bytes that rows still hold (pages of other
    // programs, or of this one before it closed pages up over deleted
    // rows): the row must fit between the offsets and the rows, and the
    // free space is then that gap, no more.
    const int tableEnd = kDataRowTableOffset + 2 * (rows + 1);
    // tableEnd counts the offset entry this row will add. With two rows present, the offset table
    // then ends six bytes past kDataRowTableOffset, and the row must start at or after that point.
    if (start < tableEnd) {
        return -1;
    }
    bytes.replace(start, row.size(), row);
    PutUInt16(bytes, kDataRowTableOffset + 2 * rows, unsigned(start));
    PutUInt16(bytes, kDataRowCountOffset, unsigned(rows + 1));
    PutUInt16(bytes, kDataFreeSpaceOffset,
              unsigned(std::min(DataPageFreeSpace(page) - needed, start - tableEnd)));
    // The new row's index is the row count before it was added.
    return rows;
}

QByteArray TAccessPageFile::InlineUsageMap(std::uint32_t firstPage,
                                           const std::vector<std::uint32_t>& pages, bool allSet) {
    // Every byte starts at 0xFF or 0, and then the header is written over the first bytes. When
    // allSet is true, the listed pages' bits are already set, so the loop only checks their range.
    QByteArray map(kInlineUsageMapHeader + kUsageMapBitmapBytes, allSet ? char(0xFF) : '\0');
    map[0] = '\0'; // an inline map
    PutUInt32(map, 1, firstPage);
    for (const std::uint32_t page : pages) {
        // For firstPage 100, page 109 is bit 9, which is bit 1 of the second bitmap byte.
        const std::uint32_t bit = page - firstPage;
        // page - firstPage wraps around when page < firstPage, so that case is tested on its own.
        if (page < firstPage || bit >= std::uint32_t(kUsageMapBitmapBytes * 8)) {
            throw TDbError(QStringLiteral("page %1 lies outside an inline usage map").arg(page));
        }
        map[int(kInlineUsageMapHeader + bit / 8)] =
            char(uchar(map[int(kInlineUsageMapHeader + bit / 8)]) | (1U << (bit % 8)));
    }
    return map;
}

TAccessRowPointer TAccessPageFile::AddUsageMap(const QByteArray& map) {
    // 0 means no map page yet. Page 0 is the database definition page, so it never holds map rows.
    if (m_usageMapPage != 0) {
        const int row = TryAddRow(m_usageMapPage, map);
        if (row >= 0) {
            return {m_usageMapPage, row};
        }
    }
    // When the current map page is full, a new page takes its place; maps already written stay
    // where they are.
    m_usageMapPage = AllocatePage(TAccessPageType::Data);
    InitDataPage(m_usageMapPage, 0);
    const int row = TryAddRow(m_usageMapPage, map);
    if (row < 0) {
        throw TDbError(QStringLiteral("a usage map does not fit on a page"));
    }
    return {m_usageMapPage, row};
}

void WriteTableDefinition(TAccessPageFile& file, std::vector<std::uint32_t> numbers,
                          const QByteArray& def) {
    constexpr int kPageSize = TAccessPageFile::kPageSize;
    // A further page of a definition holds this much of it: the rest of the
    // page past its header, as readers join them.
    constexpr int kContinuationRoom = kPageSize - kContinuationHeader;
    std::vector<QByteArray> parts;
    // A definition that fits with kDefReserve spare bytes takes one page. Otherwise the first page
    // takes the first kPageSize bytes, the definition's own header included, and each further page
    // takes kContinuationRoom bytes.
    if (def.size() + kDefReserve <= kPageSize) {
        parts.push_back(def);
    } else {
        parts.push_back(def.left(kPageSize));
        for (qsizetype at = kPageSize; at < def.size(); at += kContinuationRoom) {
            parts.push_back(def.mid(at, kContinuationRoom));
        }
    }
    // Pages beyond the ones needed are zeroed and dropped from the chain.
    while (numbers.size() > parts.size()) {
        file.Page(numbers.back()).fill('\0');
        numbers.pop_back();
    }
    while (numbers.size() < parts.size()) {
        numbers.push_back(file.AllocatePage(TAccessPageType::TableDefinition));
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        QByteArray page(kPageSize, '\0');
        int free = 0;
        if (i == 0) {
            page.replace(0, parts[i].size(), parts[i]);
            // The free space is recorded only when the definition takes one page; the first of
            // several pages is full, so it records 0.
            free = parts.size() == 1 ? kPageSize - int(def.size()) - kDefReserve : 0;
        } else {
            page[0] = char(TAccessPageType::TableDefinition);
            page[1] = char(kPageHeaderMark);
            page.replace(kContinuationHeader, parts[i].size(), parts[i]);
            free = kContinuationRoom - int(parts[i].size());
        }
        PutUInt16(page, kDefFreeSpace, unsigned(free));
        // Each page links to the next page in the chain, and the last page links to 0.
        PutUInt32(page, kDefNextPage, i + 1 < parts.size() ? numbers[i + 1] : 0);
        file.Page(numbers[i]) = page;
    }
}

} // namespace tarnwick
