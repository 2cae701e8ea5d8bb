#pragma once

#include "db/UUniDBDictionary.h"

namespace tarnwick {

/// The catalog of an Access file.
class TAccessDBDictionary : public TUniDBDictionary {
public:
    /// Marks every column of the table's primary key, in key order, as read
    /// from the file's own key index.
    void GetConstraints(const QString& schema, const QString& table, TTableInfo& info) override;
    /// The relationships the file keeps in its system table MSysRelationships,
    /// one entry a relationship with its columns in key order.
    std::vector<TRelationship> GetRelationships() override;
};

} // namespace tarnwick
