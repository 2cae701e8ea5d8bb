#include "db/access/UAccessFileWriter.h"

#include "db/access/UAccessFileCommit.h"
#include "db/access/UAccessTableCheck.h"
#include "db/access/UJetHeader.h"
#include "util/UError.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <map>
#include <optional>

namespace tarnwick {

namespace {

constexpr int kPageSize = TAccessPageFile::kPageSize;
// The catalog's definition is on page 2 in every file.
constexpr std::uint32_t kCatalogPage = 2;
// The engine's root container holds the Tables container.
constexpr qint64 kRootId = 0x0F000000;
constexpr qint64 kTypeTable = 1;
// Catalog flags of system objects: the top bit, or 0x02 (hidden system
// objects of older files).
constexpr qint64 kSystemFlags = qint64(0x80000002U);
// Table definition layout (Jet 4).
constexpr int kDefNextPage = 4;
constexpr int kDefRowCount = 16;
constexpr int kDefVariableColumns = 43;
constexpr int kDefColumns = 45;
constexpr int kDefLogicalIndexes = 47;
constexpr int kDefRealIndexes = 51;
constexpr int kDefOwnedPages = 55;
constexpr int kDefFreeSpacePages = 59;
constexpr int kDefColumnsStart = 63;
constexpr int kRealIndexCountSize = 12;
constexpr int kColumnEntrySize = 25;
constexpr int kRealIndexSize = 52;
constexpr int kLogicalIndexSize = 28;
constexpr int kContinuationHeader = 8;
constexpr unsigned kFlagFixed = 0x01;
// The sort order of text columns: General (legacy), sort version 0; Access
// 2010's General order is the same order with version 1.
constexpr unsigned kGeneralSortOrder = 0x0409;
constexpr int kColumnSortVersion = 14;
// Row offsets: the low 13 bits are the offset, 0x4000 marks a deleted row.
constexpr unsigned kRowOffsetMask = 0x1FFF;
constexpr unsigned kDeletedRow = 0x4000;
// Index leaf pages.
constexpr int kLeafFreeSpace = 2;
constexpr int kLeafPrefixLength = 20;
constexpr int kLeafEntryMask = 27;
constexpr int kLeafEntriesStart = 0x1E0;
constexpr int kEntryPointerSize = 4;

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

std::uint32_t GetUInt32(const QByteArray& bytes, int offset) {
    return GetUInt16(bytes, offset) | (GetUInt16(bytes, offset + 2) << 16);
}

struct TStoredColumn {
    QString name;
    std::uint8_t type = 0;
    int number = 0;
    int variableIndex = 0;
    bool fixed = false;
    int fixedOffset = 0;
    int length = 0;
};

struct TStoredIndex {
    std::vector<int> columns;
    std::uint32_t usageMap = 0; // packed row pointer
    std::uint32_t firstPage = 0;
};

/// What a table definition says, as far as this writer needs it.
struct TStoredTable {
    std::vector<std::uint32_t> pages; // the definition and its continuations
    QByteArray bytes;                 // the definition, continuations joined
    std::vector<TStoredColumn> columns;
    int variableColumns = 0;
    std::vector<TStoredIndex> indexes;
    std::uint32_t ownedPages = 0;     // packed row pointer of a usage map
    std::uint32_t freeSpacePages = 0; // same
    std::vector<std::uint32_t> longValueMaps;

    const TStoredColumn& Column(const QString& name) const {
        for (const TStoredColumn& column : columns) {
            if (column.name.compare(name, Qt::CaseInsensitive) == 0) {
                return column;
            }
        }
        throw TDbError(QStringLiteral("the catalog has no column ") + Quoted(name));
    }
};

/// The pages of the file in memory, and what they hold.
class TFilePages {
public:
    explicit TFilePages(const QString& fileName) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            throw TIoError(QStringLiteral("cannot read the file: ") + file.errorString());
        }
        const QByteArray bytes = file.readAll();
        if (bytes.size() % kPageSize != 0 || bytes.size() < 3 * kPageSize) {
            throw TDbError(QStringLiteral("the file is not a whole number of pages"));
        }
        std::vector<QByteArray> pages;
        std::vector<std::uint32_t> freePages;
        const QByteArray zero(kPageSize, '\0');
        for (int at = 0; at < bytes.size(); at += kPageSize) {
            pages.push_back(bytes.mid(at, kPageSize));
            // Only pages that hold nothing at all are taken as free: every
            // page in use starts with its type, and this writer clears the
            // pages it frees.
            if (at > 0 && pages.back() == zero) {
                freePages.push_back(std::uint32_t(at / kPageSize));
            }
        }
        m_file = TAccessPageFile(std::move(pages), std::move(freePages));
    }

