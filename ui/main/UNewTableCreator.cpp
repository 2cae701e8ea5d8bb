/*
 * Runs the create-table dialog for the factory's database side. It builds that side's table
 * creator from the factory's kind name and sends the creator's SQL through the factory's executor.
 * When the user creates a table, it keeps the trimmed table name for CreatedTableName.
 */
#include "ui/main/UNewTableCreator.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UKindName.h"
#include "db/UUniSqlExecutor.h"
#include "sql/UTableCreator.h"
#include "ui/main/UCreateTableCommand.h"
#include "ui/main/UTableCreateHelper.h"

namespace tarnwick {

TNewTableCreator::TNewTableCreator(TDBObjectFactory& factory, QWidget* owner)
    : m_factory(factory), m_owner(owner) {}

bool TNewTableCreator::Run() {
    // Cleared first, so a cancelled run leaves no name from an earlier run.
    m_createdTableName.clear();
    auto creator = TRttiUtil::CreateObjectAs<TTableCreator>(
        KindClassName(m_factory.GetKindName(), QStringLiteral("TableCreator")),
        QStringLiteral("TTableCreator"));
    TSqlExecutor& executor = m_factory.GetSqlExecutor();
    // The lambda holds the executor by reference. Creator, helper and command are locals that end
    // with this call.
    creator->SetExecutor([&executor](const QString& sql) { return executor.Execute(sql); });
    TTableCreateHelper helper;
    TCreateTableCommand command(m_owner);
    command.SetCatalog(&m_factory.GetDictionary());
    command.SetTableCreator(creator.get());
    command.SetHelper(&helper);
    const bool created = command.ShowForColumns();
    if (created) {
        m_createdTableName = command.GetTableName().trimmed();
    }
    return created;
}

} // namespace tarnwick
