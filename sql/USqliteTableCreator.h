#pragma once

#include "sql/UTableCreator.h"

namespace tarnwick {

/// Table creation on SQLite: defaults as quoted literals (or the current
/// time keywords), AUTOINCREMENT on the single INTEGER key, index names
/// followed by the table name because SQLite keeps one name space for the
/// indexes of all tables.
class TSqliteTableCreator : public TTableCreator {
public:
    TSqliteTableCreator();

    std::unique_ptr<TDBHelper> CreateHelper() const override;
    /// " DEFAULT '" + escaped default + "' ", or " DEFAULT " + keyword + " "
    /// for CURRENT_TIMESTAMP, CURRENT_DATE and CURRENT_TIME, or the local
    /// time of Now(), Date() and Time(): " DEFAULT (datetime('now','localtime')) ".
    QString GetDefaultClause() const override;
    QString GetAutoIncrementClause() const override;
    bool IndexNameHasTableName() const override;
    void FillTypeChoices() override;
    void FillSizelessTypes() override;
    bool CanAutoIncrement() const override;
    /// SQLite takes AUTOINCREMENT only on an INTEGER PRIMARY KEY column: the
    /// table's only key column, declared exactly "integer".
    bool AcceptsAutoIncrement(int keyColumnCount) const override;
};

} // namespace tarnwick
