/*
 * Maps generic field type names to column type names for one of two target kinds, chosen by
 * SelectKind. The constructor fills one map per kind from a shared row table, and TypeOf looks a
 * name up in the selected map, falling back to the "unknown" row.
 */
#include "ui/main/UFieldTypeNameMap.h"

#include "core/UKindName.h"

namespace tarnwick {

TFieldTypeNameMap::TFieldTypeNameMap() {
    struct TRow {
        const char* fieldType;
        const char* access;
        const char* sqlite;
    };
    // Each row gives a field type name and its type for each kind; several names share a type,
    // such as "largeint" and "float" both giving "number" for access.
    static constexpr TRow kRows[] = {
        {"integer", "integer", "integer"},
        {"largeint", "number", "bigint"},
        {"bytes", "longbinary", "string"},
        {"boolean", "yesno", "boolean"},
        {"string", "text(255)", "varchar(255)"},
        {"datetime", "datetime", "datetime"},
        {"date", "date", "date"},
        {"time", "time", "time"},
        {"timestamp", "timestamp", "timestamp"},
        {"float", "number", "double"},
        {"blob", "longbinary", "blob"},
        {"widestring", "text(255)", "vargraphic(255)"},
        {"memo", "memo", "text"},
        {"unknown", "text(255)", "varchar(255)"},
    };
    for (const TRow& row : kRows) {
        m_access.insert(QLatin1String(row.fieldType), QLatin1String(row.access));
        m_sqlite.insert(QLatin1String(row.fieldType), QLatin1String(row.sqlite));
    }
}

bool TFieldTypeNameMap::SelectKind(const QString& kind) {
    // The name returned by KindFromProviderName is lowercased, so the comparisons below ignore
    // case.
    const QString name = KindFromProviderName(kind.trimmed()).toLower();
    if (name == QLatin1String("access")) {
        m_selected = &m_access;
    } else if (name == QLatin1String("sqlite")) {
        m_selected = &m_sqlite;
    } else {
        // Any other kind clears the selection, and TypeOf then returns empty strings until a kind
        // is selected again.
        m_selected = nullptr;
    }
    return m_selected != nullptr;
}

QString TFieldTypeNameMap::TypeOf(const QString& fieldTypeName) const {
    if (m_selected == nullptr) {
        return {};
    }
    const auto found = m_selected->constFind(fieldTypeName);
    // The lookup is exact: with sqlite selected, "largeint" gives "bigint", while "LargeInt" or an
    // unlisted name gives the "unknown" row's "varchar(255)".
    return found != m_selected->constEnd() ? found.value()
                                           : m_selected->value(QStringLiteral("unknown"));
}

} // namespace tarnwick