    TAccessPageFile& File() { return m_file; }
    QByteArray& Page(std::uint32_t page) { return m_file.Page(page); }

    /// The bytes of the row the packed pointer (page << 8 | row) names.
    QByteArray Row(std::uint32_t pointer) {
        const QByteArray& page = Page(pointer >> 8);
        const int row = int(pointer & 0xFF);
        if (page[0] != char(TAccessPageType::Data) ||
            row >= int(GetUInt16(page, TAccessPageFile::kDataRowCountOffset))) {
            throw TDbError(
                QStringLiteral("row %1 of page %2 does not exist").arg(row).arg(pointer >> 8));
        }
        const unsigned start = RowOffset(page, row);
        unsigned end = kPageSize;
        for (int r = 0; r < int(GetUInt16(page, TAccessPageFile::kDataRowCountOffset)); ++r) {
            const unsigned other = RowOffset(page, r);
            if (other > start && other < end) {
                end = other;
            }
        }
        return page.mid(int(start), int(end - start));
    }

    /// Marks the row deleted and gives its bytes back to the page's free space.
    void DeleteRow(std::uint32_t pointer) {
        const QByteArray row = Row(pointer);
        QByteArray& page = Page(pointer >> 8);
        const int at = TAccessPageFile::kDataRowTableOffset + 2 * int(pointer & 0xFF);
        PutUInt16(page, at, GetUInt16(page, at) | kDeletedRow);
        PutUInt16(page, TAccessPageFile::kDataFreeSpaceOffset,
                  GetUInt16(page, TAccessPageFile::kDataFreeSpaceOffset) + unsigned(row.size()));
    }

    /// The pages a usage map sets: inline maps (kind 0) hold a first page
    /// and a bit a page; reference maps (kind 1) name pages of bits.
    std::vector<std::uint32_t> UsageMapPages(std::uint32_t pointer) {
        const QByteArray map = Row(pointer);
        std::vector<std::uint32_t> pages;
        if (map.isEmpty()) {
            return pages;
        }
        if (map[0] == '\0') {
            const std::uint32_t first = GetUInt32(map, 1);
            for (int bit = 0; bit < (map.size() - 5) * 8; ++bit) {
                if ((uchar(map[5 + bit / 8]) >> (bit % 8)) & 1U) {
                    pages.push_back(first + std::uint32_t(bit));
                }
            }
        } else if (map[0] == '\x01') {
            constexpr int kBitsPerMapPage = (kPageSize - 4) * 8;
            for (int slot = 0; 1 + 4 * slot + 4 <= map.size(); ++slot) {
                const std::uint32_t mapPage = GetUInt32(map, 1 + 4 * slot);
                if (mapPage == 0) {
                    continue;
                }
                const QByteArray& bits = Page(mapPage);
                for (int bit = 0; bit < kBitsPerMapPage; ++bit) {
                    if ((uchar(bits[4 + bit / 8]) >> (bit % 8)) & 1U) {
                        pages.push_back(std::uint32_t(slot * kBitsPerMapPage + bit));
                    }
                }
            }
        } else {
            throw TDbError(QStringLiteral("a usage map of an unknown kind"));
        }
        return pages;
    }

