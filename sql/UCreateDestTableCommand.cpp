/*
 * Pairs one table creator with a mapper that describes source tables from the source catalog. The
 * creator's class is found by a name built from the destination kind. CreateFromSource maps a
 * source table into m_info, passes on any pending foreign keys, collects the names already taken,
 * and creates the table without indexes. CreateIndexes then works on that same description, so it
 * belongs after a CreateFromSource. CreateFromColumns builds the description from text entries and
 * creates the table and its indexes in one step.
 */
#include "sql/UCreateDestTableCommand.h"

#include "core/UKindName.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"

#include <utility>

namespace tarnwick {

TCreateDestTableCommand::TCreateDestTableCommand(TDBDictionary* sourceCatalog,
                                                 const QString& destKind,
                                                 TTableCreator::TStatementRunner executor)
    : m_creator(TRttiUtil::CreateObjectAs<TTableCreator>(
          KindClassName(destKind, QStringLiteral("TableCreator")),
          QStringLiteral("TTableCreator"))) {
    m_creator->SetExecutor(std::move(executor));
    m_mapper.SetSourceCatalog(sourceCatalog);
}

TCreateDestTableCommand::~TCreateDestTableCommand() = default;

QString
TCreateDestTableCommand::CreateFromSource(const QString& sourceKind, const QString& sourceSchema,
                                          const QString& sourceTable, const QString& destKind,
                                          const QString& destSchema, const QString& destTable) {
    m_info = m_mapper.Map(sourceKind, sourceSchema, destTable, destSchema, destKind, sourceTable);
    // std::exchange moves the pending keys into this table and empties m_foreignKeys, so the next
    // CreateFromSource writes none unless SetForeignKeys is called again.
    m_info->ForeignKeys() = std::exchange(m_foreignKeys, {});
    // The taken names are the reserved names plus every object name the destination catalog lists
    // in destSchema; with no catalog set, only the reserved names count.
    QStringList taken = m_reservedNames;
    if (m_targetCatalog != nullptr) {
        for (const auto& [name, kind] : m_targetCatalog->GetObjectNames(destSchema)) {
            taken << name;
        }
    }
    m_creator->SetTakenNames(taken);
    m_creator->SetTableInfo(m_info.get());
    return m_creator->CreateTableOnly() ? m_info->TableName() : QString();
}

// Uses whatever description the creator was last given.
void TCreateDestTableCommand::CreateIndexes() {
    m_creator->CreateIndexes();
}

QString TCreateDestTableCommand::CreateFromColumns(const QString& schema, const QString& table,
                                                   const QStringList& columns) {
    auto info = std::make_unique<TTableInfo>();
    info->SetSchema(schema);
    info->SetTableName(m_creator->CleanTableName(table));
    for (const QString& entry : columns) {
        // The name is split at the first "=": "id=Integer" gives name "id" and type "Integer",
        // "a=b=c" gives type "b=c", and a bare "note" records no type.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = m_creator->CleanFieldName(equals < 0 ? entry : entry.left(equals));
        info->FieldNames().append(name);
        if (equals >= 0) {
            // The type is stored under the cleaned name, so a lookup by the name held in
            // FieldNames finds it.
            info->FieldDBTypes().SetValue(name, entry.mid(equals + 1));
        }
    }
    m_info = std::move(info);
    m_creator->SetTableInfo(m_info.get());
    return m_creator->CreateTableAndIndexes() ? m_info->TableName() : QString();
}

} // namespace tarnwick
