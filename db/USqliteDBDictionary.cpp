#include "db/USqliteDBDictionary.h"

#include "core/ULog.h"
#include "db/UUniQuery.h"

namespace tarnwick {

void TSqliteDBDictionary::GetConstraints(const QString& schema, const QString& table,
                                         TTableInfo& info) {
    TLog::Global().Info(QStringLiteral("TSqliteDBDictionary.GetConstraints: ") + schema +
                        QLatin1Char('.') + table);
    // The schema is only logged: ReadKeyColumns queries by table name alone. Each key column is
    // stored with its position, so for PRIMARY KEY(b, a) a gets "2" and b gets "1".
    for (const auto& [name, position] : ReadKeyColumns(table)) {
        info.PrimaryKeys().SetValue(name, position);
    }
}

QStringList TSqliteDBDictionary::GetTables(const QString& schema) {
    QStringList tables = TUniDBDictionary::GetTables(schema);
    // removeAll matches case-sensitively, so only that exact spelling is removed.
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    return tables;
}

std::vector<std::pair<QString, QString>>
TSqliteDBDictionary::GetObjectNames(const QString& schema) {
    std::unique_ptr<TUniQuery> query = NewQuery();
    // A blank schema reads the main "sqlite_master". Otherwise the trimmed schema is quoted by
    // Helper().QuoteName and prefixed, giving for example "[aux].sqlite_master".
    query->SetSQL(QStringLiteral("select name, type from ") +
                  (schema.trimmed().isEmpty()
                       ? QString()
                       : Helper().QuoteName(schema.trimmed()) + QLatin1Char('.')) +
                  QStringLiteral("sqlite_master"));
    query->Open();
    std::vector<std::pair<QString, QString>> names;
    for (; !query->Eof(); query->Next()) {
        names.emplace_back(query->FieldByName(QStringLiteral("name")).AsString(),
                           query->FieldByName(QStringLiteral("type")).AsString());
    }
    return names;
}

QStringList TSqliteDBDictionary::GetUniqueIndexFields(const QString& schema, const QString& table) {
    TLog::Global().Info(QStringLiteral("TSqliteDBDictionary.GetUniqueIndexFields: ") + schema +
                        QLatin1Char('.') + table);
    QStringList fields;
    // Only the names are kept, in column order rather than key-position order.
    for (const auto& entry : ReadKeyColumns(table)) {
        fields.append(entry.first);
    }
    return fields;
}

std::vector<std::pair<QString, QString>> TSqliteDBDictionary::ReadKeyColumns(const QString& table) {
    // The table name is bound, never pasted into the statement text.
    std::unique_ptr<TUniQuery> query = NewQuery();
    query->SetSQL(QStringLiteral("select name, pk from pragma_table_info(:table)"));
    query->ParamByName(QStringLiteral("table")).SetAsString(table);
    query->Open();
    std::vector<std::pair<QString, QString>> keys;
    for (; !query->Eof(); query->Next()) {
        const QString position = query->FieldByName(QStringLiteral("pk")).AsString();
        // The position is compared as text, so only rows whose pk reads exactly "0" are left out.
        if (position != QLatin1String("0")) {
            keys.emplace_back(query->FieldByName(QStringLiteral("name")).AsString(), position);
        }
    }
    return keys;
}

} // namespace tarnwick
