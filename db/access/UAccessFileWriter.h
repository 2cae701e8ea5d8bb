#pragma once

// Changes to the tables of an existing Access file (Jet 4 .mdb, ACE .accdb):
// CREATE TABLE of an empty user table with its indexes, DROP TABLE, INSERT,
// UPDATE and DELETE of the rows of a user table, CREATE INDEX and DROP INDEX.
// Every statement is one write: the file's pages are read, changed in memory,
// written whole to a hidden copy beside the file, read back and checked,
// flushed to the disk and renamed over the file. The file is therefore either
// the old or the new one, whenever the process stops. A file Access has open
// (its lock file beside it) is not written, and writers of this program take
// turns through a hidden lock file of their own.

#include "db/access/UAccessTableWriter.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace tarnwick {

class TAccessTableIndexes;
class TAccessTableRows;

/// What a reader saw of a file: the file it opened (device and inode), its
/// size and its time of change. Every write renames a new file into place,
/// so any write since gives another stamp.
struct TAccessFileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changedNs = 0;

    /// The stamp of the file as it is now; TDbError when it cannot be read.
    static TAccessFileStamp Of(const QString& fileName);
    bool operator==(const TAccessFileStamp&) const = default;
};

class TAccessFileWriter {
public:
    /// Checks that the file can be written: an Access file of Jet 4 or later
    /// whose pages are not encoded, the database password (of a .mdb) given,
    /// and a catalog kept in the General sort order. TDbError with the reason
    /// + "  Access file: " + the file name otherwise.
    TAccessFileWriter(const QString& fileName, const QString& password);

    /// Adds the table, empty, with its indexes. TDbError when the name is
    /// taken or cannot be written, or the definition is not one Access
    /// takes; the file is then untouched.
    void CreateTable(const TAccessTableDef& table);
    /// Removes the user table, its catalog row and index entries, and frees
    /// its pages. TDbError when there is no such user table.
    void DropTable(const QString& name);
    /// Adds the rows to the user table, all in one write: one value a
    /// column in the table's order (a Decimal or Currency as its text), NULL for the
    /// next AutoNumber. TDbError when a value does not suit its column or
    /// the table's rows or indexes cannot be written; the file is then
    /// untouched.
    void InsertRows(const QString& table, const std::vector<std::vector<TAccessWriteValue>>& rows);
    /// The values of a row as where gets them: as InsertRows takes them,
    /// Currency as its text, long values whole.
    using TRowFilter = std::function<bool(const std::vector<TAccessWriteValue>&)>;
    /// Deletes the rows of the user table where says yes to, all in one
    /// write; their count. TDbError when the table's rows cannot be
    /// changed; the file is then untouched.
    qint64 DeleteRows(const QString& table, const TRowFilter& where);
    /// Changes the values of a row it picks and says so.
    using TRowChange = std::function<bool(std::vector<TAccessWriteValue>&)>;
    /// Writes again, in one write, the rows of the user table change
    /// changes; their count. A row that no longer fits on its page moves to
    /// another, its place keeping the pointer. TDbError when a changed value
    /// does not suit its column; the file is then untouched.
    qint64 UpdateRows(const QString& table, const TRowChange& change);

    /// A row as a reader of the file names it: (page << 16) | slot of the
    /// place its values are on (for a moved row, the place its pointer leads to).
    using TRowId = qint64;
    /// Deletes the rows of the user table with these ids, in one write; their
    /// count. TDbError when an id is not a row of the table; the file is then
    /// untouched.
    qint64 DeleteRowsWithIds(const QString& table, const std::set<TRowId>& ids);
    /// New values of some columns of a row, by column number in the table's order.
    using TColumnValues = std::map<int, TAccessWriteValue>;
    /// Writes the given columns of the rows with these ids, in one write,
    /// the other values as they are stored; their count. TDbError when an
    /// id is not a row of the table or a column number not one of its
    /// columns; as UpdateRows otherwise.
    qint64 UpdateRowsWithIds(const QString& table, const std::map<TRowId, TColumnValues>& changes);

    /// Adds an index to the user table, its entries made from the rows it
    /// holds; the table keeps its id, rows, AutoNumber counter and
    /// properties. The index's flags are stored as given (Access gives a
    /// primary key 0x89). TDbError when the name is taken or not one Access
    /// takes, a column is unknown, a Memo or OLE Object column or a text
    /// column kept in another sort order than General (legacy), a unique
    /// index or a primary key would hold a key twice (rows whose key
    /// columns are all NULL may repeat in a unique index), a primary key a
    /// NULL, or the table has a primary key already and this is another.
    void CreateIndex(const QString& table, const TAccessIndexDef& index);
    /// Removes the index (and its pages, unless another index shares them)
    /// from the user table. TDbError when there is no such index or a
    /// relationship uses it or its pages.
    void DropIndex(const QString& table, const QString& index);

    /// From now on each write first checks, under the writers' lock, that
    /// the file is still the one stamped: TDbError "the file was changed by
    /// another program since it was read" otherwise, and nothing is written.
    /// After each write of this writer the stamp is that of the new file.
    void RequireUnchangedSince(const TAccessFileStamp& stamp);
    /// The stamp of the file this writer last wrote or was told of; none
    /// before either.
    const std::optional<TAccessFileStamp>& Stamp() const { return m_stamp; }

private:
    /// How many rows a change of a table's rows touched, and by how much it
    /// moved the table's row count.
    struct TRowsChanged {
        qint64 rows = 0;
        qint64 countChange = 0;
    };
    using TRowsWork = std::function<TRowsChanged(TAccessTableRows&)>;
    /// One write of a user table's rows: the work changes them, and the
    /// written copy must count the rows it leaves. Nothing is written when
    /// the work touched no row; returns how many it touched.
    qint64 WriteRows(const QString& table, const TRowsWork& work);
    using TIndexesWork = std::function<void(TAccessTableIndexes&)>;
    /// The names of the table's indexes in the written copy are right.
    using TIndexNamesCheck = std::function<bool(const std::vector<QString>&)>;
    /// One write of a user table's indexes: the work changes them, the
    /// written copy must name the indexes as check expects.
    void ChangeIndexes(const QString& table, const TIndexesWork& work,
                       const TIndexNamesCheck& check);
    /// Under the writers' lock, before the pages are read: TDbError when
    /// the file is not the one stamped (once RequireUnchangedSince was called).
    void CheckUnchanged() const;

    QString m_fileName;
    std::optional<TAccessFileStamp> m_stamp;
    bool m_requireUnchanged = false;
};

} // namespace tarnwick
