/*
 * Adds and removes indexes of an existing Access table by rewriting its stored definition.
 * TDefinitionParts splits the definition bytes into the sections stored one after another and
 * keeps the index sections as lists that can be edited. Joined puts the sections back together
 * with fresh counts and length. Add checks the new index against the table and its stored rows,
 * builds one key entry per row, fills a new index tree rooted on a freshly allocated page, and
 * inserts the real and logical blocks. Remove drops the logical block, renumbers later logical
 * indexes and the relationship links to them, and frees the real index when nothing else uses it.
 */
#include "db/access/UAccessTableIndexes.h"

#include "core/UError.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableCheck.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UJet4Layout.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
// The related-index field holds this value when a logical index names no related index.
constexpr std::uint32_t kNoRelatedIndex = 0xFFFFFFFFU;
// An inline usage map covers this many pages from its first one.
constexpr std::uint32_t kInlineMapPages = TAccessPageFile::kUsageMapBitmapBytes * 8;

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

/// A table definition in the parts Jet 4 lays out one after another, each
/// kept as its bytes.
struct TDefinitionParts {
    QByteArray header;
    std::vector<QByteArray> realCounts; // the rows each real index holds
    QByteArray columns;                 // entries and names
    std::vector<QByteArray> realBlocks;
    std::vector<QByteArray> logicalBlocks;
    std::vector<QByteArray> logicalNames; // in the order of the blocks
    QByteArray tail;                      // the long-value columns' usage maps, to the end

    // Takes the sections in their stored order by moving `at` forward. A definition that is cut
    // short throws on any take and names its first page.
    explicit TDefinitionParts(const TDefinedTable& table) {
        const QByteArray& def = table.bytes;
        const int length = int(GetUInt32(def, kDefLength));
        int at = 0;
        auto take = [&](int bytes) {
            // The check covers both the recorded length and the bytes actually read, so a length
            // field larger than the buffer also fails.
            if (bytes < 0 || at + bytes > length || length > def.size()) {
                throw TDbError(QStringLiteral("the table definition on page %1 is cut short")
                                   .arg(table.pages.front()));
            }
            at += bytes;
            return def.mid(at - bytes, bytes);
        };
        // A name is a 16-bit byte count followed by that many bytes. The count is taken and
        // bounds-checked, then `at` steps back so the kept block includes it. A three-character
        // name therefore gives a count of 6 and a block of 8 bytes.
        auto takeName = [&]() {
            take(2);
            at -= 2;
            return take(2 + int(GetUInt16(def, at)));
        };
        header = take(kDefColumnsStart);
        // The counts are read from fixed offsets of the whole definition. The header has already
        // been taken, so these reads never go past the bytes checked.
        const int columnCount = int(GetUInt16(def, kDefColumns));
        const int realCount = int(GetUInt32(def, kDefRealIndexes));
        const int logicalCount = int(GetUInt32(def, kDefLogicalIndexes));
        for (int i = 0; i < realCount; ++i) {
            realCounts.push_back(take(kRealIndexCountSize));
        }
        // Every fixed-size column entry comes first, then every name. Both are kept together in
        // one block, because index changes leave the columns alone.
        columns = take(kColumnEntrySize * columnCount);
        for (int i = 0; i < columnCount; ++i) {
            columns.append(takeName());
        }
        for (int i = 0; i < realCount; ++i) {
            realBlocks.push_back(take(kRealIndexSize));
        }
        for (int i = 0; i < logicalCount; ++i) {
            logicalBlocks.push_back(take(kLogicalIndexSize));
        }
        for (int i = 0; i < logicalCount; ++i) {
            logicalNames.push_back(takeName());
        }
        // Whatever remains up to the recorded length is kept byte for byte.
        tail = take(length - at);
    }

    QString LogicalName(std::size_t i) const {
        const QByteArray& name = logicalNames[i];
        // Skips the 2-byte count and reads the rest as UTF-16 units, so an 8-byte block gives 3
        // characters.
        return QString(reinterpret_cast<const QChar*>(name.constData() + 2), (name.size() - 2) / 2);
    }

