/*
 * Holds an Access index's B-tree as one sorted in-memory list of its leaf entries, read once from
 * the pages and written back whole after a change. The constructor walks the tree from the root,
 * collecting node and leaf pages, then checks that the leaves' next-page links visit the same
 * leaves in the same order before it joins their entries. Find searches that list. Change edits
 * the list, sorts it and rebuilds every level bottom-up, reusing the old pages, keeping the root's
 * page number and freeing what is left. Each entry ends in a big-endian pointer: a child page in
 * nodes, and what IndexEntryPointer reads in leaves.
 */
#include "db/access/UAccessIndexTree.h"

#include "core/UError.h"
#include "db/access/UJet4Layout.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
// Every byte from the start of the entry area to the end of the page.
constexpr int kEntryRoom = kPageSize - kIndexEntriesStart;
// Deeper than any index of a file this size goes.
constexpr int kMaxDepth = 16;

/// Entries cut into pages, in order, each page as full as it goes.
std::vector<std::vector<QByteArray>> Fill(const std::vector<QByteArray>& entries) {
    std::vector<std::vector<QByteArray>> groups(1);
    int used = 0;
    for (const QByteArray& entry : entries) {
        // A new page starts only when the entry would overflow and the current page holds
        // something. So an entry too big for any page still gets a page of its own, which
        // WritePage then rejects. No entries at all yield one empty group, so an empty index is a
        // single page.
        if (used + entry.size() > kEntryRoom && !groups.back().empty()) {
            groups.emplace_back();
            used = 0;
        }
        groups.back().push_back(entry);
        used += int(entry.size());
    }
    return groups;
}

} // namespace

std::vector<QByteArray> IndexPageEntries(const QByteArray& page) {
    // Access stores the entries after a page's first without the bytes all
    // the page's entries begin with; their count is in the header.
    const int prefixLength = int(GetUInt16(page, kIndexPrefixLength));
    std::vector<QByteArray> entries;
    int start = kIndexEntriesStart;
    // Each mask bit stands for one byte of the entry area. A set bit k ends an entry at
    // kIndexEntriesStart + k, so entries are the runs between set bits, the first starting at the
    // area's start.
    for (int bit = 0; bit < (kIndexEntriesStart - kIndexEntryMask) * 8; ++bit) {
        if ((uchar(page[kIndexEntryMask + bit / 8]) >> (bit % 8)) & 1U) {
            const int end = kIndexEntriesStart + bit;
            QByteArray entry = page.mid(start, end - start);
            if (!entries.empty()) {
                // The first entry is stored whole and supplies the shared prefix for every later
                // one.
                entry.prepend(entries.front().left(prefixLength));
            }
            entries.push_back(entry);
            start = end;
        }
    }
    return entries;
}

std::uint32_t IndexNodeChild(const QByteArray& nodeEntry) {
    // The pointer is the entry's last bytes, read big-endian, and the key is everything before it.
    return GetBigEndian32(nodeEntry, nodeEntry.size() - kIndexEntryPointerSize);
}

std::uint32_t IndexEntryPointer(const QByteArray& leafEntry) {
    return GetBigEndian32(leafEntry, leafEntry.size() - kIndexEntryPointerSize);
}

TAccessIndexTree::TAccessIndexTree(TAccessFilePages& pages, std::uint32_t definitionPage,
                                   std::uint32_t rootPage, std::uint32_t usageMap)
    : m_pages(pages), m_definitionPage(definitionPage), m_rootPage(rootPage), m_usageMap(usageMap) {
    std::set<std::uint32_t> seen;
    // Read adds leaves depth-first with children in order, which is key order. seen turns a page
    // met twice into an error.
    Read(rootPage, 0, seen);
    // The entries as a reader meets them: leaf after leaf from the first,
    // by their next pages, which must reach every leaf below the nodes.
    std::vector<std::uint32_t> chained;
    for (std::uint32_t page = m_leaves.front(); page != 0;
         page = GetUInt32(pages.Page(page), kIndexNextPage)) {
        // More pages than leaves means the chain loops or strays outside the tree, and every page
        // on the chain must be a leaf.
        if (chained.size() >= m_leaves.size() ||
            pages.Page(page)[0] != char(TAccessPageType::IndexLeaf)) {
            throw TDbError(
                QStringLiteral("the leaf pages of the index from page %1 are not chained")
                    .arg(rootPage));
        }
        chained.push_back(page);
    }
    // The chain must visit exactly the tree's leaves in the tree's order. m_entries is joined in
    // that order without sorting, and Find's lower_bound needs it sorted.
    if (chained != m_leaves) {
        throw TDbError(QStringLiteral("the leaf pages of the index from page %1 are not chained")
                           .arg(rootPage));
    }
    for (const std::uint32_t leaf : m_leaves) {
        const std::vector<QByteArray> entries = IndexPageEntries(pages.Page(leaf));
        m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    }
}

