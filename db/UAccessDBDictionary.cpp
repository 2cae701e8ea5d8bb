#include "db/UAccessDBDictionary.h"

#include "app/log/ULog.h"
#include "db/UUniMetaData.h"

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
    for (; !keys.Eof(); keys.Next()) {
        info.PrimaryKeys().SetValue(keys.FieldByName(QStringLiteral("COLUMN_NAME")).AsString(),
                                    QStringLiteral("-1"));
    }
}

} // namespace tarnwick
