#pragma once

// The SQLite module through which each Access table appears as an eponymous
// virtual table of the private in-memory connection: read-only, or, for an
// engine opened to write, taking INSERT, UPDATE and DELETE. A statement's
// changes are gathered while it runs and written to the file in one write
// when it ends; a failed write fails the statement and changes nothing.

#include "db/access/UAccessEngine.h"
#include "db/access/UAccessTableWriter.h"
#include "db/access/UMdbTableReader.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

struct sqlite3;

namespace tarnwick {

/// What one statement changed in a table. Rows are named by their id (the
/// reader's RowId); values of a row are in the order of the table's columns,
/// those of an updated row only for the columns the statement set.
struct TAccessTableChanges {
    std::set<qint64> deleted;
    std::map<qint64, std::map<int, TAccessWriteValue>> updated;
    std::vector<std::vector<TAccessWriteValue>> inserted;

    bool Empty() const { return deleted.empty() && updated.empty() && inserted.empty(); }
};

/// One Access table as the virtual-table module sees it.
class TAccessTableSource {
public:
    virtual ~TAccessTableSource() = default;
    virtual const TAccessTableInfo& Info() const = 0;
    /// A reader of its own for one cursor; TDbError when the table cannot be
    /// read (a linked table whose target is missing, a damaged definition).
    virtual std::unique_ptr<TMdbTableReader> NewReader() const = 0;
    /// Row count for the query planner only (the count stored in the file).
    virtual qint64 EstimatedRows() const = 0;
    /// Turns the key a multi-value or attachment column stores (an integer
    /// cell) into the text of its values.
    virtual void ReadComplexText(int column, TAccessCell& cell) const = 0;
    /// Writes a statement's changes to the file, all in one write; TDbError
    /// with the reason when they cannot be written (the file is then as it was).
    virtual void WriteChanges(const TAccessTableChanges& changes) const = 0;
};

/// True while SQLite reads the declaration of one of these tables: the
/// engine's authorizer lets that CREATE TABLE through and nothing else.
bool IsDeclaringAccessTable();

/// Makes `source` readable as the table of its name in `db`, and writable
/// when `writable`. The source must outlive the connection.
void RegisterAccessVirtualTable(sqlite3* db, const TAccessTableSource& source, bool writable);

} // namespace tarnwick
