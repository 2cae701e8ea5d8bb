#pragma once

// The pages of one index of a table (Jet 4, ACE), read whole and written
// whole: entries sorted on leaf pages (type 4) chained by their neighbours,
// and, once they take more than one leaf, levels of node pages (type 3)
// above them up to the index's first page. A node entry is the last entry
// of a child followed by that child's page number; the node's last child
// has no entry but is its tail page. Access shortens the entries after a
// page's first by the prefix they all share; this writer reads such pages
// and writes whole entries.

#include "db/access/UAccessFilePages.h"

#include <optional>
#include <set>

namespace tarnwick {

/// The entries of an index page, each whole (the prefix the page's entries
/// share put back in front of all but the first).
std::vector<QByteArray> IndexPageEntries(const QByteArray& page);
/// The child page a node entry names, in its last four bytes.
std::uint32_t IndexNodeChild(const QByteArray& nodeEntry);
/// The row pointer of a leaf entry (page << 8 | row), in its last four bytes.
std::uint32_t IndexEntryPointer(const QByteArray& leafEntry);

class TAccessIndexTree {
public:
    /// The index whose first page (a leaf, or a node) is rootPage, of the
    /// table defined on definitionPage; its pages are set in the usage map
    /// usageMap (a packed row pointer). TDbError for pages that are not
    /// index pages of the table, or a tree whose pages loop.
    TAccessIndexTree(TAccessFilePages& pages, std::uint32_t definitionPage, std::uint32_t rootPage,
                     std::uint32_t usageMap);

    /// Every entry (key bytes, then the row pointer), in index order.
    const std::vector<QByteArray>& Entries() const { return m_entries; }
    /// Every page of the index: its first page, its nodes and its leaves.
    std::vector<std::uint32_t> Pages() const;
    /// The row pointer of the first entry whose key (the entry without its
    /// pointer) is key; none when there is none.
    std::optional<std::uint32_t> Find(const QByteArray& key) const;

    /// Drops the entries of the rows removed (packed row pointers), adds
    /// the entries, and writes the index again: its leaves full but the
    /// last, and as many levels of nodes above them as it takes, the first
    /// page on top. Pages it no longer takes are cleared and leave its usage
    /// map; new ones join it.
    void Change(const std::vector<QByteArray>& entries, const std::set<std::uint32_t>& removed);

    /// Index order: the bytes of whole entries, unsigned.
    static bool Before(const QByteArray& a, const QByteArray& b);

private:
    /// Reads the page and the pages below it; depth counts the levels above.
    void Read(std::uint32_t page, int depth, std::set<std::uint32_t>& seen);
    /// Writes the page's header and entries.
    void WritePage(std::uint32_t page, TAccessPageType type, const std::vector<QByteArray>& entries,
                   std::uint32_t previous, std::uint32_t next, std::uint32_t tail);
    /// A page for the index: one it had, or a new one set in its usage map.
    std::uint32_t TakePage(std::vector<std::uint32_t>& spare);

    TAccessFilePages& m_pages; // not owned
    std::uint32_t m_definitionPage;
    std::uint32_t m_rootPage;
    std::uint32_t m_usageMap;
    std::vector<std::uint32_t> m_nodes;  // the node pages below the root
    std::vector<std::uint32_t> m_leaves; // in order; the root itself when it is a leaf
    std::vector<QByteArray> m_entries;
};

} // namespace tarnwick
