/*
 * Each statement (create a table, write rows, change indexes, drop a table) runs the same steps.
 * It takes the write lock, makes sure the file is unchanged since the last read, reads all pages
 * into memory, changes them through the catalog and table helpers, and updates the free-page map.
 * It then commits through a hidden copy that a reader checks before the copy replaces the file.
 * After each commit the stamp is renewed, so the writer's own change never counts as another
 * program's. Any TError leaves the file untouched and comes back as a TDbError with the file's
 * name appended.
 */
#include "db/access/UAccessFileWriter.h"

#include "core/UError.h"
#include "db/access/UAccessCatalog.h"
#include "db/access/UAccessFileCheck.h"
#include "db/access/UAccessFileCommit.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableCheck.h"
#include "db/access/UAccessTableIndexes.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"

#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>

namespace tarnwick {

namespace {

// Property blobs: chunk types, and a property record's header (length,
// DDL flag, type, name number, value length). Access's files hold Required
// as a yes/no of one byte, 01 for yes, with the DDL flag set.
constexpr unsigned kPropertyNamesChunk = 0x80;
constexpr unsigned kColumnPropertiesChunk = 0x01;
// Two bytes of length, one DDL flag, one type, two of name number and two of value length make
// eight.
constexpr unsigned kPropertyRecordHeader = 8;
constexpr unsigned kPropertyByDdl = 0x01;
constexpr unsigned kPropertyTrue = 0x01;

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

/// The property blob Access keeps for a table: its Jet 4 mark, the list of
/// property names, and a block a column with its properties. The one kept
/// here is Required (a yes/no, set by the data definition language) of the
/// NOT NULL columns; empty when there are none.
QByteArray ColumnProperties(const TAccessTableDef& table) {
    // Each UTF-16 code unit becomes two bytes through AppendUInt16, with no terminator; byte
    // counts below are twice the name's length.
    auto utf16 = [](const QString& text) {
        QByteArray bytes;
        for (const QChar unit : text) {
            AppendUInt16(bytes, unit.unicode());
        }
        return bytes;
    };
    // A chunk's length counts its own four length bytes and two type bytes: a body of 20 bytes
    // gives a length of 26.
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
        // Counts this four-byte field, the two-byte name length and the name: for a column named
        // "Id" (4 bytes) it is 10.
        AppendUInt32(body, std::uint32_t(6 + name.size())); // where the properties start
        AppendUInt16(body, unsigned(name.size()));
        body.append(name);
        // The eight header bytes plus the single value byte give a record length of 9.
        AppendUInt16(body, kPropertyRecordHeader + 1);
        body.append(char(kPropertyByDdl));
        body.append(char(TAccessColumnType::Boolean));
        // Refers to the only name the names chunk holds, "Required".
        AppendUInt16(body, 0); // the first name of the list
        AppendUInt16(body, 1);
        body.append(char(kPropertyTrue));
        blob.append(chunk(kColumnPropertiesChunk, body));
    }
    // A table with no required column gets an empty blob, with no mark and no names chunk.
    if (blob.isEmpty()) {
        return blob;
    }
    QByteArray names;
    AppendUInt16(names, unsigned(utf16(QStringLiteral("Required")).size()));
    names.append(utf16(QStringLiteral("Required")));
    // The names chunk comes before the column blocks whose records refer to its names by number.
    return QByteArray("MR2\0", 4) + chunk(kPropertyNamesChunk, names) + blob;
}

/// Whether the page is a data page of the table defined on definitionPage,
/// or a long-value page (the long-value maps of one table alone name it).
bool IsPageOf(TAccessFilePages& pages, std::uint32_t page, std::uint32_t definitionPage) {
    // A usage map may name pages past the end of the file; those are never freed, and no page is
    // read for them.
    if (page >= pages.PageCountLimit()) {
        return false;
    }
    const QByteArray& bytes = pages.Page(page);
    // A long-value page passes whatever table it serves, so callers ask only about pages this
    // table's own maps name.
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
    // Release builds commit with the caller's check alone.
    CommitAccessPages(fileName, pages.File(), check);
#else
    // Stays empty when the old file cannot be checked; the copy is then not compared.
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
        // Faults are compared by their exact text, so a fault the old file already had does not
        // stop the commit; only a new one does.
        for (const QString& fault : CheckAccessFile(copy)) {
            if (std::find(before->begin(), before->end(), fault) == before->end()) {
                throw TDbError(QStringLiteral("the written copy has a fault: ") + fault);
            }
        }
    });
