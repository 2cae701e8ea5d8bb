#include "db/access/UMdbTableReader.h"

namespace tarnwick {

namespace {

constexpr unsigned char kInlineMap = 0x00;
constexpr unsigned char kReferenceMap = 0x01;

unsigned long Le32(const unsigned char* p) {
    return static_cast<unsigned long>(p[0]) | (static_cast<unsigned long>(p[1]) << 8) |
           (static_cast<unsigned long>(p[2]) << 16) | (static_cast<unsigned long>(p[3]) << 24);
}

} // namespace

TMdbTableReader::TMdbTableReader(MdbHandle& source, const QString& fileName,
                                 const MdbCatalogEntry& entry, std::vector<int> mdbColumns,
                                 std::vector<TAccessColumnCodec> codecs,
                                 const TJet3TextCodec* jet3Codec, unsigned long pageCount,
                                 TMappedAccessFile* mapped)
    : m_handle(mdb_clone_handle(&source)), m_fileName(fileName),
      m_mdbColumns(std::move(mdbColumns)), m_codecs(std::move(codecs)),
      m_decoder(m_handle.get(), jet3Codec, pageCount), m_pageCount(pageCount), m_mapped(mapped),
      m_rowTable(m_handle ? int(m_handle->fmt->pg_size) : 0,
                 m_handle ? int(m_handle->fmt->row_count_offset) : 0) {
    if (!m_handle) {
        throw TDbError(QStringLiteral("Cannot open another handle on the Access file"));
    }
    m_entry = entry;
    m_entry.mdb = m_handle.get();
    m_entry.props = nullptr;
    if (entry.table_pg == 0 || entry.table_pg >= m_pageCount) {
        throw Damaged(QStringLiteral("its definition is on page %1, beyond the end of the file")
                          .arg(entry.table_pg));
    }
    m_table.reset(mdb_read_table(&m_entry));
    if (!m_table || !mdb_read_columns(m_table.get())) {
        throw Damaged(QStringLiteral("its definition cannot be read"));
    }
    m_fields.resize(std::max(1u, m_table->num_cols));
    Rewind();
}

void TMdbTableReader::Rewind() {
    m_page = 0;
    m_pageLoaded = false;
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
            if (!m_rowTable.Load(handle->pg_buf)) {
                throw Damaged(QStringLiteral("page %1 lists %2 rows, more than a page holds")
                                  .arg(m_page)
                                  .arg(m_rowTable.Count()));
            }
        }
        if (m_nextSlot >= m_rowTable.Count()) {
            m_pageLoaded = false;
            continue;
        }
        const int slot = m_nextSlot++;
        // The rows are found here, not by libmdb's mdb_find_row: it calls a
        // deleted row Access left at the end of the page (0xC000 | page size)
        // out of bounds before its marks can be looked at, and a whole table
        // would be refused for a row no reader reads.
        const TAccessRowTable::TRow row = m_rowTable.ScannedRow(slot);
        if (row.place == TAccessRowTable::TPlace::Outside) {
            throw Damaged(
                QStringLiteral("row %1 of page %2 lies outside its page").arg(slot).arg(m_page));
        }
        if (row.place == TAccessRowTable::TPlace::None) {
            continue;
        }
        // libmdb fills one field per column of the table and answers the
        // column count stored in the row, which differs once columns were
        // added or deleted; only a negative answer means a broken row.
        if (mdb_crack_row(table, row.start, std::size_t(row.end - row.start), m_fields.data()) <
            0) {
            throw Damaged(
                QStringLiteral("row %1 of page %2 cannot be taken apart").arg(slot).arg(m_page));
        }
        m_rowStart = row.start;
        m_rowEnd = row.end;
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
            if (mapPage == 0) {
                continue;
            }
            if (mapPage >= m_pageCount ||
                mdb_read_alt_pg(m_handle.get(), mapPage) != m_handle->fmt->pg_size) {
                throw Damaged(
                    QStringLiteral("its map of pages is on page %1, beyond the end of the file")
                        .arg(mapPage));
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
    for (unsigned long page = NextMappedPage(m_page); page != 0; page = NextMappedPage(page)) {
        m_page = page;
        if (page >= m_pageCount) {
            throw Damaged(QStringLiteral("its rows continue on page %1, beyond the end of the file "
                                         "(%2 pages)")
                              .arg(page)
                              .arg(m_pageCount));
        }
        if (m_mapped != nullptr) {
            m_mapped->PageLoaded();
        }
        if (mdb_read_pg(handle, page) != handle->fmt->pg_size) {
            throw Damaged(QStringLiteral("page %1 cannot be read").arg(page));
        }
        // Only page 0 is of type 0: one of them further in is a blank page
        // where the table's rows were.
        if (handle->pg_buf[0] == MDB_PAGE_DB) {
            throw Damaged(QStringLiteral("page %1, one of its data pages, is blank").arg(page));
        }
        // A page that is no longer the table's is passed over, as Access does.
        if (handle->pg_buf[0] == MDB_PAGE_DATA && Le32(handle->pg_buf + 4) == m_entry.table_pg) {
            return true;
        }
    }
    return false;
}

TDbError TMdbTableReader::Damaged(const QString& what) const {
    return TDbError(QStringLiteral("The Access database \"") + m_fileName +
                    QStringLiteral("\" is damaged: the table \"") +
                    QString::fromUtf8(m_entry.object_name) +
                    QStringLiteral("\" cannot be read whole: ") + what);
}

void TMdbTableReader::Read(int column, TAccessCell& cell) const {
    const int mdbColumn = m_mdbColumns[std::size_t(column)];
    const MdbField& field = m_fields[std::size_t(mdbColumn)];
    // A damaged row can point a field outside itself, at bytes of another
    // row or beyond the page.
    const bool inside =
        field.is_null || field.siz == 0 ||
        (field.start >= m_rowStart && field.siz > 0 && field.start + field.siz <= m_rowEnd);
    const auto columnName = [this, mdbColumn] {
        return QString::fromUtf8(
            static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, guint(mdbColumn)))
                ->name);
    };
    if (!inside) {
        throw Damaged(QStringLiteral("the value of column \"%1\" in row %2 of page %3 lies "
                                     "outside its row")
                          .arg(columnName())
                          .arg(m_rowSlot)
                          .arg(m_page));
    }
    try {
        m_decoder.Decode(m_codecs[std::size_t(column)], field, cell);
    } catch (const TDbError& error) {
        throw Damaged(QStringLiteral("column \"%1\" in row %2 of page %3: ")
                          .arg(columnName())
                          .arg(m_rowSlot)
                          .arg(m_page) +
                      error.Message());
    }
}

} // namespace tarnwick
