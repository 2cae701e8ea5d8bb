/*
 * Gives the base SQL dialect: names left unquoted, ':'-named parameters, no row limit, no
 * current-date keyword, BLOB and CLOB type names and case-insensitive name matching. A kind
 * overrides the methods where it differs. Schema, field, qualified and joined names all go through
 * QuoteName, so overriding QuoteName changes them together. A free function checks that a name is
 * wrapped in brackets with each inner ']' doubled.
 */
#include "db/UDBHelper.h"

#include "core/UError.h"

namespace tarnwick {

QString TDBHelper::QuoteName(const QString& name) const {
    return name;
}

// Works on a copy, doubling each single quote: it's becomes it''s.
QString TDBHelper::EscapeText(const QString& text) const {
    QString escaped = text;
    return escaped.replace(QLatin1Char('\''), QLatin1String("''"));
}

bool TDBHelper::UseTransactions() const {
    return true;
}

QString TDBHelper::GetParamPlaceholder(const QString& name, const QString& /*declaredType*/) const {
    return QLatin1Char(':') + name;
}

QString TDBHelper::GetBlobParamPlaceholder(const QString& name,
                                           const QString& /*declaredType*/) const {
    return QLatin1Char(':') + name;
}

QString TDBHelper::GetCurrentDateKeyword() const {
    return {};
}

// Throws only when the kind reports that it needs a conversion function yet keeps this base
// method; otherwise the result is empty.
QString TDBHelper::GetStringToDateFunction(TFieldType /*fieldType*/) const {
    if (NeedStringToDateFunction()) {
        throw TError(QStringLiteral("Class: ") + ClassName() +
                     QStringLiteral(" Should implement GetStringToDateFunction"));
    }
    return {};
}

QString TDBHelper::GetTestSql() const {
    return {};
}

// The base returns the statement unchanged and ignores the count.
QString TDBHelper::LimitRows(const QString& sql, int /*count*/) const {
    return sql;
}

QString TDBHelper::QuoteSchemaName(const QString& name) const {
    return QuoteName(name);
}

QString TDBHelper::QuoteFieldName(const QString& name) const {
    return QuoteName(name);
}

QString TDBHelper::GetBlobTypeName() const {
    return QStringLiteral("BLOB");
}

QString TDBHelper::GetClobTypeName() const {
    return QStringLiteral("CLOB");
}

bool TDBHelper::CanCountRecords(TUniConnection& /*connection*/, const QString& /*sql*/) const {
    return true;
}

void TDBHelper::AddTypeNames(QStringList& /*list*/) const {}

bool TDBHelper::IsReservedName(const QString& /*name*/) const {
    return false;
}

QString TDBHelper::UsableName(const QString& name) const {
    return name;
}

bool TDBHelper::SameName(const QString& left, const QString& right) const {
    return left.compare(right, Qt::CaseInsensitive) == 0;
}

// With the base QuoteName, schema " s " and table "t " give "s.t ". A blank or empty schema gives
// the table alone.
QString TDBHelper::GetQualifiedName(const QString& schema, const QString& table) const {
    // The table keeps its blanks: Access allows a name that ends in one.
    const QString trimmedSchema = schema.trimmed();
    const QString quotedTable = QuoteName(table);
    return trimmedSchema.isEmpty() ? quotedTable
                                   : QuoteName(trimmedSchema) + QLatin1Char('.') + quotedTable;
}

QString TDBHelper::JoinQuotedNames(const QStringList& names) const {
    QStringList quoted;
    for (const QString& name : names) {
        quoted.append(QuoteName(name));
    }
    return quoted.join(QLatin1Char(','));
}

// "[a]]b]" passes because its inner ']' is doubled, and "[]" passes as an empty name. "[a]b]"
// fails, and so does "[a]]", whose second ']' is the closing bracket and leaves the first one
// undoubled.
bool IsBracketQuotedName(const QString& name) {
    if (name.size() < 2 || !name.startsWith(QLatin1Char('[')) || !name.endsWith(QLatin1Char(']'))) {
        return false;
    }
    const qsizetype end = name.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        if (name.at(i) == QLatin1Char(']')) {
            if (i + 1 >= end || name.at(i + 1) != QLatin1Char(']')) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

} // namespace tarnwick
