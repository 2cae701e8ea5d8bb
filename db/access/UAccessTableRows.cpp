/*
 * Reads, adds, changes and deletes the rows of an existing table held in memory by
 * TAccessFilePages. The table's stored definition is turned into a TAccessTableWriter that encodes
 * rows and index keys in Access's own column places, and the writer's long-value hook stores long
 * Memo and OLE values on long-value pages. Insert, Update and Delete change the data pages at once
 * but only collect index work: new entries, new unique keys, and the pointers whose old entries
 * go. Finish must follow once, after all changes: it checks unique keys against existing entries,
 * writes counts and the AutoNumber counter, then hands the collected entries to each index tree
 * and clears the pending state.
 */
#include "db/access/UAccessTableRows.h"

#include "core/UError.h"
#include "db/access/UAccessDecimal.h"
#include "db/access/UAccessRowTable.h"
#include "db/access/UJet4Layout.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstring>

namespace tarnwick {

namespace {

// The most a long-value row takes: a page less its header, the row's offset
// and the 4 bytes Access leaves free on its long-value pages.
constexpr int kMaxRowBytes =
    TAccessPageFile::kPageSize - TAccessPageFile::kDataRowTableOffset - 2 - 4;
// The complement of the flag bits: the largest length the length bits of a long value's first word
// hold without touching any flag.
constexpr std::uint32_t kMaxLongValueLength = ~kLongValueFlags;

/// Text as Jet 4 stores it: UTF-16, or, after the bytes FF FE, runs of
/// one byte a character (Latin-1) and of UTF-16 that each 00 byte switches
/// between, starting with one byte a character.
QString AccessText(const QByteArray& bytes) {
    QString text;
    // Only a leading FF FE marks the compressed form; any other bytes are read at the end as plain
    // UTF-16, two bytes a character, an odd last byte dropped by the division.
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        bool compressed = true;
        for (qsizetype at = 2; at < bytes.size();) {
            if (bytes[at] == '\0') {
                // The 00 byte only switches runs and adds no character. For example FF FE 41 42 00
                // 3A 04 gives two one-byte characters, then one two-byte character, 0x043A.
                compressed = !compressed;
                ++at;
            } else if (compressed) {
                text += QChar(uchar(bytes[at++]));
            } else if (at + 1 < bytes.size()) {
                text += QChar(char16_t(uchar(bytes[at]) | (uchar(bytes[at + 1]) << 8)));
                at += 2;
            } else {
                // A UTF-16 run cut off after its first byte ends the text; that byte is dropped.
                break;
            }
        }
        return text;
    }
    return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
}

/// A GUID column whose values the database makes.
bool IsReplicationId(const TDefinedColumn& column) {
    // Insert gives such a column a new GUID when its value is NULL; other GUID columns are written
    // as given.
    return column.type == std::uint8_t(TAccessColumnType::Guid) &&
           (column.flags & kFlagReplicationId) != 0;
}

/// Access's refusal of a key a unique index holds already, naming the index's columns.
TDbError DuplicateKey(const TAccessTableDef& table, std::size_t index) {
    // Index columns are places in table.columns, so the message names them in the index's order.
    QStringList columns;
    for (const int column : table.indexes[index].columns) {
        columns << table.columns[std::size_t(column)].name;
    }
    return TDbError(QStringLiteral("The changes you requested to the table were not successful "
                                   "because they would create duplicate values in the index, "
                                   "primary key, or relationship (table %1, key %2).")
                        .arg(table.name, columns.join(QStringLiteral(", "))));
}

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

/// The table as its stored definition describes it, in the terms the table
/// writer lays rows out by.
TAccessTableDef DefinitionOf(const TDefinedTable& stored, const QString& name) {
    TAccessTableDef table;
    table.name = name;
    for (std::size_t i = 0; i < stored.columns.size(); ++i) {
        const TDefinedColumn& column = stored.columns[i];
        const auto type = TAccessColumnType(column.type);
        // Both bits of kCalculatedColumnFlags must be set for a column to count as calculated;
        // such tables are refused before any row is read or written.
        if ((column.extraFlags & kCalculatedColumnFlags) == kCalculatedColumnFlags) {
            throw TDbError(QStringLiteral("column ") + Quoted(column.name) +
                           QStringLiteral(" of table ") + Quoted(name) +
                           QStringLiteral(" is calculated by Access; rows of tables with "
                                          "calculated columns are not written"));
        }
        // Refusing unknown types here means EncodeRow, Values and AscendingKey never meet a type
        // they have no case for.
        if (!TAccessTableWriter::IsKnownType(type)) {
            throw TDbError(QStringLiteral("column ") + Quoted(column.name) +
                           QStringLiteral(" of table ") + Quoted(name) +
                           QStringLiteral(" has a type whose values this writer does not write"));
        }
        TAccessColumnDef def;
        def.name = column.name;
        def.type = type;
        def.length = column.length;
        def.autoNumber = (column.flags & kFlagAutoNumber) != 0;
        // Required is the absence of the nullable flag, so a column with no flags at all is
        // required.
        def.required = (column.flags & kFlagNullable) == 0;
        // Precision and scale are taken only for Decimal; EncodeRow and Values use them for
        // nothing else.
        if (type == TAccessColumnType::Decimal) {
            def.precision = column.precision;
            def.scale = column.scale;
        }
        table.columns.push_back(def);
    }
    // Indexes name their columns by number; the writer by place.
    auto place = [&](int number) {
        for (std::size_t i = 0; i < stored.columns.size(); ++i) {
            if (stored.columns[i].number == number) {
                return int(i);
            }
        }
        throw TDbError(
            QStringLiteral("an index of table ") + Quoted(name) +
            QStringLiteral(" names column number %1, which it does not have").arg(number));
    };
    for (const TDefinedIndex& index : stored.indexes) {
        TAccessIndexDef def;
        for (const int number : index.columns) {
            def.columns.push_back(place(number));
        }
        // Descending columns are converted like the key columns, so IndexEntryKey's search of
        // index.descending compares places with places.
        for (const int number : index.descending) {
            def.descending.push_back(place(number));
        }
        // The flags (unique, required, ignore nulls and the rest) are kept as stored;
        // AddIndexEntries reads them.
        def.flags = index.flags;
        table.indexes.push_back(def);
    }
    return table;
}

} // namespace

