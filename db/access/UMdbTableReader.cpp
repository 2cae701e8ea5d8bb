#include "db/access/UMdbTableReader.h"

#include "util/UError.h"

namespace tarnwick {

namespace {

constexpr int kRowOffsetMask = 0x1FFF;
// libmdb's own scan skips rows flagged 0x4000; the reader follows it so both
// agree on which rows a table holds.
constexpr int kSkippedRowFlag = 0x4000;

constexpr unsigned char kInlineMap = 0x00;
constexpr unsigned char kReferenceMap = 0x01;

unsigned long Le32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

} // namespace

TMdbTableReader::TMdbTableReader(MdbHandle& source, const MdbCatalogEntry& entry,
                                 std::vector<int> mdbColumns,
                                 std::vector<TAccessColumnCodec> codecs,
                                 const TJet3TextCodec* jet3Codec, unsigned long pageCount,
                                 TMappedAccessFile* mapped)
    : m_handle(mdb_clone_handle(&source)), m_mdbColumns(std::move(mdbColumns)),
      m_codecs(std::move(codecs)), m_decoder(m_handle.get(), jet3Codec), m_pageCount(pageCount),
      m_mapped(mapped) {
    if (!m_handle) {
        throw TDbError(QStringLiteral("Cannot open another handle on the Access file"));
    }
    m_entry = entry;
    m_entry.mdb = m_handle.get();
    m_entry.props = nullptr;
    m_table.reset(mdb_read_table(&m_entry));
    if (!m_table || !mdb_read_columns(m_table.get())) {
        throw TDbError(QStringLiteral("Cannot read the Access table definition of ") +
                       QString::fromUtf8(entry.object_name));
    }
    m_fields.resize(std::max(1u, m_table->num_cols));
    Rewind();
}

void TMdbTableReader::Rewind() {
    m_page = 0;
    m_pageLoaded = false;
    m_rowsOnPage = 0;
    m_nextSlot = 0;
}

bool TMdbTableReader::Next() {
    MdbHandle* handle = m_handle.get();
    MdbTableDef* table = m_table.get();
    for (;;) {
        if (!m_pageLoaded) {
            if (!LoadNextDataPage()) {
                return false;
            }
            m_pageLoaded = true;
            m_nextSlot = 0;
            m_rowsOnPage = mdb_get_int16(handle->pg_buf, handle->fmt->row_count_offset);
        }
        if (m_nextSlot >= m_rowsOnPage) {
            m_pageLoaded = false;
            continue;
        }
        const int slot = m_nextSlot++;
        int start = 0;
        std::size_t size = 0;
        if (mdb_find_row(handle, slot, &start, &size) != 0 || size == 0 ||
            (start & kSkippedRowFlag)) {
            continue;
        }
        const int rowStart = start & kRowOffsetMask;
        // libmdb fills one field per column of the table and answers the
        // column count stored in the row, which differs once columns were
        // added or deleted; only a negative answer means a broken row.
        if (mdb_crack_row(table, rowStart, size, m_fields.data()) < 0) {
            continue;
        }
        m_rowStart = rowStart;
        m_rowEnd = rowStart + int(size);
        m_rowSlot = slot;
        return true;
    }
}

// libmdb's own walk of the usage map trusts its sizes and page numbers and
// crashes on damaged ones; this one checks every bound.
unsigned long TMdbTableReader::NextMappedPage(unsigned long page) {
    const unsigned char* map = m_table->usage_map;
    const std::size_t mapSize = map ? m_table->map_sz : 0;
    if (mapSize >= 5 && map[0] == kInlineMap) {
        // A start page and a bitmap of the pages after it.
        const unsigned long start = Le32(map + 1);
        const std::size_t bits = (mapSize - 5) * 8;
        for (std::size_t i = page >= start ? page - start + 1 : 0; i < bits; ++i) {
            if (map[5 + i / 8] & (1u << (i % 8))) {
                return start + i;
            }
        }
        return 0;
    }
    if (mapSize >= 5 && map[0] == kReferenceMap) {
        // Page numbers of bitmap pages, each covering (page size - 4) * 8 pages.
        const std::size_t pageSize = std::size_t(m_handle->fmt->pg_size);
        const unsigned long bitsPerMapPage = (pageSize - 4) * 8;
        const std::size_t mapPages = (mapSize - 1) / 4;
        unsigned long offset = (page + 1) % bitsPerMapPage;
        for (std::size_t index = (page + 1) / bitsPerMapPage; index < mapPages;
             ++index, offset = 0) {
            const unsigned long mapPage = Le32(map + 1 + index * 4);
            if (mapPage == 0 || mapPage >= m_pageCount ||
                mdb_read_alt_pg(m_handle.get(), mapPage) != m_handle->fmt->pg_size) {
                continue;
            }
            const unsigned char* bitmap = m_handle->alt_pg_buf + 4;
            for (unsigned long i = offset; i < bitsPerMapPage; ++i) {
                if (bitmap[i / 8] & (1u << (i % 8))) {
                    return index * bitsPerMapPage + i;
                }
            }
        }
        return 0;
    }
    // An unknown map: every page of the file is a candidate.
    return page + 1 < m_pageCount ? page + 1 : 0;
}

bool TMdbTableReader::LoadNextDataPage() {
    MdbHandle* handle = m_handle.get();
    for (unsigned long page = NextMappedPage(m_page); page != 0 && page < m_pageCount;
         page = NextMappedPage(page)) {
        m_page = page;
        if (m_mapped != nullptr) {
            m_mapped->PageLoaded();
        }
        if (mdb_read_pg(handle, page) == handle->fmt->pg_size &&
            handle->pg_buf[0] == MDB_PAGE_DATA && Le32(handle->pg_buf + 4) == m_entry.table_pg) {
            return true;
        }
    }
    return false;
}

void TMdbTableReader::Read(int column, TAccessCell& cell) const {
    const int mdbColumn = m_mdbColumns[std::size_t(column)];
    const MdbField& field = m_fields[std::size_t(mdbColumn)];
    // A damaged row can point a field outside itself: read that as NULL
    // rather than bytes of another row or beyond the page.
    const bool inside =
        field.is_null || field.siz == 0 ||
        (field.start >= m_rowStart && field.siz > 0 && field.start + field.siz <= m_rowEnd);
    if (!inside) {
        cell.kind = TAccessCell::TKind::Null;
        cell.bytes.clear();
        return;
    }
    m_decoder.Decode(m_codecs[std::size_t(column)], field, cell);
}

} // namespace tarnwick
