/*
 * Checks the pages of an Access file for consistency and returns the faults it finds as lines of
 * text. CheckAccessFile builds a TFileCheck, and its Run reads the map of free pages. Run then
 * lists the tables from the catalog, plus the catalog itself, and checks each table's definition,
 * usage maps, data pages, long values and indexes in turn. While tables are checked, Claim records
 * one holder per page in m_owners, and MapPages records which pages each usage map names. Only
 * after every table has been visited does Run compare those records with each other and with the
 * free map.
 */
#include "db/access/UAccessFileCheck.h"

#include "core/UError.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessRowTable.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UJet4Layout.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
// Bytes of an index page open to entries, from kIndexEntriesStart to the page's end; WalkIndex
// expects a page's stored free space to be this room less the position of its last entry mark.
constexpr int kIndexEntryRoom = kPageSize - kIndexEntriesStart;
// The file's map of its free pages: the first row of page 1.
constexpr std::uint32_t kFreePagesMap = 1U << 8;
// Faults of one kind are told this many times, then counted.
constexpr int kToldOfAKind = 3;
// Bounds the recursion of WalkIndex: a tree deeper than this is reported as a loop and the walk
// stops there.
constexpr int kMaxIndexDepth = 16;

// Wraps a table or column name in double quotes for fault texts.
QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Shows bytes as space-separated hex pairs, used to print index keys in faults.
QString Hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

/// A row's place as readers write it: page:row.
QString Place(std::uint32_t pointer) {
    // For example, the pointer 0x305 gives 0x305 >> 8 = 3 and 0x305 & 0xFF = 5, so "3:5".
    return QStringLiteral("%1:%2").arg(pointer >> 8).arg(pointer & 0xFF);
}

// All the state of one check lives in the members and only grows, so each object serves a single
// Run, which is how CheckAccessFile uses it.
class TFileCheck {
public:
    explicit TFileCheck(TAccessFilePages& pages) : m_pages(pages) {}

    std::vector<QString> Run();

private:
    /// A table of the file, while it is checked.
    struct TTable {
        // The page of the table's definition: ReadDefinition, TAccessTableRows and the row count
        // in CheckDataPages all start from it.
        std::uint32_t id = 0;
        QString name;
        TDefinedTable stored;
        std::unique_ptr<TAccessTableRows> rows; // none when its rows cannot be read
        // Every page the table's map of pages names, whatever those pages hold.
        std::set<std::uint32_t> ownedPages;
        // The subset of ownedPages whose type is Data and whose owner field is this table's id;
        // only these are scanned for rows.
        std::set<std::uint32_t> dataPages;
        // Filled by CheckDataPage in page order, then slot order; CheckLongValues and CheckIndex
        // read it, so CheckDataPages must run before them.
        std::vector<std::uint32_t> liveRows; // where readers name them
        // The same pointers as liveRows, kept for lookups by CheckIndex.
        std::set<std::uint32_t> liveSet;
    };

    void Fault(const QString& kind, const QString& text);
    /// The page is held by owner; a fault when another holds it too.
    void Claim(std::uint32_t page, const QString& owner);
    /// The pages the usage map (named what) of owner names; none (and a
    /// fault) when it cannot be read.
    std::optional<std::vector<std::uint32_t>> MapPages(std::uint32_t map, const QString& owner,
                                                       const QString& what);
    QString Describe(std::uint32_t page) const;
    bool IsDataPageOf(std::uint32_t page, std::uint32_t id) const;

    void CheckTable(std::uint32_t id, const QString& name);
    void CheckDataPages(TTable& table);
    void CheckDataPage(TTable& table, std::uint32_t page, std::map<std::uint32_t, int>& movedTo,
                       std::set<std::uint32_t>& movedRows);
    void CheckLongValues(TTable& table);
    void CheckIndex(TTable& table, std::size_t number);
    /// Walks an index tree from page; the last entry below it.
    QByteArray WalkIndex(const TTable& table, std::size_t number, std::uint32_t page, int depth,
                         std::set<std::uint32_t>& seen, std::vector<std::uint32_t>& leaves,
                         bool& sound);
    void CheckFreePages();

