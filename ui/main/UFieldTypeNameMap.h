#pragma once

#include <QHash>
#include <QString>

namespace tarnwick {

/// Destination type texts for the field types of a query's columns, one
/// table per destination kind ("access", "sqlite"), keyed by the field type's
/// name without its "ft" ("widestring" for ftWideString).
class TFieldTypeNameMap {
public:
    TFieldTypeNameMap();

    /// Selects the table of a kind or provider name ("Sqlite", "SQLite",
    /// "Access"); false, and no table selected, for a kind without one.
    bool SelectKind(const QString& kind);
    bool HasSelection() const { return m_selected != nullptr; }

    /// The selected table's type for a field type name, or its "unknown"
    /// entry when the name has none; empty when no table is selected.
    QString TypeOf(const QString& fieldTypeName) const;

private:
    using TTypeTable = QHash<QString, QString>;

    TTypeTable m_access;
    TTypeTable m_sqlite;
    const TTypeTable* m_selected = nullptr; // one of the tables above
};

} // namespace tarnwick
