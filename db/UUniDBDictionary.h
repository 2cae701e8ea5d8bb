#pragma once

#include "db/UDBDictionary.h"

namespace tarnwick {

class TUniQuery;

/// The catalog read through the database layer's metadata.
class TUniDBDictionary : public TDBDictionary {
public:
    /// The logon key of the connection.
    QString GetDatabaseName() const override;
    /// Neither kind has schemas: an empty list.
    QStringList GetSchemas() override;
    /// Empty.
    QString GetDefaultSchema() override;
    /// "TABLE_NAME" of the catalog's tables, in catalog order.
    QStringList GetTables(const QString& schema) override;
    /// "TABLE_NAME" of the catalog's views, in catalog order.
    QStringList GetViews(const QString& schema) override;

    /// A new query on the connection, owned by the caller.
    std::unique_ptr<TUniQuery> NewQuery() const;

protected:
    QStringList ReadTableNames(const QString& schema, const QString& tableType);
};

} // namespace tarnwick
