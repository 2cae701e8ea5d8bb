/*
 * Reads an Access file's primary keys and relationships through the generic metadata and query
 * layer of the connection. GetConstraints asks for the "SpecialColumns" metadata, which the Access
 * session answers with each table's key columns in key order, and records them in the table info.
 * GetRelationships reads the raw rows of the relationship system table and folds them, one row per
 * column pair, into one entry per relationship.
 */
#include "db/UAccessDBDictionary.h"

#include "core/ULog.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"

#include <map>

namespace tarnwick {

void TAccessDBDictionary::GetConstraints(const QString& schema, const QString& table,
                                         TTableInfo& info) {
    TLog::Global().Info(QStringLiteral("TAccessDBDictionary.GetConstraints: ") + schema +
                        QLatin1Char('.') + table);
    // The file states its key: no guessing from column names, and a key of
    // several columns keeps all of them.
    TUniMetaData keys(&RequireConnection());
    keys.SetMetaDataKind(QStringLiteral("SpecialColumns"));
    keys.Restrictions().SetValue(QStringLiteral("TABLE_SCHEMA"), NormalizeName(schema));
    keys.Restrictions().SetValue(QStringLiteral("TABLE_NAME"), NormalizeName(table));
    keys.Open();
    // The rows come in key order, so the key columns are set in key order, each with the value
    // "-1".
    for (; !keys.Eof(); keys.Next()) {
        info.PrimaryKeys().SetValue(keys.FieldByName(QStringLiteral("COLUMN_NAME")).AsString(),
                                    QStringLiteral("-1"));
    }
}

std::vector<TRelationship> TAccessDBDictionary::GetRelationships() {
    // Flags of a relationship row, as Access writes them.
    constexpr qint64 kNotEnforced = 0x2;
    constexpr qint64 kCascadeUpdates = 0x100;
    constexpr qint64 kCascadeDeletes = 0x1000;
    TUniQuery query(&RequireConnection());
    query.SetSQL(QStringLiteral("select * from [MSysRelationships]"));
    query.Open();
    // One row per column pair; "icolumn" gives the pair's place in the key.
    std::map<QString, std::map<int, std::pair<QString, QString>>> columnsOf;
    std::map<QString, TRelationship> relationships;
    for (; !query.Eof(); query.Next()) {
        const QString name = query.FieldByName(QStringLiteral("szRelationship")).AsString();
        const qint64 flags = query.FieldByName(QStringLiteral("grbit")).AsLargeInt();
        // operator[] makes the entry on a relationship's first row; each later row of it sets the
        // same names and flags again.
        TRelationship& relationship = relationships[name];
        relationship.name = name;
        relationship.table = query.FieldByName(QStringLiteral("szObject")).AsString();
        relationship.referencedTable =
            query.FieldByName(QStringLiteral("szReferencedObject")).AsString();
        // Example: grbit 0x1100 gives an enforced relationship with cascading updates and deletes;
        // grbit 0x2 gives one that is not enforced and does not cascade.
        relationship.enforced = (flags & kNotEnforced) == 0;
        relationship.cascadeUpdates = (flags & kCascadeUpdates) != 0;
        relationship.cascadeDeletes = (flags & kCascadeDeletes) != 0;
        // The inner map is ordered by icolumn, so rows read as icolumn 1 then 0 still give the
        // columns in key order 0, 1; a repeated icolumn keeps the last pair read.
        columnsOf[name]
                 [static_cast<int>(query.FieldByName(QStringLiteral("icolumn")).AsLargeInt())] = {
                     query.FieldByName(QStringLiteral("szColumn")).AsString(),
                     query.FieldByName(QStringLiteral("szReferencedColumn")).AsString()};
    }
    std::vector<TRelationship> result;
    // The outer std::map orders the result by relationship name.
    for (auto& [name, relationship] : relationships) {
        for (const auto& [position, pair] : columnsOf[name]) {
            relationship.columns.append(pair.first);
            relationship.referencedColumns.append(pair.second);
        }
        result.push_back(relationship);
    }
    return result;
}

} // namespace tarnwick
