/*
 * Carries out Access DDL on an engine. Each statement is parsed, checked against the transaction
 * rule and handed to the file writer through TAccessEngine::Write. Tables and indexes created
 * inside a transaction are recorded in m_created, so Undo can drop them on rollback, newest first,
 * or Keep can forget them.
 */
#include "db/access/UAccessDefinitions.h"

#include "core/UError.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessSqlDdl.h"

#include <algorithm>

namespace tarnwick {

void TAccessDefinitions::Run(TAccessEngine& engine, const QString& sql, bool inTransaction) {
    using TKind = TAccessDdlStatement::TKind;
    TAccessDdlStatement statement = ParseAccessDdl(sql);
    // Drops are refused before anything is written, so within a transaction only creations reach
    // the record below.
    if (inTransaction &&
        (statement.kind == TKind::DropTable || statement.kind == TKind::DropIndex)) {
        throw TDbError(QStringLiteral("A DROP is written to the Access file at once and cannot be "
                                      "rolled back: run it outside a transaction"),
                       sql);
    }
    const QString table = statement.table.name;
    switch (statement.kind) {
    case TKind::CreateTable:
        engine.Write([&](TAccessFileWriter& writer) { writer.CreateTable(statement.table); });
        break;
    case TKind::DropTable:
        engine.Write([&](TAccessFileWriter& writer) { writer.DropTable(table); });
        break;
    case TKind::CreateIndex: {
        // Columns by their number in the table's order, as the writer takes them.
        const TAccessTableInfo& info = engine.Table(table);
        for (std::size_t key = 0; key < statement.indexColumns.size(); ++key) {
            const TAccessColumnInfo* column = info.Column(statement.indexColumns[key]);
            if (!column) {
                throw TDbError(QStringLiteral("The table %1 has no column named %2")
                                   .arg(info.name, statement.indexColumns[key]),
                               sql);
            }
            // The column's number is its offset in info.columns, the table's order; a descending
            // column goes into both lists.
            const int number = int(column - info.columns.data());
            statement.index.columns.push_back(number);
            if (statement.indexDescending[key]) {
                statement.index.descending.push_back(number);
            }
        }
        // The catalog's spelling of the table name, info.name, is passed rather than the spelling
        // in the statement.
        engine.Write(
            [&](TAccessFileWriter& writer) { writer.CreateIndex(info.name, statement.index); });
        break;
    }
    case TKind::DropIndex:
        engine.Write(
            [&](TAccessFileWriter& writer) { writer.DropIndex(table, statement.index.name); });
        break;
    }
    // Within a transaction only creations get here; a CreateTable entry has an empty index name,
    // which marks it as a table for Undo.
    if (inTransaction) {
        m_created.push_back(
            {table, statement.kind == TKind::CreateIndex ? statement.index.name : QString()});
    }
}

void TAccessDefinitions::Undo(TAccessEngine& engine) {
    std::vector<TCreated> created;
    // The list is emptied before anything is written, so each entry is consumed once whether or
    // not Write succeeds.
    created.swap(m_created);
    if (created.empty()) {
        return;
    }
    engine.Write([&](TAccessFileWriter& writer) {
        // Walking in reverse drops the newest creation first.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            // An index goes with its table when the table was made here too.
            const bool tableMadeHere =
                std::any_of(created.begin(), created.end(), [&](const TCreated& other) {
                    // Table names match without regard to case, as the catalog finds them.
                    return other.index.isEmpty() &&
                           other.table.compare(it->table, Qt::CaseInsensitive) == 0;
                });
            if (it->index.isEmpty()) {
                writer.DropTable(it->table);
            } else if (!tableMadeHere) {
                writer.DropIndex(it->table, it->index);
            }
        }
    });
}

} // namespace tarnwick
