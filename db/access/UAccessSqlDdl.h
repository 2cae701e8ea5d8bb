#pragma once

// The data definition statements of Access SQL that the file writer takes:
// CREATE TABLE (columns of every type, NOT NULL, PRIMARY KEY and UNIQUE on a
// column or as a named constraint), DROP TABLE, CREATE [UNIQUE] INDEX ... ON
// ... [WITH PRIMARY | DISALLOW NULL | IGNORE NULL] and DROP INDEX ... ON ....
// Type words are those of Access SQL: TEXT(n), MEMO, BYTE, SHORT, LONG,
// SINGLE, DOUBLE, CURRENCY, DECIMAL(p, s), DATETIME, YESNO, GUID,
// LONGBINARY, BINARY(n), COUNTER, with their synonyms.

#include "db/access/UAccessTableWriter.h"

#include <QString>

#include <vector>

namespace tarnwick {

struct TAccessDdlStatement {
    enum class TKind { CreateTable, DropTable, CreateIndex, DropIndex };
    TKind kind = TKind::CreateTable;
    /// CREATE TABLE: the whole table; the other statements: its name alone.
    TAccessTableDef table;
    /// CREATE INDEX: the index, its columns by name in key order (the
    /// definition's column numbers are left for the caller to fill); DROP
    /// INDEX: its name.
    TAccessIndexDef index;
    std::vector<QString> indexColumns;
    std::vector<bool> indexDescending;
};

/// The statement; TDbError naming what it cannot take (ALTER TABLE, a
/// FOREIGN KEY or REFERENCES, a DEFAULT, an unknown type word) and where.
TAccessDdlStatement ParseAccessDdl(const QString& sql);

} // namespace tarnwick
