#pragma once

#include "core/UNameValueList.h"
#include "ui/main/UFieldTypeNameMap.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

/// What the create-table dialog is offered for a new table: a proposed
/// table name and either proposed columns with their types (Columns) or
/// plain column names (Names) that get the creator's default type.
class TTableCreateHelper {
public:
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& name) { m_tableName = name; }
    /// name=type, in column order.
    TNameValueList& Columns() { return m_columns; }
    const TNameValueList& Columns() const { return m_columns; }
    QStringList& Names() { return m_names; }
    const QStringList& Names() const { return m_names; }

    /// Columns := each query column (name=field type name, "ftWideString")
    /// with the destination kind's type for its field type; string columns
    /// get the program-wide default column type when one is set. A kind
    /// without a type table gives empty types.
    void ProposeTypes(const TNameValueList& queryColumns, const QString& destKind);

private:
    QString m_tableName;
    TNameValueList m_columns;
    QStringList m_names;
    TFieldTypeNameMap m_typeMap;
};

} // namespace tarnwick
