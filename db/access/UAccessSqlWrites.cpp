// The row statements of Access SQL, for a file opened to be written:
// INSERT INTO ... VALUES / SELECT, UPDATE ... SET ... WHERE and
// DELETE ... FROM ... WHERE, each on one local table. The values and
// conditions are Access expressions like a SELECT's; the engine's virtual
// table stores each value as its column's type takes it.

#include "db/access/UAccessSqlTranslator.h"

#include "core/UError.h"
#include "db/access/UAccessSqlLexicon.h"

#include <algorithm>

namespace tarnwick {

using namespace accesssql;
using TKind = TAccessToken::TKind;

// The first word picks the statement; a word that is neither INSERT nor UPDATE goes to
// ExpectWord("DELETE"), which reports it.
QString TAccessSqlTranslator::RowStatement() {
    if (AcceptWord("INSERT"))
        return Insert();
    if (AcceptWord("UPDATE"))
        return Update();
    ExpectWord("DELETE");
    return Delete();
}

const TAccessTableInfo& TAccessSqlTranslator::TargetTable(const TAccessToken& name) {
    // Without a context no table can be found, so every row statement fails here with the no-table
    // error naming the token's text and position.
    const TAccessTableInfo* table = m_context ? m_context->FindTable(name.text) : nullptr;
    if (!table) {
        throw TDbError(QStringLiteral("The Access database has no table named %1 (position %2)")
                           .arg(name.text)
                           .arg(name.position),
                       m_sql);
    }
    // System tables and tables linked to another file are refused; the message says which of the
    // two applies.
    if (table->system || table->linked) {
        throw TDbError(QStringLiteral("The table %1 cannot be changed: %2")
                           .arg(table->name, table->system
                                                 ? QStringLiteral("it is a system table")
                                                 : QStringLiteral("it is linked to another file")),
                       m_sql);
    }
    return *table;
}

TAccessToken TAccessSqlTranslator::TakeColumnName() {
    // The token is only checked and reported here, not consumed, so a symbol or literal shows up
    // with its description and position.
    if (!AtName())
        Unsupported(Peek(),
                    DescribeAccessToken(Peek()) + QStringLiteral(" where a column was expected"));
    return Take();
}

TAccessSqlTranslator::TRowTarget
TAccessSqlTranslator::RowTarget(const char* after, const char* aliasEnd, const QString& joined) {
    // The same check as TakeColumnName, but the message names the words the table follows (UPDATE
    // or DELETE FROM).
    if (!AtName())
        Unsupported(Peek(),
                    DescribeAccessToken(Peek()) + QStringLiteral(" after ") + QLatin1String(after));
    const TAccessToken name = Take();
    TRowTarget target;
    target.table = &TargetTable(name);
    target.name = name.text;
    // An alias is read unless the next word ends it: SET for UPDATE, WHERE for DELETE.
    if (!IsWord(aliasEnd))
        target.alias = Alias(QString());
    // A join word or a comma after the name or alias means more than one table; the caller's text
    // names the refused construct.
    if (IsWord("INNER") || IsWord("LEFT") || IsWord("RIGHT") || IsWord("JOIN") || IsSymbol(","))
        Unsupported(Peek(), joined);
    // The new scope holds every column of the target as known, so SET values and the WHERE
    // condition resolve names against it; RowCondition pops it, so each caller must end with
    // RowCondition.
    m_scopes.emplace_back();
    QStringList columns;
    for (const TAccessColumnInfo& column : target.table->columns)
        columns << column.name;
    AddSource(target.Key(), target.table, columns, true);
    return target;
}

QString TAccessSqlTranslator::RowTargetSql(const TRowTarget& target) const {
    // The table's stored name is used, not the name as written, with the alias if one was given.
    return TableReference(target.table->name, target.alias);
}

QString TAccessSqlTranslator::RowCondition() {
    QString out;
    // ConditionOf gives a SQLite truth value, not Access's -1 for True.
    if (AcceptWord("WHERE"))
        out = QStringLiteral(" WHERE ") + ConditionOf(Expression());
    // The scope is popped whether or not a WHERE followed.
    m_scopes.pop_back();
    return out;
}

// INSERT INTO table [(column, ...)] {VALUES (value, ...) | SELECT ...}
QString TAccessSqlTranslator::Insert() {
    ExpectWord("INTO");
    if (!AtName())
        Unsupported(Peek(), DescribeAccessToken(Peek()) + QStringLiteral(" after INSERT INTO"));
    const TAccessTableInfo& table = TargetTable(Take());
    if (IsWord("IN"))
        Unsupported(Peek(), QStringLiteral("a table of another database (IN '...')"));
    QStringList columns;
    // A column the statement leaves out gets its default value, as Access
    // gives it.
    QStringList defaultColumns;
    QStringList defaultValues;
    // Names in a column list are looked up in the table and written with the column's stored name.
    if (AcceptSymbol("(")) {
        std::vector<const TAccessColumnInfo*> named;
        do {
            const TAccessToken columnName = TakeColumnName();
            const TAccessColumnInfo* column = table.Column(columnName.text);
            if (!column) {
                throw TDbError(QStringLiteral("The INSERT INTO statement contains the following "
                                              "unknown field name: '%1'.")
                                   .arg(columnName.text),
                               m_sql);
            }
            columns << QuoteName(column->name);
            named.push_back(column);
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
        // Every column left out that is not an AutoNumber and has a non-blank default gets that
        // default. For example, with columns ID (AutoNumber), Name and Qty (default 0), INSERT
        // INTO T (Name) VALUES ('a') writes the columns Name, Qty and the values 'a' followed by
        // DefaultValue's translated 0.
        for (const TAccessColumnInfo& column : table.columns) {
            if (!column.autoNumber && !column.defaultValue.trimmed().isEmpty() &&
                std::find(named.begin(), named.end(), &column) == named.end()) {
                defaultColumns << QuoteName(column.name);
                defaultValues << DefaultValue(table, column);
            }
        }
    } else {
        // Without a column list, all columns are targeted in table order, AutoNumbers included,
        // and no defaults are added.
        for (const TAccessColumnInfo& column : table.columns)
            columns << QuoteName(column.name);
    }
    // The named columns come first and the default columns after them; both VALUES and the wrapped
    // SELECT give their values in that same order.
    const QString target = QStringLiteral("INSERT INTO ") + QuoteName(EngineTableName(table.name)) +
                           QStringLiteral(" (") +
                           (columns + defaultColumns).join(QStringLiteral(", ")) +
                           QStringLiteral(") ");
    auto countMismatch = [this] {
        throw TDbError(QStringLiteral("Number of query values and destination fields are not the "
                                      "same."),
                       m_sql);
    };
    if (AcceptWord("VALUES")) {
        ExpectSymbol("(");
        // The values name no table: a name in them is a parameter.
        m_scopes.emplace_back();
        QStringList values;
        do {
            values << OutputOf(Expression());
        } while (AcceptSymbol(","));
        m_scopes.pop_back();
        ExpectSymbol(")");
        // Only the columns the statement named are counted, because the default values are
        // appended after this check.
        if (values.size() != columns.size())
            countMismatch();
        return target + QStringLiteral("VALUES (") +
               (values + defaultValues).join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (!IsWord("SELECT") && !IsSymbol("("))
        Unsupported(Peek(), DescribeAccessToken(Peek()) + QStringLiteral(" where VALUES or "
                                                                         "SELECT was expected"));
    const QString select = Statement();
    // The SELECT's column count comes from the context's ColumnNames on its translated text.
    if (m_context && m_context->ColumnNames(select).size() != columns.size())
        countMismatch();
    if (defaultValues.isEmpty())
        return target + select;
    // With defaults, the translated SELECT becomes a subquery whose columns are followed by the
    // defaults, e.g. SELECT *, (default) FROM (SELECT ...).
    return target + QStringLiteral("SELECT *, ") + defaultValues.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM (") + select + QLatin1Char(')');
}

QString TAccessSqlTranslator::DefaultValue(const TAccessTableInfo& table,
                                           const TAccessColumnInfo& column) const {
    // A default written with a leading = is stripped of it before translation.
    QString expression = column.defaultValue.trimmed();
    if (expression.startsWith(QLatin1Char('=')))
        expression.remove(0, 1);
    try {
        // A separate translator with the same context reads the default, so its scopes, parameters
        // and result types stay apart from this statement's; the parentheses make it one scalar
        // value.
        TAccessSqlTranslator translator(m_context);
        return QLatin1Char('(') + translator.Translate(QStringLiteral("SELECT ") + expression) +
               QLatin1Char(')');
    } catch (const TError& error) {
        throw TDbError(QStringLiteral("The default value %1 of the field '%2.%3' cannot be "
                                      "computed here; give the field a value: %4")
                           .arg(column.defaultValue, table.name, column.name, error.Message()),
                       m_sql);
    }
}

// UPDATE table [AS alias] SET column = value, ... [WHERE condition]
QString TAccessSqlTranslator::Update() {
    const TRowTarget target =
        RowTarget("UPDATE", "SET", QStringLiteral("an UPDATE of joined tables"));
    ExpectWord("SET");
    QStringList assignments;
    do {
        // [table.]column, the table as written or its alias.
        TAccessToken columnName = TakeColumnName();
        // A qualifier must equal the target's key, case-insensitively: the alias when one was
        // given, else the name. For UPDATE Orders AS o SET Orders.Qty = 1 the key is o, so Orders
        // is refused.
        if (AcceptSymbol(".")) {
            if (columnName.text.compare(target.Key(), Qt::CaseInsensitive) != 0)
                Unsupported(columnName, QStringLiteral("a column of another table in SET"));
            columnName = TakeColumnName();
        }
        const TAccessColumnInfo* column = target.table->Column(columnName.text);
        if (!column) {
            throw TDbError(QStringLiteral("The table %1 has no column named %2 (position %3)")
                               .arg(target.table->name, columnName.text)
                               .arg(columnName.position),
                           m_sql);
        }
        ExpectSymbol("=");
        assignments << QuoteName(column->name) + QStringLiteral(" = ") + OutputOf(Expression());
    } while (AcceptSymbol(","));
    const QString out = QStringLiteral("UPDATE ") + RowTargetSql(target) + QStringLiteral(" SET ") +
                        assignments.join(QStringLiteral(", "));
    // The SET values are read before RowCondition closes the target's scope, so they can still
    // refer to its columns.
    return out + RowCondition();
}

// DELETE [* | table.*] FROM table [AS alias] [WHERE condition]
QString TAccessSqlTranslator::Delete() {
    // An optional * or name.* before FROM is read and dropped; the name is not compared with the
    // target table.
    if (!AcceptSymbol("*") && AtName() && IsSymbol(".", 1) && IsSymbol("*", 2)) {
        Take();
        Take();
        Take();
    }
    ExpectWord("FROM");
    const TRowTarget target =
        RowTarget("DELETE FROM", "WHERE", QStringLiteral("a DELETE from joined tables"));
    const QString out = QStringLiteral("DELETE FROM ") + RowTargetSql(target);
    return out + RowCondition();
}

} // namespace tarnwick