    /// Sets the page in an inline usage map; false when it lies outside.
    bool AddToUsageMap(std::uint32_t pointer, std::uint32_t pageNumber) {
        const QByteArray map = Row(pointer);
        if (map.size() < 5 || map[0] != '\0') {
            return false;
        }
        const std::uint32_t first = GetUInt32(map, 1);
        const std::uint32_t bit = pageNumber - first;
        if (pageNumber < first || bit >= std::uint32_t((map.size() - 5) * 8)) {
            return false;
        }
        QByteArray& page = Page(pointer >> 8);
        const int at = int(RowOffset(page, int(pointer & 0xFF))) + 5 + int(bit / 8);
        page[at] = char(uchar(page[at]) | (1U << (bit % 8)));
        return true;
    }

    TStoredTable ReadDefinition(std::uint32_t first) {
        TStoredTable table;
        for (std::uint32_t page = first; page != 0; page = GetUInt32(Page(page), kDefNextPage)) {
            const QByteArray& bytes = Page(page);
            if (bytes[0] != char(TAccessPageType::TableDefinition) ||
                table.pages.size() > PageCountLimit()) {
                throw TDbError(QStringLiteral("page %1 is not a table definition").arg(page));
            }
            table.pages.push_back(page);
            table.bytes.append(table.pages.size() == 1 ? bytes : bytes.mid(kContinuationHeader));
        }
        const QByteArray& def = table.bytes;
        const int columnCount = int(GetUInt16(def, kDefColumns));
        const int realIndexes = int(GetUInt32(def, kDefRealIndexes));
        const int logicalIndexes = int(GetUInt32(def, kDefLogicalIndexes));
        table.variableColumns = int(GetUInt16(def, kDefVariableColumns));
        table.ownedPages = GetUInt32(def, kDefOwnedPages);
        table.freeSpacePages = GetUInt32(def, kDefFreeSpacePages);
        int at = kDefColumnsStart + kRealIndexCountSize * realIndexes;
        auto need = [&](int bytes) {
            if (at + bytes > def.size()) {
                throw TDbError(
                    QStringLiteral("the table definition on page %1 is cut short").arg(first));
            }
        };
        for (int i = 0; i < columnCount; ++i) {
            need(kColumnEntrySize);
            TStoredColumn column;
            column.type = std::uint8_t(def[at]);
            column.number = int(GetUInt16(def, at + 5));
            column.variableIndex = int(GetUInt16(def, at + 7));
            column.fixed = (uchar(def[at + 15]) & kFlagFixed) != 0;
            column.fixedOffset = int(GetUInt16(def, at + 21));
            column.length = int(GetUInt16(def, at + 23));
            table.columns.push_back(column);
            at += kColumnEntrySize;
        }
        for (TStoredColumn& column : table.columns) {
            need(2);
            const int length = int(GetUInt16(def, at));
            need(2 + length);
            column.name =
                QString(reinterpret_cast<const QChar*>(def.constData() + at + 2), length / 2);
            at += 2 + length;
        }
        for (int i = 0; i < realIndexes; ++i) {
            need(kRealIndexSize);
            TStoredIndex index;
            for (int slot = 0; slot < 10; ++slot) {
                const unsigned number = GetUInt16(def, at + 4 + 3 * slot);
                if (number != 0xFFFF) {
                    index.columns.push_back(int(number));
                }
            }
            index.usageMap = GetUInt32(def, at + 34);
            index.firstPage = GetUInt32(def, at + 38);
            table.indexes.push_back(index);
            at += kRealIndexSize;
        }
        at += kLogicalIndexSize * logicalIndexes;
        for (int i = 0; i < logicalIndexes; ++i) {
            need(2);
            at += 2 + int(GetUInt16(def, at));
        }
        // Pairs of usage maps of the long-value columns, to 0xFFFF.
        while (at + 2 <= def.size() && GetUInt16(def, at) != 0xFFFF) {
            need(10);
            table.longValueMaps.push_back(GetUInt32(def, at + 2));
            table.longValueMaps.push_back(GetUInt32(def, at + 6));
            at += 10;
        }
        return table;
    }

