#include "db/access/UAccessRowTable.h"

namespace tarnwick {

namespace {

constexpr int kRowOffsetMask = 0x1FFF;
constexpr unsigned kSkippedByScans = 0x4000;

} // namespace

TAccessRowTable::TAccessRowTable(int pageSize, int countOffset)
    : m_pageSize(pageSize), m_countOffset(countOffset) {}

bool TAccessRowTable::Load(const unsigned char* page) {
    m_count = page[m_countOffset] | (page[m_countOffset + 1] << 8);
    m_tableEnd = m_countOffset + 2 + 2 * m_count;
    m_entries.clear();
    m_ends.clear();
    if (m_tableEnd > m_pageSize) {
        return false;
    }
    // A row ends where the lowest of the rows before it begins. That is the
    // row just before it, unless that one is a deleted row Access left at
    // the end of the page; offsets that are no place for a row (the end of
    // the page, over the table, past the page) end nothing.
    int end = m_pageSize;
    for (int slot = 0; slot < m_count; ++slot) {
        const unsigned char* at = page + m_countOffset + 2 + 2 * slot;
        const auto entry = std::uint16_t(at[0] | (at[1] << 8));
        m_entries.push_back(entry);
        m_ends.push_back(end);
        const int offset = entry & kRowOffsetMask;
        if (offset >= m_tableEnd && offset < end) {
            end = offset;
        }
    }
    return true;
}

TAccessRowTable::TRow TAccessRowTable::Row(int slot) const {
    const int start = m_entries[std::size_t(slot)] & kRowOffsetMask;
    const int end = m_ends[std::size_t(slot)];
    if (start < m_tableEnd || start >= m_pageSize || start > end) {
        return {TPlace::Outside, start, end};
    }
    return {start == end ? TPlace::None : TPlace::Bytes, start, end};
}

TAccessRowTable::TRow TAccessRowTable::ScannedRow(int slot) const {
    if ((m_entries[std::size_t(slot)] & kSkippedByScans) != 0) {
        return {};
    }
    return Row(slot);
}

} // namespace tarnwick
