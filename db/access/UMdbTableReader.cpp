#include "db/access/UMdbTableReader.h"

#include "util/UError.h"

namespace tarnwick {

namespace {

constexpr int kRowOffsetMask = 0x1FFF;
// libmdb's own scan skips rows flagged 0x4000; the reader follows it so both
// agree on which rows a table holds.
constexpr int kSkippedRowFlag = 0x4000;

} // namespace

TMdbTableReader::TMdbTableReader(MdbHandle& source, unsigned long tablePage, std::vector<int> mdbColumns,
                                 std::vector<TAccessColumnCodec> codecs, const TJet3TextCodec* jet3Codec)
    : m_handle(mdb_clone_handle(&source)),
      m_mdbColumns(std::move(mdbColumns)),
      m_codecs(std::move(codecs)),
      m_decoder(m_handle.get(), jet3Codec) {
    if (!m_handle) {
        throw TDbError(QStringLiteral("Cannot open another handle on the Access file"));
    }
    MdbCatalogEntry* entry = nullptr;
    for (unsigned int i = 0; m_handle->catalog && i < m_handle->catalog->len; ++i) {
        auto* candidate = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_handle->catalog, i));
        if (candidate->table_pg == tablePage) {
            entry = candidate;
            break;
        }
    }
    if (!entry) {
        throw TDbError(QStringLiteral("Access table definition not found at page %1").arg(tablePage));
    }
    m_table.reset(mdb_read_table(entry));
    if (!m_table || !mdb_read_columns(m_table.get())) {
        throw TDbError(QStringLiteral("Cannot read the Access table definition of ") +
                       QString::fromUtf8(entry->object_name));
    }
    m_fields.resize(std::max(1u, m_table->num_cols));
    Rewind();
}

void TMdbTableReader::Rewind() {
    mdb_rewind_table(m_table.get());
    m_pageLoaded = false;
    m_rowsOnPage = 0;
    m_nextSlot = 0;
}

bool TMdbTableReader::Next() {
    MdbHandle* handle = m_handle.get();
    MdbTableDef* table = m_table.get();
    for (;;) {
        if (!m_pageLoaded) {
            if (!mdb_read_next_dpg(table)) {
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
        if (mdb_find_row(handle, slot, &start, &size) != 0 || size == 0 || (start & kSkippedRowFlag)) {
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

void TMdbTableReader::Read(int column, TAccessCell& cell) const {
    const int mdbColumn = m_mdbColumns[std::size_t(column)];
    const MdbField& field = m_fields[std::size_t(mdbColumn)];
    // A damaged row can point a field outside itself: read that as NULL
    // rather than bytes of another row or beyond the page.
    const bool inside = field.is_null || field.siz == 0 ||
                        (field.start >= m_rowStart && field.siz > 0 && field.start + field.siz <= m_rowEnd);
    if (!inside) {
        cell.kind = TAccessCell::TKind::Null;
        cell.bytes.clear();
        return;
    }
    m_decoder.Decode(m_codecs[std::size_t(column)], field, cell);
}

} // namespace tarnwick