    /// Frees a page of usage maps (a data page of no table) whose rows are
    /// all deleted.
    void FreePageOfDeletedRows(std::uint32_t page) {
        const QByteArray& bytes = Page(page);
        if (bytes[0] != char(TAccessPageType::Data) ||
            GetUInt32(bytes, TAccessPageFile::kDataOwnerOffset) != 0) {
            return;
        }
        const int rows = int(GetUInt16(bytes, TAccessPageFile::kDataRowCountOffset));
        for (int row = 0; row < rows; ++row) {
            if ((GetUInt16(bytes, TAccessPageFile::kDataRowTableOffset + 2 * row) & kDeletedRow) ==
                0) {
                return;
            }
        }
        FreePage(page);
    }

    std::size_t PageCountLimit() const { return m_file.PageCount(); }

    /// Clears the page: it is free for a later table.
    void FreePage(std::uint32_t page) {
        if (page > kCatalogPage && page < m_file.PageCount()) {
            Page(page).fill('\0');
        }
    }

private:
    static unsigned RowOffset(const QByteArray& page, int row) {
        return GetUInt16(page, TAccessPageFile::kDataRowTableOffset + 2 * row) & kRowOffsetMask;
    }

    TAccessPageFile m_file;
};

/// The entries of an index that lives on one leaf page: key bytes followed
/// by the row pointer (page in three bytes, most significant first, and
/// row). Entries after the first omit the prefix all share.
class TLeafIndex {
public:
    TLeafIndex(TFilePages& pages, std::uint32_t page) : m_pages(pages), m_page(page) {
        const QByteArray& bytes = pages.Page(page);
        if (bytes[0] != char(TAccessPageType::IndexLeaf)) {
            throw TDbError(QStringLiteral(
                "the catalog's index spans more than one page; writing to it is not supported"));
        }
        const int prefix = int(GetUInt16(bytes, kLeafPrefixLength));
        int start = kLeafEntriesStart;
        for (int bit = 0; bit < (kLeafEntriesStart - kLeafEntryMask) * 8; ++bit) {
            if ((uchar(bytes[kLeafEntryMask + bit / 8]) >> (bit % 8)) & 1U) {
                const int end = kLeafEntriesStart + bit;
                QByteArray entry = bytes.mid(start, end - start);
                if (!m_entries.empty()) {
                    entry.prepend(m_entries.front().left(prefix));
                }
                m_entries.push_back(entry);
                start = end;
            }
        }
    }

    static QByteArray KeyOf(const QByteArray& entry) {
        return entry.left(entry.size() - kEntryPointerSize);
    }
    static std::uint32_t PointerOf(const QByteArray& entry) {
        const int at = int(entry.size()) - kEntryPointerSize;
        return (std::uint32_t(uchar(entry[at])) << 24) |
               (std::uint32_t(uchar(entry[at + 1])) << 16) |
               (std::uint32_t(uchar(entry[at + 2])) << 8) | std::uint32_t(uchar(entry[at + 3]));
    }

    std::optional<std::uint32_t> Find(const QByteArray& key) const {
        for (const QByteArray& entry : m_entries) {
            if (KeyOf(entry) == key) {
                return PointerOf(entry);
            }
        }
        return std::nullopt;
    }
    const std::vector<QByteArray>& Entries() const { return m_entries; }

    void Add(const QByteArray& key, std::uint32_t pointer) {
        QByteArray entry = key;
        entry.append(char((pointer >> 24) & 0xFF));
        entry.append(char((pointer >> 16) & 0xFF));
        entry.append(char((pointer >> 8) & 0xFF));
        entry.append(char(pointer & 0xFF));
        m_entries.push_back(entry);
        Write();
    }
    void Remove(std::uint32_t pointer) {
        std::erase_if(m_entries,
                      [&](const QByteArray& entry) { return PointerOf(entry) == pointer; });
        Write();
    }

private:
    void Write() {
        std::sort(m_entries.begin(), m_entries.end(), [](const QByteArray& a, const QByteArray& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                [](char x, char y) { return uchar(x) < uchar(y); });
        });
        QByteArray& page = m_pages.Page(m_page);
        page.replace(kLeafEntryMask, kPageSize - kLeafEntryMask,
                     QByteArray(kPageSize - kLeafEntryMask, '\0'));
        PutUInt16(page, kLeafPrefixLength, 0);
        int at = 0;
        for (const QByteArray& entry : m_entries) {
            if (kLeafEntriesStart + at + entry.size() > kPageSize) {
                throw TDbError(QStringLiteral(
                    "the catalog's index would need a second page; writing it is not supported"));
            }
            page.replace(kLeafEntriesStart + at, entry.size(), entry);
            at += int(entry.size());
            page[kLeafEntryMask + at / 8] =
                char(uchar(page[kLeafEntryMask + at / 8]) | (1U << (at % 8)));
        }
        PutUInt16(page, kLeafFreeSpace, unsigned(kPageSize - kLeafEntriesStart - at));
    }

    TFilePages& m_pages; // not owned
    std::uint32_t m_page;
    std::vector<QByteArray> m_entries;
};