    TAccessFilePages& m_pages; // not owned
    // The result of Run: fault texts in the order they were met, followed by one summary line for
    // each kind that passed the limit.
    std::vector<QString> m_faults;
    std::map<QString, int> m_kinds; // how often each kind of fault was met
    // The first holder of each page; a later claim by a different holder is reported, and the
    // first one stays.
    std::map<std::uint32_t, QString> m_owners;
    std::set<std::uint32_t> m_mapRowPages; // pages holding rows of usage maps
    // Pages a usage map names, with the map's owner: held by another owner
    // is a fault (a program that frees the map's pages frees theirs).
    struct TNamed {
        std::uint32_t page;
        QString owner;
        QString map;
    };
    // Filled by MapPages and checked against m_owners only at the end of Run, once every table has
    // claimed its pages.
    std::vector<TNamed> m_named;
    // The count is shared across all tables, so a long-value row reached from two tables is
    // reported as well.
    std::map<std::uint32_t, int> m_longValueRefs; // long-value rows and their values
    std::set<std::uint32_t> m_free;               // pages the file offers as free
};

void TFileCheck::Fault(const QString& kind, const QString& text) {
    // Each kind keeps counting past the limit: with a limit of 3, the fourth "shared" fault only
    // raises the count to 4, and Run later adds "1 more".
    if (++m_kinds[kind] <= kToldOfAKind) {
        m_faults.push_back(text);
    }
}

void TFileCheck::Claim(std::uint32_t page, const QString& owner) {
    // emplace leaves an existing entry alone, so the same holder claiming a page twice is not a
    // fault.
    const auto [at, added] = m_owners.emplace(page, owner);
    if (!added && at->second != owner) {
        Fault(QStringLiteral("shared"),
              QStringLiteral("page %1 is held by %2 and by %3").arg(page).arg(at->second, owner));
    }
}

QString TFileCheck::Describe(std::uint32_t page) const {
    // The range is tested first, so Page is never asked for a page past the file's end.
    if (page >= m_pages.PageCountLimit()) {
        return QStringLiteral("beyond the end of the file");
    }
    const auto owner = m_owners.find(page);
    if (owner != m_owners.end()) {
        return QStringLiteral("held by ") + owner->second;
    }
    const QByteArray& bytes = m_pages.Page(page);
    // An all-zero page is reported as empty; any other page is described by its first byte,
    // printed as a number.
    return bytes == QByteArray(kPageSize, '\0')
               ? QStringLiteral("empty")
               : QStringLiteral("of type %1 and held by nothing").arg(int(uchar(bytes[0])));
}

bool TFileCheck::IsDataPageOf(std::uint32_t page, std::uint32_t id) const {
    // Out-of-range pages are not data pages; otherwise the type byte must be Data and the owner
    // field must equal id.
    if (page >= m_pages.PageCountLimit()) {
        return false;
    }
    const QByteArray& bytes = m_pages.Page(page);
    return bytes[0] == char(TAccessPageType::Data) &&
           GetUInt32(bytes, TAccessPageFile::kDataOwnerOffset) == id;
}

std::optional<std::vector<std::uint32_t>>
TFileCheck::MapPages(std::uint32_t map, const QString& owner, const QString& what) {
    try {
        std::vector<std::uint32_t> pages = m_pages.UsageMapPages(map);
        // The map's row sits on page map >> 8; CheckFreePages reports that page if it is marked
        // free.
        m_mapRowPages.insert(map >> 8);
        for (const std::uint32_t bits : m_pages.UsageMapBitmapPages(map)) {
            Claim(bits, what);
            // A bitmap page is claimed before its type is tested, so a page of the wrong type is
            // both held and reported.
            if (m_pages.Page(bits)[0] != char(TAccessPageType::UsageBitmap)) {
                Fault(QStringLiteral("bitmap"),
                      QStringLiteral("page %1 of the bits of %2 is not a page of bits")
                          .arg(bits)
                          .arg(what));
            }
        }
        for (const std::uint32_t page : pages) {
            m_named.push_back({page, owner, what});
        }
        return pages;
    } catch (const TError& error) {
        // When reading fails, the map's pages are neither recorded nor returned, and callers skip
        // whatever depends on them.
        Fault(QStringLiteral("map"), what + QStringLiteral(" cannot be read: ") + error.Message());
        return std::nullopt;
    }
}

