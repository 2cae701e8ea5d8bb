/*
 * Reads and changes the system tables of a Jet 4 Access file at the level of raw stored rows.
 * TAccessStoredRows decodes the fixed, variable and yes/no columns of one system table from its
 * stored definition, encodes new rows, places them on the table's data pages and keeps the row
 * counts in its definition page current. TAccessCatalog builds on it for the object catalog: it
 * finds objects by parent and name through the name index and adds table rows to both indexes.
 * TAccessPermissions uses the same mechanics for access control rows and copies the Tables
 * container's inheritable entries to a new object.
 */
#include "db/access/UAccessCatalog.h"

#include "core/UError.h"
#include "db/access/UJet4Layout.h"

#include <QDateTime>

#include <algorithm>
#include <set>

namespace tarnwick {

namespace {

// The engine's root container holds the Tables container.
constexpr qint64 kRootId = 0x0F000000;
// The value of the catalog's Type column for a table.
constexpr qint64 kTypeTable = 1;
// Catalog flags of system objects: the top bit, or 0x02 (hidden system
// objects of older files).
constexpr qint64 kSystemFlags = qint64(0x80000002U);

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

/// The key of an index entry: the entry without its row pointer.
QByteArray KeyOf(const QByteArray& entry) {
    return entry.left(entry.size() - kIndexEntryPointerSize);
}

// Describes a column of the given type; passed to IndexKey to encode one part of a catalog key.
TAccessColumnDef CatalogColumn(TAccessColumnType type) {
    return {QStringLiteral("C"), type, 510};
}

} // namespace

// The definition is read once, here; the other methods take column layout and index lists from
// this copy.
TAccessStoredRows::TAccessStoredRows(TAccessFilePages& pages, std::uint32_t definitionPage)
    : m_pages(pages), m_definitionPage(definitionPage),
      m_table(pages.ReadDefinition(definitionPage)) {}

// Maps each name to its column number and returns the index whose column list equals those numbers
// in that order. A system table without such an index throws.
TAccessIndexTree TAccessStoredRows::Index(const std::vector<QString>& columnNames) {
    std::vector<int> numbers;
    numbers.reserve(columnNames.size());
    for (const QString& name : columnNames) {
        numbers.push_back(m_table.Column(name).number);
    }
    for (const TDefinedIndex& index : m_table.indexes) {
        if (index.columns == numbers) {
            return TAccessIndexTree(m_pages, m_definitionPage, index.firstPage, index.usageMap);
        }
    }
    throw TDbError(QStringLiteral("the indexes of a system table are not those of Access"));
}

// Reads an Integer as 2 bytes and any other type as 4 bytes, sign-extended. Fixed data begins
// after the row's 2-byte column count, hence 2 + fixedOffset. A variable column, or a row too
// short to hold the value, throws.
qint64 TAccessStoredRows::Number(std::uint32_t row, const QString& columnName) {
    const TDefinedColumn& column = m_table.Column(columnName);
    const QByteArray bytes = m_pages.Row(m_pages.Physical(row));
    const int at = 2 + column.fixedOffset;
    const bool integer = column.type == std::uint8_t(TAccessColumnType::Integer);
    if (!column.fixed || at + (integer ? 2 : 4) > bytes.size()) {
        throw TDbError(QStringLiteral("a row of a system table is cut short"));
    }
    return integer ? qint64(std::int16_t(GetUInt16(bytes, at)))
                   : qint64(std::int32_t(GetUInt32(bytes, at)));
}

// Working from the row's end: the null mask, then the 2-byte count of variable columns at table,
// then the start offsets stored last to first. Column i starts at the entry at table-2-2i and ends
// at the next one, at table-4-2i. For a 40-byte row with a 1-byte mask, table is 37, and column 0
// spans the offsets read at 35 and 33.
QByteArray TAccessStoredRows::Variable(std::uint32_t row, const QString& columnName) {
    const TDefinedColumn& column = m_table.Column(columnName);
    const QByteArray bytes = m_pages.Row(m_pages.Physical(row));
    // The count of variable columns before the null mask, and before it
    // their offsets, last to first, after the end of the data.
    const int table = bytes.size() < 2 ? 0 : int(bytes.size()) - NullMaskBytes(bytes) - 2;
    if (table < 2) {
        throw TDbError(QStringLiteral("a row of a system table is cut short"));
    }
    const int count = int(GetUInt16(bytes, table));
    // A row stored with fewer variable columns than the definition lists has no bytes for this
    // one, so it reads as empty.
    if (column.variableIndex >= count) {
        return {};
    }
    if (table - 4 - 2 * column.variableIndex < 0) {
        throw TDbError(QStringLiteral("a row of a system table is cut short"));
    }
    const int start = int(GetUInt16(bytes, table - 2 - 2 * column.variableIndex));
    const int end = int(GetUInt16(bytes, table - 4 - 2 * column.variableIndex));
    return bytes.mid(start, end - start);
}

// A yes/no column has no data, only its bit in the null mask at the row's end: bit number%8 of
// mask byte number/8. Column 9, for example, is bit 1 of the second mask byte.
bool TAccessStoredRows::Flag(std::uint32_t row, const QString& columnName) {
    const TDefinedColumn& column = m_table.Column(columnName);
    const QByteArray bytes = m_pages.Row(m_pages.Physical(row));
    const int at =
        bytes.size() < 2 ? -1 : int(bytes.size()) - NullMaskBytes(bytes) + column.number / 8;
    if (at < 0 || at >= bytes.size()) {
        throw TDbError(QStringLiteral("a row of a system table is cut short"));
    }
    return ((uchar(bytes[at]) >> (column.number % 8)) & 1U) != 0;
}

// Builds a row in the layout that Number, Variable and Flag read. The layout is the column count,
// then a fixed area sized to the furthest fixed column, then the variable data, its end offset,
// the start offsets last to first and their count, and finally the null mask. Columns absent from
// values keep a clear mask bit and zero or empty bytes.
QByteArray TAccessStoredRows::EncodeRow(const std::map<QString, TAccessWriteValue>& values) const {
    int columnCount = 0;
    int fixedBytes = 0;
    for (const TDefinedColumn& column : m_table.columns) {
        // The count is the highest column number plus one, so gaps in the numbering still get mask
        // bits.
        columnCount = std::max(columnCount, column.number + 1);
        if (column.fixed) {
            fixedBytes = std::max(
                fixedBytes,
                column.fixedOffset + TAccessTableWriter::FixedSize(TAccessColumnType(column.type)));
        }
    }
    QByteArray fixed(fixedBytes, '\0');
    QByteArray nullMask((columnCount + 7) / 8, '\0');
    // Variable columns without a value stay empty, so their start equals the next column's start.
    std::vector<QByteArray> variable(std::size_t(m_table.variableColumns));
    for (const TDefinedColumn& column : m_table.columns) {
        const auto found = values.find(column.name);
        if (found == values.end()) {
            continue;
        }
        QByteArray bytes;
        const TAccessWriteValue& value = found->second;
        if (std::holds_alternative<qint64>(value)) {
            const qint64 number = std::get<qint64>(value);
            // Little-endian: 2 bytes for Integer, 4 bytes for any other integer type, and higher
            // bytes are dropped. 0x01020304 becomes 04 03 02 01.
            bytes =
                QByteArray(column.type == std::uint8_t(TAccessColumnType::Integer) ? 2 : 4, '\0');
            for (int b = 0; b < bytes.size(); ++b) {
                bytes[b] = char((quint64(number) >> (8 * b)) & 0xFF);
            }
        } else if (std::holds_alternative<bool>(value)) {
            // A yes/no is its bit in the null mask alone.
            if (!std::get<bool>(value)) {
                continue;
            }
        } else if (std::holds_alternative<double>(value)) {
            const double real = std::get<double>(value);
            // The double's bytes in host byte order.
            bytes = QByteArray(reinterpret_cast<const char*>(&real), sizeof real);
        } else if (std::holds_alternative<QString>(value)) {
            // Text is stored as its UTF-16 code units, two bytes each.
            for (const QChar unit : std::get<QString>(value)) {
                AppendUInt16(bytes, unit.unicode());
            }
        } else {
            bytes = std::get<QByteArray>(value);
        }
        // The bit is set for every stored value, including a true yes/no; a false yes/no was
        // skipped above and keeps its bit clear.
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
    // A table with no variable columns gets neither an offset table nor a count.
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

// Tries each page in the table's owned-pages map that exists, is a data page and belongs to this
// table; the first page with room takes the row. Failing that, a new data page is allocated, set
// up for this table and added to both the owned and free-space maps before the row goes in.
// Returns the packed page and row number.
std::uint32_t TAccessStoredRows::StoreRow(const QByteArray& row) {
    TAccessPageFile& file = m_pages.File();
    for (const std::uint32_t page : m_pages.UsageMapPages(m_table.ownedPages)) {
        if (page < file.PageCount() && file.Page(page)[0] == char(TAccessPageType::Data) &&
            GetUInt32(file.Page(page), TAccessPageFile::kDataOwnerOffset) == m_definitionPage) {
            const int number = file.TryAddRow(page, row);
            if (number >= 0) {
                return TAccessRowPointer{page, number}.Packed();
            }
        }
    }
    const std::uint32_t page = file.AllocatePage(TAccessPageType::Data);
    file.InitDataPage(page, m_definitionPage);
    m_pages.AddToAnyUsageMap(m_table.ownedPages, page);
    m_pages.AddToAnyUsageMap(m_table.freeSpacePages, page);
    const int number = file.TryAddRow(page, row);
    // A fresh page still cannot take a row larger than its free space.
    if (number < 0) {
        throw TDbError(QStringLiteral("a row of a system table does not fit on a page"));
    }
    return TAccessRowPointer{page, number}.Packed();
}

// Adds change to the table's row count and to the 32-bit count at offset 4 of each index entry,
// counted from kDefColumnsStart. The values go through int, so a count of 5 with change -1 is
// stored as 4. The cached definition is left as it is.
void TAccessStoredRows::CountRows(int change) {
    QByteArray& page = m_pages.Page(m_definitionPage);
    PutUInt32(page, kDefRowCount, std::uint32_t(int(GetUInt32(page, kDefRowCount)) + change));
    for (std::size_t i = 0; i < m_table.indexes.size(); ++i) {
        const int at = kDefColumnsStart + kRealIndexCountSize * int(i) + 4;
        PutUInt32(page, at, std::uint32_t(int(GetUInt32(page, at)) + change));
    }
}

// The first 2 bytes hold the column count, and the mask has one bit per column, rounded up; 9
// columns take 2 bytes.
int TAccessStoredRows::NullMaskBytes(const QByteArray& row) {
    return (int(GetUInt16(row, 0)) + 7) / 8;
}

TAccessCatalog::TAccessCatalog(TAccessFilePages& pages) : m_rows(pages, kCatalogPage) {
    // Both indexes must be there and readable.
    IdIndex();
    NameIndex();
    // The Tables container is the object named Tables under the root. Its Id is the parent of
    // every table this catalog adds or looks up by name.
    m_tablesId = IdOf(kRootId, QStringLiteral("Tables"));
}

// The key of the ParentId+Name index: the encoded parent id followed by the encoded name, in the
// column order NameIndex asks for.
QByteArray TAccessCatalog::NameKey(qint64 parentId, const QString& name) {
    return TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), parentId) +
           TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Text), name);
}

