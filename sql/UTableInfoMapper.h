#pragma once

#include "core/URttiUtil.h"
#include "db/UTableInfo.h"
#include "sql/UDBFieldTypeMap.h"

#include <QString>

#include <memory>

namespace tarnwick {

class TDBDictionary;

/// Describes the destination table of a source table: the source's
/// description read from its catalog, with types mapped to the destination
/// kind and default values, keys and indexes adjusted to it.
class TTableInfoMapper : public TObject {
public:
    /// The catalog the source tables are read from (not owned).
    void SetSourceCatalog(TDBDictionary* catalog) { m_sourceCatalog = catalog; }

    /// A new description of the destination table (caller owns it).
    std::unique_ptr<TTableInfo> Map(const QString& sourceKind, const QString& sourceSchema,
                                    const QString& destTable, const QString& destSchema,
                                    const QString& destKind, const QString& sourceTable);

    /// Adjusts a source description in place (everything Map does after
    /// reading the source catalog).
    void MapInfo(TTableInfo& info, const QString& sourceKind, const QString& destKind);

    TDBFieldTypeMap& TypeMap() { return m_typeMap; }

private:
    TDBFieldTypeMap m_typeMap;
    TDBDictionary* m_sourceCatalog = nullptr; // not owned
};

/// A default value as the destination gets it from a source default:
/// Access's functions of the current local date and time become "Now()",
/// "Date()" and "Time()" (the destination's creator writes its own form of
/// local time), a source's CURRENT_TIMESTAMP, CURRENT_DATE and CURRENT_TIME
/// stay, other function calls are dropped (empty),
/// quoted texts lose their quotes, an Access date literal (#m/d/yyyy#)
/// becomes "yyyy-MM-dd[ hh:mm:ss]"; anything else is simplified by the
/// general rules: "(0)" gives "0", "'abc'" gives "abc", "N'x'" gives "x".
QString SimplifyDefaultValue(const QString& value, const QString& sourceCanonicalKind);

/// Whether the default is one of the keywords of the current date or time.
bool IsCurrentTimeDefault(const QString& value);
/// Whether the default is "Now()", "Date()" or "Time()" (any case): the
/// current local date and time, as Access computes them.
bool IsLocalTimeDefault(const QString& value);

} // namespace tarnwick
