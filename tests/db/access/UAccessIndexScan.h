#pragma once

// An index scan as a reader makes one, walked page by page with the
// format's own offsets (not through the writer's index code), for the
// writer's tests to check what it wrote.

#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessPageWriter.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace tarnwick::test {

/// The entries of an index page, each whole (the page shares no prefix).
inline std::vector<QByteArray> IndexPageEntries(const QByteArray& page) {
    EXPECT_EQ(GetUInt16(page, 24), 0U);
    std::vector<QByteArray> entries;
    int start = 0x1E0;
    for (int bit = 0; bit < (0x1E0 - 27) * 8; ++bit) {
        if ((uchar(page[27 + bit / 8]) >> (bit % 8)) & 1U) {
            entries.push_back(page.mid(start, 0x1E0 + bit - start));
            start = 0x1E0 + bit;
        }
    }
    return entries;
}

/// The definition page of the table the file got last: the highest page
/// of a table definition.
inline std::uint32_t LastDefinition(const QString& file) {
    TAccessFilePages pages(file);
    std::uint32_t definition = 0;
    for (std::uint32_t page = 3; page < pages.File().PageCount(); ++page) {
        definition =
            pages.Page(page)[0] == char(TAccessPageType::TableDefinition) ? page : definition;
    }
    return definition;
}

/// A scan of a real index over one Long column: down from its first page to
/// the first leaf, then leaf after leaf by their next pages; for each entry
/// the Long its key holds and the first Long of the row it points at (with
/// followMoves, through the pointer a moved row leaves in its place). The
/// node's entries must be the last entries of their leaves.
inline std::vector<std::pair<qint64, qint64>> LongIndexScan(const QString& file,
                                                            std::uint32_t definition, int index,
                                                            int* leafPages,
                                                            bool followMoves = false) {
    TAccessFilePages pages(file);
    std::uint32_t page = pages.ReadDefinition(definition).indexes[std::size_t(index)].firstPage;
    std::vector<QByteArray> nodeEntries;
    if (pages.Page(page)[0] == char(TAccessPageType::IndexNode)) {
        nodeEntries = IndexPageEntries(pages.Page(page));
        page = nodeEntries.empty()
                   ? GetUInt32(pages.Page(page), 20)
                   : GetBigEndian32(nodeEntries.front(), nodeEntries.front().size() - 4);
    }
    std::vector<std::pair<qint64, qint64>> scan;
    *leafPages = 0;
    for (; page != 0; page = GetUInt32(pages.Page(page), 16)) {
        EXPECT_EQ(pages.Page(page)[0], char(TAccessPageType::IndexLeaf));
        const std::vector<QByteArray> entries = IndexPageEntries(pages.Page(page));
        if (std::size_t(*leafPages) < nodeEntries.size()) {
            const QByteArray& node = nodeEntries[std::size_t(*leafPages)];
            EXPECT_EQ(node.left(node.size() - 4), entries.back());
        }
        ++*leafPages;
        for (const QByteArray& entry : entries) {
            EXPECT_EQ(entry.size(), 9);
            QByteArray row = pages.Row(GetBigEndian32(entry, 5)); // page << 8 | row
            if (followMoves && row.size() == 4) {
                row = pages.Row(GetUInt32(row, 0));
            }
            scan.emplace_back(qint64(qint32(GetBigEndian32(entry, 1) ^ 0x80000000U)),
                              qint64(qint32(GetUInt32(row, 2))));
        }
    }
    return scan;
}

} // namespace tarnwick::test
