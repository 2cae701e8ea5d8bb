#pragma once

// Column names and display order read from a table definition's own bytes.
// libmdb converts names through UCS-2, which turns characters outside the
// BMP into "??", and lists columns by column number rather than display order.

#include "db/access/UMdbHandle.h"

#include <QString>

#include <utility>
#include <vector>

namespace tarnwick {

struct TStoredColumn {
    int columnNumber = 0; // number of the column in the rows (libmdb's col_num)
    int displayIndex = 0; // position the user sees
    QString name;
    int length = 0; // stored size in bytes
    bool hyperlink = false;
    bool compressedUnicode = false;
    bool nullable = true; // false: the engine refuses NULL (NOT NULL)
};

struct TStoredIndex {
    QString name;
    int type = 0; // 1 primary key, 2 foreign key, 0 other
    bool unique = false;
    std::vector<std::pair<int, bool>> columns; // column number, ascending
};

struct TStoredDefinition {
    std::vector<TStoredColumn> columns; // in display order (ties in stored order)
    std::vector<TStoredIndex> indexes;  // logical indexes in stored order
};

/// The definition at `tablePage`. Empty columns when it cannot be read; the
/// caller then keeps libmdb's view. libmdb loses the columns of indexes that
/// share their physical index with another (foreign keys), so indexes are
/// read here too.
TStoredDefinition ReadStoredDefinition(MdbHandle& handle, unsigned long tablePage,
                                       unsigned long pageCount);

} // namespace tarnwick