TAccessTableRows::TAccessTableRows(TAccessFilePages& pages, std::uint32_t definitionPage,
                                   const QString& name)
    : m_pages(pages), m_definitionPage(definitionPage),
      m_stored(pages.ReadDefinition(definitionPage)) {
    // One layout for each stored column, in the definition's order, so the writer places each
    // value where Access placed that column and leaves the gaps of deleted columns.
    std::vector<TAccessTableWriter::TColumnLayout> places;
    for (const TDefinedColumn& column : m_stored.columns) {
        TAccessTableWriter::TColumnLayout place;
        place.fixed = column.fixed;
        place.fixedOffset = column.fixedOffset;
        place.variableIndex = column.variableIndex;
        place.number = column.number;
        places.push_back(place);
    }
    // m_stored.maxColumns lets the row's column count and null mask cover numbers of deleted
    // columns too.
    m_writer = std::make_unique<TAccessTableWriter>(pages.File(), DefinitionOf(m_stored, name),
                                                    definitionPage, places, m_stored.maxColumns);
    // Set after the writer is made and calls back into this object; EncodeRow uses it for Memo and
    // OLE values longer than it keeps in a row, so long-value rows are written while a row is
    // encoded.
    m_writer->OnLongValue = [this](int column, const QByteArray& value) {
        return StoreLongValue(column, value);
    };
    // One tree for each stored index in the same order as table.indexes, so index i in m_indexes,
    // m_newEntries and m_newUniqueKeys is always the same index.
    for (const TDefinedIndex& index : m_stored.indexes) {
        m_indexes.emplace_back(pages, definitionPage, index.firstPage, index.usageMap);
    }
    m_newEntries.resize(m_stored.indexes.size());
    m_newUniqueKeys.resize(m_stored.indexes.size());
    // Read once here; Insert raises it in memory and Finish writes it back.
    m_lastAutoNumber = qint64(GetUInt32(pages.Page(definitionPage), kDefLastAutoNumber));
    // New rows go on the table's last data page while it has room.
    for (const std::uint32_t page : pages.UsageMapPages(m_stored.ownedPages)) {
        const QByteArray& bytes = pages.Page(page);
        if (bytes[0] == char(TAccessPageType::Data) &&
            GetUInt32(bytes, TAccessPageFile::kDataOwnerOffset) == definitionPage) {
            m_currentPage = std::max(m_currentPage, page);
        }
    }
}