std::optional<std::uint32_t> TAccessCatalog::FindRow(qint64 parentId, const QString& name) {
    return NameIndex().Find(NameKey(parentId, name));
}

// Unlike FindRow, this throws when no such object exists.
qint64 TAccessCatalog::IdOf(qint64 parentId, const QString& name) {
    const auto row = FindRow(parentId, name);
    if (!row) {
        throw TDbError(QStringLiteral("the catalog has no object ") + Quoted(name));
    }
    return m_rows.Number(*row, QStringLiteral("Id"));
}

void TAccessCatalog::AddTable(qint64 id, const QString& name, const QByteArray& properties) {
    // The date counts days since 30 December 1899, with the time of day as a fraction: 6:00 on 1
    // January 1900 is 2.25.
    const double now = double(QDate(1899, 12, 30).daysTo(QDate::currentDate())) +
                       double(QTime::currentTime().msecsSinceStartOfDay()) / 86400000.0;
    // The owner bytes are copied from the MSysObjects row, which must be listed under Tables.
    const QByteArray owner = m_rows.Variable(*FindRow(m_tablesId, QStringLiteral("MSysObjects")),
                                             QStringLiteral("Owner"));
    std::map<QString, TAccessWriteValue> values = {
        {QStringLiteral("Id"), id},          {QStringLiteral("ParentId"), m_tablesId},
        {QStringLiteral("Name"), name},      {QStringLiteral("Type"), kTypeTable},
        {QStringLiteral("DateCreate"), now}, {QStringLiteral("DateUpdate"), now},
        {QStringLiteral("Flags"), qint64(0)}};
    // An empty owner is left out, so that column stays NULL.
    if (!owner.isEmpty()) {
        values[QStringLiteral("Owner")] = owner;
    }
    if (!properties.isEmpty()) {
        // A long value kept in the row itself.
        QByteArray value(kLongValueHeader, '\0');
        // The header's first 4 bytes hold the length with kInlineLongValue set, the rest of the
        // header stays zero, and the properties follow it.
        PutUInt32(value, 0, std::uint32_t(properties.size()) | kInlineLongValue);
        values[QStringLiteral("LvProp")] = value + properties;
    }
    const std::uint32_t pointer = m_rows.StoreRow(m_rows.EncodeRow(values));
    // Index entries end with the row pointer in big-endian order; KeyOf strips it off again.
    const QByteArray place = BigEndian32(pointer);
    // Change takes the entries to add, then the pointers to remove. The new row enters both
    // indexes before the row counts grow.
    IdIndex().Change(
        {TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), id) + place}, {});
    NameIndex().Change({NameKey(m_tablesId, name) + place}, {});
    m_rows.CountRows(+1);
}

