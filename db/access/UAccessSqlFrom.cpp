// The FROM clause of Access SQL: tables, joins in Access's parentheses,
// derived tables in both of Access's spellings, and saved queries expanded in
// place. Each source is recorded in the select's scope with its columns, so
// that names resolve and * expands as Access names the columns.

#include "db/access/UAccessSqlTranslator.h"

#include "core/UError.h"
#include "db/access/UAccessSqlLexicon.h"

namespace tarnwick {

using namespace accesssql;
using TKind = TAccessToken::TKind;
using TType = TAccessType;

// Looks ahead from m_next without consuming anything and answers whether the FROM list brings in
// more than one source: a comma at depth 0 or a JOIN word at any depth says yes. The scan stops
// with no at the End token, at an unmatched ")" that closes an enclosing subquery, or at a clause
// word at depth 0.
bool TAccessSqlTranslator::JoinsTables() const {
    int depth = 0;
    for (std::size_t i = m_next; i < m_tokens.size(); ++i) {
        const TAccessToken& t = m_tokens[i];
        if (t.kind == TKind::End)
            return false;
        if (t.kind == TKind::Symbol && t.text == QLatin1String("(")) {
            ++depth;
        } else if (t.kind == TKind::Symbol && t.text == QLatin1String(")")) {
            if (--depth < 0)
                return false;
        } else if (t.kind == TKind::Symbol && t.text == QLatin1String(",") && depth == 0) {
            return true;
        } else if (t.kind == TKind::Word) {
            const QString upper = t.text.toUpper();
            if (upper == QLatin1String("JOIN"))
                return true;
            if (depth == 0 &&
                (upper == QLatin1String("WHERE") || upper == QLatin1String("GROUP") ||
                 upper == QLatin1String("ORDER") || upper == QLatin1String("HAVING") ||
                 upper == QLatin1String("UNION") || upper == QLatin1String("PIVOT")))
                return false;
            // A SELECT inside parentheses starts a derived table, so its tokens are skipped; a
            // comma or a clause word in it must not count for the outer list. The closing
            // parenthesis is consumed by this inner loop, so depth is lowered here instead of at a
            // ")" branch.
            if (upper == QLatin1String("SELECT") && depth > 0) {
                // A derived table: skip to its closing parenthesis.
                int inner = depth;
                while (++i < m_tokens.size() && inner >= depth) {
                    if (m_tokens[i].kind == TKind::Symbol && m_tokens[i].text == QLatin1String("("))
                        ++inner;
                    else if (m_tokens[i].kind == TKind::Symbol &&
                             m_tokens[i].text == QLatin1String(")"))
                        --inner;
                }
                --depth;
            }
        }
    }
    return false;
}

// Each comma-separated item may be a whole join chain, and the items are joined back with ", ". An
// IN followed by a string literal after the list is refused through Unsupported.
QString TAccessSqlTranslator::FromList() {
    QStringList tables{JoinedTable()};
    while (AcceptSymbol(","))
        tables << JoinedTable();
    if (IsWord("IN") && Peek(1).kind == TKind::String)
        Unsupported(Peek(), QStringLiteral("a table of another database (IN '...')"));
    return tables.join(QStringLiteral(", "));
}

// Folds joins left onto the first primary, so A JOIN B ON x JOIN C ON y becomes ((A,B),C) in
// order. A bare JOIN is taken as INNER JOIN. OUTER is dropped because LEFT, RIGHT and FULL already
// imply it. Each join must have an ON condition, passed through ConditionOf.
QString TAccessSqlTranslator::JoinedTable() {
    QString out = TablePrimary();
    for (;;) {
        QString kind;
        if (IsWord("INNER") && IsWord("JOIN", 1)) {
            kind = QStringLiteral(" INNER JOIN ");
            // Only INNER is consumed here; JOIN itself is taken by ExpectWord below for every
            // branch.
            Take();
        } else if ((IsWord("LEFT") || IsWord("RIGHT") || IsWord("FULL")) &&
                   (IsWord("JOIN", 1) || (IsWord("OUTER", 1) && IsWord("JOIN", 2)))) {
            // For example, "left outer join" gives " LEFT JOIN "; the optional OUTER is then
            // skipped.
            kind = QLatin1Char(' ') + Take().text.toUpper() + QStringLiteral(" JOIN ");
            AcceptWord("OUTER");
        } else if (IsWord("JOIN")) {
            kind = QStringLiteral(" INNER JOIN ");
        } else {
            return out;
        }
        ExpectWord("JOIN");
        const QString right = TablePrimary();
        ExpectWord("ON");
        out += kind + right + QStringLiteral(" ON ") + ConditionOf(Expression());
    }
}

// Records a source in the innermost scope, whose key is what names in the select are resolved
// against. The types are kept only when their count equals the column count; otherwise the source
// has no types. The known flag says whether the column list can be trusted for resolving names and
// expanding *.
void TAccessSqlTranslator::AddSource(const QString& key, const TAccessTableInfo* table,
                                     const QStringList& columns, bool known,
                                     std::vector<TAccessType> types) {
    TSource source;
    // Types that do not line up with the columns say nothing.
    if (types.size() == std::size_t(columns.size()))
        source.types = std::move(types);
    source.key = key;
    source.table = table;
    source.columns = columns;
    source.columnsKnown = known;
    m_scopes.back().sources.push_back(source);
}

// An alias is either written after AS or is a bare name right after the source. ON and WHERE are
// ruled out so that they are not taken for a bare alias. When there is no alias, the fallback is
// returned unchanged.
QString TAccessSqlTranslator::Alias(const QString& fallback) {
    if (AcceptWord("AS") || (AtName() && !IsWord("ON") && !IsWord("WHERE"))) {
        const QString alias = Peek().text;
        Name();
        return alias;
    }
    return fallback;
}

QString TAccessSqlTranslator::TablePrimary() {
    const TAccessToken& token = Peek();
    if (IsSymbol("(")) {
        Take();
        if (IsWord("SELECT") || IsWord("TRANSFORM")) {
            const QString inner = Statement();
            // Copied right after Statement, so that these are the result types of this inner
            // statement.
            const std::vector<TType> types = m_resultTypes;
            ExpectSymbol(")");
            const QString alias = Alias(QString());
            QStringList columns;
            // Without a context the derived table's column names cannot be found; the source is
            // then recorded with columnsKnown false.
            if (m_context)
                columns = m_context->ColumnNames(inner);
            AddSource(alias, nullptr, columns, m_context != nullptr, types);
            return RowSource(QLatin1Char('(') + inner + QLatin1Char(')'), alias, false, false);
        }
        // Access nests joins in parentheses: (A INNER JOIN B ON ...) INNER JOIN C ON ...
        const QString inner = JoinedTable();
        ExpectSymbol(")");
        return QLatin1Char('(') + inner + QLatin1Char(')');
    }
    // Access's own form of a derived table: [SELECT ...]. AS x
    if (token.kind == TKind::Name &&
        token.text.trimmed().startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive) &&
        IsSymbol(".", 1)) {
        Take();
        Take();
        TAccessSqlTranslator inner(m_context);
        inner.m_expanding = m_expanding;
        const QString sql = inner.Translate(token.text);
        const QString alias = Alias(QString());
        AddSource(alias, nullptr, m_context ? m_context->ColumnNames(sql) : QStringList(),
                  m_context != nullptr, inner.ResultTypes());
        return RowSource(QLatin1Char('(') + sql + QLatin1Char(')'), alias, false, false);
    }
    if (!AtName())
        Unsupported(token,
                    DescribeAccessToken(token) + QStringLiteral(" where a table was expected"));
    const TAccessToken name = Take();
    // A table is looked up first, then a saved query. With a context and neither found, a TDbError
    // gives the name and its position. Without a context, any name passes as a table with unknown
    // columns.
    const TAccessTableInfo* table = m_context ? m_context->FindTable(name.text) : nullptr;
    if (!table && m_context) {
        if (const TAccessQueryInfo* query = m_context->FindQuery(name.text))
            return SavedQuery(name, *query);
        throw TDbError(QStringLiteral("The Access database has no table or query named %1 "
                                      "(position %2)")
                           .arg(name.text)
                           .arg(name.position),
                       m_sql);
    }
    const QString alias = Alias(QString());
    QStringList columns;
    if (table) {
        for (const TAccessColumnInfo& column : table->columns)
            columns << column.name;
    }
    // The scope key is the alias when there is one, else the name as written in the query.
    AddSource(alias.isEmpty() ? name.text : alias, table, columns, table != nullptr);
    const QString accessName = table ? table->name : name.text;
    // When materializing, the table goes through RowSource as a copied subquery. Its alias
    // defaults to the Access name, so qualified columns still resolve.
    if (m_materialize)
        return RowSource(QuoteName(EngineTableName(accessName)),
                         alias.isEmpty() ? accessName : alias, true, true);
    return TableReference(accessName, alias);
}

