#pragma once

// What Access takes in a new table's definition: names of tables, columns
// and indexes, types, sizes, and the columns of indexes.

#include "db/access/UAccessTableWriter.h"

namespace tarnwick {

/// TDbError naming the first thing of the definition Access would refuse or
/// this writer cannot write: a table name with a character whose sort code
/// is not known, an unknown type, a Memo column in an index...
void CheckAccessTableDefinition(const TAccessTableDef& table);

} // namespace tarnwick
