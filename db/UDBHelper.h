#pragma once

#include "core/URttiUtil.h"
#include "db/UFieldType.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

class TUniConnection;

/// Answers the questions of SQL dialect that differ between database kinds:
/// quoting, row limits, the replace statement, large-object type names.
/// One subclass per kind, created by name from the kind ("UAccessDBHelper.
/// TAccessDBHelper"); general code only sees this class.
class TDBHelper : public TObject {
public:
    /// Gives the value text of the statement for a column index (a parameter
    /// placeholder or a literal).
    using TValueSource = std::function<QString(int columnIndex)>;

    /// The name as it is written in a statement. Base: unchanged.
    virtual QString QuoteName(const QString& name) const;
    /// Every "'" doubled.
    virtual QString EscapeText(const QString& text) const;
    /// Whether a writer's rows go into one transaction that can be rolled back.
    virtual bool UseTransactions() const;
    /// A statement that inserts a row or replaces the row with the same key;
    /// TDbError for kinds that have none.
    virtual QString GetUpsertSql(const QString& schema, const QString& table,
                                 const QStringList& columns, const TValueSource& valueSource,
                                 const QString& keyColumn) const = 0;
    /// ":" + name.
    virtual QString GetParamPlaceholder(const QString& name, const QString& declaredType) const;
    virtual QString GetBlobParamPlaceholder(const QString& name, const QString& declaredType) const;
    /// Empty: no kind of this program has one.
    virtual QString GetCurrentDateKeyword() const;
    virtual bool NeedStringToDateFunction() const = 0;
    /// Empty; a kind that needs a function and does not give one raises.
    virtual QString GetStringToDateFunction(TFieldType fieldType) const;
    /// A statement that proves the connection is alive; empty when there is none.
    virtual QString GetTestSql() const;
    /// The statement limited to its first count rows. Base: unchanged.
    virtual QString LimitRows(const QString& sql, int count) const;
    /// Quoting of schema names and of column names: both as QuoteName.
    virtual QString QuoteSchemaName(const QString& name) const;
    virtual QString QuoteFieldName(const QString& name) const;
    virtual QString GetBlobTypeName() const;
    virtual QString GetClobTypeName() const;
    /// Whether the layer's record count of an open query is the true count.
    virtual bool CanCountRecords(TUniConnection& connection, const QString& sql) const;
    /// Adds the kind's extra type names to a type choice list. Base: none.
    virtual void AddTypeNames(QStringList& list) const;
    /// The class name, for messages.
    virtual QString ClassName() const = 0;
    /// Whether the kind keeps the name for itself, so that a table or index of
    /// a user cannot have it. Base: none is.
    virtual bool IsReservedName(const QString& name) const;
    /// The name a table or index gets in place of a reserved one; the name
    /// itself when it is not reserved. Base: unchanged.
    virtual QString UsableName(const QString& name) const;
    /// Whether the kind takes two names for the same object. Base: letters of
    /// any script compared without regard to case.
    virtual bool SameName(const QString& left, const QString& right) const;

    /// QuoteName of the table, preceded by QuoteName of the trimmed schema and
    /// "." when there is a schema. The table name is not trimmed: a trailing
    /// blank can be part of it.
    QString GetQualifiedName(const QString& schema, const QString& table) const;
    /// The quoted names joined by ",".
    QString JoinQuotedNames(const QStringList& names) const;
};

/// Whether the name is one bracket-quoted name: "[" ... "]" where every "]"
/// inside is doubled.
bool IsBracketQuotedName(const QString& name);

} // namespace tarnwick
