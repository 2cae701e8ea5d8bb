/*
 * Fills a table structure from a live table through its catalog. SetCatalog has to come first,
 * because every read goes through RequireCatalog, which throws a setup error when no catalog is
 * set. FillStruct takes the declared types from the catalog and then runs the table's select-all
 * statement with "where 1=0". That query returns the columns but no rows, and
 * FetchFieldNamesAndTypes records each result field's name and data type.
 */
#include "sql/UDBTableStruct.h"

#include "core/UError.h"
#include "core/UKindName.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"

namespace tarnwick {

void TDBTableStruct::SetCatalog(TDBDictionary* catalog) {
    m_catalog = catalog;
    if (m_catalog != nullptr) {
        // The structure's kind comes from the catalog's provider name; a null catalog leaves the
        // kind unchanged.
        SetDBType(KindFromProviderName(m_catalog->GetProviderName()));
    }
}

TDBDictionary& TDBTableStruct::RequireCatalog() const {
    if (m_catalog == nullptr) {
        throw TSetupError(QStringLiteral("TDBTableStruct has no catalog"));
    }
    return *m_catalog;
}

void TDBTableStruct::FillStruct() {
    TDBDictionary& catalog = RequireCatalog();
    TLog::Global().Info(QStringLiteral("TDBTableStruct.FillStruct, DBType: ") + DBType());
    FieldDBTypes() = catalog.GetDBFieldTypes(Schema(), TableName());
    TLog::Global().Info(QStringLiteral("TDBTableStruct.FillStruct, GetFieldDBTypes: ") + Schema() +
                        QLatin1Char('.') + TableName());
    const QString sql =
        catalog.GetSelectAllSql(Schema(), TableName()) + QStringLiteral(" where 1=0");
    FetchFieldNamesAndTypes(sql);
    TLog::Global().Info(QStringLiteral("TDBTableStruct.FillStruct, FetchFieldNamesAndTypes: ") +
                        sql);
}

void TDBTableStruct::FetchFieldNamesAndTypes(const QString& sql) {
    TDBDictionary& catalog = RequireCatalog();
    // The lists are cleared before the query opens, so a failed Open leaves no fields from an
    // earlier fill.
    AllFieldNames().clear();
    SetColumns({});
    FieldTypes().Clear();
    TUniQuery query(catalog.Connection());
    // Only field descriptions are needed: forward-only reading, no record count, and one row per
    // fetch.
    query.SetQueryRecCount(false);
    query.SetUniDirectional(true);
    query.SetFetchRows(1);
    query.SetSQL(sql);
    query.Open();
    QStringList columns;
    for (int index = 0; index < query.FieldCount(); ++index) {
        const TUniField& field = query.Field(index);
        AllFieldNames().append(field.FieldName());
        columns.append(field.FieldName());
        FieldTypes().SetValue(field.FieldName(), field.DataType());
    }
    // Columns are set once, in result order, after every field is recorded.
    SetColumns(columns);
}

} // namespace tarnwick
