#include "db/access/UAccessFilePages.h"

#include "db/access/UAccessRowTable.h"
#include "db/access/UJet4Layout.h"

#include <QFile>

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
// A page of bits of a usage map (kind 1) covers this many pages, from byte 4 on.
constexpr std::uint32_t kBitsPerMapPage = (kPageSize - 4) * 8;

} // namespace

TAccessFilePages::TAccessFilePages(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TIoError(QStringLiteral("cannot read the file: ") + file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (bytes.size() % kPageSize != 0 || bytes.size() < qsizetype(3) * kPageSize) {
        throw TDbError(QStringLiteral("the file is not a whole number of pages"));
    }
    std::vector<QByteArray> pages;
    std::vector<std::uint32_t> freePages;
    const QByteArray zero(kPageSize, '\0');
    for (int at = 0; at < bytes.size(); at += kPageSize) {
        pages.push_back(bytes.mid(at, kPageSize));
        // Only pages that hold nothing at all are taken as free: every
        // page in use starts with its type, and this writer clears the
        // pages it frees.
        if (at > 0 && pages.back() == zero) {
            freePages.push_back(std::uint32_t(at / kPageSize));
        }
    }
    m_file = TAccessPageFile(std::move(pages), std::move(freePages));
}

QByteArray TAccessFilePages::Row(std::uint32_t pointer) {
    const QByteArray& page = Page(pointer >> 8);
    const int row = int(pointer & 0xFF);
    TAccessRowTable rows(kPageSize, TAccessPageFile::kDataRowCountOffset);
    if (page[0] != char(TAccessPageType::Data) ||
        !rows.Load(reinterpret_cast<const unsigned char*>(page.constData())) ||
        row >= rows.Count()) {
        throw TDbError(
            QStringLiteral("row %1 of page %2 does not exist").arg(row).arg(pointer >> 8));
    }
    // Where the readers of the file find it: a row of no bytes (a deleted
    // one Access cut to nothing) has none here either, not those of the row
    // before it.
    const TAccessRowTable::TRow place = rows.Row(row);
    if (place.place == TAccessRowTable::TPlace::Outside) {
        throw TDbError(
            QStringLiteral("row %1 of page %2 lies outside its page").arg(row).arg(pointer >> 8));
    }
    return page.mid(place.start, place.end - place.start);
}

std::uint32_t TAccessFilePages::Physical(std::uint32_t pointer) {
    const QByteArray& page = Page(pointer >> 8);
    const unsigned offset =
        GetUInt16(page, TAccessPageFile::kDataRowTableOffset + 2 * int(pointer & 0xFF));
    if ((offset & kDeletedRowMarks) != kMovedRow) {
        return pointer;
    }
    return GetUInt32(Row(pointer), 0);
}

void TAccessFilePages::DeleteMovedRow(std::uint32_t pointer) {
    const std::uint32_t physical = Physical(pointer);
    DeleteRow(pointer);
    if (physical != pointer) {
        DeleteRow(physical);
    }
}

bool TAccessFilePages::ReplaceRow(std::uint32_t pointer, const QByteArray& row) {
    Row(pointer); // it must be there
    return LayOutRows(pointer >> 8, int(pointer & 0xFF), row);
}

bool TAccessFilePages::LayOutRows(std::uint32_t pageNumber, int target, const QByteArray& row) {
    const QByteArray& page = Page(pageNumber);
    TAccessRowTable places(kPageSize, TAccessPageFile::kDataRowCountOffset);
    if (page[0] != char(TAccessPageType::Data) ||
        !places.Load(reinterpret_cast<const unsigned char*>(page.constData()))) {
        throw TDbError(QStringLiteral("page %1 is not a data page").arg(pageNumber));
    }
    const int count = places.Count();
    std::vector<QByteArray> rows(static_cast<std::size_t>(count));
    std::vector<unsigned> flags(static_cast<std::size_t>(count));
    int total = 0;
    for (int r = 0; r < count; ++r) {
        const unsigned offset = GetUInt16(page, TAccessPageFile::kDataRowTableOffset + 2 * r);
        flags[std::size_t(r)] = offset & ~kRowOffsetMask;
        if (r == target) {
            rows[std::size_t(r)] = row;
        } else if ((offset & kDeletedRowMarks) != kDeletedRowMarks) {
            const TAccessRowTable::TRow place = places.Row(r);
            if (place.place == TAccessRowTable::TPlace::Outside) {
                throw TDbError(QStringLiteral("row %1 of page %2 lies outside its page")
                                   .arg(r)
                                   .arg(pageNumber));
            }
            rows[std::size_t(r)] = page.mid(place.start, place.end - place.start);
        } else {
            // A deleted row keeps one byte: its offset stays inside the page
            // and apart from its neighbours'.
            rows[std::size_t(r)] = QByteArray(1, '\0');
        }
        total += int(rows[std::size_t(r)].size());
    }
    const int table = TAccessPageFile::kDataRowTableOffset + 2 * count;
    if (table + total > kPageSize) {
        return false;
    }
    // Rows lie from the end of the page in the order of their numbers, as
    // readers that take a row's end from the row before it expect; the
    // free space is the gap between the offsets and the rows, all of it.
    QByteArray rebuilt = page;
    rebuilt.replace(table, kPageSize - table, QByteArray(kPageSize - table, '\0'));
    int end = kPageSize;
    for (int r = 0; r < count; ++r) {
        end -= int(rows[std::size_t(r)].size());
        rebuilt.replace(end, rows[std::size_t(r)].size(), rows[std::size_t(r)]);
        PutUInt16(rebuilt, TAccessPageFile::kDataRowTableOffset + 2 * r,
                  unsigned(end) | flags[std::size_t(r)]);
    }
    PutUInt16(rebuilt, TAccessPageFile::kDataFreeSpaceOffset, unsigned(kPageSize - table - total));
    Page(pageNumber) = rebuilt;
    return true;
}

void TAccessFilePages::MarkRow(std::uint32_t pointer, unsigned marks) {
    Row(pointer); // it must be there
    QByteArray& page = Page(pointer >> 8);
    const int at = TAccessPageFile::kDataRowTableOffset + 2 * int(pointer & 0xFF);
    PutUInt16(page, at, GetUInt16(page, at) | marks);
}

void TAccessFilePages::DeleteRow(std::uint32_t pointer) {
    Row(pointer); // it must be there
    QByteArray& page = Page(pointer >> 8);
    const int at = TAccessPageFile::kDataRowTableOffset + 2 * int(pointer & 0xFF);
    PutUInt16(page, at, GetUInt16(page, at) | kDeletedRowMarks);
    // The page closes up over the row's bytes, which become free space: a
    // program that trusts the free space of the page finds it all free.
    LayOutRows(pointer >> 8, -1, {});
}

std::vector<std::uint32_t> TAccessFilePages::UsageMapPages(std::uint32_t pointer) {
    const QByteArray map = Row(pointer);
    std::vector<std::uint32_t> pages;
    if (map.isEmpty()) {
        return pages;
    }
    if (map[0] == '\0') {
        const std::uint32_t first = GetUInt32(map, 1);
        for (int bit = 0; bit < (map.size() - kInlineUsageMapHeader) * 8; ++bit) {
            if ((uchar(map[kInlineUsageMapHeader + bit / 8]) >> (bit % 8)) & 1U) {
                pages.push_back(first + std::uint32_t(bit));
            }
        }
    } else if (map[0] == '\x01') {
        for (int slot = 0; 1 + 4 * slot + 4 <= map.size(); ++slot) {
            const std::uint32_t mapPage = GetUInt32(map, 1 + 4 * slot);
            if (mapPage == 0) {
                continue;
            }
            const QByteArray& bits = Page(mapPage);
            for (std::uint32_t bit = 0; bit < kBitsPerMapPage; ++bit) {
                if ((uchar(bits[4 + bit / 8]) >> (bit % 8)) & 1U) {
                    pages.push_back(std::uint32_t(slot) * kBitsPerMapPage + bit);
                }
            }
        }
    } else {
        throw TDbError(QStringLiteral("a usage map of an unknown kind"));
    }
    return pages;
}

std::vector<std::uint32_t> TAccessFilePages::UsageMapBitmapPages(std::uint32_t pointer) {
    const QByteArray map = Row(pointer);
    std::vector<std::uint32_t> pages;
    if (!map.isEmpty() && map[0] == '\x01') {
        for (int slot = 0; 1 + 4 * slot + 4 <= map.size(); ++slot) {
            const std::uint32_t mapPage = GetUInt32(map, 1 + 4 * slot);
            if (mapPage != 0) {
                pages.push_back(mapPage);
            }
        }
    }
    return pages;
}

bool TAccessFilePages::AddToUsageMap(std::uint32_t pointer, std::uint32_t pageNumber) {
    return SetInUsageMap(pointer, pageNumber, true);
}

bool TAccessFilePages::SetInUsageMap(std::uint32_t pointer, std::uint32_t pageNumber, bool set) {
    const QByteArray map = Row(pointer);
    if (map.size() < 5 || map[0] != '\0') {
        return false;
    }
    const std::uint32_t first = GetUInt32(map, 1);
    const std::uint32_t bit = pageNumber - first;
    if (pageNumber < first || bit >= std::uint32_t((map.size() - kInlineUsageMapHeader) * 8)) {
        return false;
    }
    QByteArray& page = Page(pointer >> 8);
    const int at = int(RowOffset(page, int(pointer & 0xFF))) + kInlineUsageMapHeader + int(bit / 8);
    page[at] =
        char(set ? (uchar(page[at]) | (1U << (bit % 8))) : (uchar(page[at]) & ~(1U << (bit % 8))));
    return true;
}

void TAccessFilePages::AddToAnyUsageMap(std::uint32_t pointer, std::uint32_t pageNumber) {
    // A map of pages of bits: kind 1, then the numbers of its pages of bits,
    // each a page of type 5 whose bits from byte 4 on cover the next
    // (4096 - 4) * 8 pages of the file; a slot of 0 has no page yet.
    if (SetInUsageMap(pointer, pageNumber, true)) {
        return;
    }
    // The vector of pages may move when a page is added: no reference into
    // it is held across an allocation.
    const int at = int(RowOffset(Page(pointer >> 8), int(pointer & 0xFF)));
    const int size = int(Row(pointer).size());
    if (Page(pointer >> 8)[at] == '\0') {
        const std::vector<std::uint32_t> held = UsageMapPages(pointer);
        Page(pointer >> 8).replace(at, size, QByteArray(size, '\0'));
        Page(pointer >> 8)[at] = '\x01';
        for (const std::uint32_t pageHeld : held) {
            AddToAnyUsageMap(pointer, pageHeld);
        }
    } else if (Page(pointer >> 8)[at] != '\x01') {
        throw TDbError(QStringLiteral("a usage map of an unknown kind"));
    }
    const int slot = int(pageNumber / kBitsPerMapPage);
    if (1 + 4 * slot + 4 > size) {
        throw TDbError(
            QStringLiteral("page %1 lies beyond what a usage map can hold").arg(pageNumber));
    }
    std::uint32_t mapPage = GetUInt32(Page(pointer >> 8), at + 1 + 4 * slot);
    if (mapPage == 0) {
        mapPage = m_file.AllocatePage(TAccessPageType::UsageBitmap);
        PutUInt32(Page(pointer >> 8), at + 1 + 4 * slot, mapPage);
    }
    QByteArray& bits = Page(mapPage);
    const std::uint32_t bit = pageNumber % kBitsPerMapPage;
    bits[int(4 + bit / 8)] = char(uchar(bits[int(4 + bit / 8)]) | (1U << (bit % 8)));
}

void TAccessFilePages::SetInAnyUsageMap(std::uint32_t pointer, std::uint32_t pageNumber, bool set) {
    if (set) {
        AddToAnyUsageMap(pointer, pageNumber);
        return;
    }
    const QByteArray map = Row(pointer);
    if (map.isEmpty() || map[0] == '\0') {
        SetInUsageMap(pointer, pageNumber, false);
        return;
    }
    if (map[0] != '\x01') {
        throw TDbError(QStringLiteral("a usage map of an unknown kind"));
    }
    const std::uint32_t slot = pageNumber / kBitsPerMapPage;
    if (1 + 4 * qsizetype(slot) + 4 > map.size()) {
        return;
    }
    const std::uint32_t mapPage = GetUInt32(map, int(1 + 4 * slot));
    if (mapPage == 0) {
        return;
    }
    QByteArray& bits = Page(mapPage);
    const std::uint32_t bit = pageNumber % kBitsPerMapPage;
    bits[int(4 + bit / 8)] = char(uchar(bits[int(4 + bit / 8)]) & ~(1U << (bit % 8)));
}

void TAccessFilePages::MarkFreePages() {
    // Page 1 holds the file's map of its free pages as its first row: a bit
    // set for a page no one uses, pages past the end of the file included
    // (as Access's files hold it). An inline map gets the truth for the
    // pages of the file it covers; a map of another kind is left alone, so
    // freed pages stay out of Access's reach and no page in use is offered.
    constexpr std::uint32_t kFreePagesMap = 1U << 8;
    const QByteArray zero(kPageSize, '\0');
    for (std::uint32_t page = 1; page < m_file.PageCount(); ++page) {
        SetInUsageMap(kFreePagesMap, page, Page(page) == zero);
    }
}

TDefinedTable TAccessFilePages::ReadDefinition(std::uint32_t first) {
    TDefinedTable table;
    for (std::uint32_t page = first; page != 0; page = GetUInt32(Page(page), kDefNextPage)) {
        const QByteArray& bytes = Page(page);
        if (bytes[0] != char(TAccessPageType::TableDefinition) ||
            table.pages.size() > PageCountLimit()) {
            throw TDbError(QStringLiteral("page %1 is not a table definition").arg(page));
        }
        table.pages.push_back(page);
        table.bytes.append(table.pages.size() == 1 ? bytes : bytes.mid(kContinuationHeader));
    }
    const QByteArray& def = table.bytes;
    const int columnCount = int(GetUInt16(def, kDefColumns));
    const int realIndexes = int(GetUInt32(def, kDefRealIndexes));
    const int logicalIndexes = int(GetUInt32(def, kDefLogicalIndexes));
    table.maxColumns = int(GetUInt16(def, kDefMaxColumns));
    table.variableColumns = int(GetUInt16(def, kDefVariableColumns));
    table.ownedPages = GetUInt32(def, kDefOwnedPages);
    table.freeSpacePages = GetUInt32(def, kDefFreeSpacePages);
    int at = kDefColumnsStart + kRealIndexCountSize * realIndexes;
    auto need = [&](int bytes) {
        if (at + bytes > def.size()) {
            throw TDbError(
                QStringLiteral("the table definition on page %1 is cut short").arg(first));
        }
    };
    for (int i = 0; i < columnCount; ++i) {
        need(kColumnEntrySize);
        TDefinedColumn column;
        column.type = std::uint8_t(def[at]);
        column.number = int(GetUInt16(def, at + 5));
        column.variableIndex = int(GetUInt16(def, at + 7));
        column.fixed = (uchar(def[at + kColumnFlags]) & kFlagFixed) != 0;
        column.fixedOffset = int(GetUInt16(def, at + 21));
        column.length = int(GetUInt16(def, at + 23));
        column.flags = std::uint8_t(def[at + kColumnFlags]);
        column.extraFlags = std::uint8_t(def[at + kColumnExtraFlags]);
        column.precision = int(uchar(def[at + kColumnSortOrder]));
        column.scale = int(uchar(def[at + 12]));
        column.sortOrder = GetUInt16(def, at + kColumnSortOrder);
        column.sortVersion = int(uchar(def[at + kColumnSortVersion]));
        table.columns.push_back(column);
        at += kColumnEntrySize;
    }
    for (TDefinedColumn& column : table.columns) {
        need(2);
        const int length = int(GetUInt16(def, at));
        need(2 + length);
        column.name = QString(reinterpret_cast<const QChar*>(def.constData() + at + 2), length / 2);
        at += 2 + length;
    }
    for (int i = 0; i < realIndexes; ++i) {
        need(kRealIndexSize);
        TDefinedIndex index;
        for (int slot = 0; slot < kRealIndexColumnSlots; ++slot) {
            const unsigned number = GetUInt16(def, at + 4 + 3 * slot);
            if (number != 0xFFFF) {
                index.columns.push_back(int(number));
                // 0x01 ascending, 0x00 descending.
                if (def[at + 6 + 3 * slot] == '\0') {
                    index.descending.push_back(int(number));
                }
            }
        }
        index.usageMap = GetUInt32(def, at + kRealIndexUsageMap);
        index.firstPage = GetUInt32(def, at + kRealIndexFirstPage);
        index.flags = std::uint8_t(def[at + kRealIndexFlags]);
        table.indexes.push_back(index);
        at += kRealIndexSize;
    }
    at += kLogicalIndexSize * logicalIndexes;
    for (int i = 0; i < logicalIndexes; ++i) {
        need(2);
        at += 2 + int(GetUInt16(def, at));
    }
    // Pairs of usage maps of the long-value columns, to 0xFFFF.
    while (at + 2 <= def.size() && GetUInt16(def, at) != 0xFFFF) {
        need(10);
        table.longValueMaps.push_back(GetUInt32(def, at + 2));
        table.longValueMaps.push_back(GetUInt32(def, at + 6));
        table.longValueColumns.push_back(int(GetUInt16(def, at)));
        at += 10;
    }
    return table;
}

void TAccessFilePages::FreePageOfDeletedRows(std::uint32_t page) {
    const QByteArray& bytes = Page(page);
    if (bytes[0] != char(TAccessPageType::Data) ||
        GetUInt32(bytes, TAccessPageFile::kDataOwnerOffset) != 0) {
        return;
    }
    const int rows = int(GetUInt16(bytes, TAccessPageFile::kDataRowCountOffset));
    for (int row = 0; row < rows; ++row) {
        if ((GetUInt16(bytes, TAccessPageFile::kDataRowTableOffset + 2 * row) & kDeletedRow) == 0) {
            return;
        }
    }
    FreePage(page);
}

void TAccessFilePages::FreePage(std::uint32_t page) {
    if (page > kCatalogPage && page < m_file.PageCount()) {
        Page(page).fill('\0');
    }
}

unsigned TAccessFilePages::RowOffset(const QByteArray& page, int row) {
    return GetUInt16(page, TAccessPageFile::kDataRowTableOffset + 2 * row) & kRowOffsetMask;
}

} // namespace tarnwick
