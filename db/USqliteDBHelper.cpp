#include "db/USqliteDBHelper.h"

namespace tarnwick {

namespace {

bool IsDoubleQuotedName(const QString& name) {
    if (name.size() < 2 || !name.startsWith(QLatin1Char('"')) || !name.endsWith(QLatin1Char('"'))) {
        return false;
    }
    const qsizetype end = name.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        if (name.at(i) == QLatin1Char('"')) {
            if (i + 1 >= end || name.at(i + 1) != QLatin1Char('"')) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

} // namespace

QString TSqliteDBHelper::QuoteName(const QString& name) const {
    const bool bracketQuoted = name.size() >= 2 && name.startsWith(QLatin1Char('[')) &&
                               name.endsWith(QLatin1Char(']')) &&
                               !name.mid(1, name.size() - 2).contains(QLatin1Char(']'));
    if (bracketQuoted || IsDoubleQuotedName(name)) {
        return name;
    }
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

QString TSqliteDBHelper::LimitRows(const QString& sql, int count) const {
    return sql + QStringLiteral(" limit ") + QString::number(count);
}

} // namespace tarnwick
