/*
 * Access's SQL dialect rules: name quoting, limiting rows and the refusal of upserts.
 */
#include "db/UAccessDBHelper.h"

#include "core/UError.h"

namespace tarnwick {

QString TAccessDBHelper::QuoteName(const QString& name) const {
    if (IsBracketQuotedName(name)) {
        return name;
    }
    QString escaped = name;
    // Example: a]b becomes [a]]b].
    escaped.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + escaped + QLatin1Char(']');
}

QString TAccessDBHelper::GetUpsertSql(const QString& /*schema*/, const QString& /*table*/,
                                      const QStringList& /*columns*/,
                                      const TValueSource& /*valueSource*/,
                                      const QString& /*keyColumn*/) const {
    throw TDbError(QStringLiteral(
        "TAccessDBHelper.GetUpsertSql: Access has no statement that replaces a row"));
}

QString TAccessDBHelper::LimitRows(const QString& sql, int count) const {
    // Example: "  select a from t" with count 5 gives "  select top 5 a from t"; the 6 skips the
    // word "select". Text without a lower-case "select" comes back unchanged.
    const qsizetype at = sql.indexOf(QLatin1String("select"));
    if (at < 0) {
        return sql;
    }
    // Whatever comes before the select (blanks, a comment) stays.
    return sql.left(at) + QStringLiteral("select top ") + QString::number(count) + sql.mid(at + 6);
}

} // namespace tarnwick