void TAccessIndexTree::Read(std::uint32_t page, int depth, std::set<std::uint32_t>& seen) {
    // Too much depth, a zero or out-of-range page, and a page seen before all end the read with
    // the same error.
    if (depth > kMaxDepth || page == 0 || page >= m_pages.PageCountLimit() ||
        !seen.insert(page).second) {
        throw TDbError(QStringLiteral("the index pages from page %1 loop").arg(m_rootPage));
    }
    const QByteArray& bytes = m_pages.Page(page);
    if (bytes[0] == char(TAccessPageType::IndexLeaf)) {
        m_leaves.push_back(page);
        return;
    }
    if (bytes[0] != char(TAccessPageType::IndexNode)) {
        throw TDbError(QStringLiteral("page %1 is not an index page").arg(page));
    }
    // The root is kept in m_rootPage and not listed in m_nodes. A root that is a leaf lands in
    // m_leaves.
    if (page != m_rootPage) {
        m_nodes.push_back(page);
    }
    std::vector<std::uint32_t> children;
    for (const QByteArray& entry : IndexPageEntries(bytes)) {
        children.push_back(IndexNodeChild(entry));
    }
    // The tail is the last child, unless the last entry names it already.
    const std::uint32_t tail = GetUInt32(bytes, kIndexTailPage);
    if (tail != 0 && (children.empty() || children.back() != tail)) {
        children.push_back(tail);
    }
    for (const std::uint32_t child : children) {
        Read(child, depth + 1, seen);
    }
}

bool TAccessIndexTree::Before(const QByteArray& a, const QByteArray& b) {
    // Bytes compare unsigned, so 0x80 and above sort after lower bytes rather than before them as
    // signed char would.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uchar(x) < uchar(y); });
}

std::vector<std::uint32_t> TAccessIndexTree::Pages() const {
    std::vector<std::uint32_t> pages = m_nodes;
    pages.insert(pages.end(), m_leaves.begin(), m_leaves.end());
    // A root node is in neither list and is added here. A root leaf is already among the leaves.
    if (std::find(pages.begin(), pages.end(), m_rootPage) == pages.end()) {
        pages.push_back(m_rootPage);
    }
    return pages;
}

std::optional<std::uint32_t> TAccessIndexTree::Find(const QByteArray& key) const {
    // Every entry that starts with key compares at or after it, so lower_bound lands on the first
    // such entry. It counts only when it is exactly key plus pointer, so a longer key sharing the
    // prefix is no match. With duplicate keys, the entry with the lowest pointer bytes is
    // returned.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key, Before);
    if (found == m_entries.end() || found->size() != key.size() + kIndexEntryPointerSize ||
        !found->startsWith(key)) {
        return std::nullopt;
    }
    return IndexEntryPointer(*found);
}

void TAccessIndexTree::WritePage(std::uint32_t pageNumber, TAccessPageType type,
                                 const std::vector<QByteArray>& entries, std::uint32_t previous,
                                 std::uint32_t next, std::uint32_t tail) {
    int used = 0;
    for (const QByteArray& entry : entries) {
        used += int(entry.size());
    }
    // This is checked before the page is touched, so a too-large entry leaves the page as it was.
    if (used > kEntryRoom) {
        throw TDbError(QStringLiteral("an index entry does not fit on an index page"));
    }
    QByteArray& page = m_pages.Page(pageNumber);
    // Zero fill also leaves the prefix length at zero, so entries are written whole and
    // IndexPageEntries prepends nothing when it reads them back.
    page.fill('\0');
    page[0] = char(type);
    page[1] = char(0x01);
    PutUInt16(page, kIndexFreeSpace, unsigned(kEntryRoom - used));
    PutUInt32(page, kIndexOwner, m_definitionPage);
    PutUInt32(page, kIndexPreviousPage, previous);
    PutUInt32(page, kIndexNextPage, next);
    PutUInt32(page, kIndexTailPage, tail);
    int at = 0;
    for (const QByteArray& entry : entries) {
        page.replace(kIndexEntriesStart + at, entry.size(), entry);
        at += int(entry.size());
        // The bit for the offset where each entry ends is set, the same positions IndexPageEntries
        // reads.
        page[kIndexEntryMask + at / 8] =
            char(uchar(page[kIndexEntryMask + at / 8]) | (1U << (at % 8)));
    }
}

