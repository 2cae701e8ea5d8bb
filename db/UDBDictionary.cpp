/*
 * Implements the base catalog reader over a TUniConnection. Each reading method opens a fresh
 * TUniMetaData of one kind ("Columns", "Indexes" or "IndexColumns"), restricts it to one schema
 * and table, and copies its rows into a TTableInfo or a list. GetTableInfo fills one new
 * description in a fixed order: the column scan, then GetIndexes, then GetConstraints, so subclass
 * overrides of the latter two take part. SetConnection must come first, because it also builds the
 * kind's TDBHelper that the SQL builders use. RequireConnection and Helper throw TSetupError until
 * it has.
 */
#include "db/UDBDictionary.h"

#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/UKindName.h"
#include "core/ULog.h"
#include "db/UUniConnection.h"
#include "db/UUniMetaData.h"
#include "db/UUniQuery.h"

#include <algorithm>

namespace tarnwick {

namespace {

/// The declared type with size, built from the catalog's columns. Sized
/// types of GetTableInfo and of GetDBFieldTypes differ slightly, as the
/// callers of each expect.
QString DeclaredType(const TUniMetaData& columns, bool forTableInfo) {
    // The type name is lowered, so the result is always lower case: a "NUMERIC" column with
    // precision 10 and scale 2 gives "numeric(10,2)".
    const QString type = columns.FieldByName(QStringLiteral("DATA_TYPE")).AsString().toLower();
    const QString length = columns.FieldByName(QStringLiteral("DATA_LENGTH")).AsString();
    if (type == QLatin1String("decimal") || type == QLatin1String("numeric")) {
        return type + QLatin1Char('(') +
               columns.FieldByName(QStringLiteral("DATA_PRECISION")).AsString() + QLatin1Char(',') +
               columns.FieldByName(QStringLiteral("DATA_SCALE")).AsString() + QLatin1Char(')');
    }
    // Only the table-info form also sizes varchar2 and nvarchar2 and writes a length of -1 as MAX:
    // "nvarchar" with -1 gives "nvarchar(MAX)" there but "nvarchar(-1)" for GetDBFieldTypes.
    QStringList sized{QStringLiteral("varchar"), QStringLiteral("nvarchar"),
                      QStringLiteral("vargraphic"), QStringLiteral("varbinary")};
    if (forTableInfo) {
        sized << QStringLiteral("varchar2") << QStringLiteral("nvarchar2");
    }
    if (sized.contains(type)) {
        const QString size =
            forTableInfo && length == QLatin1String("-1") ? QStringLiteral("MAX") : length;
        return type + QLatin1Char('(') + size + QLatin1Char(')');
    }
    // char and nchar keep the raw length in both forms, -1 included.
    if (type == QLatin1String("char") || type == QLatin1String("nchar")) {
        return type + QLatin1Char('(') + length + QLatin1Char(')');
    }
    // Any other type, such as "integer", comes back without a size.
    return type;
}

// Both restrictions are set on every call. Most callers pass names already run through
// NormalizeName; ReadIndexColumns passes them as it receives them.
void RestrictTable(TUniMetaData& metaData, const QString& schema, const QString& table) {
    metaData.Restrictions().SetValue(QStringLiteral("TABLE_SCHEMA"), schema);
    metaData.Restrictions().SetValue(QStringLiteral("TABLE_NAME"), table);
}

} // namespace

// Appends to the description's indexes rather than replacing them. A UNIQUE or PRIMARY_KEY text
// that does not parse as a boolean counts as false.
void TDBDictionary::GetIndexes(const QString& schema, const QString& table, TTableInfo& info) {
    TUniMetaData indexes(&RequireConnection());
    indexes.SetMetaDataKind(QStringLiteral("Indexes"));
    RestrictTable(indexes, NormalizeName(schema), NormalizeName(table));
    indexes.Open();
    for (; !indexes.Eof(); indexes.Next()) {
        TIndexInfo index;
        index.name = indexes.FieldByName(QStringLiteral("INDEX_NAME")).AsString();
        index.unique =
            TryStrToBool(indexes.FieldByName(QStringLiteral("UNIQUE")).AsString()).value_or(false);
        index.primaryKey =
            TryStrToBool(indexes.FieldByName(QStringLiteral("PRIMARY_KEY")).AsString())
                .value_or(false);
        info.Indexes().push_back(std::move(index));
    }
    // The columns come from a second catalog read. Each name goes to the first index with that
    // name, and columns whose name has no index row are dropped.
    for (auto& [name, columns] : ReadIndexColumns(schema, table)) {
        for (TIndexInfo& index : info.Indexes()) {
            if (index.name == name) {
                index.columns = std::move(columns);
                break;
            }
        }
    }
}

void TDBDictionary::GetConstraints(const QString& /*schema*/, const QString& /*table*/,
                                   TTableInfo& /*info*/) {}

std::vector<TRelationship> TDBDictionary::GetRelationships() {
    return {};
}

QString TDBDictionary::NormalizeName(const QString& name) const {
    return name;
}

// The log shows the raw names, while the restriction gets them after NormalizeName. Types use the
// short form of DeclaredType.
TNameValueList TDBDictionary::GetDBFieldTypes(const QString& schema, const QString& table) {
    TLog::Global().Info(QStringLiteral("TDBDictionary.GetDBFieldTypes: ") + schema +
                        QLatin1Char('.') + table);
    TUniMetaData columns(&RequireConnection());
    columns.SetMetaDataKind(QStringLiteral("Columns"));
    RestrictTable(columns, NormalizeName(schema), NormalizeName(table));
    columns.Open();
    TNameValueList types;
    for (; !columns.Eof(); columns.Next()) {
        types.SetValue(columns.FieldByName(QStringLiteral("COLUMN_NAME")).AsString(),
                       DeclaredType(columns, false));
    }
    return types;
}

// Tables come first, then views, each paired with its kind text.
std::vector<std::pair<QString, QString>> TDBDictionary::GetObjectNames(const QString& schema) {
    std::vector<std::pair<QString, QString>> names;
    for (const QString& table : GetTables(schema)) {
        names.emplace_back(table, QStringLiteral("table"));
    }
    for (const QString& view : GetViews(schema)) {
        names.emplace_back(view, QStringLiteral("view"));
    }
    return names;
}

// The description stores schema and table as given, while the log and the catalog reads see them
// normalized.
std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const QString& schema,
                                                        const QString& table) {
    TLog::Global().Info(QStringLiteral("TDBDictionary.GetTableInfo: ") + NormalizeName(schema) +
                        QLatin1Char('.') + NormalizeName(table));
    auto info = std::make_unique<TTableInfo>();
    info->SetSchema(schema);
    info->SetTableName(table);
    ScanColumns(schema, table, *info);
    GetIndexes(schema, table, *info);
    GetConstraints(schema, table, *info);
    return info;
}

