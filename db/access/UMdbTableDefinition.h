#pragma once

// Column names and display order read from a table definition's own bytes.
// libmdb converts names through UCS-2, which turns characters outside the
// BMP into "??", and lists columns by column number rather than display order.

#include "db/access/UMdbHandle.h"

#include <QString>

#include <vector>

namespace tarnwick {

struct TStoredColumn {
    int columnNumber = 0;  // number of the column in the rows (libmdb's col_num)
    int displayIndex = 0;  // position the user sees
    QString name;
};

/// The columns of the definition at `tablePage`, in display order (the stored
/// index, ties kept in stored order). Empty when the definition cannot be
/// read; the caller then keeps libmdb's view.
std::vector<TStoredColumn> ReadStoredColumns(MdbHandle& handle, unsigned long tablePage);

} // namespace tarnwick