TAccessColumnDef CatalogColumn(TAccessColumnType type) {
    return {QStringLiteral("C"), type, 510};
}

/// MSysObjects: its definition, its two indexes (Id, and ParentId + Name),
/// and the rows of the catalog.
class TCatalog {
public:
    explicit TCatalog(TFilePages& pages)
        : m_pages(pages), m_table(pages.ReadDefinition(kCatalogPage)) {
        const int id = m_table.Column(QStringLiteral("Id")).number;
        const int parentId = m_table.Column(QStringLiteral("ParentId")).number;
        const int name = m_table.Column(QStringLiteral("Name")).number;
        for (std::size_t i = 0; i < m_table.indexes.size(); ++i) {
            const auto& columns = m_table.indexes[i].columns;
            if (columns == std::vector<int>{id}) {
                m_idIndex = i;
            } else if (columns == std::vector<int>{parentId, name}) {
                m_nameIndex = i;
            }
        }
        if (!m_idIndex || !m_nameIndex) {
            throw TDbError(QStringLiteral("the catalog's indexes are not those of Access"));
        }
        m_tablesId = IdOf(kRootId, QStringLiteral("Tables"));
    }

    qint64 TablesId() const { return m_tablesId; }

    static QByteArray NameKey(qint64 parentId, const QString& name) {
        return TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), parentId) +
               TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Text), name);
    }

    std::optional<std::uint32_t> FindRow(qint64 parentId, const QString& name) {
        return TLeafIndex(m_pages, m_table.indexes[*m_nameIndex].firstPage)
            .Find(NameKey(parentId, name));
    }

    qint64 Number(std::uint32_t row, const QString& columnName) {
        const TStoredColumn& column = m_table.Column(columnName);
        const QByteArray bytes = m_pages.Row(row);
        const int at = 2 + column.fixedOffset;
        const bool integer = column.type == std::uint8_t(TAccessColumnType::Integer);
        if (!column.fixed || at + (integer ? 2 : 4) > bytes.size()) {
            throw TDbError(QStringLiteral("a catalog row is cut short"));
        }
        return integer ? qint64(std::int16_t(GetUInt16(bytes, at)))
                       : qint64(std::int32_t(GetUInt32(bytes, at)));
    }

    QByteArray Variable(std::uint32_t row, const QString& columnName) {
        const TStoredColumn& column = m_table.Column(columnName);
        const QByteArray bytes = m_pages.Row(row);
        const int count = int(GetUInt16(bytes, bytes.size() - NullMaskBytes(bytes) - 2));
        if (column.variableIndex >= count) {
            return {};
        }
        // Offsets stored last to first before the count, with the end of the data.
        const int table = bytes.size() - NullMaskBytes(bytes) - 2;
        const int start = int(GetUInt16(bytes, table - 2 - 2 * column.variableIndex));
        const int end = int(GetUInt16(bytes, table - 4 - 2 * column.variableIndex));
        return bytes.mid(start, end - start);
    }

    qint64 IdOf(qint64 parentId, const QString& name) {
        const auto row = FindRow(parentId, name);
        if (!row) {
            throw TDbError(QStringLiteral("the catalog has no object ") + Quoted(name));
        }
        return Number(*row, QStringLiteral("Id"));
    }

    /// Adds a user table's row to the catalog and its indexes.
    void AddTable(qint64 id, const QString& name) {
        const double now = double(QDate(1899, 12, 30).daysTo(QDate::currentDate())) +
                           double(QTime::currentTime().msecsSinceStartOfDay()) / 86400000.0;
        const QByteArray owner =
            Variable(*FindRow(m_tablesId, QStringLiteral("MSysObjects")), QStringLiteral("Owner"));
        std::map<QString, TAccessWriteValue> values = {
            {QStringLiteral("Id"), id},          {QStringLiteral("ParentId"), m_tablesId},
            {QStringLiteral("Name"), name},      {QStringLiteral("Type"), kTypeTable},
            {QStringLiteral("DateCreate"), now}, {QStringLiteral("DateUpdate"), now},
            {QStringLiteral("Flags"), qint64(0)}};
        if (!owner.isEmpty()) {
            values[QStringLiteral("Owner")] = owner;
        }
        const QByteArray row = EncodeRow(values);
        const std::uint32_t pointer = StoreRow(row);
        TLeafIndex(m_pages, m_table.indexes[*m_idIndex].firstPage)
            .Add(TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), id), pointer);
        TLeafIndex(m_pages, m_table.indexes[*m_nameIndex].firstPage)
            .Add(NameKey(m_tablesId, name), pointer);
        CountRows(+1);
    }

    void RemoveRow(std::uint32_t pointer) {
        TLeafIndex(m_pages, m_table.indexes[*m_idIndex].firstPage).Remove(pointer);
        TLeafIndex(m_pages, m_table.indexes[*m_nameIndex].firstPage).Remove(pointer);
        m_pages.DeleteRow(pointer);
        CountRows(-1);
    }