std::uint32_t TAccessIndexTree::TakePage(std::vector<std::uint32_t>& spare) {
    if (!spare.empty()) {
        // spare is sorted, so its front is the lowest page.
        const std::uint32_t page = spare.front();
        spare.erase(spare.begin());
        return page;
    }
    // A new page is allocated as a leaf and WritePage later sets its real type. The page is marked
    // in the index's usage map.
    const std::uint32_t page = m_pages.File().AllocatePage(TAccessPageType::IndexLeaf);
    m_pages.SetInAnyUsageMap(m_usageMap, page, true);
    return page;
}

void TAccessIndexTree::Change(const std::vector<QByteArray>& entries,
                              const std::set<std::uint32_t>& removed) {
    if (!removed.empty()) {
        // Removal is by row pointer, so every entry of a removed row goes, whatever its key.
        std::erase_if(m_entries, [&](const QByteArray& entry) {
            return removed.count(IndexEntryPointer(entry)) != 0;
        });
    }
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    std::sort(m_entries.begin(), m_entries.end(), Before);
    // The pages the index had, but its first, taken again lowest first.
    std::vector<std::uint32_t> spare = m_leaves;
    spare.insert(spare.end(), m_nodes.begin(), m_nodes.end());
    // The root is not spare, because the top level is written to m_rootPage.
    std::erase(spare, m_rootPage);
    std::sort(spare.begin(), spare.end());

    // A level of pages, each with the last entry below it; the leaves
    // first, then nodes over them until one page holds the level.
    struct TLevelPage {
        std::vector<QByteArray> entries;
        QByteArray last; // the last leaf entry below the page
        std::uint32_t tail = 0;
    };
    std::vector<TLevelPage> level;
    for (std::vector<QByteArray>& group : Fill(m_entries)) {
        TLevelPage page;
        page.last = group.empty() ? QByteArray() : group.back();
        page.entries = std::move(group);
        level.push_back(std::move(page));
    }
    TAccessPageType type = TAccessPageType::IndexLeaf;
    std::vector<std::uint32_t> leaves;
    std::vector<std::uint32_t> nodes;
    for (;;) {
        const bool top = level.size() == 1;
        std::vector<std::uint32_t> numbers;
        for (std::size_t i = 0; i < level.size(); ++i) {
            // Only a single-page level goes to the root. Every other page is taken from spare or
            // newly allocated.
            numbers.push_back(top ? m_rootPage : TakePage(spare));
        }
        for (std::size_t i = 0; i < level.size(); ++i) {
            // The pages of a level link to their neighbours, with 0 at both ends. The constructor
            // follows this leaf chain when the index is read again.
            WritePage(numbers[i], type, level[i].entries, i == 0 ? 0 : numbers[i - 1],
                      i + 1 == level.size() ? 0 : numbers[i + 1], level[i].tail);
        }
        if (type == TAccessPageType::IndexLeaf) {
            // A one-page index has its root as its only leaf, so leaves is the root alone and
            // nodes stays empty.
            leaves = numbers;
        } else if (!top) {
            nodes.insert(nodes.end(), numbers.begin(), numbers.end());
        }
        if (top) {
            break;
        }
        // The level above: an entry a page of this level but its last,
        // which is the tail.
        std::vector<QByteArray> nodeEntries;
        for (std::size_t i = 0; i + 1 < level.size(); ++i) {
            // A node entry is the last leaf entry below the page, pointer included, followed by
            // the page's number, so IndexNodeChild reads the page back. For three leaves A, B and
            // C, the node above gets entries for A and B, and C becomes its tail.
            nodeEntries.push_back(level[i].last + BigEndian32(numbers[i]));
        }
        const QByteArray lastBelow = level.back().last;
        const std::uint32_t tailBelow = numbers.back();
        std::vector<TLevelPage> above;
        for (std::vector<QByteArray>& group : Fill(nodeEntries)) {
            TLevelPage page;
            page.entries = std::move(group);
            above.push_back(std::move(page));
        }
        // Each node's last child becomes its tail: its entry moves out.
        // The last node takes the tail of the level below instead.
        for (std::size_t i = 0; i + 1 < above.size(); ++i) {
            const QByteArray child = above[i].entries.back();
            above[i].entries.pop_back();
            above[i].tail = IndexNodeChild(child);
            // Once its last entry moves out, a node's last leaf entry is that entry without the
            // child number, the last key below its new tail.
            above[i].last = child.left(child.size() - kIndexEntryPointerSize);
        }
        above.back().tail = tailBelow;
        above.back().last = lastBelow;
        level = std::move(above);
        type = TAccessPageType::IndexNode;
    }
    // Pages the rebuilt tree no longer needs are freed and cleared from the usage map.
    for (const std::uint32_t page : spare) {
        m_pages.FreePage(page);
        m_pages.SetInAnyUsageMap(m_usageMap, page, false);
    }
    // m_nodes again leaves out the root, as Read does.
    m_leaves = leaves;
    m_nodes = nodes;
}

} // namespace tarnwick