// Adds an identity column only when m_rowIdentity is set and there is an alias: rowid for a stored
// table, ROW_NUMBER() for a derived one. With neither identity nor copy, the result is just "from
// AS alias". For example, table Orders as o with both gives (SELECT rowid AS <identity>, * FROM
// "Orders" LIMIT -1) AS "o".
QString TAccessSqlTranslator::RowSource(const QString& from, const QString& alias, bool table,
                                        bool copy) const {
    QString identity;
    if (m_rowIdentity && !alias.isEmpty()) {
        identity = (table ? QStringLiteral("rowid") : QStringLiteral("ROW_NUMBER() OVER ()")) +
                   QStringLiteral(" AS ") + QuoteName(kRowIdentity) + QStringLiteral(", ");
    }
    if (identity.isEmpty() && !copy)
        return from + (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(alias));
    // The virtual tables have no index: a table read inside a join is copied
    // once so that SQLite can index the copy, instead of reading the file
    // again for every row of the other side. LIMIT keeps the copy from being
    // merged back into the join.
    return QStringLiteral("(SELECT ") + identity + QStringLiteral("* FROM ") + from +
           (copy ? QStringLiteral(" LIMIT -1) AS ") : QStringLiteral(") AS ")) + QuoteName(alias);
}

// Expands a saved query as a derived table; it is only reached when m_context is set, which
// m_context is dereferenced on. Action queries are refused. m_expanding lists every query being
// expanded on the current path, so A using B using A is caught. Errors from the inner translation
// are rethrown with the query's name in front and the outer SQL attached.
QString TAccessSqlTranslator::SavedQuery(const TAccessToken& token, const TAccessQueryInfo& query) {
    if (!AccessQueryReturnsRows(query.kind)) {
        throw TDbError(QStringLiteral("The saved query ") + query.name +
                           QStringLiteral(" is an action query (") +
                           AccessQueryKindName(query.kind) +
                           QStringLiteral(") and cannot be run: the Access database is "
                                          "opened read-only"),
                       m_sql);
    }
    if (!query.parameterNames.isEmpty())
        NeedsParameters(query.parameterNames, query.name);
    if (m_expanding.contains(query.name, Qt::CaseInsensitive))
        Unsupported(token, QStringLiteral("the saved query ") + query.name +
                               QStringLiteral(", which refers to itself"));
    TAccessSqlTranslator inner(m_context);
    inner.m_expanding = m_expanding;
    inner.m_expanding << query.name;
    QString sql;
    try {
        sql = inner.Translate(query.sql);
    } catch (const TDbError& error) {
        throw TDbError(QStringLiteral("In the saved query ") + query.name + QStringLiteral(": ") +
                           error.Message(),
                       m_sql);
    }
    // With no alias written, the query's own name becomes the alias, so columns qualified by that
    // name still resolve.
    const QString alias = Alias(query.name);
    AddSource(alias, nullptr, m_context->ColumnNames(sql), true, inner.ResultTypes());
    return RowSource(QLatin1Char('(') + sql + QLatin1Char(')'), alias, false, m_materialize);
}

} // namespace tarnwick
