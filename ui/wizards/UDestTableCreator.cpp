/*
 * Opens the create-table dialog for the target database, with a table creator of the target kind
 * that runs its SQL through the target's executor. A table source is mapped into the target kind
 * and schema by the table info mapper; any other source is refreshed and its columns' field types
 * given to a helper that proposes target types. The created name is kept only when the dialog
 * reports success.
 */
#include "ui/wizards/UDestTableCreator.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "core/UKindName.h"
#include "db/UDBDictionary.h"
#include "db/UFieldType.h"
#include "db/UUniSqlExecutor.h"
#include "options/UQuerySourceOptions.h"
#include "options/UTableSourceOptions.h"
#include "sql/UDBTableStruct.h"
#include "sql/UTableCreator.h"
#include "sql/UTableInfoMapper.h"
#include "ui/main/UCreateTableCommand.h"
#include "ui/main/UTableCreateHelper.h"

namespace tarnwick {

TDestTableCreator::TDestTableCreator(QWidget* owner) : m_owner(owner) {}

bool TDestTableCreator::CreateTable() {
    // Cleared first so a cancelled or failed call leaves no stale name.
    m_createdTableName.clear();
    if (m_source == nullptr) {
        throw TSetupError(QStringLiteral("TDestTableCreator has no source"));
    }
    TDBObjectFactory& target = TargetDBFactory();
    const QString destKind = target.GetKindName();
    auto creator = TRttiUtil::CreateObjectAs<TTableCreator>(
        KindClassName(destKind, QStringLiteral("TableCreator")), QStringLiteral("TTableCreator"));
    TSqlExecutor& executor = target.GetSqlExecutor();
    // The lambda holds the executor by reference; the creator is a local and ends with this call.
    creator->SetExecutor([&executor](const QString& sql) { return executor.Execute(sql); });

    TCreateTableCommand command(m_owner);
    command.SetCatalog(&target.GetDictionary());
    command.SetTableCreator(creator.get());
    bool created = false;
    if (auto* table = dynamic_cast<TTableSourceOptions*>(m_source)) {
        TTableInfoMapper mapper;
        mapper.SetSourceCatalog(&SourceDBFactory().GetDictionary());
        const std::unique_ptr<TTableInfo> info =
            mapper.Map(SourceDBFactory().GetKindName(), table->GetSchema(), table->GetTableName(),
                       m_schema, destKind, table->GetTableName());
        created = command.ShowForTableInfo(*info);
    } else {
        // A query's columns are known from running it: names with field types.
        m_source->UpdateTableStruct();
        // Each column is passed as its name with the name of its field type, for the helper to
        // propose target types from.
        TNameValueList columns;
        for (const auto& [name, type] : m_source->TableStruct().FieldTypes().Entries()) {
            columns.Add(name, FieldTypeName(type));
        }
        TTableCreateHelper helper;
        helper.SetTableName(m_source->GetItemName());
        helper.ProposeTypes(columns, destKind);
        command.SetHelper(&helper);
        created = command.ShowForColumns();
    }
    if (created) {
        // Trimmed so surrounding spaces in the dialog's name do not reach callers.
        m_createdTableName = command.GetTableName().trimmed();
    }
    return created;
}

} // namespace tarnwick