// Takes the pointer out of both indexes first, then deletes the row and lowers the counts.
void TAccessCatalog::RemoveRow(std::uint32_t pointer) {
    IdIndex().Change({}, {pointer});
    NameIndex().Change({}, {pointer});
    m_rows.Pages().DeleteMovedRow(pointer);
    m_rows.CountRows(-1);
}

TAccessIndexTree TAccessCatalog::IdIndex() {
    return m_rows.Index({QStringLiteral("Id")});
}

TAccessIndexTree TAccessCatalog::NameIndex() {
    return m_rows.Index({QStringLiteral("ParentId"), QStringLiteral("Name")});
}

// A name counts only when it is under Tables, has the table type, and has neither the top flag bit
// nor 0x02 set. Anything else, a system table included, is reported as missing.
std::uint32_t AccessUserTableId(TAccessCatalog& catalog, const QString& name) {
    const auto row = catalog.FindRow(catalog.TablesId(), name);
    if (!row || catalog.Rows().Number(*row, QStringLiteral("Type")) != kTypeTable ||
        (catalog.Rows().Number(*row, QStringLiteral("Flags")) & kSystemFlags) != 0) {
        throw TDbError(QStringLiteral("there is no user table named ") + Quoted(name));
    }
    return std::uint32_t(catalog.Rows().Number(*row, QStringLiteral("Id")));
}

