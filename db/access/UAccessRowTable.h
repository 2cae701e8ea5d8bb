#pragma once

// The table of row offsets at the head of a data page (Jet 3, Jet 4, ACE
// alike): a count, then one 16-bit entry a row, its low 13 bits the row's
// offset and its top two bits marks. Rows lie from the end of the page
// towards the table in the order of their numbers, so a row ends where the
// rows before it begin. Deleted rows keep their entries but not always a
// place: Access cuts them to nothing, their offsets at the end of the page
// (0xC000 | page size) or where the row before them starts, and every
// reader passes them by.

#include <cstdint>
#include <vector>

namespace tarnwick {

/// Where the rows of one data page lie, read from its table of row offsets.
class TAccessRowTable {
public:
    /// Where the bytes of a row are, or why it has none to read.
    enum class TPlace {
        Bytes,   // [start, end) on the page
        None,    // none: a deleted row, or a row of no bytes
        Outside, // bytes beyond the page or over its table of offsets: damage
    };
    struct TRow {
        TPlace place = TPlace::None;
        int start = 0;
        int end = 0;
    };

    /// pageSize: 2048 (Jet 3) or 4096 (Jet 4, ACE); countOffset: where the
    /// page keeps its row count, the entries following it (8 or 12).
    TAccessRowTable(int pageSize, int countOffset);

    /// Takes the table of a page of pageSize bytes (copied: the page may be
    /// read over afterwards); false when its count of rows runs the table
    /// past the end of the page, and then no row is taken.
    bool Load(const unsigned char* page);
    /// The count of rows the page lists, also when Load refused it.
    int Count() const { return m_count; }
    /// Row `slot` (below Count(), after a Load that took the table) whatever
    /// its marks say, as a pointer to it finds it: the row of a long value,
    /// a moved row's new place.
    TRow Row(int slot) const;
    /// Row `slot` as a scan of the table's rows takes it, the way Access and
    /// libmdb skip rows: a row marked 0x4000 (deleted, or the pointer left
    /// where a moved row was, whose new place the scan reaches by itself)
    /// has no bytes whatever its offset says.
    TRow ScannedRow(int slot) const;

private:
    int m_pageSize;
    int m_countOffset;
    int m_count = 0;
    int m_tableEnd = 0;                   // rows start at or after it
    std::vector<std::uint16_t> m_entries; // as stored
    std::vector<int> m_ends;              // per row: where its bytes would end
};

} // namespace tarnwick