TAccessRowPointer TAccessTableRows::Insert(std::vector<TAccessWriteValue> values) {
    const TAccessTableDef& table = m_writer->Definition();
    // The bound over both sizes keeps a short values list from being indexed past its end;
    // EncodeRow then refuses a count that differs from the columns.
    for (std::size_t i = 0; i < table.columns.size() && i < values.size(); ++i) {
        if (IsReplicationId(m_stored.columns[i]) &&
            std::holds_alternative<std::monostate>(values[i])) {
            // The RFC 4122 bytes are turned into the order Access stores a GUID in.
            values[i] = AccessGuidTurned(QUuid::createUuid().toRfc4122());
            continue;
        }
        if (!table.columns[i].autoNumber) {
            continue;
        }
        if (std::holds_alternative<std::monostate>(values[i])) {
            // Pre-increment: with the counter at 41 the row gets 42 and the counter is 42.
            values[i] = ++m_lastAutoNumber;
        } else if (std::holds_alternative<qint64>(values[i])) {
            // A number given to an AutoNumber column moves the counter past it.
            m_lastAutoNumber = std::max(m_lastAutoNumber, std::get<qint64>(values[i]));
        }
    }
    // Checked after AutoNumbers and GUIDs are filled in, so a required AutoNumber left NULL
    // passes.
    CheckRequired(values);
    const QByteArray row = m_writer->EncodeRow(values);
    // TryAddRow gives a negative number when the page has no room; a current page of 0 means no
    // page is known, so a new one is made at once.
    int number = m_currentPage != 0 ? m_pages.File().TryAddRow(m_currentPage, row) : -1;
    if (number < 0) {
        // One new page and one retry: a row that does not fit on an empty page is refused.
        AddDataPage();
        number = m_pages.File().TryAddRow(m_currentPage, row);
        if (number < 0) {
            throw TDbError(QStringLiteral("a row of table ") + Quoted(table.name) +
                           QStringLiteral(" does not fit on a page"));
        }
    }
    const TAccessRowPointer pointer{m_currentPage, number};
    // Counted only once the row is on a page; Finish adds it to the stored row count.
    ++m_added;
    // Entries are noted after placing because each entry ends in the row's pointer.
    AddIndexEntries(values, pointer);
    return pointer;
}

void TAccessTableRows::CheckRequired(const std::vector<TAccessWriteValue>& values) const {
    const TAccessTableDef& table = m_writer->Definition();
    for (std::size_t i = 0; i < table.columns.size() && i < values.size(); ++i) {
        // Only an absent value counts as NULL; a Boolean false is a value and passes.
        if (table.columns[i].required && std::holds_alternative<std::monostate>(values[i])) {
            throw TDbError(QStringLiteral("You must enter a value in the '%1.%2' field.")
                               .arg(table.name, table.columns[i].name));
        }
    }
}