// The Id of MSysACEs in the catalog is passed as the page number of its definition.
TAccessPermissions::TAccessPermissions(TAccessFilePages& pages, TAccessCatalog& catalog)
    : m_rows(pages, std::uint32_t(catalog.IdOf(catalog.TablesId(), QStringLiteral("MSysACEs")))),
      m_tablesId(catalog.TablesId()) {}

// Copies each inheritable entry of the Tables container, except those with kCreatorRights, to the
// new object as a non-inheritable entry with the same SID and rights. All matches are collected
// before anything is written, so the scan never reads an index it is changing.
void TAccessPermissions::Inherit(qint64 id) {
    const QByteArray containerKey = ObjectKey(m_tablesId);
    std::vector<std::map<QString, TAccessWriteValue>> rows;
    const TAccessIndexTree index = Index();
    for (const QByteArray& entry : index.Entries()) {
        if (KeyOf(entry) != containerKey) {
            continue;
        }
        const std::uint32_t row = IndexEntryPointer(entry);
        const qint64 rights = m_rows.Number(row, QStringLiteral("ACM"));
        if (!m_rows.Flag(row, QStringLiteral("FInheritable")) || rights == kCreatorRights) {
            continue;
        }
        rows.push_back({{QStringLiteral("ObjectId"), id},
                        {QStringLiteral("SID"), m_rows.Variable(row, QStringLiteral("SID"))},
                        {QStringLiteral("ACM"), rights},
                        {QStringLiteral("FInheritable"), false}});
    }
    for (const auto& values : rows) {
        const std::uint32_t pointer = m_rows.StoreRow(m_rows.EncodeRow(values));
        Index().Change({ObjectKey(id) + BigEndian32(pointer)}, {});
        m_rows.CountRows(+1);
    }
}

// Gathers every pointer whose key matches the object and removes them all from the index in one
// Change. Each row is then deleted and the counts lowered; the set keeps any row from being
// deleted twice.
void TAccessPermissions::Remove(qint64 id) {
    std::set<std::uint32_t> rows;
    TAccessIndexTree index = Index();
    for (const QByteArray& entry : index.Entries()) {
        if (KeyOf(entry) == ObjectKey(id)) {
            rows.insert(IndexEntryPointer(entry));
        }
    }
    index.Change({}, rows);
    for (const std::uint32_t row : rows) {
        m_rows.Pages().DeleteMovedRow(row);
        m_rows.CountRows(-1);
    }
}

// The same Long key encoding the catalog uses, so ObjectId entries compare against it byte for
// byte.
QByteArray TAccessPermissions::ObjectKey(qint64 id) {
    return TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), id);
}

TAccessIndexTree TAccessPermissions::Index() {
    return m_rows.Index({QStringLiteral("ObjectId")});
}

} // namespace tarnwick