#endif
}

/// The table's rows by the id a reader names them by: (page << 16) | slot
/// of the place whose bytes it reads (for a moved row, its new place).
std::map<TAccessFileWriter::TRowId, std::uint32_t> RowsById(TAccessTableRows& rows) {
    // Keyed by the physical place: a place of page 300, row 5 gives 300 * 65536 + 5 = 19660805,
    // mapped to the logical pointer that Delete and Update take.
    std::map<TAccessFileWriter::TRowId, std::uint32_t> byId;
    for (const std::uint32_t row : rows.Rows()) {
        const std::uint32_t place = rows.Physical(row);
        byId[(qint64(place >> 8) << 16) | qint64(place & 0xFF)] = row;
    }
    return byId;
}

// An unknown id throws inside the work, so the statement stops before its commit and none of its
// changes reach the file.
std::uint32_t RowWithId(const std::map<TAccessFileWriter::TRowId, std::uint32_t>& byId,
                        const QString& table, TAccessFileWriter::TRowId id) {
    const auto found = byId.find(id);
    if (found == byId.end()) {
        throw TDbError(QStringLiteral("table ") + Quoted(table) +
                       QStringLiteral(" has no row with the id %1").arg(id));
    }
    return found->second;
}

} // namespace

// Device, inode, size and change time together: a rename by another writer's commit gives a new
// inode, and any write moves the change time.
TAccessFileStamp TAccessFileStamp::Of(const QString& fileName) {
    struct stat status {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0) {
        throw TDbError(QStringLiteral("cannot read the file's state: ") +
                       QString::fromLocal8Bit(std::strerror(errno)));
    }
    // A change time of 2 s and 5 ns becomes 2000000005.
    constexpr qint64 kNsPerSecond = 1000000000;
    return {quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
            qint64(status.st_ctim.tv_sec) * kNsPerSecond + qint64(status.st_ctim.tv_nsec)};
}

void TAccessFileWriter::RequireUnchangedSince(const TAccessFileStamp& stamp) {
    m_stamp = stamp;
    m_requireUnchanged = true;
}

void TAccessFileWriter::CheckUnchanged() const {
    // m_stamp is read only when the flag is set, and RequireUnchangedSince sets both together.
    if (m_requireUnchanged && TAccessFileStamp::Of(m_fileName) != *m_stamp) {
        throw TDbError(QStringLiteral("the file was changed by another program since it was read"));
    }
}

// The constructor only refuses files it cannot write; it keeps no pages, and every statement reads
// the file afresh under the lock.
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
        // The password is compared only for Jet 4 files; ACE files pass this step whatever is
        // given.
        if (header.password != password && !header.IsAce()) {
            throw TDbError(QStringLiteral("the password is wrong"));
        }
        TAccessFilePages pages(fileName);
        const TDefinedTable catalog = pages.ReadDefinition(kCatalogPage);
        // Names are keyed in the General (legacy) sort order, sort version 0.
        const int realIndexes = int(GetUInt32(catalog.bytes, kDefRealIndexes));
        // Column entries start after the real-index block, as in ReadDefinition; at walks them in
        // step with catalog.columns.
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
        // Built only so that a catalog it cannot read throws here; the object is then dropped.
        TAccessCatalog check(pages);
    } catch (const TError& error) {
        throw TDbError(error.Message() + QStringLiteral("  Access file: ") + m_fileName);
    }
}