void TAccessTableRows::AddIndexEntries(const std::vector<TAccessWriteValue>& values,
                                       TAccessRowPointer pointer) {
    const TAccessTableDef& table = m_writer->Definition();
    for (std::size_t i = 0; i < table.indexes.size(); ++i) {
        const TAccessIndexDef& index = table.indexes[i];
        int nulls = 0;
        // The key is built from every index column; nulls reports how many of them are NULL.
        QByteArray entry = TAccessTableWriter::IndexEntryKey(table, index, values, nulls);
        // A required index refuses a NULL in any one of its columns, not only when all are NULL.
        if (nulls > 0 && (index.flags & kIndexFlagRequired) != 0) {
            throw TDbError(QStringLiteral("Index or primary key cannot contain a Null value."));
        }
        // An index that ignores NULLs leaves a row out only when every key column is NULL; a
        // partly NULL key is still indexed.
        if (nulls == int(index.columns.size()) && (index.flags & kIndexFlagIgnoreNulls) != 0) {
            continue;
        }
        // Access lets a unique index hold any number of keys with a NULL.
        if (nulls == 0 && (index.flags & kIndexFlagUnique) != 0 &&
            !m_newUniqueKeys[i].insert(entry).second) {
            throw DuplicateKey(table, i);
        }
        // Entry layout: key, then the packed pointer as 4 big-endian bytes, the
        // kIndexEntryPointerSize that Finish strips off again.
        entry.append(BigEndian32(pointer.Packed()));
        m_newEntries[i].push_back(entry);
    }
}

void TAccessTableRows::Finish() {
    const TAccessTableDef& table = m_writer->Definition();
    for (std::size_t i = 0; i < m_indexes.size(); ++i) {
        // Only unique indexes ever get keys in this set, and only keys with no NULL, so other
        // indexes are passed by.
        if (m_newUniqueKeys[i].empty()) {
            continue;
        }
        // Existing entries of rows in m_unindexed are about to go, so they do not count: updating
        // a row whose key is "A" to the same key again does not clash with its own old entry.
        for (const QByteArray& entry : m_indexes[i].Entries()) {
            const qsizetype keySize = entry.size() - kIndexEntryPointerSize;
            if (m_unindexed.count(IndexEntryPointer(entry)) == 0 &&
                m_newUniqueKeys[i].count(entry.left(keySize)) != 0) {
                throw DuplicateKey(table, i);
            }
        }
    }
    // Every check comes before the first write, so a refused duplicate leaves the definition page
    // and index pages as they were, and the pending changes are kept.
    QByteArray& def = m_pages.Page(m_definitionPage);
    const qint64 change = m_added - m_deleted;
    // Reckoned in 64 bits, then stored as 32: 10 rows stored, 3 added and 1 deleted gives 12.
    // Updates count as neither.
    PutUInt32(def, kDefRowCount, std::uint32_t(qint64(GetUInt32(def, kDefRowCount)) + change));
    PutUInt32(def, kDefLastAutoNumber, std::uint32_t(m_lastAutoNumber));
    for (std::size_t i = 0; i < m_stored.indexes.size(); ++i) {
        // Each real index has a count block of kRealIndexCountSize bytes from kDefColumnsStart;
        // its row count is the block's second 4-byte word, changed by the same amount as the
        // table's.
        const int at = kDefColumnsStart + kRealIndexCountSize * int(i) + 4;
        PutUInt32(def, at, std::uint32_t(qint64(GetUInt32(def, at)) + change));
    }
    for (std::size_t i = 0; i < m_indexes.size(); ++i) {
        // Each tree gets its new entries and the pointers whose old entries go.
        m_indexes[i].Change(m_newEntries[i], m_unindexed);
    }
    m_added = 0;
    m_deleted = 0;
    m_unindexed.clear();
    // Cleared back to one empty list and one empty set for each stored index, ready for the next
    // round of changes.
    m_newEntries.assign(m_stored.indexes.size(), {});
    m_newUniqueKeys.assign(m_stored.indexes.size(), {});
}

void TAccessTableRows::AddDataPage() {
    const std::uint32_t page = m_pages.File().AllocatePage(TAccessPageType::Data);
    m_pages.File().InitDataPage(page, m_definitionPage);
    // Setting the page in both maps makes it owned by the table and known to have room.
    m_pages.AddToAnyUsageMap(m_stored.ownedPages, page);
    m_pages.AddToAnyUsageMap(m_stored.freeSpacePages, page);
    m_currentPage = page;
}