// Indexes are read into a throwaway description. For example, a unique index on (a) yields "a", a
// unique index on (a,b) yields nothing, and a primary key that is not also marked unique yields
// nothing.
QStringList TDBDictionary::GetUniqueIndexFields(const QString& schema, const QString& table) {
    TTableInfo info;
    GetIndexes(schema, table, info);
    QStringList fields;
    for (const TIndexInfo& index : info.Indexes()) {
        // Only a unique index over one column makes that column unique.
        if (index.columns.size() == 1 && index.unique) {
            fields.append(index.columns.front().name);
        }
    }
    return fields;
}

QString TDBDictionary::GetDropTableSql(const QString& schema, const QString& table) const {
    return QStringLiteral("drop table ") + Helper().GetQualifiedName(schema, table);
}

// The helper is reset before the null check, so SetConnection(nullptr) leaves no helper and
// Helper() throws again. The helper class name is built from the provider name and "DBHelper" and
// created as a TDBHelper.
void TDBDictionary::SetConnection(TUniConnection* connection) {
    m_connection = connection;
    m_helper.reset();
    if (m_connection != nullptr) {
        m_helper = TRttiUtil::CreateObjectAs<TDBHelper>(
            KindClassName(m_connection->ProviderName(), QStringLiteral("DBHelper")),
            QStringLiteral("TDBHelper"));
    }
}

TDBHelper& TDBDictionary::Helper() const {
    if (!m_helper) {
        throw TSetupError(QStringLiteral("TDBDictionary has no connection"));
    }
    return *m_helper;
}

QString TDBDictionary::GetProviderName() const {
    return RequireConnection().ProviderName();
}

// The comparison is in lower case, so "Access", "SQLite" and "DBF" all count as file databases.
// Any other provider name counts as a server.
bool TDBDictionary::IsServerDatabase() const {
    const QString provider = GetProviderName().toLower();
    return provider != QLatin1String("access") && provider != QLatin1String("sqlite") &&
           provider != QLatin1String("dbf");
}

QString TDBDictionary::GetDatabaseFile() const {
    return RequireConnection().Database();
}

QString TDBDictionary::GetSelectAllSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select * from ") + Helper().GetQualifiedName(schema, table);
}

