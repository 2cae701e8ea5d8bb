#pragma once

// The rows of a user table of an Access file held in memory (Jet 4, ACE),
// read, added, changed and deleted: the rows on the table's data pages (new pages as
// they fill, set in its usage maps), AutoNumber values from the table's
// counter, the row count of the definition, Memo and OLE values too long for
// a row on long-value pages, and the entries of every index, kept sorted on
// as many leaf pages as they take.

#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableWriter.h"

#include <map>
#include <memory>
#include <set>

namespace tarnwick {

class TAccessTableRows {
public:
    /// The table whose definition is on definitionPage. TDbError when its
    /// rows are laid out in a way this writer does not lay them out.
    TAccessTableRows(TAccessFilePages& pages, std::uint32_t definitionPage, const QString& name);

    /// The table as its definition describes it.
    const TAccessTableDef& Definition() const { return m_writer->Definition(); }

    /// Adds a row: one value a column in the order of the definition; a NULL
    /// AutoNumber gets the next number of the table. Where it is stored.
    /// TDbError, as Access says it, for a NULL in a required column or in
    /// the key of an index that takes none; a key a unique index holds
    /// already is refused by Finish.
    TAccessRowPointer Insert(std::vector<TAccessWriteValue> values);
    /// The table's rows (where their numbers are, also of rows an update
    /// moved elsewhere), in the order of its pages.
    std::vector<std::uint32_t> Rows();
    /// The values of the row (a packed pointer) as Insert takes them: whole
    /// numbers of Byte, Integer and Long, floating numbers of Single, Double
    /// and Date/Time, texts of Currency and Decimal, long values whole.
    std::vector<TAccessWriteValue> Values(std::uint32_t row);
    /// Deletes the row: marked deleted on its page, its long values and its
    /// index entries removed.
    void Delete(std::uint32_t row);
    /// Writes the row again with the values, its long values and index
    /// entries with it: in its place (its page's rows moved up to make
    /// room), or else on another page, its place holding the pointer.
    void Update(std::uint32_t row, const std::vector<TAccessWriteValue>& values);
    /// The rows on long-value pages that the row's Memo and OLE values
    /// take: the column (its place in the definition) and the packed
    /// pointer of each, in the order of the value's parts.
    std::vector<std::pair<int, std::uint32_t>> LongValueRows(std::uint32_t row);
    /// Where the row's bytes are (a packed pointer): the row, or the row its
    /// pointer leads to when an update moved it.
    std::uint32_t Physical(std::uint32_t pointer);
    /// Writes the row count, the AutoNumber counter and the index pages;
    /// once, after the changes. TDbError when the changes would leave a key
    /// twice in a unique index (the pages are then not written).
    void Finish();

private:
    /// A new data page of the table, set in its usage maps, for the next rows.
    void AddDataPage();
    /// Stores a Memo or OLE value of the column on long-value pages; the
    /// 12 bytes the row holds for it.
    QByteArray StoreLongValue(int column, const QByteArray& value);
    /// Adds the row to a long-value page of the column's pair of usage maps
    /// (pair: its place in the definition's list); where it is, packed.
    std::uint32_t AddLongValueRow(std::size_t pair, const QByteArray& row);
    /// Refuses a NULL in a required column.
    void CheckRequired(const std::vector<TAccessWriteValue>& values) const;
    /// Notes the entries of the row in every index.
    void AddIndexEntries(const std::vector<TAccessWriteValue>& values, TAccessRowPointer pointer);
    /// LongValueRows of the bytes of a row.
    std::vector<std::pair<int, std::uint32_t>> LongValueRowsOf(const QByteArray& row);
    /// Deletes the long-value rows the row's Memo and OLE values take.
    void DeleteLongValues(const QByteArray& row);
    /// The value of a long value's 12 bytes and what follows them in a row;
    /// with the packed pointers of its rows on long-value pages.
    QByteArray ReadLongValue(const QByteArray& field, std::vector<std::uint32_t>* rows);

    TAccessFilePages& m_pages; // not owned
    std::uint32_t m_definitionPage;
    TDefinedTable m_stored;
    std::unique_ptr<TAccessTableWriter> m_writer;
    std::uint32_t m_currentPage = 0;                       // 0: none with room known
    std::map<std::size_t, std::uint32_t> m_longValuePages; // the current page of each pair
    qint64 m_added = 0;
    qint64 m_deleted = 0;
    std::set<std::uint32_t> m_unindexed; // rows whose index entries go
    qint64 m_lastAutoNumber = 0;
    std::vector<TAccessIndexTree> m_indexes;
    std::vector<std::vector<QByteArray>> m_newEntries; // one list an index
    // The keys without a NULL that the changes add to each unique index.
    std::vector<std::set<QByteArray>> m_newUniqueKeys;
};

} // namespace tarnwick