std::vector<std::uint32_t> TAccessTableRows::Rows() {
    std::vector<std::uint32_t> rows;
    for (const std::uint32_t page : m_pages.UsageMapPages(m_stored.ownedPages)) {
        const QByteArray& bytes = m_pages.Page(page);
        // The owned-pages map can name pages that are not this table's data pages; only data pages
        // whose owner is this definition page are read.
        if (bytes[0] != char(TAccessPageType::Data) ||
            GetUInt32(bytes, TAccessPageFile::kDataOwnerOffset) != m_definitionPage) {
            continue;
        }
        // The row table reads the page's row count and offsets; a count too large for a page makes
        // Load fail.
        TAccessRowTable table(TAccessPageFile::kPageSize, TAccessPageFile::kDataRowCountOffset);
        if (!table.Load(reinterpret_cast<const unsigned char*>(bytes.constData()))) {
            throw TDbError(QStringLiteral("page %1 lists more rows than a page holds").arg(page));
        }
        for (int row = 0; row < table.Count(); ++row) {
            const unsigned offset =
                GetUInt16(bytes, TAccessPageFile::kDataRowTableOffset + 2 * row);
            // Deleted rows and the moved rows their pointers lead to are
            // passed by, and so are rows of no bytes, as the readers pass
            // them by.
            if ((offset & kDeletedRow) != 0 ||
                table.Row(row).place == TAccessRowTable::TPlace::None) {
                continue;
            }
            // Packed as the page shifted left by 8 with the row number in the low byte, as Update
            // unpacks it.
            rows.push_back(TAccessRowPointer{page, row}.Packed());
        }
    }
    return rows;
}

std::vector<TAccessWriteValue> TAccessTableRows::Values(std::uint32_t pointer) {
    const TAccessTableDef& table = m_writer->Definition();
    const auto& layout = m_writer->Layout();
    const QByteArray row = m_pages.Row(Physical(pointer));
    // Row layout: a 2-byte column count first, the null mask of (count + 7) / 8 bytes last, before
    // it the count of variable columns and their offsets.
    const int stored = int(GetUInt16(row, 0));
    const int maskBytes = (stored + 7) / 8;
    const int end = int(row.size());
    // A column whose number is past the row's stored count is absent, as are those whose mask bit
    // is clear.
    auto present = [&](int column) {
        return column < stored &&
               ((uchar(row[end - maskBytes + column / 8]) >> (column % 8)) & 1U) != 0;
    };
    const int variableCount = int(GetUInt16(row, end - maskBytes - 2));
    // The offsets lie last to first before the variable count: index k's start is at end - mask -
    // 4 - 2k and the word before it is where k ends. With one mask byte, index 0 runs from the
    // word at end - 5 to the one at end - 7; for the last index that end is the end-of-data word.
    auto variableBytes = [&](int index) -> QByteArray {
        // A variable index the row has no offset for (a column added after the row was written)
        // reads as no bytes.
        if (index >= variableCount) {
            return {};
        }
        const int start = int(GetUInt16(row, end - maskBytes - 4 - 2 * index));
        const int stop = int(GetUInt16(row, end - maskBytes - 4 - 2 * (index + 1)));
        return row.mid(start, stop - start);
    };
    std::vector<TAccessWriteValue> values(table.columns.size());
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const TAccessColumnDef& column = table.columns[i];
        const int number = layout[i].number;
        if (column.type == TAccessColumnType::Boolean) {
            // A Boolean is its mask bit and is never NULL.
            values[i] = present(number);
            continue;
        }
        if (!present(number)) {
            continue;
        }
        const QByteArray bytes = layout[i].fixed
                                     ? row.mid(2 + layout[i].fixedOffset, layout[i].fixedSize)
                                     : variableBytes(layout[i].variableIndex);
        // Little-endian: the last of the first size bytes is the most significant.
        auto little = [&](int size) {
            quint64 value = 0;
            for (int b = size - 1; b >= 0; --b) {
                value = (value << 8) | uchar(bytes[b]);
            }
            return value;
        };
        switch (column.type) {
        case TAccessColumnType::Byte:
            values[i] = qint64(uchar(bytes[0]));
            break;
        case TAccessColumnType::Integer:
            // Cast through qint16 so the value is sign-extended: bytes FF FF give -1.
            values[i] = qint64(qint16(little(2)));
            break;
        case TAccessColumnType::Long:
            values[i] = qint64(qint32(little(4)));
            break;
        case TAccessColumnType::BigInt:
            values[i] = qint64(little(8));
            break;
        case TAccessColumnType::Single: {
            const auto bits = std::uint32_t(little(4));
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            // The 4 bytes are taken as a float's bit pattern and widened to double.
            values[i] = double(value);
            break;
        }
        case TAccessColumnType::Double:
        case TAccessColumnType::DateTime: {
            const quint64 bits = little(8);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            values[i] = value;
            break;
        }
        case TAccessColumnType::Currency:
            values[i] = QString::fromLatin1(DecimalText(TWide(qint64(little(8))), 4));
            break;
        case TAccessColumnType::Decimal: {
            TWide magnitude = 0;
            for (int word = 0; word < 4; ++word) {
                // Four 32-bit words after the sign byte, the most significant first, as EncodeRow
                // writes them.
                magnitude = (magnitude << 32) | GetUInt32(bytes, 1 + 4 * word);
            }
            values[i] = QString::fromLatin1(
                DecimalText((uchar(bytes[0]) & 0x80) != 0 ? -magnitude : magnitude, column.scale));
            break;
        }
        case TAccessColumnType::Text:
        case TAccessColumnType::Memo: {
            const QByteArray text =
                column.type == TAccessColumnType::Memo ? ReadLongValue(bytes, nullptr) : bytes;
            values[i] = AccessText(text);
            break;
        }
        case TAccessColumnType::Ole:
            values[i] = ReadLongValue(bytes, nullptr);
            break;
        default:
            // Other types, GUID and Binary among them, are returned as their stored bytes.
            values[i] = bytes;
            break;
        }
    }
    return values;
}