QString TDBDictionary::GetCountSql(const QString& schema, const QString& table) const {
    return QStringLiteral("select count(1) from ") + Helper().GetQualifiedName(schema, table);
}

QStringList TDBDictionary::GetFieldNames(const QString& schema, const QString& table) {
    // "where 1=0" matches no rows, so only the column layout is read. The query is set not to
    // count records, to read forward only and to fetch one row at a time.
    const QString sql = GetSelectAllSql(schema, table) + QStringLiteral(" where 1=0");
    TLog::Global().Info(QStringLiteral("TDBDictionary.GetFieldNames: ") + sql);
    try {
        TUniQuery query(&RequireConnection());
        query.SetQueryRecCount(false);
        query.SetUniDirectional(true);
        query.SetFetchRows(1);
        query.SetSQL(sql);
        query.Execute();
        return query.FieldNames();
    } catch (const std::exception& error) {
        // A table that cannot be read simply has no columns to offer.
        TLog::Global().Info(QStringLiteral("TDBDictionary.GetFieldNames: ") +
                            ExceptionMessage(error));
        return {};
    }
}

bool TDBDictionary::CanCountRecords(const QString& sql) const {
    return Helper().CanCountRecords(RequireConnection(), sql);
}

// The connection is not owned; the caller must keep it alive while this dictionary reads from it.
TUniConnection& TDBDictionary::RequireConnection() const {
    if (m_connection == nullptr) {
        throw TSetupError(QStringLiteral("TDBDictionary has no connection"));
    }
    return *m_connection;
}

std::vector<std::pair<QString, std::vector<TIndexColumn>>>
TDBDictionary::ReadIndexColumns(const QString& schema, const QString& table) {
    TUniMetaData indexColumns(&RequireConnection());
    indexColumns.SetMetaDataKind(QStringLiteral("IndexColumns"));
    RestrictTable(indexColumns, schema, table);
    indexColumns.Open();
    std::vector<std::pair<QString, std::vector<TIndexColumn>>> result;
    // SORT_ORDER is looked up once. Without that field every column counts as ascending; only a
    // case-insensitive "DESC" marks a column descending.
    const TUniField* order = indexColumns.FindField(QStringLiteral("SORT_ORDER"));
    for (; !indexColumns.Eof(); indexColumns.Next()) {
        const QString index = indexColumns.FieldByName(QStringLiteral("INDEX_NAME")).AsString();
        const TIndexColumn column{
            indexColumns.FieldByName(QStringLiteral("COLUMN_NAME")).AsString(),
            order != nullptr &&
                order->AsString().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
        // The linear search keeps indexes in first-seen order and their columns in row order. For
        // example, rows (ix,a) and (ix,b) give ix -> [a,b].
        auto found = std::find_if(result.begin(), result.end(),
                                  [&](const auto& entry) { return entry.first == index; });
        if (found == result.end()) {
            result.emplace_back(index, std::vector<TIndexColumn>{column});
        } else {
            found->second.push_back(column);
        }
    }
    return result;
}

void TDBDictionary::ScanColumns(const QString& schema, const QString& table, TTableInfo& info) {
    TUniMetaData columns(&RequireConnection());
    columns.SetMetaDataKind(QStringLiteral("Columns"));
    RestrictTable(columns, NormalizeName(schema), NormalizeName(table));
    columns.Open();
    // AUTO_INCREMENT is looked up once. A value of "1" enters the column in AutoIncrements as
    // "-1"; other columns get no entry there.
    const TUniField* autoIncrement = columns.FindField(QStringLiteral("AUTO_INCREMENT"));
    for (; !columns.Eof(); columns.Next()) {
        const QString name = columns.FieldByName(QStringLiteral("COLUMN_NAME")).AsString();
        info.FieldNames().append(name);
        info.FieldDBTypes().SetValue(name, DeclaredType(columns, true));
        // A NULLABLE of "0" stores "-1" (not null). Anything else, including empty text, stores
        // "0".
        const bool notNull =
            columns.FieldByName(QStringLiteral("NULLABLE")).AsString() == QLatin1String("0");
        info.NotNulls().SetValue(name, notNull ? QStringLiteral("-1") : QStringLiteral("0"));
        info.DefaultValues().SetValue(
            name, columns.FieldByName(QStringLiteral("DEFAULT_VALUE")).AsString());
        if (autoIncrement != nullptr && autoIncrement->AsString() == QLatin1String("1")) {
            info.AutoIncrements().SetValue(name, QStringLiteral("-1"));
        }
    }
}

} // namespace tarnwick
