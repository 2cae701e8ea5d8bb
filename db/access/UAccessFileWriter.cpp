#include "db/access/UAccessFileWriter.h"

#include "db/access/UAccessFileCheck.h"
#include "db/access/UAccessFileCommit.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableCheck.h"
#include "db/access/UAccessTableIndexes.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"
#include "util/UError.h"

#include <QDateTime>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace tarnwick {

namespace {

// The engine's root container holds the Tables container.
constexpr qint64 kRootId = 0x0F000000;
constexpr qint64 kTypeTable = 1;
// Catalog flags of system objects: the top bit, or 0x02 (hidden system
// objects of older files).
constexpr qint64 kSystemFlags = qint64(0x80000002U);

// Property blobs: chunk types, and a property record's header (length,
// DDL flag, type, name number, value length). Access's files hold Required
// as a yes/no of one byte, 01 for yes, with the DDL flag set.
constexpr unsigned kPropertyNamesChunk = 0x80;
constexpr unsigned kColumnPropertiesChunk = 0x01;
constexpr unsigned kPropertyRecordHeader = 8;
constexpr unsigned kPropertyByDdl = 0x01;
constexpr unsigned kPropertyTrue = 0x01;

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

/// The key of an index entry: the entry without its row pointer.
QByteArray KeyOf(const QByteArray& entry) {
    return entry.left(entry.size() - kIndexEntryPointerSize);
}

/// The property blob Access keeps for a table: its Jet 4 mark, the list of
/// property names, and a block a column with its properties. The one kept
/// here is Required (a yes/no, set by the data definition language) of the
/// NOT NULL columns; empty when there are none.
QByteArray ColumnProperties(const TAccessTableDef& table) {
    auto utf16 = [](const QString& text) {
        QByteArray bytes;
        for (const QChar unit : text) {
            AppendUInt16(bytes, unit.unicode());
        }
        return bytes;
    };
    auto chunk = [](unsigned type, const QByteArray& body) {
        QByteArray bytes;
        AppendUInt32(bytes, std::uint32_t(6 + body.size()));
        AppendUInt16(bytes, type);
        return bytes + body;
    };
    QByteArray blob;
    for (const TAccessColumnDef& column : table.columns) {
        if (!column.required) {
            continue;
        }
        const QByteArray name = utf16(column.name);
        QByteArray body;
        AppendUInt32(body, std::uint32_t(6 + name.size())); // where the properties start
        AppendUInt16(body, unsigned(name.size()));
        body.append(name);
        AppendUInt16(body, kPropertyRecordHeader + 1);
        body.append(char(kPropertyByDdl));
        body.append(char(TAccessColumnType::Boolean));
        AppendUInt16(body, 0); // the first name of the list
        AppendUInt16(body, 1);
        body.append(char(kPropertyTrue));
        blob.append(chunk(kColumnPropertiesChunk, body));
    }
    if (blob.isEmpty()) {
        return blob;
    }
    QByteArray names;
    AppendUInt16(names, unsigned(utf16(QStringLiteral("Required")).size()));
    names.append(utf16(QStringLiteral("Required")));
    return QByteArray("MR2\0", 4) + chunk(kPropertyNamesChunk, names) + blob;
}

TAccessColumnDef CatalogColumn(TAccessColumnType type) {
    return {QStringLiteral("C"), type, 510};
}

/// The rows of a system table: reading their values, adding rows, and the
/// leaf pages of its indexes.
class TStoredRows {
public:
    TStoredRows(TAccessFilePages& pages, std::uint32_t definitionPage)
        : m_pages(pages), m_definitionPage(definitionPage),
          m_table(pages.ReadDefinition(definitionPage)) {}

    const TDefinedTable& Table() const { return m_table; }
    TAccessFilePages& Pages() { return m_pages; }