std::uint32_t TAccessTableRows::Physical(std::uint32_t pointer) {
    return m_pages.Physical(pointer);
}

void TAccessTableRows::Delete(std::uint32_t pointer) {
    const std::uint32_t physical = Physical(pointer);
    // The long values are found from the bytes where the row is kept, the moved copy when there is
    // one, before the row goes.
    DeleteLongValues(m_pages.Row(physical));
    m_pages.DeleteMovedRow(pointer);
    // The logical pointer is the one the indexes hold, so Finish drops its entries through it.
    m_unindexed.insert(pointer);
    ++m_deleted;
}

void TAccessTableRows::Update(std::uint32_t pointer, const std::vector<TAccessWriteValue>& values) {
    const std::uint32_t physical = Physical(pointer);
    // Unlike Insert, no AutoNumber or GUID is filled in: the values are written as given.
    CheckRequired(values);
    // The old bytes are kept so their long values can be freed after the new ones are stored.
    const QByteArray old = m_pages.Row(physical);
    const QByteArray row = m_writer->EncodeRow(values);
    // ReplaceRow fails when the new bytes do not fit in the row's place.
    if (!m_pages.ReplaceRow(physical, row)) {
        // Moved to a page with room, marked so that scans pass it by; the
        // row's own place keeps its number (which the indexes hold) and
        // holds the pointer of the moved row.
        int number = m_currentPage != 0 ? m_pages.File().TryAddRow(m_currentPage, row) : -1;
        if (number < 0) {
            AddDataPage();
            number = m_pages.File().TryAddRow(m_currentPage, row);
            if (number < 0) {
                throw TDbError(QStringLiteral("a row of table ") +
                               Quoted(m_writer->Definition().name) +
                               QStringLiteral(" does not fit on a page"));
            }
        }
        // The new copy is marked deleted so Rows passes it by; it is reached only through the
        // pointer left in the row's place.
        const std::uint32_t moved = TAccessRowPointer{m_currentPage, number}.Packed();
        m_pages.MarkRow(moved, kDeletedRow);
        // A row moved before has its earlier copy deleted, so only the newest copy remains.
        if (physical != pointer) {
            m_pages.DeleteRow(physical);
        }
        // The row's place keeps its number and now holds only the 4-byte packed pointer of the
        // copy.
        QByteArray link(4, '\0');
        PutUInt32(link, 0, moved);
        if (!m_pages.ReplaceRow(pointer, link)) {
            throw TDbError(QStringLiteral("a row's pointer does not fit in its place"));
        }
        m_pages.MarkRow(pointer, kMovedRow);
    }
    // Freed after the new row is written, so a failure above leaves the old long values in place.
    DeleteLongValues(old);
    m_unindexed.insert(pointer);
    // Old entries go through m_unindexed and new ones are added under the same pointer, page =
    // pointer >> 8 and number = low byte.
    AddIndexEntries(values, TAccessRowPointer{pointer >> 8, int(pointer & 0xFF)});
}

