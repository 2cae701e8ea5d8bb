/*
 * Fills the new table's column list from a query's column names and field types. Each type is
 * translated through the type map for the destination kind, and both lists are logged.
 */
#include "ui/main/UTableCreateHelper.h"

#include "core/ULog.h"
#include "sql/UDBImportSettings.h"

namespace tarnwick {

void TTableCreateHelper::ProposeTypes(const TNameValueList& queryColumns, const QString& destKind) {
    m_typeMap.SelectKind(destKind);
    TLogger& log = TLog::Global();
    log.Debug(QStringLiteral("Source DB Type: Query"));
    log.Debug(queryColumns.Lines().join(QStringLiteral("\r\n")));
    const QString defaultType = TDBImportSettings::DefaultFieldType();
    m_columns.Clear();
    for (const auto& [name, fieldType] : queryColumns.Entries()) {
        // "ftWideString" becomes "widestring": the name is lowercased, then every occurrence of
        // "ft" is removed.
        const QString typeName = fieldType.toLower().remove(QStringLiteral("ft"));
        QString type;
        if (m_typeMap.HasSelection()) {
            // Only the exact name "string" takes the default type; "widestring" still goes through
            // the map.
            type = typeName == QLatin1String("string") && !defaultType.isEmpty()
                       ? defaultType
                       : m_typeMap.TypeOf(typeName);
        }
        // A column is added even when its type is empty, so the column count and order match the
        // query.
        m_columns.Add(name, type);
    }
    log.Debug(QStringLiteral("Dest DB Type: ") + destKind);
    log.Debug(m_columns.Lines().join(QStringLiteral("\r\n")));
}

} // namespace tarnwick