private:
    static int NullMaskBytes(const QByteArray& row) { return (int(GetUInt16(row, 0)) + 7) / 8; }

    QByteArray EncodeRow(const std::map<QString, TAccessWriteValue>& values) const {
        int columnCount = 0;
        int fixedBytes = 0;
        for (const TStoredColumn& column : m_table.columns) {
            columnCount = std::max(columnCount, column.number + 1);
            if (column.fixed) {
                const TAccessColumnDef def{column.name, TAccessColumnType(column.type),
                                           column.length};
                fixedBytes = std::max(fixedBytes, column.fixedOffset + FixedBytes(def));
            }
        }
        QByteArray fixed(fixedBytes, '\0');
        QByteArray nullMask((columnCount + 7) / 8, '\0');
        std::vector<QByteArray> variable(std::size_t(m_table.variableColumns));
        for (const TStoredColumn& column : m_table.columns) {
            const auto found = values.find(column.name);
            if (found == values.end()) {
                continue;
            }
            QByteArray bytes;
            const TAccessWriteValue& value = found->second;
            if (std::holds_alternative<qint64>(value)) {
                const qint64 number = std::get<qint64>(value);
                bytes = QByteArray(column.type == std::uint8_t(TAccessColumnType::Integer) ? 2 : 4,
                                   '\0');
                for (int b = 0; b < bytes.size(); ++b) {
                    bytes[b] = char((quint64(number) >> (8 * b)) & 0xFF);
                }
            } else if (std::holds_alternative<double>(value)) {
                const double real = std::get<double>(value);
                bytes = QByteArray(reinterpret_cast<const char*>(&real), sizeof real);
            } else if (std::holds_alternative<QString>(value)) {
                for (const QChar unit : std::get<QString>(value)) {
                    AppendUInt16(bytes, unit.unicode());
                }
            } else {
                bytes = std::get<QByteArray>(value);
            }
            nullMask[column.number / 8] =
                char(uchar(nullMask[column.number / 8]) | (1U << (column.number % 8)));
            if (column.fixed) {
                fixed.replace(column.fixedOffset, bytes.size(), bytes);
            } else {
                variable[std::size_t(column.variableIndex)] = bytes;
            }
        }
        QByteArray row;
        AppendUInt16(row, unsigned(columnCount));
        row.append(fixed);
        std::vector<int> starts;
        for (const QByteArray& bytes : variable) {
            starts.push_back(int(row.size()));
            row.append(bytes);
        }
        if (m_table.variableColumns > 0) {
            AppendUInt16(row, unsigned(row.size()));
            for (auto start = starts.rbegin(); start != starts.rend(); ++start) {
                AppendUInt16(row, unsigned(*start));
            }
            AppendUInt16(row, unsigned(m_table.variableColumns));
        }
        row.append(nullMask);
        return row;
    }

    static int FixedBytes(const TAccessColumnDef& column) {
        switch (column.type) {
        case TAccessColumnType::Boolean:
            return 0;
        case TAccessColumnType::Byte:
            return 1;
        case TAccessColumnType::Integer:
            return 2;
        case TAccessColumnType::Long:
        case TAccessColumnType::Single:
            return 4;
        case TAccessColumnType::Guid:
            return 16;
        case TAccessColumnType::Decimal:
            return 17;
        default:
            return 8;
        }
    }

    /// Puts the row on a catalog data page with room, or on a new one.
    std::uint32_t StoreRow(const QByteArray& row) {
        TAccessPageFile& file = m_pages.File();
        for (const std::uint32_t page : m_pages.UsageMapPages(m_table.ownedPages)) {
            if (page < file.PageCount() && file.Page(page)[0] == char(TAccessPageType::Data) &&
                GetUInt32(file.Page(page), TAccessPageFile::kDataOwnerOffset) == kCatalogPage) {
                const int number = file.TryAddRow(page, row);
                if (number >= 0) {
                    return TAccessRowPointer{page, number}.Packed();
                }
            }
        }
        const std::uint32_t page = file.AllocatePage(TAccessPageType::Data);
        file.InitDataPage(page, kCatalogPage);
        if (!m_pages.AddToUsageMap(m_table.ownedPages, page) ||
            !m_pages.AddToUsageMap(m_table.freeSpacePages, page)) {
            throw TDbError(QStringLiteral(
                "the catalog's pages are full and its usage map cannot take another page"));
        }
        const int number = file.TryAddRow(page, row);
        if (number < 0) {
            throw TDbError(QStringLiteral("a catalog row does not fit on a page"));
        }
        return TAccessRowPointer{page, number}.Packed();
    }

    void CountRows(int change) {
        QByteArray& page = m_pages.Page(kCatalogPage);
        PutUInt32(page, kDefRowCount, std::uint32_t(int(GetUInt32(page, kDefRowCount)) + change));
        for (std::size_t i = 0; i < m_table.indexes.size(); ++i) {
            const int at = kDefColumnsStart + kRealIndexCountSize * int(i) + 4;
            PutUInt32(page, at, std::uint32_t(int(GetUInt32(page, at)) + change));
        }
    }

    TFilePages& m_pages; // not owned
    TStoredTable m_table;
    std::optional<std::size_t> m_idIndex;
    std::optional<std::size_t> m_nameIndex;
    qint64 m_tablesId = 0;
};

} // namespace

