#pragma once

// The pages of an Access file (Jet 4 and ACE) being written, held in memory:
// allocation of new pages, data pages and their rows, and the usage maps
// that tell which pages a table owns. Table definitions and rows are laid
// out by TAccessTableWriter on top of this.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace tarnwick {

/// Page types: the first byte of every page.
enum class TAccessPageType : std::uint8_t {
    DatabaseDefinition = 0x00,
    Data = 0x01,
    TableDefinition = 0x02,
    IndexNode = 0x03,
    IndexLeaf = 0x04,
    UsageBitmap = 0x05,
};

/// A row's place: its page and its number on that page, stored as one
/// 32-bit value (page << 8 | row) where the format points at a row.
struct TAccessRowPointer {
    std::uint32_t page = 0;
    int row = 0;

    std::uint32_t Packed() const { return (page << 8) | std::uint32_t(row); }
};

/// Little-endian stores into a page or row buffer.
void PutUInt8(QByteArray& bytes, int offset, unsigned value);
void PutUInt16(QByteArray& bytes, int offset, unsigned value);
void PutUInt32(QByteArray& bytes, int offset, std::uint32_t value);
std::uint32_t GetUInt16(const QByteArray& bytes, int offset);
std::uint32_t GetUInt32(const QByteArray& bytes, int offset);
void AppendUInt16(QByteArray& bytes, unsigned value);
void AppendUInt32(QByteArray& bytes, std::uint32_t value);
/// Big-endian, as the row pointers and child pages of index entries are
/// kept: the four bytes of the value, and the value of four bytes at offset.
QByteArray BigEndian32(std::uint32_t value);
std::uint32_t GetBigEndian32(const QByteArray& bytes, qsizetype offset);

class TAccessPageFile {
public:
    /// The file of Jet 4 and ACE: pages of 4096 bytes.
    static constexpr int kPageSize = 4096;
    /// Data pages: free space, owner, row count, then the row offsets.
    static constexpr int kDataFreeSpaceOffset = 2;
    static constexpr int kDataOwnerOffset = 4;
    static constexpr int kDataRowCountOffset = 12;
    static constexpr int kDataRowTableOffset = 14;
    /// At most this many rows on one data page.
    static constexpr int kMaxRowsPerPage = 255;
    /// An inline usage map: its kind byte, first page, then one bit a page.
    static constexpr int kUsageMapBitmapBytes = 64;

    TAccessPageFile();
    /// The pages of an existing file; the free ones are taken first by
    /// AllocatePage, lowest number first.
    TAccessPageFile(std::vector<QByteArray> pages, std::vector<std::uint32_t> freePages);

    /// A new page of the type, zero-filled but for its header: a free page
    /// of the file, or one past its end; its number.
    std::uint32_t AllocatePage(TAccessPageType type);
    QByteArray& Page(std::uint32_t page);
    const QByteArray& Page(std::uint32_t page) const;
    std::uint32_t PageCount() const { return std::uint32_t(m_pages.size()); }

    /// Makes page a data page owned by the table whose definition is on
    /// ownerPage (0: a page of usage maps, owned by no table).
    void InitDataPage(std::uint32_t page, std::uint32_t ownerPage);
    /// Free bytes of a data page, counting the row offset a new row needs.
    int DataPageFreeSpace(std::uint32_t page) const;
    /// Adds the row to the data page; its row number, or -1 when it does
    /// not fit.
    int TryAddRow(std::uint32_t page, const QByteArray& row);

    /// An inline usage map of the pages (all below firstPage + 512), from firstPage.
    static QByteArray InlineUsageMap(std::uint32_t firstPage,
                                     const std::vector<std::uint32_t>& pages, bool allSet = false);
    /// Stores a usage map as a row of a page of usage maps; where it is.
    TAccessRowPointer AddUsageMap(const QByteArray& map);

private:
    std::vector<QByteArray> m_pages;
    std::vector<std::uint32_t> m_freePages; // highest first
    std::uint32_t m_usageMapPage = 0;       // 0: none yet
};

/// Writes a table definition (its pages joined, its length in its header)
/// over its pages: on the first alone when it fits with the bytes Access
/// leaves free, else the first page whole (as Access fills it) and further
/// pages chained by their next-page words, each with its free space. Pages
/// it no longer takes are cleared, new ones added.
void WriteTableDefinition(TAccessPageFile& file, std::vector<std::uint32_t> pages,
                          const QByteArray& def);

} // namespace tarnwick