std::vector<std::pair<int, std::uint32_t>> TAccessTableRows::LongValueRows(std::uint32_t pointer) {
    return LongValueRowsOf(m_pages.Row(Physical(pointer)));
}

std::vector<std::pair<int, std::uint32_t>>
TAccessTableRows::LongValueRowsOf(const QByteArray& row) {
    const TAccessTableDef& table = m_writer->Definition();
    const auto& layout = m_writer->Layout();
    const int stored = int(GetUInt16(row, 0));
    const int maskBytes = (stored + 7) / 8;
    const int end = int(row.size());
    const int variableCount = int(GetUInt16(row, end - maskBytes - 2));
    std::vector<std::pair<int, std::uint32_t>> rows;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const TAccessColumnType type = table.columns[i].type;
        const int index = layout[i].variableIndex;
        // Only Memo and OLE columns hold long values, and only when the row has an offset for
        // their variable index.
        if ((type != TAccessColumnType::Memo && type != TAccessColumnType::Ole) ||
            index >= variableCount) {
            continue;
        }
        const int start = int(GetUInt16(row, end - maskBytes - 4 - 2 * index));
        const int stop = int(GetUInt16(row, end - maskBytes - 4 - 2 * (index + 1)));
        // A field shorter than a long-value header (a NULL column's field is empty) has no rows on
        // long-value pages.
        if (stop - start < kLongValueHeader) {
            continue;
        }
        std::vector<std::uint32_t> longRows;
        // The value is read only to collect its row pointers; an inline value adds none.
        ReadLongValue(row.mid(start, stop - start), &longRows);
        for (const std::uint32_t longRow : longRows) {
            rows.emplace_back(int(i), longRow);
        }
    }
    return rows;
}

void TAccessTableRows::DeleteLongValues(const QByteArray& row) {
    for (const auto& [column, longRow] : LongValueRowsOf(row)) {
        m_pages.DeleteRow(longRow);
    }
}

QByteArray TAccessTableRows::ReadLongValue(const QByteArray& field,
                                           std::vector<std::uint32_t>* rows) {
    if (field.size() < kLongValueHeader) {
        throw TDbError(QStringLiteral("a long value is cut short"));
    }
    const std::uint32_t word = GetUInt32(field, 0);
    // The first word holds the flags in its high bits and the length in the rest.
    const qsizetype length = qsizetype(word & ~kLongValueFlags);
    if ((word & kInlineLongValue) != 0) {
        // An inline value follows the header in the field itself.
        return field.mid(kLongValueHeader, length);
    }
    QByteArray value;
    std::uint32_t next = GetUInt32(field, 4);
    if ((word & kSingleRowLongValue) != 0) {
        if (rows != nullptr) {
            rows->push_back(next);
        }
        // A single-row value's pointer is the second header word; the row is cut to the length.
        return m_pages.Row(next).left(length);
    }
    // Each row of a chain starts with the pointer of the next, 0 ending it; the loop also stops
    // once the length is reached.
    for (std::size_t step = 0; next != 0 && value.size() < length; ++step) {
        // More steps than the file can hold rows means the chain loops back on itself.
        if (step > m_pages.PageCountLimit() * TAccessPageFile::kMaxRowsPerPage) {
            throw TDbError(QStringLiteral("a long value's rows run in a circle"));
        }
        if (rows != nullptr) {
            rows->push_back(next);
        }
        const QByteArray part = m_pages.Row(next);
        value.append(part.mid(4));
        next = GetUInt32(part, 0);
    }
    return value.left(length);
}

