/*
 * Answers the base dictionary's catalog questions for one connection. The database name is the
 * connection's logon key, and schemas and the default schema are always empty. Tables and views
 * both go through ReadTableNames, which differ only in the TABLE_TYPE value they pass.
 */
#include "db/UUniDBDictionary.h"

#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"

namespace tarnwick {

QString TUniDBDictionary::GetDatabaseName() const {
    return LogonKeyOf(RequireConnection());
}

QStringList TUniDBDictionary::GetSchemas() {
    return {};
}

QString TUniDBDictionary::GetDefaultSchema() {
    return {};
}

QStringList TUniDBDictionary::GetTables(const QString& schema) {
    return ReadTableNames(schema, QStringLiteral("TABLE"));
}

QStringList TUniDBDictionary::GetViews(const QString& schema) {
    return ReadTableNames(schema, QStringLiteral("VIEW"));
}

std::unique_ptr<TUniQuery> TUniDBDictionary::NewQuery() const {
    return std::make_unique<TUniQuery>(&RequireConnection());
}

// Opens a "Tables" metadata read restricted by the connection's database, the normalized schema
// and the given type, then collects TABLE_NAME row by row until Eof. An empty result gives an
// empty list, and any failure in Open propagates to the caller.
QStringList TUniDBDictionary::ReadTableNames(const QString& schema, const QString& tableType) {
    TUniMetaData tables(&RequireConnection());
    tables.SetMetaDataKind(QStringLiteral("Tables"));
    tables.Restrictions().SetValue(QStringLiteral("TABLE_CATALOG"), RequireConnection().Database());
    tables.Restrictions().SetValue(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema));
    tables.Restrictions().SetValue(QStringLiteral("TABLE_TYPE"), tableType);
    tables.Open();
    QStringList names;
    for (; !tables.Eof(); tables.Next()) {
        names.append(tables.FieldByName(QStringLiteral("TABLE_NAME")).AsString());
    }
    return names;
}

} // namespace tarnwick