    /// The logical index of the name (without regard to case).
    std::optional<std::size_t> FindLogical(const QString& name) const {
        for (std::size_t i = 0; i < logicalNames.size(); ++i) {
            if (LogicalName(i).compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return std::nullopt;
    }

    QByteArray Joined() const {
        QByteArray def = header;
        // The two index counts are rewritten from the lists, so added or removed blocks are
        // reflected. The column count is kept as read.
        PutUInt32(def, kDefRealIndexes, std::uint32_t(realBlocks.size()));
        PutUInt32(def, kDefLogicalIndexes, std::uint32_t(logicalBlocks.size()));
        for (const QByteArray& count : realCounts) {
            def.append(count);
        }
        def.append(columns);
        // Real blocks come first, then logical blocks, then logical names, in the order the
        // constructor read them.
        for (const auto* blocks : {&realBlocks, &logicalBlocks, &logicalNames}) {
            for (const QByteArray& block : *blocks) {
                def.append(block);
            }
        }
        def.append(tail);
        // The length is set last, once the whole buffer has been joined.
        PutUInt32(def, kDefLength, std::uint32_t(def.size()));
        return def;
    }
};

/// Whether the logical index stands for a relationship.
bool OfRelationship(const QByteArray& logical) {
    // A logical index counts as a relationship if it names a related index or if its kind marks a
    // foreign key.
    return GetUInt32(logical, kLogicalIndexRelatedIndex) != kNoRelatedIndex ||
           uchar(logical[kLogicalIndexKind]) == kForeignKeyIndex;
}

} // namespace

TAccessTableIndexes::TAccessTableIndexes(TAccessFilePages& pages, std::uint32_t definitionPage,
                                         QString name)
    : m_pages(pages), m_definitionPage(definitionPage), m_name(std::move(name)) {}

void TAccessTableIndexes::Add(const TAccessIndexDef& index) {
    // The definition is read in two forms. The raw parts are for editing. TAccessTableRows gives
    // the decoded table, whose column positions the index uses, and the row values.
    const TDefinedTable stored = m_pages.ReadDefinition(m_definitionPage);
    TDefinitionParts parts(stored);
    TAccessTableRows rows(m_pages, m_definitionPage, m_name);
    const TAccessTableDef& table = rows.Definition();
    CheckAccessIndexDefinition(table, index);
    // Names are compared without case, as in CheckAccessTableDefinition.
    if (parts.FindLogical(index.name)) {
        throw TDbError(QStringLiteral("table ") + Quoted(m_name) +
                       QStringLiteral(" has an index named ") + Quoted(index.name) +
                       QStringLiteral(" already"));
    }
    for (const QByteArray& logical : parts.logicalBlocks) {
        // The kind byte of each existing logical block shows whether a primary key is already
        // there.
        if (index.primaryKey && uchar(logical[kLogicalIndexKind]) == kPrimaryKeyIndex) {
            throw TDbError(QStringLiteral("table ") + Quoted(m_name) +
                           QStringLiteral(" has a primary key already"));
        }
    }
    // Text keys are made in the General (legacy) sort order alone.
    for (const int column : index.columns) {
        // `entry` is the byte offset of the column's fixed entry. The column's position is used as
        // its entry index.
        const int entry = kColumnEntrySize * column;
        if (table.columns[std::size_t(column)].type == TAccessColumnType::Text &&
            (GetUInt16(parts.columns, entry + kColumnSortOrder) != kGeneralSortOrder ||
             parts.columns[entry + kColumnSortVersion] != '\0')) {
            throw TDbError(QStringLiteral("column ") +
                           Quoted(table.columns[std::size_t(column)].name) +
                           QStringLiteral(" of table ") + Quoted(m_name) +
                           QStringLiteral(" is kept in a sort order whose index keys this writer "
                                          "does not make"));
        }
    }
    // The entries of the rows, each key checked once when the index is
    // unique; rows whose key columns are all NULL repeat in a unique index.
    const bool unique = index.primaryKey || (index.flags & kIndexFlagUnique) != 0;
    std::vector<QByteArray> entries;
    std::set<QByteArray> keys;
    for (const std::uint32_t row : rows.Rows()) {
        const std::vector<TAccessWriteValue> values = rows.Values(row);
        int nulls = 0;
        QByteArray entry = TAccessTableWriter::IndexEntryKey(table, index, values, nulls);
        // A NULL in any key column fails a primary key or a required index.
        if (nulls > 0 && (index.primaryKey || (index.flags & kIndexFlagRequired) != 0)) {
            throw TDbError((index.primaryKey ? QStringLiteral("the primary key ")
                                             : QStringLiteral("the index ")) +
                           Quoted(index.name) + QStringLiteral(" would hold a NULL of table ") +
                           Quoted(m_name));
        }
        // With the ignore-nulls flag, rows whose key columns are all NULL get no entry at all.
        if (nulls == int(index.columns.size()) && (index.flags & kIndexFlagIgnoreNulls) != 0) {
            continue;
        }
        // keys.insert reports false for a key already seen. The row number is appended only after
        // this test, so equal keys from different rows collide.
        if (unique && nulls < int(index.columns.size()) && !keys.insert(entry).second) {
            throw TDbError(QStringLiteral("the unique index ") + Quoted(index.name) +
                           QStringLiteral(" would hold a key of table ") + Quoted(m_name) +
                           QStringLiteral(" twice"));
        }
        // The big-endian row number is appended to the key, which makes each entry distinct.
        entry.append(BigEndian32(row));
        entries.push_back(entry);
    }
    const std::uint32_t root = m_pages.File().AllocatePage(TAccessPageType::IndexLeaf);
    const std::uint32_t usageMap =
        m_pages.File()
            .AddUsageMap(TAccessPageFile::InlineUsageMap(root < kInlineMapPages ? 0 : root, {root}))
            .Packed();
    // Every entry is added and none is removed.
    TAccessIndexTree(m_pages, m_definitionPage, root, usageMap).Change(entries, {});

    QByteArray count(kRealIndexCountSize, '\0');
    // The count block starts zeroed and takes the table's stored row count at byte 4.
    PutUInt32(count, 4, GetUInt32(stored.bytes, kDefRowCount));
    // The new real index takes the next number, which is the block count before the push below.
    const auto realNumber = int(parts.realBlocks.size());
    parts.realCounts.push_back(count);
    // The definition names the columns by number (Access leaves the numbers of
    // deleted columns unused).
    TAccessIndexDef numbered = index;
    for (int& column : numbered.columns) {
        // For example, if the column numbered 2 has been deleted, position 2 maps to number 3.
        column = stored.columns[std::size_t(column)].number;
    }
    for (int& column : numbered.descending) {
        column = stored.columns[std::size_t(column)].number;
    }
    parts.realBlocks.push_back(TAccessTableWriter::RealIndexBlock(numbered, usageMap, root));
    // Logical indexes are listed in the order of their names.
    std::size_t at = 0;
    // Finds the first name that does not sort before the new one, without case. With "Alpha" and
    // "Zed", "Mid" goes at position 1.
    while (at < parts.logicalNames.size() &&
           parts.LogicalName(at).compare(index.name, Qt::CaseInsensitive) < 0) {
        ++at;
    }
    const auto offset = std::ptrdiff_t(at);
    parts.logicalBlocks.insert(
        parts.logicalBlocks.begin() + offset,
        TAccessTableWriter::LogicalIndexBlock(index, int(parts.logicalBlocks.size()), realNumber));
    parts.logicalNames.insert(parts.logicalNames.begin() + offset,
                              TAccessTableWriter::NameBlock(index.name));
    // The joined definition is written in one go over the pages the old one used.
    WriteTableDefinition(m_pages.File(), stored.pages, parts.Joined());
}

void TAccessTableIndexes::Remove(const QString& name) {
    const TDefinedTable stored = m_pages.ReadDefinition(m_definitionPage);
    TDefinitionParts parts(stored);
    const auto found = parts.FindLogical(name);
    if (!found) {
        throw TDbError(QStringLiteral("table ") + Quoted(m_name) +
                       QStringLiteral(" has no index named ") + Quoted(name));
    }
    // `real` is the real index this logical index uses. `number` is its logical number, which can
    // differ from its position in the name-ordered list.
    const std::uint32_t real = GetUInt32(parts.logicalBlocks[*found], kLogicalIndexReal);
    const std::uint32_t number = GetUInt32(parts.logicalBlocks[*found], kLogicalIndexNumber);
    // The removal is refused if any logical index on the same real index stands for a
    // relationship, including the one being removed.
    for (const QByteArray& logical : parts.logicalBlocks) {
        if (GetUInt32(logical, kLogicalIndexReal) == real && OfRelationship(logical)) {
            throw TDbError(QStringLiteral("index ") + Quoted(name) + QStringLiteral(" of table ") +
                           Quoted(m_name) + QStringLiteral(" is used by a relationship"));
        }
    }
    const auto offset = std::ptrdiff_t(*found);
    parts.logicalBlocks.erase(parts.logicalBlocks.begin() + offset);
    parts.logicalNames.erase(parts.logicalNames.begin() + offset);

    // The numbers above the removed one close up. The indexes of the
    // relationships among them are named by number in the other table's
    // definition (or this one's), which follows.
    std::map<std::uint32_t, std::set<std::uint32_t>> renumberedIn; // table: old numbers
    // Removing number 2 out of 0 to 4 turns 3 and 4 into 2 and 3. For relationship blocks, the
    // related table's page is recorded.
    for (QByteArray& logical : parts.logicalBlocks) {
        const std::uint32_t other = GetUInt32(logical, kLogicalIndexNumber);
        if (other > number) {
            PutUInt32(logical, kLogicalIndexNumber, other - 1);
            if (OfRelationship(logical)) {
                renumberedIn[GetUInt32(logical, kLogicalIndexRelatedTable)].insert(other);
            }
        }
    }
    // In the given blocks, lowers by one each related-index number that points into this table
    // above the removed number.
    auto followNumbers = [&](std::vector<QByteArray>& blocks) {
        for (QByteArray& logical : blocks) {
            const std::uint32_t related = GetUInt32(logical, kLogicalIndexRelatedIndex);
            if (GetUInt32(logical, kLogicalIndexRelatedTable) == m_definitionPage &&
                related != kNoRelatedIndex && related > number) {
                PutUInt32(logical, kLogicalIndexRelatedIndex, related - 1);
            }
        }
    };
    for (const auto& [table, numbers] : renumberedIn) {
        // A relationship within this same table is followed in the parts being edited, which are
        // written at the end.
        if (table == m_definitionPage) {
            followNumbers(parts.logicalBlocks);
            continue;
        }
        // Another table's definition is read, changed and written back at once.
        const TDefinedTable otherStored = m_pages.ReadDefinition(table);
        TDefinitionParts other(otherStored);
        followNumbers(other.logicalBlocks);
        WriteTableDefinition(m_pages.File(), otherStored.pages, other.Joined());
    }

    // The real index goes with its pages when no other index shares it.
    const bool shared = std::any_of(
        parts.logicalBlocks.begin(), parts.logicalBlocks.end(),
        [&](const QByteArray& logical) { return GetUInt32(logical, kLogicalIndexReal) == real; });
    // The bound check keeps the lookup of the stored index's pages inside stored.indexes.
    if (!shared && real < stored.indexes.size()) {
        // The pages its tree is made of: its usage map may name more, once
        // pages that left the index went to other uses.
        const TDefinedIndex& gone = stored.indexes[real];
        std::vector<std::uint32_t> freed =
            TAccessIndexTree(m_pages, m_definitionPage, gone.firstPage, gone.usageMap).Pages();
        const std::vector<std::uint32_t> bitmaps = m_pages.UsageMapBitmapPages(gone.usageMap);
        freed.insert(freed.end(), bitmaps.begin(), bitmaps.end());
        m_pages.DeleteRow(gone.usageMap);
        // usageMap >> 8 is the page that holds the map's row.
        m_pages.FreePageOfDeletedRows(gone.usageMap >> 8);
        for (const std::uint32_t page : freed) {
            m_pages.FreePage(page);
        }
        // The real blocks and their counts are removed at the same position, and higher real
        // numbers close up: real 3 becomes 2 when real 1 goes.
        parts.realBlocks.erase(parts.realBlocks.begin() + std::ptrdiff_t(real));
        parts.realCounts.erase(parts.realCounts.begin() + std::ptrdiff_t(real));
        for (QByteArray& logical : parts.logicalBlocks) {
            const std::uint32_t other = GetUInt32(logical, kLogicalIndexReal);
            if (other > real) {
                PutUInt32(logical, kLogicalIndexReal, other - 1);
            }
        }
    }
    // The definition is written even when the real index stays, because the logical lists have
    // changed.
    WriteTableDefinition(m_pages.File(), stored.pages, parts.Joined());
}

std::vector<QString> TAccessTableIndexes::Names(TAccessFilePages& pages,
                                                std::uint32_t definitionPage) {
    // Only reads. The names come in stored order, which Add keeps sorted without case.
    const TDefinitionParts parts(pages.ReadDefinition(definitionPage));
    std::vector<QString> names;
    for (std::size_t i = 0; i < parts.logicalNames.size(); ++i) {
        names.push_back(parts.LogicalName(i));
    }
    return names;
}

} // namespace tarnwick
