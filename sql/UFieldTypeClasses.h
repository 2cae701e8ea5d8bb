#pragma once

#include "db/UFieldType.h"

namespace tarnwick {

// The classes of field types that decide how a value is written: as a date,
// as a number, or as a large object. The write executors and the table
// creation share them, so one column is handled alike everywhere. (The
// classes the database layer needs itself, dates and whole numbers, are in
// db/UFieldType.)

/// ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc,
/// ftLargeint, ftShortint.
bool IsNumericFieldType(TFieldType type);
/// ftVarBytes, ftBlob, ftGraphic, ftOraBlob.
bool IsBinaryBlobFieldType(TFieldType type);
/// ftMemo, ftFmtMemo, ftOraClob, ftWideMemo.
bool IsTextBlobFieldType(TFieldType type);
/// A binary or a text large object.
bool IsBlobFieldType(TFieldType type);

} // namespace tarnwick