QByteArray TAccessTableRows::StoreLongValue(int column, const QByteArray& value) {
    const auto& columns = m_stored.longValueColumns;
    // The column's number is looked up in longValueColumns; its position there is the pair, and
    // longValueMaps holds two maps per pair, at 2 * pair and 2 * pair + 1.
    const auto found =
        std::find(columns.begin(), columns.end(), m_stored.columns[std::size_t(column)].number);
    const TAccessTableDef& table = m_writer->Definition();
    if (found == columns.end()) {
        throw TDbError(QStringLiteral("column ") + Quoted(table.columns[std::size_t(column)].name) +
                       QStringLiteral(" of table ") + Quoted(table.name) +
                       QStringLiteral(" has no pages for its long values"));
    }
    // The length must fit in the bits beside the flags.
    if (std::uint32_t(value.size()) > kMaxLongValueLength) {
        throw TDbError(QStringLiteral("the value of column ") +
                       Quoted(table.columns[std::size_t(column)].name) +
                       QStringLiteral(" is longer than a long value can be"));
    }
    const auto pair = std::size_t(found - columns.begin());
    QByteArray header(kLongValueHeader, '\0');
    // A value that fits in one long-value row is stored whole; its header holds the length, the
    // single-row flag and the row's pointer.
    if (value.size() <= kMaxRowBytes) {
        PutUInt32(header, 0, std::uint32_t(value.size()) | kSingleRowLongValue);
        PutUInt32(header, 4, AddLongValueRow(pair, value));
        return header;
    }
    // The parts from the last: each row names the next when it is written.
    constexpr int kPart = kMaxRowBytes - 4;
    std::uint32_t next = 0;
    // Starts at the last part: a value of 2 * kPart + 1 bytes is written at 2 * kPart (1 byte),
    // kPart, then 0. The last part gets next 0, each earlier one the pointer of the part written
    // before it, and the header the first part's pointer.
    for (qsizetype at = (value.size() - 1) / kPart * kPart; at >= 0; at -= kPart) {
        QByteArray row(4, '\0');
        PutUInt32(row, 0, next);
        row.append(value.mid(at, kPart));
        next = AddLongValueRow(pair, row);
    }
    // A length with no flag set marks a chain of rows.
    PutUInt32(header, 0, std::uint32_t(value.size()));
    PutUInt32(header, 4, next);
    return header;
}

std::uint32_t TAccessTableRows::AddLongValueRow(std::size_t pair, const QByteArray& row) {
    TAccessPageFile& file = m_pages.File();
    const auto current = m_longValuePages.find(pair);
    // The pair's current page is tried first; when it is full or there is none, a new page is made
    // and becomes current.
    if (current != m_longValuePages.end()) {
        const int number = file.TryAddRow(current->second, row);
        if (number >= 0) {
            return TAccessRowPointer{current->second, number}.Packed();
        }
    }
    const std::uint32_t page = file.AllocatePage(TAccessPageType::Data);
    file.InitDataPage(page, 0);
    // A long-value page is set up as a data page with owner 0, then its owner field is overwritten
    // with kLongValueMark.
    file.Page(page).replace(TAccessPageFile::kDataOwnerOffset, 4, kLongValueMark, 4);
    // The new page is set in both of the pair's usage maps.
    m_pages.AddToAnyUsageMap(m_stored.longValueMaps[2 * pair], page);
    m_pages.AddToAnyUsageMap(m_stored.longValueMaps[2 * pair + 1], page);
    m_longValuePages[pair] = page;
    const int number = file.TryAddRow(page, row);
    if (number < 0) {
        throw TDbError(QStringLiteral("a long value's row does not fit on a page"));
    }
    return TAccessRowPointer{page, number}.Packed();
}

} // namespace tarnwick