void TAccessFileWriter::CreateTable(const TAccessTableDef& table) {
    try {
        // The definition is checked before the lock is taken, so a bad definition never waits for
        // another writer.
        CheckAccessTableDefinition(table);
        const TAccessWriteLock lock(m_fileName);
        // After the lock: no other writer of this program can change the file between this check
        // and the commit.
        CheckUnchanged();
        TAccessFilePages pages(m_fileName);
        TAccessCatalog catalog(pages);
        if (catalog.FindRow(catalog.TablesId(), table.name)) {
            throw TDbError(QStringLiteral("a table or query named ") + Quoted(table.name) +
                           QStringLiteral(" already exists"));
        }
        // The table is always written as a user table, whatever the given definition says.
        TAccessTableDef user = table;
        user.system = false;
        TAccessTableWriter writer(pages.File(), user);
        writer.WriteDefinition();
        const auto id = qint64(writer.DefinitionPage());
        // The catalog's Id of the new table is the page number of its definition.
        catalog.AddTable(id, table.name, ColumnProperties(table));
        TAccessPermissions(pages, catalog).Inherit(id);
        // After every page has been allocated, so the free-page map sees the final pages.
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            // The copy as a reader finds the table: through the catalog's
            // index to its row, from the row to its definition.
            TAccessFilePages written(copy);
            TAccessCatalog writtenCatalog(written);
            const auto row = writtenCatalog.FindRow(writtenCatalog.TablesId(), table.name);
            // The row must exist and point at the definition page this writer made.
            if (!row || writtenCatalog.Rows().Number(*row, QStringLiteral("Id")) != id) {
                throw TDbError(QStringLiteral("the written copy does not list the new table"));
            }
            const TDefinedTable stored = written.ReadDefinition(std::uint32_t(id));
            // Only the numbers of columns and indexes are compared, not their contents.
            if (stored.columns.size() != table.columns.size() ||
                stored.indexes.size() != table.indexes.size()) {
                throw TDbError(
                    QStringLiteral("the written copy does not hold the new table's definition"));
            }
        });
        // Renewed so the next statement's CheckUnchanged accepts this writer's own commit.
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
        TAccessCatalog catalog(pages);
        const std::uint32_t id = AccessUserTableId(catalog, table);
        // Read from the definition page before the work runs, to check the copy's row count
        // afterwards.
        const qint64 countBefore = GetUInt32(pages.Page(id), kDefRowCount);
        TAccessTableRows rows(pages, id, table);
        // The work changes only the in-memory pages; if it throws, the file stays as it was.
        const TRowsChanged changed = work(rows);
        // Nothing changed: no commit, and the stamp is left as it was.
        if (changed.rows == 0) {
            return 0;
        }
        // Runs before MarkFreePages, so pages Finish changes are seen by the free-page map.
        rows.Finish();
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            TAccessFilePages written(copy);
            TAccessCatalog writtenCatalog(written);
            // With 10 rows before and 3 deleted, countChange is -3 and the copy must count 7.
            if (AccessUserTableId(writtenCatalog, table) != id ||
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
    // An empty list changes no rows, so nothing is written; the count WriteRows returns is
    // dropped.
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
        // Each deleted row lowers the table's row count by one.
        return TRowsChanged{deleted, -deleted};
    });
}

qint64 TAccessFileWriter::UpdateRows(const QString& table, const TRowChange& change) {
    return WriteRows(table, [&change](TAccessTableRows& rows) {
        qint64 changed = 0;
        // change edits the values in place and returns true when the row is to be rewritten.
        for (const std::uint32_t row : rows.Rows()) {
            std::vector<TAccessWriteValue> values = rows.Values(row);
            if (change(values)) {
                rows.Update(row, values);
                ++changed;
            }
        }
        // Updates never change the row count, so the copy must keep the old count.
        return TRowsChanged{changed, 0};
    });
}

qint64 TAccessFileWriter::DeleteRowsWithIds(const QString& table, const std::set<TRowId>& ids) {
    return WriteRows(table, [&](TAccessTableRows& rows) {
        // Built once, before any deletion, so every id names the place the row had when the file
        // was read.
        const std::map<TRowId, std::uint32_t> byId = RowsById(rows);
        for (const TRowId id : ids) {
            rows.Delete(RowWithId(byId, table, id));
        }
        // A set holds no duplicates, and every id either deletes a row or throws, so the count is
        // the set's size.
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
                // Column numbers are positions in the definition's column list; one outside it
                // throws and stops the statement.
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
            // The copy must hold exactly one index of that name, compared with case.
            return std::count(names.begin(), names.end(), index.name) == 1;
        });
}