    /// The index whose columns are these, by name; TDbError when there is none.
    TAccessIndexTree Index(const std::vector<QString>& columnNames) {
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

    qint64 Number(std::uint32_t row, const QString& columnName) {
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

    QByteArray Variable(std::uint32_t row, const QString& columnName) {
        const TDefinedColumn& column = m_table.Column(columnName);
        const QByteArray bytes = m_pages.Row(m_pages.Physical(row));
        // The count of variable columns before the null mask, and before it
        // their offsets, last to first, after the end of the data.
        const int table = bytes.size() < 2 ? 0 : int(bytes.size()) - NullMaskBytes(bytes) - 2;
        if (table < 2) {
            throw TDbError(QStringLiteral("a row of a system table is cut short"));
        }
        const int count = int(GetUInt16(bytes, table));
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

    bool Flag(std::uint32_t row, const QString& columnName) {
        const TDefinedColumn& column = m_table.Column(columnName);
        const QByteArray bytes = m_pages.Row(m_pages.Physical(row));
        const int at =
            bytes.size() < 2 ? -1 : int(bytes.size()) - NullMaskBytes(bytes) + column.number / 8;
        if (at < 0 || at >= bytes.size()) {
            throw TDbError(QStringLiteral("a row of a system table is cut short"));
        }
        return ((uchar(bytes[at]) >> (column.number % 8)) & 1U) != 0;
    }

    /// A row of the values by column name; the other columns are NULL.
    QByteArray EncodeRow(const std::map<QString, TAccessWriteValue>& values) const {
        int columnCount = 0;
        int fixedBytes = 0;
        for (const TDefinedColumn& column : m_table.columns) {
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
        for (const TDefinedColumn& column : m_table.columns) {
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
            } else if (std::holds_alternative<bool>(value)) {
                // A yes/no is its bit in the null mask alone.
                if (!std::get<bool>(value)) {
                    continue;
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

    /// Puts the row on a data page of the table with room, or on a new
    /// one; where it is.
    std::uint32_t StoreRow(const QByteArray& row) {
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
        if (number < 0) {
            throw TDbError(QStringLiteral("a row of a system table does not fit on a page"));
        }
        return TAccessRowPointer{page, number}.Packed();
    }

    /// Adds the change to the row counts of the table and its indexes.
    void CountRows(int change) {
        QByteArray& page = m_pages.Page(m_definitionPage);
        PutUInt32(page, kDefRowCount, std::uint32_t(int(GetUInt32(page, kDefRowCount)) + change));
        for (std::size_t i = 0; i < m_table.indexes.size(); ++i) {
            const int at = kDefColumnsStart + kRealIndexCountSize * int(i) + 4;
            PutUInt32(page, at, std::uint32_t(int(GetUInt32(page, at)) + change));
        }
    }

private:
    static int NullMaskBytes(const QByteArray& row) { return (int(GetUInt16(row, 0)) + 7) / 8; }

    TAccessFilePages& m_pages; // not owned
    std::uint32_t m_definitionPage;
    TDefinedTable m_table;
};

/// MSysObjects: its two indexes (Id, and ParentId + Name) and its rows.
class TCatalog {
public:
    explicit TCatalog(TAccessFilePages& pages) : m_rows(pages, kCatalogPage) {
        // Both indexes must be there and readable.
        IdIndex();
        NameIndex();
        m_tablesId = IdOf(kRootId, QStringLiteral("Tables"));
    }

    qint64 TablesId() const { return m_tablesId; }
    TStoredRows& Rows() { return m_rows; }

    static QByteArray NameKey(qint64 parentId, const QString& name) {
        return TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), parentId) +
               TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Text), name);
    }

    std::optional<std::uint32_t> FindRow(qint64 parentId, const QString& name) {
        return NameIndex().Find(NameKey(parentId, name));
    }

    qint64 IdOf(qint64 parentId, const QString& name) {
        const auto row = FindRow(parentId, name);
        if (!row) {
            throw TDbError(QStringLiteral("the catalog has no object ") + Quoted(name));
        }
        return m_rows.Number(*row, QStringLiteral("Id"));
    }

    /// Adds a user table's row to the catalog and its indexes.
    /// properties: the table's property blob (LvProp), empty for none.
    void AddTable(qint64 id, const QString& name, const QByteArray& properties) {
        const double now = double(QDate(1899, 12, 30).daysTo(QDate::currentDate())) +
                           double(QTime::currentTime().msecsSinceStartOfDay()) / 86400000.0;
        const QByteArray owner = m_rows.Variable(
            *FindRow(m_tablesId, QStringLiteral("MSysObjects")), QStringLiteral("Owner"));
        std::map<QString, TAccessWriteValue> values = {
            {QStringLiteral("Id"), id},          {QStringLiteral("ParentId"), m_tablesId},
            {QStringLiteral("Name"), name},      {QStringLiteral("Type"), kTypeTable},
            {QStringLiteral("DateCreate"), now}, {QStringLiteral("DateUpdate"), now},
            {QStringLiteral("Flags"), qint64(0)}};
        if (!owner.isEmpty()) {
            values[QStringLiteral("Owner")] = owner;
        }
        if (!properties.isEmpty()) {
            // A long value kept in the row itself.
            QByteArray value(kLongValueHeader, '\0');
            PutUInt32(value, 0, std::uint32_t(properties.size()) | kInlineLongValue);
            values[QStringLiteral("LvProp")] = value + properties;
        }
        const std::uint32_t pointer = m_rows.StoreRow(m_rows.EncodeRow(values));
        const QByteArray place = BigEndian32(pointer);
        IdIndex().Change(
            {TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), id) + place}, {});
        NameIndex().Change({NameKey(m_tablesId, name) + place}, {});
        m_rows.CountRows(+1);
    }

    void RemoveRow(std::uint32_t pointer) {
        IdIndex().Change({}, {pointer});
        NameIndex().Change({}, {pointer});
        m_rows.Pages().DeleteMovedRow(pointer);
        m_rows.CountRows(-1);
    }

private:
    TAccessIndexTree IdIndex() { return m_rows.Index({QStringLiteral("Id")}); }
    TAccessIndexTree NameIndex() {
        return m_rows.Index({QStringLiteral("ParentId"), QStringLiteral("Name")});
    }

    TStoredRows m_rows;
    qint64 m_tablesId = 0;
};

/// Whether the page is a data page of the table defined on definitionPage,
/// or a long-value page (the long-value maps of one table alone name it).
bool IsPageOf(TAccessFilePages& pages, std::uint32_t page, std::uint32_t definitionPage) {
    if (page >= pages.PageCountLimit()) {
        return false;
    }
    const QByteArray& bytes = pages.Page(page);
    return bytes[0] == char(TAccessPageType::Data) &&
           (GetUInt32(bytes, TAccessPageFile::kDataOwnerOffset) == definitionPage ||
            bytes.mid(TAccessPageFile::kDataOwnerOffset, 4) == QByteArray(kLongValueMark, 4));
}

/// Replaces the file with the pages, as CommitAccessPages does. Builds with
/// assertions check the whole written copy too, and refuse it when it has a
/// fault the file had not.
void Commit(const QString& fileName, TAccessFilePages& pages,
            const std::function<void(const QString&)>& check) {
#ifdef NDEBUG
    CommitAccessPages(fileName, pages.File(), check);
#else
    std::optional<std::vector<QString>> before;
    try {
        before = CheckAccessFile(fileName);
    } catch (const TError&) {
        // A file the checker cannot read is written unchecked.
    }
    CommitAccessPages(fileName, pages.File(), [&](const QString& copy) {
        check(copy);
        if (!before) {
            return;
        }
        for (const QString& fault : CheckAccessFile(copy)) {
            if (std::find(before->begin(), before->end(), fault) == before->end()) {
                throw TDbError(QStringLiteral("the written copy has a fault: ") + fault);
            }
        }
    });
#endif
}

/// The definition page of the user table of the name; TDbError when there
/// is none.
std::uint32_t UserTableId(TCatalog& catalog, const QString& name) {
    const auto row = catalog.FindRow(catalog.TablesId(), name);
    if (!row || catalog.Rows().Number(*row, QStringLiteral("Type")) != kTypeTable ||
        (catalog.Rows().Number(*row, QStringLiteral("Flags")) & kSystemFlags) != 0) {
        throw TDbError(QStringLiteral("there is no user table named ") + Quoted(name));
    }
    return std::uint32_t(catalog.Rows().Number(*row, QStringLiteral("Id")));
}

/// The table's rows by the id a reader names them by: (page << 16) | slot
/// of the place whose bytes it reads (for a moved row, its new place).
std::map<TAccessFileWriter::TRowId, std::uint32_t> RowsById(TAccessTableRows& rows) {
    std::map<TAccessFileWriter::TRowId, std::uint32_t> byId;
    for (const std::uint32_t row : rows.Rows()) {
        const std::uint32_t place = rows.Physical(row);
        byId[(qint64(place >> 8) << 16) | qint64(place & 0xFF)] = row;
    }
    return byId;
}

std::uint32_t RowWithId(const std::map<TAccessFileWriter::TRowId, std::uint32_t>& byId,
                        const QString& table, TAccessFileWriter::TRowId id) {
    const auto found = byId.find(id);
    if (found == byId.end()) {
        throw TDbError(QStringLiteral("table ") + Quoted(table) +
                       QStringLiteral(" has no row with the id %1").arg(id));
    }
    return found->second;
}

/// MSysACEs: who may do what with each object. A new table gets the
/// permissions its container hands down, as the engine gives them: every
/// inheritable entry of the Tables container but the creator-owner's
/// (Access's files give it the rights 983294 on containers; the engine
/// stands the creating user in for it, who already has the others).
class TPermissions {
public:
    TPermissions(TAccessFilePages& pages, TCatalog& catalog)
        : m_rows(pages,
                 std::uint32_t(catalog.IdOf(catalog.TablesId(), QStringLiteral("MSysACEs")))),
          m_tablesId(catalog.TablesId()) {}

