#pragma once

#include "db/UTableInfo.h"
#include "sql/UTableCreator.h"
#include "sql/UTableInfoMapper.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tarnwick {

class TDBDictionary;

/// Creates destination tables without a dialog, as a multi-table run does:
/// from a source table (indexes later, once the rows are in) or from a list
/// of columns.
class TCreateDestTableCommand {
public:
    /// The creator of the destination kind, created by name, runs its
    /// statements through the executor; source tables are read through the
    /// source catalog (not owned).
    TCreateDestTableCommand(TDBDictionary* sourceCatalog, const QString& destKind,
                            TTableCreator::TStatementRunner executor);
    ~TCreateDestTableCommand();

    TCreateDestTableCommand(const TCreateDestTableCommand&) = delete;
    TCreateDestTableCommand& operator=(const TCreateDestTableCommand&) = delete;

    /// Maps the source table and creates the destination table without its
    /// indexes; the table's name, or empty when the executor did not run it.
    QString CreateFromSource(const QString& sourceKind, const QString& sourceSchema,
                             const QString& sourceTable, const QString& destKind,
                             const QString& destSchema, const QString& destTable);
    /// The FOREIGN KEY clauses the next CreateFromSource writes (referenced
    /// tables and columns named as in the destination).
    void SetForeignKeys(std::vector<TRelationship> keys) { m_foreignKeys = std::move(keys); }
    /// The index statements of the last CreateFromSource.
    void CreateIndexes();
    /// The destination's catalog (not owned; null for none): the names it
    /// holds are not taken again by the indexes a CreateFromSource builds.
    void SetTargetCatalog(TDBDictionary* catalog) { m_targetCatalog = catalog; }
    /// Further names the indexes must not take (the tables a run creates later).
    void SetReservedNames(QStringList names) { m_reservedNames = std::move(names); }
    /// The creator's notes on index names, since the last call.
    QStringList TakeNotes() { return m_creator->TakeNotes(); }
    /// A table of cleaned names from "name=type" entries (a bare entry is a
    /// name with the default type), created with its indexes; the table's
    /// cleaned name, or empty when the executor did not run it.
    QString CreateFromColumns(const QString& schema, const QString& table,
                              const QStringList& columns);

    TTableCreator& Creator() const { return *m_creator; }
    /// The description of the last table created (null before the first).
    const TTableInfo* LastTableInfo() const { return m_info.get(); }

private:
    std::unique_ptr<TTableCreator> m_creator;
    TTableInfoMapper m_mapper;
    std::unique_ptr<TTableInfo> m_info;
    std::vector<TRelationship> m_foreignKeys;
    TDBDictionary* m_targetCatalog = nullptr; // not owned
    QStringList m_reservedNames;
};

} // namespace tarnwick
