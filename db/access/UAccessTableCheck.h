#pragma once

// What Access takes in a new table's definition: names of tables, columns
// and indexes, types, sizes, and the columns of indexes.

#include "db/access/UAccessTableWriter.h"

namespace tarnwick {

/// TDbError naming the first thing of the definition Access would refuse or
/// this writer cannot write: a table name with a character whose sort code
/// is not known, an unknown type, a Memo column in an index...
void CheckAccessTableDefinition(const TAccessTableDef& table);

/// TDbError naming what Access would refuse in an index of the table: its
/// name, no columns or more than ten, a column the table lacks, a Memo or
/// OLE Object column.
void CheckAccessIndexDefinition(const TAccessTableDef& table, const TAccessIndexDef& index);

} // namespace tarnwick
