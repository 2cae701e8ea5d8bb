#pragma once

// What a statement's value becomes when it is stored in an Access column:
// the value SQLite hands to a virtual table's INSERT or UPDATE, converted as
// Access converts a value assigned to a field of that type.

#include "db/access/UAccessEngine.h"
#include "db/access/UAccessTableWriter.h"

struct sqlite3_value;

namespace tarnwick {

/// The value to store in the column of the table (named in errors) for what
/// SQLite gives: numbers for number columns (whole numbers rounded half to
/// even, as Access rounds), exact text for Currency and Decimal, days since
/// 30 December 1899 for Date/Time (from a number or a date's text), yes for
/// any number but 0 and for "True"/"Yes"/"On", text for Text and Memo (a
/// number as its text), the sixteen stored bytes of a GUID from its
/// "{...}" text, bytes for Binary and OLE Object. NULL stays NULL (No for a
/// Yes/No column). TDbError "Data type mismatch ..." naming the table and
/// the column when the value cannot be one of the column's type.
TAccessWriteValue AccessStoredValue(const TAccessColumnInfo& column, sqlite3_value* value,
                                    const QString& table);

} // namespace tarnwick
