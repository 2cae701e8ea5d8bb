#pragma once

#include "core/UNameValueList.h"
#include "core/URttiUtil.h"

#include <QString>

namespace tarnwick {

/// Turns a column's declared type on one database kind into a type the
/// other kind accepts, through a small generic vocabulary: source type name
/// -> generic name (one table per source kind), generic name -> destination
/// type (one table per destination kind), then the size rules of the
/// destination kind. Access, SQLite and (as a source) DBF have tables; a kind
/// without a table leaves its side unselected and every type maps to empty,
/// which table creation replaces by its default type.
///
/// Exact numbers (Decimal, Currency) become "decimal_blob(p,s)" and
/// "currency_blob" in SQLite: a declared type with "blob" in it gives the
/// column no affinity, so a value too precise for a double can stay the text
/// of its exact decimal, where "numeric" would round it.
class TDBFieldTypeMap : public TObject {
public:
    TDBFieldTypeMap();

    /// Selects the source table of the kind; an unknown kind keeps the
    /// previous selection.
    void SetSourceDBType(const QString& kind);
    /// Selects the destination table of the kind; an unknown kind keeps the
    /// previous selection.
    void SetDestDBType(const QString& kind);

    /// The destination type of a source type text ("varchar(50)" from Access
    /// gives "nvarchar(50)" for SQLite); empty when a side is unselected.
    QString ConvertType(const QString& typeText) const;
    /// Every entry's type converted when the kinds differ; a same-kind copy
    /// keeps the types.
    TNameValueList ConvertTypes(const TNameValueList& types) const;

    /// "access", "sqlite", ...: the canonical lower-case kind of a kind name.
    static QString CanonicalKind(const QString& kind);

private:
    const TNameValueList* SourceTableOf(const QString& canonicalKind) const;
    const TNameValueList* DestTableOf(const QString& canonicalKind) const;

    TNameValueList m_accessSource;
    TNameValueList m_sqliteSource;
    TNameValueList m_accessDest;
    TNameValueList m_sqliteDest;
    const TNameValueList* m_sourceTable = nullptr; // one of the above
    const TNameValueList* m_destTable = nullptr;   // one of the above
    QString m_sourceKind;
    QString m_destKind;
    QString m_sourceCanonical;
    QString m_destCanonical;
};

} // namespace tarnwick
