#pragma once

// Rules SQLite applies to names and declared types, in one place for every
// part of the program that must follow them.

#include <QString>

namespace tarnwick {

/// The affinity SQLite gives a column of a declared type ("Determination of
/// column affinity": INT, then CHAR/CLOB/TEXT, then BLOB or no type, then
/// REAL/FLOA/DOUB, else NUMERIC).
enum class TSqliteAffinity { Integer, Text, Blob, Real, Numeric };

TSqliteAffinity SqliteAffinity(const QString& declaredType);

/// Whether SQLite takes the two names for one object: it folds the case of
/// ASCII letters only ("orders" is "Orders", "größe" is not "GRÖSSE").
bool SqliteSameName(const QString& left, const QString& right);

/// Whether SQLite keeps the name for its own tables and indexes: it begins
/// "sqlite_", ASCII letters in any case.
bool IsSqliteReservedName(const QString& name);

} // namespace tarnwick
