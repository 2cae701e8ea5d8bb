#pragma once

// The pages of one index of a table (Jet 4, ACE), read whole and written
// whole: entries sorted on leaf pages (type 4) chained by their neighbours,
// and, once they take more than one leaf, node pages (type 3) above them
// from the index's first page. A node entry is the last entry of a child
// followed by that child's page number; the last child has no entry but is
// the node's tail page. Access shortens the entries after a page's first by
// the prefix they all share; this writer reads such pages and writes whole
// entries, with one node over its leaves.

#include "db/access/UAccessFilePages.h"

#include <set>

namespace tarnwick {

class TAccessIndexTree {
public:
    /// The index whose first page (a leaf, or a node over leaves) is
    /// rootPage, of the table defined on definitionPage; its pages are set
    /// in the usage map usageMap (a packed row pointer). TDbError for pages
    /// that are not index pages, or leaves that do not chain.
    TAccessIndexTree(TAccessFilePages& pages, std::uint32_t definitionPage, std::uint32_t rootPage,
                     std::uint32_t usageMap);

    /// Every entry (key bytes, then the row pointer), in index order.
    const std::vector<QByteArray>& Entries() const { return m_entries; }

    /// Drops the entries of the rows removed (packed row pointers), adds
    /// the entries, and writes the index again: its leaves full but the
    /// last, a node over them when there are several. TDbError for an index
    /// of more than two levels of pages.
    void Change(const std::vector<QByteArray>& entries, const std::set<std::uint32_t>& removed);

    /// Index order: the bytes of whole entries, unsigned.
    static bool Before(const QByteArray& a, const QByteArray& b);

private:
    /// The entries of the page, each whole.
    static std::vector<QByteArray> PageEntries(const QByteArray& page);
    /// Writes the page's header and entries; false when they do not fit.
    bool WritePage(std::uint32_t page, TAccessPageType type, const std::vector<QByteArray>& entries,
                   std::uint32_t previous, std::uint32_t next, std::uint32_t tail);

    TAccessFilePages& m_pages; // not owned
    std::uint32_t m_definitionPage;
    std::uint32_t m_rootPage;
    std::uint32_t m_usageMap;
    std::vector<std::uint32_t> m_nodes;  // the node pages below the root, in no order
    std::vector<std::uint32_t> m_leaves; // in order; the root itself when it is a leaf
    std::vector<QByteArray> m_entries;
};

} // namespace tarnwick
