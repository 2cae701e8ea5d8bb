#pragma once

#include "db/UUniDBDictionary.h"

namespace tarnwick {

/// The catalog of a SQLite file.
class TSqliteDBDictionary : public TUniDBDictionary {
public:
    /// Key columns with their key position ("1", "2", ...). Auto-increment
    /// columns come from the column scan: the table's declaration says
    /// AUTOINCREMENT, whether or not a row was ever inserted.
    void GetConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    /// The tables without "sqlite_sequence".
    QStringList GetTables(const QString& schema) override;
    /// Every name of the schema's catalog: tables (SQLite's own too), views,
    /// indexes and triggers share one name space.
    std::vector<std::pair<QString, QString>> GetObjectNames(const QString& schema) override;
    /// The primary-key columns.
    QStringList GetUniqueIndexFields(const QString& schema, const QString& table) override;

private:
    /// name -> key position of the key columns, in column order.
    std::vector<std::pair<QString, QString>> ReadKeyColumns(const QString& table);
};

} // namespace tarnwick