    void Inherit(qint64 id) {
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

    void Remove(qint64 id) {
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

private:
    static constexpr qint64 kCreatorRights = 983294;

    static QByteArray ObjectKey(qint64 id) {
        return TAccessTableWriter::IndexKey(CatalogColumn(TAccessColumnType::Long), id);
    }
    TAccessIndexTree Index() { return m_rows.Index({QStringLiteral("ObjectId")}); }

    TStoredRows m_rows;
    qint64 m_tablesId;
};

} // namespace

TAccessFileStamp TAccessFileStamp::Of(const QString& fileName) {
    struct stat status {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0) {
        throw TDbError(QStringLiteral("cannot read the file's state: ") +
                       QString::fromLocal8Bit(std::strerror(errno)));
    }
    constexpr qint64 kNsPerSecond = 1000000000;
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_ctim.tv_sec) * kNsPerSecond + qint64(status.st_ctim.tv_nsec)};
}

void TAccessFileWriter::RequireUnchangedSince(const TAccessFileStamp& stamp) {
    m_stamp = stamp;
    m_requireUnchanged = true;
}

void TAccessFileWriter::CheckUnchanged() const {
    if (m_requireUnchanged && TAccessFileStamp::Of(m_fileName) != *m_stamp) {
        throw TDbError(QStringLiteral("the file was changed by another program since it was read"));
    }
}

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
        TAccessFilePages pages(fileName);
        const TDefinedTable catalog = pages.ReadDefinition(kCatalogPage);
        // Names are keyed in the General (legacy) sort order, sort version 0.
        const int realIndexes = int(GetUInt32(catalog.bytes, kDefRealIndexes));
        int at = kDefColumnsStart + kRealIndexCountSize * realIndexes;
        for (const TDefinedColumn& column : catalog.columns) {
            if (column.type == std::uint8_t(TAccessColumnType::Text) &&
                (GetUInt16(catalog.bytes, at + kColumnSortOrder) != kGeneralSortOrder ||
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
        const TAccessWriteLock lock(m_fileName);
        CheckUnchanged();
        TAccessFilePages pages(m_fileName);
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
        catalog.AddTable(id, table.name, ColumnProperties(table));
        TPermissions(pages, catalog).Inherit(id);
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            // The copy as a reader finds the table: through the catalog's
            // index to its row, from the row to its definition.
            TAccessFilePages written(copy);
            TCatalog writtenCatalog(written);
            const auto row = writtenCatalog.FindRow(writtenCatalog.TablesId(), table.name);
            if (!row || writtenCatalog.Rows().Number(*row, QStringLiteral("Id")) != id) {
                throw TDbError(QStringLiteral("the written copy does not list the new table"));
            }
            const TDefinedTable stored = written.ReadDefinition(std::uint32_t(id));
            if (stored.columns.size() != table.columns.size() ||
                stored.indexes.size() != table.indexes.size()) {
                throw TDbError(
                    QStringLiteral("the written copy does not hold the new table's definition"));
            }
        });
        m_stamp = TAccessFileStamp::Of(m_fileName);
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

qint64 TAccessFileWriter::WriteRows(const QString& table, const TRowsWork& work) {
    try {
        const TAccessWriteLock lock(m_fileName);
        CheckUnchanged();
        TAccessFilePages pages(m_fileName);
        TCatalog catalog(pages);
        const std::uint32_t id = UserTableId(catalog, table);
        const qint64 countBefore = GetUInt32(pages.Page(id), kDefRowCount);
        TAccessTableRows rows(pages, id, table);
        const TRowsChanged changed = work(rows);
        if (changed.rows == 0) {
            return 0;
        }
        rows.Finish();
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            TAccessFilePages written(copy);
            TCatalog writtenCatalog(written);
            if (UserTableId(writtenCatalog, table) != id ||
                qint64(GetUInt32(written.Page(id), kDefRowCount)) !=
                    countBefore + changed.countChange) {
                throw TDbError(QStringLiteral("the written copy does not count the table's rows"));
            }
        });
        m_stamp = TAccessFileStamp::Of(m_fileName);
        return changed.rows;
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

void TAccessFileWriter::InsertRows(const QString& table,
                                   const std::vector<std::vector<TAccessWriteValue>>& rows) {
    WriteRows(table, [&rows](TAccessTableRows& tableRows) {
        for (const auto& row : rows) {
            tableRows.Insert(row);
        }
        const auto count = qint64(rows.size());
        return TRowsChanged{count, count};
    });
}

qint64 TAccessFileWriter::DeleteRows(const QString& table, const TRowFilter& where) {
    return WriteRows(table, [&where](TAccessTableRows& rows) {
        qint64 deleted = 0;
        for (const std::uint32_t row : rows.Rows()) {
            if (where(rows.Values(row))) {
                rows.Delete(row);
                ++deleted;
            }
        }
        return TRowsChanged{deleted, -deleted};
    });
}

qint64 TAccessFileWriter::UpdateRows(const QString& table, const TRowChange& change) {
    return WriteRows(table, [&change](TAccessTableRows& rows) {
        qint64 changed = 0;
        for (const std::uint32_t row : rows.Rows()) {
            std::vector<TAccessWriteValue> values = rows.Values(row);
            if (change(values)) {
                rows.Update(row, values);
                ++changed;
            }
        }
        return TRowsChanged{changed, 0};
    });
}

qint64 TAccessFileWriter::DeleteRowsWithIds(const QString& table, const std::set<TRowId>& ids) {
    return WriteRows(table, [&](TAccessTableRows& rows) {
        const std::map<TRowId, std::uint32_t> byId = RowsById(rows);
        for (const TRowId id : ids) {
            rows.Delete(RowWithId(byId, table, id));
        }
        const auto deleted = qint64(ids.size());
        return TRowsChanged{deleted, -deleted};
    });
}

qint64 TAccessFileWriter::UpdateRowsWithIds(const QString& table,
                                            const std::map<TRowId, TColumnValues>& changes) {
    return WriteRows(table, [&](TAccessTableRows& rows) {
        const std::map<TRowId, std::uint32_t> byId = RowsById(rows);
        const auto columns = int(rows.Definition().columns.size());
        for (const auto& [id, change] : changes) {
            const std::uint32_t row = RowWithId(byId, table, id);
            std::vector<TAccessWriteValue> values = rows.Values(row);
            for (const auto& [column, value] : change) {
                if (column < 0 || column >= columns) {
                    throw TDbError(QStringLiteral("table ") + Quoted(table) +
                                   QStringLiteral(" has no column number %1").arg(column));
                }
                values[std::size_t(column)] = value;
            }
            rows.Update(row, values);
        }
        return TRowsChanged{qint64(changes.size()), 0};
    });
}

void TAccessFileWriter::CreateIndex(const QString& table, const TAccessIndexDef& index) {
    ChangeIndexes(
        table, [&](TAccessTableIndexes& indexes) { indexes.Add(index); },
        [&](const std::vector<QString>& names) {
            return std::count(names.begin(), names.end(), index.name) == 1;
        });
}

void TAccessFileWriter::DropIndex(const QString& table, const QString& index) {
    ChangeIndexes(
        table, [&](TAccessTableIndexes& indexes) { indexes.Remove(index); },
        [&](const std::vector<QString>& names) {
            return std::none_of(names.begin(), names.end(), [&](const QString& name) {
                return name.compare(index, Qt::CaseInsensitive) == 0;
            });
        });
}

void TAccessFileWriter::ChangeIndexes(const QString& table, const TIndexesWork& work,
                                      const TIndexNamesCheck& check) {
    try {
        const TAccessWriteLock lock(m_fileName);
        CheckUnchanged();
        TAccessFilePages pages(m_fileName);
        TCatalog catalog(pages);
        const std::uint32_t id = UserTableId(catalog, table);
        const qint64 rowCount = GetUInt32(pages.Page(id), kDefRowCount);
        TAccessTableIndexes indexes(pages, id, table);
        work(indexes);
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            TAccessFilePages written(copy);
            TCatalog writtenCatalog(written);
            if (UserTableId(writtenCatalog, table) != id ||
                qint64(GetUInt32(written.Page(id), kDefRowCount)) != rowCount ||
                !check(TAccessTableIndexes::Names(written, id))) {
                throw TDbError(
                    QStringLiteral("the written copy does not hold the table's indexes"));
            }
        });
        m_stamp = TAccessFileStamp::Of(m_fileName);
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

void TAccessFileWriter::DropTable(const QString& name) {
    try {
        const TAccessWriteLock lock(m_fileName);
        CheckUnchanged();
        TAccessFilePages pages(m_fileName);
        TCatalog catalog(pages);
        const std::uint32_t id = UserTableId(catalog, name);
        const auto row = catalog.FindRow(catalog.TablesId(), name);
        const TDefinedTable table = pages.ReadDefinition(id);
        // The table's pages: its definition, the pages of its index trees,
        // and the pages its usage maps name that are still its own (a map
        // may name pages that have gone to other uses since).
        std::vector<std::uint32_t> freed = table.pages;
        std::vector<std::uint32_t> maps = {table.ownedPages, table.freeSpacePages};
        for (const TDefinedIndex& index : table.indexes) {
            maps.push_back(index.usageMap);
            const std::vector<std::uint32_t> tree =
                TAccessIndexTree(pages, id, index.firstPage, index.usageMap).Pages();
            freed.insert(freed.end(), tree.begin(), tree.end());
        }
        maps.insert(maps.end(), table.longValueMaps.begin(), table.longValueMaps.end());
        for (const std::uint32_t map : maps) {
            for (const std::uint32_t page : pages.UsageMapPages(map)) {
                if (IsPageOf(pages, page, id)) {
                    freed.push_back(page);
                }
            }
            // A map of pages of bits takes those pages with it.
            for (const std::uint32_t page : pages.UsageMapBitmapPages(map)) {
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
        TPermissions(pages, catalog).Remove(id);
        for (const std::uint32_t page : freed) {
            pages.FreePage(page);
        }
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            TAccessFilePages written(copy);
            TCatalog writtenCatalog(written);
            if (writtenCatalog.FindRow(writtenCatalog.TablesId(), name)) {
                throw TDbError(QStringLiteral("the written copy still lists the table"));
            }
        });
        m_stamp = TAccessFileStamp::Of(m_fileName);
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

} // namespace tarnwick
