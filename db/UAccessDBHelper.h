#pragma once

#include "db/UDBHelper.h"

namespace tarnwick {

/// The Access dialect: bracket quoting, "select top n".
class TAccessDBHelper : public TDBHelper {
public:
    /// "[" + name + "]" with every "]" inside doubled; a name that is already
    /// one bracket-quoted name stays as it is.
    QString QuoteName(const QString& name) const override;
    /// Access has no replace statement: always raises.
    QString GetUpsertSql(const QString& schema, const QString& table, const QStringList& columns,
                         const TValueSource& valueSource, const QString& keyColumn) const override;
    bool NeedStringToDateFunction() const override { return false; }
    /// False: rows go into an Access file as each statement ends and cannot
    /// be rolled back, so its writers run without one.
    bool UseTransactions() const override { return false; }
    /// The first lower-case "select" becomes "select top " + count; the text
    /// before and after it stays.
    QString LimitRows(const QString& sql, int count) const override;
    QString GetBlobTypeName() const override { return QStringLiteral("OLE Object"); }
    QString GetClobTypeName() const override { return QStringLiteral("Memo"); }
    QString ClassName() const override { return QStringLiteral("TAccessDBHelper"); }
};

} // namespace tarnwick