void TAccessFileWriter::DropIndex(const QString& table, const QString& index) {
    ChangeIndexes(
        table, [&](TAccessTableIndexes& indexes) { indexes.Remove(index); },
        [&](const std::vector<QString>& names) {
            // The copy must hold no index whose name matches, compared without case.
            return std::none_of(names.begin(), names.end(), [&](const QString& name) {
                return name.compare(index, Qt::CaseInsensitive) == 0;
            });
        });
}

// Unlike WriteRows, this always commits; the check also demands the row count is unchanged by the
// index work.
void TAccessFileWriter::ChangeIndexes(const QString& table, const TIndexesWork& work,
                                      const TIndexNamesCheck& check) {
    try {
        const TAccessWriteLock lock(m_fileName);
        CheckUnchanged();
        TAccessFilePages pages(m_fileName);
        TAccessCatalog catalog(pages);
        const std::uint32_t id = AccessUserTableId(catalog, table);
        const qint64 rowCount = GetUInt32(pages.Page(id), kDefRowCount);
        TAccessTableIndexes indexes(pages, id, table);
        work(indexes);
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            TAccessFilePages written(copy);
            TAccessCatalog writtenCatalog(written);
            if (AccessUserTableId(writtenCatalog, table) != id ||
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
        TAccessCatalog catalog(pages);
        const std::uint32_t id = AccessUserTableId(catalog, name);
        const auto row = catalog.FindRow(catalog.TablesId(), name);
        const TDefinedTable table = pages.ReadDefinition(id);
        // The table's pages: its definition, the pages of its index trees,
        // and the pages its usage maps name that are still its own (a map
        // may name pages that have gone to other uses since).
        std::vector<std::uint32_t> freed = table.pages;
        // Both maps of the table, the maps of its indexes and the long-value maps are gathered, so
        // their rows and pages are dealt with together.
        std::vector<std::uint32_t> maps = {table.ownedPages, table.freeSpacePages};
        for (const TDefinedIndex& index : table.indexes) {
            maps.push_back(index.usageMap);
            // Index tree pages are freed whole, without the owner test IsPageOf makes.
            const std::vector<std::uint32_t> tree =
                TAccessIndexTree(pages, id, index.firstPage, index.usageMap).Pages();
            freed.insert(freed.end(), tree.begin(), tree.end());
        }
        maps.insert(maps.end(), table.longValueMaps.begin(), table.longValueMaps.end());
        for (const std::uint32_t map : maps) {
            for (const std::uint32_t page : pages.UsageMapPages(map)) {
                // Pages that now hold another table's data, or something else, stay as they are.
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
        // A map pointer listed twice is deleted only once.
        maps.erase(std::unique(maps.begin(), maps.end()), maps.end());
        for (const std::uint32_t map : maps) {
            // DeleteRow reads the row through Row, which throws once its page has been cleared, so
            // every map row is deleted before any page is.
            pages.DeleteRow(map);
        }
        for (const std::uint32_t map : maps) {
            // Frees only a data page of no table whose rows are all deleted; a page that still
            // holds another table's map stays.
            pages.FreePageOfDeletedRows(map >> 8);
        }
        catalog.RemoveRow(*row);
        TAccessPermissions(pages, catalog).Remove(id);
        // FreePage ignores pages at or below the catalog page and past the end; a page listed
        // twice is just cleared twice.
        for (const std::uint32_t page : freed) {
            pages.FreePage(page);
        }
        // Cleared pages become free in the free-page map, but only when that map is inline.
        pages.MarkFreePages();
        Commit(m_fileName, pages, [&](const QString& copy) {
            TAccessFilePages written(copy);
            TAccessCatalog writtenCatalog(written);
            // The check asks only that the name is gone from the catalog.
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
