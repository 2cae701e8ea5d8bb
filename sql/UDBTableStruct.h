#pragma once

#include "sql/UTableStruct.h"

namespace tarnwick {

class TDBDictionary;

/// A table structure filled from a live table of a database side, read
/// through that side's catalog and connection.
class TDBTableStruct : public TTableStruct {
public:
    TDBDictionary* Catalog() const { return m_catalog; }
    /// The catalog of the destination connection (not owned); the kind of
    /// the structure becomes the kind of its connection.
    void SetCatalog(TDBDictionary* catalog);

    /// Declared types from the catalog, then the field names and field types
    /// of a read of the table that returns no row.
    void FillStruct();
    /// Runs the statement and records the fields of its result as the
    /// table's fields and written columns.
    void FetchFieldNamesAndTypes(const QString& sql);

private:
    TDBDictionary& RequireCatalog() const;

    TDBDictionary* m_catalog = nullptr; // not owned
};

} // namespace tarnwick
