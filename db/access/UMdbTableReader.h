#pragma once

// Walks the rows of one Access table on a handle of its own, so that any
// number of readers of the same file can be interleaved: libmdb keeps the
// current page in the handle, and two scans on one handle overwrite it.

#include "core/UError.h"
#include "db/access/UAccessRowTable.h"
#include "db/access/UAccessValueDecoder.h"
#include "db/access/UMappedAccessFile.h"
#include "db/access/UMdbHandle.h"

#include <vector>

namespace tarnwick {

class TMdbTableReader {
public:
    /// source: the engine's handle (not owned), cloned for this reader.
    /// fileName: the file, named in errors.
    /// entry: the table's catalog entry (copied; only its name, type and
    /// definition page matter). columns: per column of the reader, its index
    /// in libmdb's column list and how to decode it.
    /// pageCount: pages in the file, the bound of every page number read.
    /// mapped: the mapping libmdb reads from, told of each page loaded (not
    /// owned; null when the file is not read from a mapping).
    TMdbTableReader(MdbHandle& source, const QString& fileName, const MdbCatalogEntry& entry,
                    std::vector<int> mdbColumns, std::vector<TAccessColumnCodec> codecs,
                    const TJet3TextCodec* jet3Codec, unsigned long pageCount,
                    TMappedAccessFile* mapped = nullptr);

    /// Back to before the first row.
    void Rewind();
    /// Moves to the next live row; false after the last one. TDbError naming
    /// the file and the table when a part of the table cannot be reached (a
    /// page beyond the end of the file, a blank page, a row outside its
    /// page): the rows read so far are not all there are.
    bool Next();
    /// Decodes a column (reader numbering) of the current row; TDbError
    /// naming the file, the table and the column when its value is damaged.
    void Read(int column, TAccessCell& cell) const;
    /// Page and row slot of the current row, unique within the table.
    qint64 RowId() const { return (qint64(m_page) << 16) | qint64(m_rowSlot); }

private:
    /// The error of a damaged part of the table.
    TDbError Damaged(const QString& what) const;
    /// The next page after `page` that the table's usage map names, 0 at the end.
    unsigned long NextMappedPage(unsigned long page);
    /// Loads the next data page of the table into the handle; false at the end.
    bool LoadNextDataPage();

    TMdbHandlePtr m_handle;
    QString m_fileName;
    MdbCatalogEntry m_entry{}; // the table definition points here
    TMdbTableDefPtr m_table;
    std::vector<int> m_mdbColumns;
    std::vector<TAccessColumnCodec> m_codecs;
    std::vector<MdbField> m_fields;
    TAccessValueDecoder m_decoder;
    unsigned long m_pageCount;
    TMappedAccessFile* m_mapped; // not owned; may be null
    unsigned long m_page = 0;    // current data page, 0 before the first
    bool m_pageLoaded = false;
    TAccessRowTable m_rowTable; // of the current page
    int m_nextSlot = 0;
    int m_rowSlot = 0;
    int m_rowStart = 0; // bytes of the current row on the page: [start, end)
    int m_rowEnd = 0;
};

} // namespace tarnwick