TAccessFileWriter::TAccessFileWriter(const QString& fileName, const QString& password)
    : m_fileName(fileName) {
    try {
        const TJetHeader header = ReadJetHeader(fileName);
        if (header.IsJet3()) {
            throw TDbError(QStringLiteral("Jet 3 files (Access 97) are not written"));
        }
        if (header.encodingKey != 0) {
            throw TDbError(QStringLiteral("the file's pages are encrypted or encoded; writing to "
                                          "such files is not supported"));
        }
        if (header.password != password && !header.IsAce()) {
            throw TDbError(QStringLiteral("the password is wrong"));
        }
        TFilePages pages(fileName);
        const TStoredTable catalog = pages.ReadDefinition(kCatalogPage);
        // Names are keyed in the General (legacy) sort order, sort version 0.
        const int realIndexes = int(GetUInt32(catalog.bytes, kDefRealIndexes));
        int at = kDefColumnsStart + kRealIndexCountSize * realIndexes;
        for (const TStoredColumn& column : catalog.columns) {
            if (column.type == std::uint8_t(TAccessColumnType::Text) &&
                (GetUInt16(catalog.bytes, at + 11) != kGeneralSortOrder ||
                 catalog.bytes[at + kColumnSortVersion] != '\0')) {
                throw TDbError(QStringLiteral(
                    "the catalog's names are kept in a sort order this writer does not know"));
            }
            at += kColumnEntrySize;
        }
        TCatalog check(pages);
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

void TAccessFileWriter::CreateTable(const TAccessTableDef& table) {
    try {
        CheckAccessTableDefinition(table);
        TFilePages pages(m_fileName);
        TCatalog catalog(pages);
        if (catalog.FindRow(catalog.TablesId(), table.name)) {
            throw TDbError(QStringLiteral("a table or query named ") + Quoted(table.name) +
                           QStringLiteral(" already exists"));
        }
        TAccessTableDef user = table;
        user.system = false;
        TAccessTableWriter writer(pages.File(), user);
        writer.WriteDefinition();
        const auto id = qint64(writer.DefinitionPage());
        catalog.AddTable(id, table.name);
        CommitAccessPages(m_fileName, pages.File(), [&](const QString& copy) {
            // The copy as a reader finds the table: through the catalog's
            // index to its row, from the row to its definition.
            TFilePages written(copy);
            TCatalog writtenCatalog(written);
            const auto row = writtenCatalog.FindRow(writtenCatalog.TablesId(), table.name);
            if (!row || writtenCatalog.Number(*row, QStringLiteral("Id")) != id) {
                throw TDbError(QStringLiteral("the written copy does not list the new table"));
            }
            const TStoredTable stored = written.ReadDefinition(std::uint32_t(id));
            if (stored.columns.size() != table.columns.size() ||
                stored.indexes.size() != table.indexes.size()) {
                throw TDbError(
                    QStringLiteral("the written copy does not hold the new table's definition"));
            }
        });
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

void TAccessFileWriter::DropTable(const QString& name) {
    try {
        TFilePages pages(m_fileName);
        TCatalog catalog(pages);
        const auto row = catalog.FindRow(catalog.TablesId(), name);
        if (!row || catalog.Number(*row, QStringLiteral("Type")) != kTypeTable ||
            (catalog.Number(*row, QStringLiteral("Flags")) & kSystemFlags) != 0) {
            throw TDbError(QStringLiteral("there is no user table named ") + Quoted(name));
        }
        const auto id = std::uint32_t(catalog.Number(*row, QStringLiteral("Id")));
        const TStoredTable table = pages.ReadDefinition(id);
        std::vector<std::uint32_t> freed = table.pages;
        std::vector<std::uint32_t> maps = {table.ownedPages, table.freeSpacePages};
        for (const TStoredIndex& index : table.indexes) {
            maps.push_back(index.usageMap);
            freed.push_back(index.firstPage);
        }
        maps.insert(maps.end(), table.longValueMaps.begin(), table.longValueMaps.end());
        for (const std::uint32_t map : maps) {
            for (const std::uint32_t page : pages.UsageMapPages(map)) {
                freed.push_back(page);
            }
        }
        // The maps go before the pages they name are cleared; a page of maps
        // left without rows is freed with them.
        std::sort(maps.begin(), maps.end());
        maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
        for (const std::uint32_t map : maps) {
            pages.DeleteRow(map);
        }
        for (const std::uint32_t map : maps) {
            pages.FreePageOfDeletedRows(map >> 8);
        }
        catalog.RemoveRow(*row);
        for (const std::uint32_t page : freed) {
            pages.FreePage(page);
        }
        CommitAccessPages(m_fileName, pages.File(), [&](const QString& copy) {
            TFilePages written(copy);
            TCatalog writtenCatalog(written);
            if (writtenCatalog.FindRow(writtenCatalog.TablesId(), name)) {
                throw TDbError(QStringLiteral("the written copy still lists the table"));
            }
        });
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

} // namespace tarnwick
