#include "db/access/UAccessIndexTree.h"

#include "db/access/UJet4Layout.h"
#include "util/UError.h"

#include <algorithm>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
constexpr int kEntryRoom = kPageSize - kIndexEntriesStart;
// Deeper than any index of a file this size goes.
constexpr int kMaxDepth = 16;

/// The child page a node entry names, in its last four bytes.
std::uint32_t ChildOf(const QByteArray& nodeEntry) {
    return GetBigEndian32(nodeEntry, nodeEntry.size() - kIndexEntryPointerSize);
}

} // namespace

TAccessIndexTree::TAccessIndexTree(TAccessFilePages& pages, std::uint32_t definitionPage,
                                   std::uint32_t rootPage, std::uint32_t usageMap)
    : m_pages(pages), m_definitionPage(definitionPage), m_rootPage(rootPage), m_usageMap(usageMap) {
    // Down the first entries to the first leaf, then along the leaves.
    std::uint32_t page = rootPage;
    for (int depth = 0; pages.Page(page)[0] == char(TAccessPageType::IndexNode); ++depth) {
        const QByteArray& node = pages.Page(page);
        if (depth > kMaxDepth) {
            throw TDbError(QStringLiteral("the index pages from page %1 loop").arg(rootPage));
        }
        if (page != rootPage) {
            m_nodes.push_back(page);
        }
        const std::vector<QByteArray> entries = PageEntries(node);
        page = entries.empty() ? GetUInt32(node, kIndexTailPage) : ChildOf(entries.front());
    }
    if (pages.Page(page)[0] != char(TAccessPageType::IndexLeaf)) {
        throw TDbError(QStringLiteral("page %1 is not an index page").arg(page));
    }
    if (page == rootPage && GetUInt32(pages.Page(page), kIndexNextPage) != 0) {
        throw TDbError(QStringLiteral("the first leaf page %1 of an index has a next page "
                                      "but no node above it")
                           .arg(rootPage));
    }
    std::set<std::uint32_t> seen;
    for (; page != 0; page = GetUInt32(pages.Page(page), kIndexNextPage)) {
        if (page >= pages.PageCountLimit() || !seen.insert(page).second ||
            pages.Page(page)[0] != char(TAccessPageType::IndexLeaf)) {
            throw TDbError(
                QStringLiteral("the leaf pages of the index from page %1 are not chained")
                    .arg(rootPage));
        }
        m_leaves.push_back(page);
        const std::vector<QByteArray> entries = PageEntries(pages.Page(page));
        m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    }
}

bool TAccessIndexTree::Before(const QByteArray& a, const QByteArray& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return uchar(x) < uchar(y); });
}

std::vector<QByteArray> TAccessIndexTree::PageEntries(const QByteArray& page) {
    // Access stores the entries after a page's first without the bytes all
    // the page's entries begin with; their count is in the header.
    const int prefixLength = int(GetUInt16(page, kIndexPrefixLength));
    std::vector<QByteArray> entries;
    int start = kIndexEntriesStart;
    for (int bit = 0; bit < (kIndexEntriesStart - kIndexEntryMask) * 8; ++bit) {
        if ((uchar(page[kIndexEntryMask + bit / 8]) >> (bit % 8)) & 1U) {
            const int end = kIndexEntriesStart + bit;
            QByteArray entry = page.mid(start, end - start);
            if (!entries.empty()) {
                entry.prepend(entries.front().left(prefixLength));
            }
            entries.push_back(entry);
            start = end;
        }
    }
    return entries;
}

bool TAccessIndexTree::WritePage(std::uint32_t pageNumber, TAccessPageType type,
                                 const std::vector<QByteArray>& entries, std::uint32_t previous,
                                 std::uint32_t next, std::uint32_t tail) {
    int used = 0;
    for (const QByteArray& entry : entries) {
        used += int(entry.size());
    }
    if (used > kEntryRoom) {
        return false;
    }
    QByteArray& page = m_pages.Page(pageNumber);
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
        page[kIndexEntryMask + at / 8] =
            char(uchar(page[kIndexEntryMask + at / 8]) | (1U << (at % 8)));
    }
    return true;
}

void TAccessIndexTree::Change(const std::vector<QByteArray>& entries,
                              const std::set<std::uint32_t>& removed) {
    if (!m_nodes.empty()) {
        throw TDbError(QStringLiteral("an index has more than two levels of pages; writing to "
                                      "it is not supported"));
    }
    if (!removed.empty()) {
        std::erase_if(m_entries, [&](const QByteArray& entry) {
            return removed.count(GetBigEndian32(entry, entry.size() - kIndexEntryPointerSize)) != 0;
        });
    }
    m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    std::sort(m_entries.begin(), m_entries.end(), Before);
    // The entries, leaf by leaf, each leaf as full as it goes.
    std::vector<std::vector<QByteArray>> groups(1);
    int used = 0;
    for (const QByteArray& entry : m_entries) {
        if (used + entry.size() > kEntryRoom) {
            groups.emplace_back();
            used = 0;
        }
        groups.back().push_back(entry);
        used += int(entry.size());
    }
    if (groups.size() == 1) {
        for (const std::uint32_t leaf : m_leaves) {
            if (leaf != m_rootPage) {
                m_pages.FreePage(leaf);
                m_pages.SetInUsageMap(m_usageMap, leaf, false);
            }
        }
        m_leaves = {m_rootPage};
        WritePage(m_rootPage, TAccessPageType::IndexLeaf, groups.front(), 0, 0, 0);
        return;
    }
    // The leaves below a node at the first page: the pages they had, then
    // new ones.
    std::vector<std::uint32_t> leaves;
    for (const std::uint32_t leaf : m_leaves) {
        if (leaf != m_rootPage && leaves.size() < groups.size()) {
            leaves.push_back(leaf);
        } else if (leaf != m_rootPage) {
            m_pages.FreePage(leaf);
            m_pages.SetInUsageMap(m_usageMap, leaf, false);
        }
    }
    while (leaves.size() < groups.size()) {
        const std::uint32_t page = m_pages.File().AllocatePage(TAccessPageType::IndexLeaf);
        m_pages.AddToAnyUsageMap(m_usageMap, page);
        leaves.push_back(page);
    }
    std::vector<QByteArray> nodeEntries;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        WritePage(leaves[i], TAccessPageType::IndexLeaf, groups[i], i == 0 ? 0 : leaves[i - 1],
                  i + 1 == groups.size() ? 0 : leaves[i + 1], 0);
        if (i + 1 < groups.size()) {
            nodeEntries.push_back(groups[i].back() + BigEndian32(leaves[i]));
        }
    }
    if (!WritePage(m_rootPage, TAccessPageType::IndexNode, nodeEntries, 0, 0, leaves.back())) {
        throw TDbError(QStringLiteral(
            "an index would need more than two levels of pages; writing it is not supported"));
    }
    m_leaves = leaves;
}

} // namespace tarnwick
