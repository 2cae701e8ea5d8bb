#pragma once

#include "db/UDBHelper.h"

namespace tarnwick {

/// The SQLite dialect: bracket quoting, "limit n", INSERT OR REPLACE.
class TSqliteDBHelper : public TDBHelper {
public:
    /// "[" + name + "]"; a name holding "]" cannot be bracket-quoted in SQLite
    /// and is double-quoted instead (inner quotes doubled). Every character of
    /// the name survives: quotes around it are part of it.
    QString QuoteName(const QString& name) const override;
    /// "INSERT OR REPLACE INTO " + table + " (" + columns + ")" + CR LF +
    /// "VALUES (" + values + ")"; the table's own key decides what is replaced.
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& columns,
                         const TValueSource& valueSource, const QString& keyColumn) const override;
    bool NeedStringToDateFunction() const override { return false; }
    /// sql + " limit " + count.
    QString LimitRows(const QString& sql, int count) const override;
    QString ClassName() const override { return QStringLiteral("TSqliteDBHelper"); }
    /// Names beginning "sqlite_" in any case: SQLite keeps them for its own tables
    /// and indexes.
    bool IsReservedName(const QString& name) const override;
    /// "_" + a reserved name ("sqlite_sequence" becomes "_sqlite_sequence").
    QString UsableName(const QString& name) const override;
    /// SQLite folds the case of ASCII letters only.
    bool SameName(const QString& left, const QString& right) const override;
};

} // namespace tarnwick
