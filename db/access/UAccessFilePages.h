#pragma once

// The pages of an existing Access file (Jet 4, ACE) read into memory for a
// change: rows of data pages, usage maps, and table definitions as far as a
// writer needs them.

#include "core/UError.h"
#include "db/access/UAccessPageWriter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tarnwick {

struct TDefinedColumn {
    QString name;
    std::uint8_t type = 0;
    int number = 0;
    int variableIndex = 0;
    bool fixed = false;
    int fixedOffset = 0;
    int length = 0;
    std::uint8_t flags = 0;
    std::uint8_t extraFlags = 0; // ACE: calculated columns
    /// Decimal columns.
    int precision = 0;
    int scale = 0;
    /// Text columns: the sort order (0x0409 General) and its version (0
    /// the legacy one).
    unsigned sortOrder = 0;
    int sortVersion = 0;
};

struct TDefinedIndex {
    std::vector<int> columns;
    std::vector<int> descending; // those of the columns kept in descending order
    std::uint8_t flags = 0;
    std::uint32_t usageMap = 0; // packed row pointer
    std::uint32_t firstPage = 0;
};

/// What a table definition says, as far as this writer needs it.
struct TDefinedTable {
    std::vector<std::uint32_t> pages; // the definition and its continuations
    QByteArray bytes;                 // the definition, continuations joined
    std::vector<TDefinedColumn> columns;
    int maxColumns = 0; // column numbers given out so far (deleted columns count)
    int variableColumns = 0;
    std::vector<TDefinedIndex> indexes;
    std::uint32_t ownedPages = 0;             // packed row pointer of a usage map
    std::uint32_t freeSpacePages = 0;         // same
    std::vector<std::uint32_t> longValueMaps; // pairs: pages owned, pages with room
    std::vector<int> longValueColumns;        // the column number of each pair

    const TDefinedColumn& Column(const QString& name) const {
        for (const TDefinedColumn& column : columns) {
            if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
                return column;
            }
        }
        throw TDbError(QStringLiteral("a system table has no column \"") + name + QLatin1Char('"'));
    }
};

/// The pages of the file in memory, and what they hold.
class TAccessFilePages {
public:
    explicit TAccessFilePages(const QString& fileName);

    TAccessPageFile& File() { return m_file; }
    QByteArray& Page(std::uint32_t page) { return m_file.Page(page); }

    /// The bytes of the row the packed pointer (page << 8 | row) names.
    QByteArray Row(std::uint32_t pointer);
    /// Where the row the pointer names keeps its bytes: the pointer itself,
    /// or for a row Access moved, the place its old place points at.
    std::uint32_t Physical(std::uint32_t pointer);
    /// Deletes the row the pointer names, and the place it moved to.
    void DeleteMovedRow(std::uint32_t pointer);

    /// Puts the bytes in place of the row, the page's other rows moved to
    /// make room and its deleted rows cut to a byte; false when they do
    /// not fit on the page. The row keeps its marks.
    bool ReplaceRow(std::uint32_t pointer, const QByteArray& row);

    /// Sets the marks (0x4000, 0x8000) in the row's offset.
    void MarkRow(std::uint32_t pointer, unsigned marks);

    /// Marks the row deleted and closes its page up over its bytes, which
    /// join the page's free space.
    void DeleteRow(std::uint32_t pointer);

    /// The pages a usage map sets: inline maps (kind 0) hold a first page
    /// and a bit a page; reference maps (kind 1) name pages of bits.
    std::vector<std::uint32_t> UsageMapPages(std::uint32_t pointer);

    /// Sets the page in an inline usage map; false when it lies outside.
    bool AddToUsageMap(std::uint32_t pointer, std::uint32_t pageNumber);
    /// The pages of bits a usage map of pages of bits (kind 1) names; none
    /// for an inline map.
    std::vector<std::uint32_t> UsageMapBitmapPages(std::uint32_t pointer);
    /// Sets the page in a usage map of either kind; an inline map the page
    /// lies outside of becomes, in its place, a map of pages of bits.
    void AddToAnyUsageMap(std::uint32_t pointer, std::uint32_t pageNumber);
    /// Sets or clears the page in a usage map of either kind.
    void SetInAnyUsageMap(std::uint32_t pointer, std::uint32_t pageNumber, bool set);
    /// Sets or clears the page in an inline usage map; false when it lies
    /// outside.
    bool SetInUsageMap(std::uint32_t pointer, std::uint32_t pageNumber, bool set);
    /// Brings the file's map of its free pages up to date: cleared pages
    /// are free, pages that hold anything are not.
    void MarkFreePages();

    TDefinedTable ReadDefinition(std::uint32_t first);

    /// Frees a page of usage maps (a data page of no table) whose rows are
    /// all deleted.
    void FreePageOfDeletedRows(std::uint32_t page);

    std::size_t PageCountLimit() const { return m_file.PageCount(); }

    /// Clears the page: it is free for a later table.
    void FreePage(std::uint32_t page);

private:
    /// Lays the rows of the data page out again from its end, deleted rows
    /// cut to a byte, row target (when it is one of them) replaced by row;
    /// false when they do not fit.
    bool LayOutRows(std::uint32_t page, int target, const QByteArray& row);
    static unsigned RowOffset(const QByteArray& page, int row);

    TAccessPageFile m_file;
};

} // namespace tarnwick
