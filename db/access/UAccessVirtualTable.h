#pragma once

// The SQLite module through which each Access table appears as a read-only,
// eponymous virtual table of the private in-memory connection.

#include "db/access/UAccessEngine.h"
#include "db/access/UMdbTableReader.h"

#include <memory>

struct sqlite3;

namespace tarnwick {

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
};

/// True while SQLite reads the declaration of one of these tables: the
/// engine's authorizer lets that CREATE TABLE through and nothing else.
bool IsDeclaringAccessTable();

/// Makes `source` readable as the table of its name in `db`. The source must
/// outlive the connection.
void RegisterAccessVirtualTable(sqlite3* db, const TAccessTableSource& source);

} // namespace tarnwick