std::vector<QString> TFileCheck::Run() {
    try {
        // If this fails, m_free stays empty and CheckFreePages then reports nothing.
        const std::vector<std::uint32_t> free = m_pages.UsageMapPages(kFreePagesMap);
        m_free.insert(free.begin(), free.end());
    } catch (const TError& error) {
        Fault(QStringLiteral("map"),
              QStringLiteral("the map of free pages cannot be read: ") + error.Message());
    }
    // Pages 0 and 1 are claimed before any table is checked, so a table that names either of them
    // is reported as sharing it.
    Claim(0, QStringLiteral("the file's header"));
    Claim(1, QStringLiteral("the map of free pages"));
    // Page 1 holds the row of the map of free pages (kFreePagesMap), so it must not itself be
    // marked free.
    m_mapRowPages.insert(1);
    // The tables: the catalog, and every table it lists.
    std::map<std::uint32_t, QString> tables = {{kCatalogPage, QStringLiteral("MSysObjects")}};
    TAccessTableRows catalog(m_pages, kCatalogPage, QStringLiteral("MSysObjects"));
    const TAccessTableDef& columns = catalog.Definition();
    // Finds a catalog column by name, ignoring case. A missing column throws TDbError, which Run
    // does not catch, so the check ends with that exception rather than with a fault.
    auto column = [&](const QString& name) {
        for (std::size_t i = 0; i < columns.columns.size(); ++i) {
            if (columns.columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        throw TDbError(QStringLiteral("the catalog has no column ") + Quoted(name));
    };
    const std::size_t idColumn = column(QStringLiteral("Id"));
    const std::size_t nameColumn = column(QStringLiteral("Name"));
    const std::size_t typeColumn = column(QStringLiteral("Type"));
    for (const std::uint32_t row : catalog.Rows()) {
        const std::vector<TAccessWriteValue> values = catalog.Values(row);
        // get_if gives null when a value holds another alternative, such as a NULL, so such rows
        // are skipped.
        const auto* type = std::get_if<qint64>(&values[typeColumn]);
        const auto* id = std::get_if<qint64>(&values[idColumn]);
        const auto* name = std::get_if<QString>(&values[nameColumn]);
        // Local tables: type 1, their id the page of their definition.
        if (type != nullptr && *type == 1 && id != nullptr && name != nullptr) {
            // Only the low 24 bits of the id are kept as the table's definition page.
            tables.emplace(std::uint32_t(*id & 0x00FFFFFF), *name);
        }
    }
    for (const auto& [id, name] : tables) {
        CheckTable(id, name);
    }
    // A page that a map names but a different holder has claimed is reported. Pages that no one
    // claimed are left to CheckFreePages and are not reported here.
    for (const TNamed& named : m_named) {
        const auto owner = m_owners.find(named.page);
        if (owner != m_owners.end() && owner->second != named.owner) {
            Fault(QStringLiteral("named"), named.map +
                                               QStringLiteral(" names page %1, ").arg(named.page) +
                                               Describe(named.page));
        }
    }
    // Runs last, so that every claim and every map row page has been recorded.
    CheckFreePages();
    // Summaries follow all single faults, in the order of the kinds' names.
    for (const auto& [kind, count] : m_kinds) {
        if (count > kToldOfAKind) {
            m_faults.push_back(QStringLiteral("... and %1 more faults like these (%2)")
                                   .arg(count - kToldOfAKind)
                                   .arg(kind));
        }
    }
    return m_faults;
}

void TFileCheck::CheckTable(std::uint32_t id, const QString& name) {
    TTable table;
    table.id = id;
    table.name = name;
    const QString of = QStringLiteral(" of table ") + Quoted(name);
    try {
        // If the definition cannot be read, the table is dropped entirely: none of its pages are
        // claimed and none of its maps are read.
        table.stored = m_pages.ReadDefinition(id);
    } catch (const TError& error) {
        Fault(QStringLiteral("definition"), QStringLiteral("the definition") + of +
                                                QStringLiteral(" cannot be read: ") +
                                                error.Message());
        return;
    }
    for (const std::uint32_t page : table.stored.pages) {
        Claim(page, QStringLiteral("the definition") + of);
    }
    try {
        // On failure rows stays null; CheckLongValues then checks only the map pages, and
        // CheckIndex compares no keys.
        table.rows = std::make_unique<TAccessTableRows>(m_pages, id, name);
    } catch (const TError&) {
        // Columns this program does not decode: the pages are checked, the
        // values are not.
    }
    const QString dataOwner = QStringLiteral("the data pages") + of;
    // Both maps give dataOwner as owner, so a page named by either one must end up held by this
    // table's data pages, or Run reports it.
    if (const auto owned = MapPages(table.stored.ownedPages, dataOwner,
                                    QStringLiteral("the map of the pages") + of)) {
        table.ownedPages.insert(owned->begin(), owned->end());
    }
    if (const auto free = MapPages(table.stored.freeSpacePages, dataOwner,
                                   QStringLiteral("the map of the pages with room") + of)) {
        for (const std::uint32_t page : *free) {
            // A page in the map of pages with room, missing from the map of pages, yet really a
            // data page of this table, is reported. Any other page in that map is judged only by
            // Run's check of named pages.
            if (table.ownedPages.count(page) == 0 && IsDataPageOf(page, id)) {
                Fault(QStringLiteral("room"),
                      QStringLiteral("page %1 is listed as a page with room").arg(page) + of +
                          QStringLiteral(" but not as its page"));
            }
        }
    }
    // The table's rows are on the data pages its map names. (Pages that
    // name the table as their owner but are not in its map hold nothing a
    // reader finds: Access leaves such pages behind.)
    for (const std::uint32_t page : table.ownedPages) {
        // Only pages that really are this table's data pages are claimed and scanned; the rest are
        // reported with a description of what they are.
        if (IsDataPageOf(page, id)) {
            table.dataPages.insert(page);
            Claim(page, dataOwner);
        } else {
            Fault(QStringLiteral("owned"), QStringLiteral("the map of the pages") + of +
                                               QStringLiteral(" names page %1, ").arg(page) +
                                               Describe(page) +
                                               QStringLiteral(", not a data page of it"));
        }
    }
    // The order matters: CheckDataPages fills liveRows, which CheckLongValues and CheckIndex read.
    CheckDataPages(table);
    CheckLongValues(table);
    for (std::size_t i = 0; i < table.stored.indexes.size(); ++i) {
        CheckIndex(table, i);
    }
}

void TFileCheck::CheckDataPages(TTable& table) {
    // movedRows gathers slots marked as the new place of a moved row; movedTo counts the
    // forwarding pointers that land on each place.
    std::map<std::uint32_t, int> movedTo; // moved rows and the pointers that lead to them
    std::set<std::uint32_t> movedRows;
    for (const std::uint32_t page : table.dataPages) {
        CheckDataPage(table, page, movedTo, movedRows);
    }
    for (const std::uint32_t moved : movedRows) {
        // operator[] yields 0 for a moved row that no pointer reaches, so such a row is reported
        // as reached by 0 pointers. Two pointers to one row give 2 and are reported too.
        if (movedTo[moved] != 1) {
            Fault(QStringLiteral("moved"),
                  QStringLiteral("the moved row %1 of table %2 is reached by %3 pointers")
                      .arg(Place(moved), Quoted(table.name))
                      .arg(movedTo[moved]));
        }
    }
    // The row with the forwarding pointer counts as live and its moved row does not, so each moved
    // row is counted once against this stored count.
    const qint64 counted = GetUInt32(m_pages.Page(table.id), kDefRowCount);
    if (counted != qint64(table.liveRows.size())) {
        Fault(QStringLiteral("count"),
              QStringLiteral("the definition of table %1 counts %2 rows; its pages hold %3")
                  .arg(Quoted(table.name))
                  .arg(counted)
                  .arg(table.liveRows.size()));
    }
}

void TFileCheck::CheckDataPage(TTable& table, std::uint32_t page,
                               std::map<std::uint32_t, int>& movedTo,
                               std::set<std::uint32_t>& movedRows) {
    const QByteArray& bytes = m_pages.Page(page);
    const QString where =
        QStringLiteral("data page %1 of table %2").arg(page).arg(Quoted(table.name));
    TAccessRowTable rows(kPageSize, TAccessPageFile::kDataRowCountOffset);
    // When the row table lists more rows than the page holds, the whole page is skipped and adds
    // no live rows.
    if (!rows.Load(reinterpret_cast<const unsigned char*>(bytes.constData()))) {
        Fault(QStringLiteral("row table"),
              where + QStringLiteral(" lists more rows than it holds"));
        return;
    }
    // The end of the table of row offsets, 2 bytes a slot: with 3 rows it is kDataRowTableOffset +
    // 6.
    const int tableEnd = TAccessPageFile::kDataRowTableOffset + 2 * rows.Count();
    int lowest = kPageSize;
    std::vector<std::pair<int, int>> spans;
    for (int slot = 0; slot < rows.Count(); ++slot) {
        const TAccessRowTable::TRow row = rows.Row(slot);
        // The mark bits of the slot's offset word. Both bits mean deleted, kDeletedRow alone marks
        // the new place of a moved row, and kMovedRow marks a row that holds a pointer to its new
        // place.
        const unsigned marks =
            GetUInt16(bytes, TAccessPageFile::kDataRowTableOffset + 2 * slot) & kDeletedRowMarks;
        // Rows outside the page are reported only when they are not marked deleted. In either case
        // they take no part in the span checks.
        if (row.place == TAccessRowTable::TPlace::Outside) {
            // Access leaves deleted rows at the end of the page.
            if (marks != kDeletedRowMarks) {
                Fault(QStringLiteral("outside"),
                      where + QStringLiteral(": row %1 lies outside the page").arg(slot));
            }
            continue;
        }
        // Spans are gathered before the deleted test, so deleted rows that still have bytes must
        // not overlap live ones either.
        if (row.place == TAccessRowTable::TPlace::Bytes) {
            lowest = std::min(lowest, row.start);
            spans.emplace_back(row.start, row.end);
        }
        const std::uint32_t pointer = TAccessRowPointer{page, slot}.Packed();
        if (marks == kDeletedRowMarks) {
            continue;
        }
        if (marks == kDeletedRow) {
            movedRows.insert(pointer);
            continue;
        }
        if (marks == kMovedRow) {
            // The first 4 bytes of the row are a packed pointer to its new place. A shorter row,
            // or one pointing to a page that is not this table's data page, is reported and not
            // counted as live.
            const QByteArray link = bytes.mid(row.start, row.end - row.start);
            const std::uint32_t target = link.size() >= 4 ? GetUInt32(link, 0) : 0;
            if (link.size() < 4 || !IsDataPageOf(target >> 8, table.id)) {
                Fault(QStringLiteral("moved"),
                      where +
                          QStringLiteral(": the pointer of row %1 leads off the table").arg(slot));
                continue;
            }
            // Counted before the target slot is tested; CheckDataPages only reads counts for slots
            // that really carry the moved mark.
            ++movedTo[target];
            const QByteArray& targetPage = m_pages.Page(target >> 8);
            const int targetSlot = int(target & 0xFF);
            // The target slot must lie within the target page's row count and carry exactly the
            // kDeletedRow mark.
            if (targetSlot >= int(GetUInt16(targetPage, TAccessPageFile::kDataRowCountOffset)) ||
                (GetUInt16(targetPage, TAccessPageFile::kDataRowTableOffset + 2 * targetSlot) &
                 kDeletedRowMarks) != kDeletedRow) {
                Fault(QStringLiteral("moved"),
                      where + QStringLiteral(": the pointer of row %1 leads to %2, no moved row")
                                  .arg(slot)
                                  .arg(Place(target)));
                continue;
            }
        }
        // Slots with no bytes are not live rows.
        if (row.place == TAccessRowTable::TPlace::None) {
            continue;
        }
        table.liveRows.push_back(pointer);
        table.liveSet.insert(pointer);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        // Only neighbours in start order are compared: spans (100,140) and (130,160) are reported
        // as overlapping at byte 130.
        if (spans[i].first < spans[i - 1].second) {
            Fault(QStringLiteral("overlap"),
                  where + QStringLiteral(": rows overlap at byte %1").arg(spans[i].first));
        }
    }
    const int free = int(GetUInt16(bytes, TAccessPageFile::kDataFreeSpaceOffset));
    // An overlap with the offsets is reported instead of a free-space fault. Otherwise a count
    // below the real gap passes: with rows from byte 1000 and offsets ending at 30, up to 970 may
    // be counted free.
    if (lowest < tableEnd) {
        Fault(QStringLiteral("overlap"),
              where + QStringLiteral(": a row lies over the row offsets"));
    } else if (free > lowest - tableEnd) {
        Fault(QStringLiteral("free space"),
              where +
                  QStringLiteral(" counts %1 bytes free; %2 are").arg(free).arg(lowest - tableEnd));
    }
}

void TFileCheck::CheckLongValues(TTable& table) {
    const TDefinedTable& stored = table.stored;
    std::map<int, std::set<std::uint32_t>> columnPages; // column number: its pages
    // longValueMaps holds two maps for each long-value column, at 2 * pair and 2 * pair + 1. Both
    // are read and recorded, but only the pages of the even one count as the column's pages.
    for (std::size_t pair = 0; pair < stored.longValueColumns.size(); ++pair) {
        const QString owner = QStringLiteral("the long values of table ") + Quoted(table.name);
        const QString map =
            QStringLiteral("the map of the long values of table ") + Quoted(table.name);
        for (const std::size_t half : {2 * pair, 2 * pair + 1}) {
            if (stored.longValueMaps[half] == 0) {
                continue; // none yet
            }
            const auto pages = MapPages(stored.longValueMaps[half], owner, map);
            if (!pages || half % 2 == 1) {
                continue;
            }
            for (const std::uint32_t page : *pages) {
                // A page joins the column's pages only when it is in range, its type byte is Data,
                // and its owner field holds the 4 bytes of kLongValueMark.
                if (page < m_pages.PageCountLimit() &&
                    m_pages.Page(page).mid(TAccessPageFile::kDataOwnerOffset, 4) ==
                        QByteArray(kLongValueMark, 4) &&
                    m_pages.Page(page)[0] == char(TAccessPageType::Data)) {
                    Claim(page, owner);
                    columnPages[stored.longValueColumns[pair]].insert(page);
                }
            }
        }
    }
    // Without decoded rows, only the map pages of the long values are checked.
    if (!table.rows) {
        return;
    }
    for (const std::uint32_t row : table.liveRows) {
        try {
            // The values are read only so that a row that cannot be decoded is reported as kind
            // "row" and its long values are skipped.
            table.rows->Values(row);
            for (const auto& [column, part] : table.rows->LongValueRows(row)) {
                const int number = stored.columns[std::size_t(column)].number;
                if (++m_longValueRefs[part] > 1) {
                    Fault(QStringLiteral("long value twice"),
                          QStringLiteral("the long-value row %1 is part of two values")
                              .arg(Place(part)));
                }
                // operator[] gives an empty set for a column without a map, so every part of such
                // a column's values is reported.
                if (columnPages[number].count(part >> 8) == 0) {
                    Fault(QStringLiteral("long value page"),
                          QStringLiteral("a value of column %1 of table %2 lies on page %3, not "
                                         "one of its long-value pages")
                              .arg(Quoted(stored.columns[std::size_t(column)].name),
                                   Quoted(table.name))
                              .arg(part >> 8));
                }
            }
        } catch (const TError& error) {
            Fault(QStringLiteral("row"), QStringLiteral("row %1 of table %2 cannot be read: ")
                                                 .arg(Place(row), Quoted(table.name)) +
                                             error.Message());
        }
    }
}

QByteArray TFileCheck::WalkIndex(const TTable& table, std::size_t number, std::uint32_t page,
                                 int depth, std::set<std::uint32_t>& seen,
                                 std::vector<std::uint32_t>& leaves, bool& sound) {
    const QString what = QStringLiteral("index %1 of table %2").arg(number).arg(Quoted(table.name));
    // seen is shared by the whole walk of one index, so any page reached twice counts as a loop.
    // Page 0 is never a valid index page.
    if (depth > kMaxIndexDepth || page == 0 || page >= m_pages.PageCountLimit() ||
        !seen.insert(page).second) {
        Fault(QStringLiteral("index tree"),
              what + QStringLiteral(": its pages loop or leave the file"));
        sound = false;
        return {};
    }
    const QByteArray& bytes = m_pages.Page(page);
    const bool leaf = bytes[0] == char(TAccessPageType::IndexLeaf);
    if (!leaf && bytes[0] != char(TAccessPageType::IndexNode)) {
        Fault(
            QStringLiteral("index tree"),
            what +
                QStringLiteral(": page %1 is %2, not an index page").arg(page).arg(Describe(page)));
        sound = false;
        return {};
    }
    // Claimed under the same text that CheckIndex gives as the owner of the index's map, so pages
    // that map names must be pages of this tree.
    Claim(page, what);
    if (GetUInt32(bytes, kIndexOwner) != table.id) {
        Fault(QStringLiteral("index owner"),
              what + QStringLiteral(": page %1 names another table").arg(page));
    }
    // The free space: the room the entries leave, as their marks end them.
    int used = 0;
    // used ends as the number of the highest set bit in the entry mask. If bit 40 is the highest,
    // the free space must be kIndexEntryRoom - 40; if no bit is set, it must be the whole room.
    for (int bit = 0; bit < (kIndexEntriesStart - kIndexEntryMask) * 8; ++bit) {
        if ((uchar(bytes[kIndexEntryMask + bit / 8]) >> (bit % 8)) & 1U) {
            used = bit;
        }
    }
    if (int(GetUInt16(bytes, kIndexFreeSpace)) != kIndexEntryRoom - used) {
        Fault(QStringLiteral("index free space"),
              what + QStringLiteral(": page %1 counts %2 bytes free; %3 are")
                         .arg(page)
                         .arg(GetUInt16(bytes, kIndexFreeSpace))
                         .arg(kIndexEntryRoom - used));
    }
    const std::vector<QByteArray> entries = IndexPageEntries(bytes);
    if (leaf) {
        leaves.push_back(page);
        return entries.empty() ? QByteArray() : entries.back();
    }
    QByteArray last;
    for (const QByteArray& entry : entries) {
        const std::uint32_t child = IndexNodeChild(entry);
        last = WalkIndex(table, number, child, depth + 1, seen, leaves, sound);
        // A node entry, without its trailing row pointer, must equal the last entry under its
        // child. The test runs only while sound is true, so after the first structural fault no
        // more keys are compared.
        if (sound && last != entry.left(entry.size() - kIndexEntryPointerSize)) {
            Fault(QStringLiteral("index node"),
                  what + QStringLiteral(": the entry of node page %1 for page %2 is not the last "
                                        "entry below it")
                             .arg(page)
                             .arg(child));
        }
    }
    const std::uint32_t tail = GetUInt32(bytes, kIndexTailPage);
    // The tail page is walked unless the last entry already leads to it; its last entry then
    // becomes the node's result.
    if (tail != 0 && (entries.empty() || IndexNodeChild(entries.back()) != tail)) {
        last = WalkIndex(table, number, tail, depth + 1, seen, leaves, sound);
    }
    return last;
}

void TFileCheck::CheckIndex(TTable& table, std::size_t number) {
    const TDefinedIndex& index = table.stored.indexes[number];
    const QString what = QStringLiteral("index %1 of table %2").arg(number).arg(Quoted(table.name));
    // The owner text equals the one WalkIndex claims pages under, so Run reports pages this map
    // names that are held by anything else.
    MapPages(index.usageMap, what, QStringLiteral("the map of ") + what);
    std::set<std::uint32_t> seen;
    std::vector<std::uint32_t> leaves;
    bool sound = true;
    WalkIndex(table, number, index.firstPage, 0, seen, leaves, sound);
    // In a broken tree the leaves may be incomplete, so the chain, order and entry checks are
    // skipped.
    if (!sound) {
        return;
    }
    std::vector<QByteArray> entries;
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const QByteArray& bytes = m_pages.Page(leaves[i]);
        // Leaves must form a doubly linked chain in walk order: the first has previous page 0 and
        // the last has next page 0.
        if (GetUInt32(bytes, kIndexPreviousPage) != (i == 0 ? 0 : leaves[i - 1]) ||
            GetUInt32(bytes, kIndexNextPage) != (i + 1 == leaves.size() ? 0 : leaves[i + 1])) {
            Fault(QStringLiteral("index chain"),
                  what +
                      QStringLiteral(": leaf page %1 does not name its neighbours").arg(leaves[i]));
        }
        const std::vector<QByteArray> onPage = IndexPageEntries(bytes);
        entries.insert(entries.end(), onPage.begin(), onPage.end());
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (!TAccessIndexTree::Before(entries[i - 1], entries[i])) {
            Fault(QStringLiteral("index order"),
                  what + QStringLiteral(": entry %1 is not after the one before it").arg(i));
        }
    }
    // One entry a row, with the key its values make (where this program
    // makes the keys of the index's columns).
    std::map<std::uint32_t, QByteArray> expected;
    // Keys are compared only when the rows are decoded and no Text column of the index has a sort
    // order other than kGeneralSortOrder with version 0.
    bool keyed = table.rows != nullptr;
    if (keyed) {
        for (const int column : index.columns) {
            for (const TDefinedColumn& defined : table.stored.columns) {
                if (defined.number == column &&
                    defined.type == std::uint8_t(TAccessColumnType::Text) &&
                    (defined.sortOrder != kGeneralSortOrder || defined.sortVersion != 0)) {
                    keyed = false;
                }
            }
        }
    }
    if (keyed) {
        const TAccessTableDef& def = table.rows->Definition();
        const TAccessIndexDef& indexDef = def.indexes[number];
        try {
            for (const std::uint32_t row : table.liveRows) {
                int nulls = 0;
                const QByteArray key = TAccessTableWriter::IndexEntryKey(
                    def, indexDef, table.rows->Values(row), nulls);
                // A row whose indexed columns are all NULL gets no expected key when the index
                // ignores nulls; it must then have no entry.
                if (nulls == int(indexDef.columns.size()) &&
                    (indexDef.flags & kIndexFlagIgnoreNulls) != 0) {
                    continue;
                }
                expected.emplace(row, key);
            }
        } catch (const TError&) {
            // One row that cannot be keyed turns off key checks for the whole index. Whatever
            // expected holds by then goes unused.
            keyed = false; // values this program does not key
        }
    }
    std::set<std::uint32_t> indexed;
    for (const QByteArray& entry : entries) {
        const std::uint32_t row = IndexEntryPointer(entry);
        // Each entry must point at a live row, and at most once. An entry for an unknown row is
        // reported and then skipped.
        if (table.liveSet.count(row) == 0) {
            Fault(
                QStringLiteral("index entry"),
                what +
                    QStringLiteral(": an entry points at %1, no row of the table").arg(Place(row)));
            continue;
        }
        if (!indexed.insert(row).second) {
            Fault(QStringLiteral("index entry"),
                  what + QStringLiteral(": row %1 has two entries").arg(Place(row)));
        }
        if (keyed) {
            const auto key = expected.find(row);
            const QByteArray stored = entry.left(entry.size() - kIndexEntryPointerSize);
            if (key == expected.end()) {
                Fault(QStringLiteral("index entry"),
                      what + QStringLiteral(": row %1, whose key is all NULL, has an entry")
                                 .arg(Place(row)));
            } else if (key->second != stored) {
                Fault(QStringLiteral("index key"),
                      what + QStringLiteral(": the key of row %1 is %2; its values make %3")
                                 .arg(Place(row), Hex(stored), Hex(key->second)));
            }
        }
    }
    for (const std::uint32_t row : table.liveRows) {
        // Each live row needs an entry. When keys are compared, rows left out of expected for
        // being all NULL are excused.
        if (indexed.count(row) == 0 && (!keyed || expected.count(row) != 0)) {
            Fault(QStringLiteral("index entry"),
                  what + QStringLiteral(": row %1 has no entry").arg(Place(row)));
        }
    }
}

void TFileCheck::CheckFreePages() {
    // Every claimed page and every page holding usage-map rows must be missing from the free map.
    // Pages that are neither held nor free are not reported.
    const std::set<std::uint32_t>& free = m_free;
    for (const auto& [page, owner] : m_owners) {
        if (free.count(page) != 0) {
            Fault(QStringLiteral("free"),
                  QStringLiteral("page %1, held by %2, is marked free").arg(page).arg(owner));
        }
    }
    for (const std::uint32_t page : m_mapRowPages) {
        if (free.count(page) != 0) {
            Fault(QStringLiteral("free"),
                  QStringLiteral("page %1, which holds usage maps, is marked free").arg(page));
        }
    }
}

} // namespace

// Returns the faults found; an empty vector means the check found none.
std::vector<QString> CheckAccessFile(TAccessFilePages& pages) {
    return TFileCheck(pages).Run();
}

std::vector<QString> CheckAccessFile(const QString& fileName) {
    // Nothing here catches what opening the file may throw; it passes to the caller.
    TAccessFilePages pages(fileName);
    return CheckAccessFile(pages);
}

} // namespace tarnwick
