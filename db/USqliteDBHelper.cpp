#include "db/USqliteDBHelper.h"

#include "core/USqliteRules.h"

namespace tarnwick {

QString TSqliteDBHelper::QuoteName(const QString& name) const {
    // A name is always a name, never SQL: one that looks quoted already
    // ("k ref" with its quotes, [x]) is a legal Access or SQLite name of its own.
    // Brackets read best and hold anything but "]"; double quotes hold that too.
    if (name.contains(QLatin1Char(']'))) {
        QString escaped = name;
        escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + escaped + QLatin1Char('"');
    }
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString TSqliteDBHelper::GetUpsertSql(const QString& schema, const QString& table,
                                      const QStringList& columns, const TValueSource& valueSource,
                                      const QString& /*keyColumn*/) const {
    QStringList names;
    QStringList values;
    for (int index = 0; index < columns.size(); ++index) {
        names.append(QuoteName(columns.at(index)));
        values.append(valueSource(index));
    }
    return QStringLiteral("INSERT OR REPLACE INTO ") + GetQualifiedName(schema, table) +
           QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(")\r\nVALUES (") +
           values.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool TSqliteDBHelper::IsReservedName(const QString& name) const {
    return IsSqliteReservedName(name);
}

QString TSqliteDBHelper::UsableName(const QString& name) const {
    return IsReservedName(name) ? QLatin1Char('_') + name : name;
}

bool TSqliteDBHelper::SameName(const QString& left, const QString& right) const {
    return SqliteSameName(left, right);
}

QString TSqliteDBHelper::LimitRows(const QString& sql, int count) const {
    return sql + QStringLiteral(" limit ") + QString::number(count);
}

} // namespace tarnwick
