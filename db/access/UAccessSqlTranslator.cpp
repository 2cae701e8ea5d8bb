#include "db/access/UAccessSqlTranslator.h"

#include "core/UError.h"
#include "db/access/UAccessSqlLexicon.h"
#include "db/access/UAccessSqlTypes.h"

namespace tarnwick {

using namespace accesssql;
using TKind = TAccessToken::TKind;
using TType = TAccessType;

namespace {

struct TAccessItemAlias {
    bool found = false;
    QString sql;
};

} // namespace

QString TAccessSqlTranslator::Translate(const QString& accessSql) {
    m_sql = accessSql;
    m_tokens = TokenizeAccessSql(accessSql);
    m_next = 0;
    m_scopes.clear();
    m_parameters.clear();
    m_missing.clear();
    m_resultTypes.clear();
    Parameters();
    const TAccessToken& first = Peek();
    const QString verb = first.kind == TKind::Word ? first.text.toUpper() : QString();
    const bool rowStatement = verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") ||
                              verb == QLatin1String("DELETE");
    if (WritingVerbs().contains(verb) && !(rowStatement && m_rowStatements)) {
        throw TDbError(QStringLiteral("The Access database is opened read-only: ") + verb +
                           QStringLiteral(" statements are not allowed"),
                       accessSql);
    }
    if (!m_parameters.isEmpty()) {
        NeedsParameters(m_parameters, QString());
    }
    QString result = rowStatement ? RowStatement() : Statement();
    if (rowStatement) {
        m_resultTypes.clear(); // an INSERT's SELECT gives no result of the statement's own
    }
    // Permissions of the query's owner mean nothing to a file read without users.
    if (IsWord("WITH") && IsWord("OWNERACCESS", 1) && IsWord("OPTION", 2)) {
        Take();
        Take();
        Take();
    }
    AcceptSymbol(";");
    if (Peek().kind != TKind::End) {
        Unsupported(Peek(), DescribeAccessToken(Peek()));
    }
    if (!m_missing.isEmpty()) {
        NeedsParameters(m_missing, QString());
    }
    return result;
}

// A name that is no column: Access asks for its value when the query runs.
// All of them are named at the end of the statement.
void TAccessSqlTranslator::NoteParameter(const QString& name) {
    if (!m_missing.contains(name, Qt::CaseInsensitive))
        m_missing << name;
}

void TAccessSqlTranslator::Parameters() {
    if (!AcceptWord("PARAMETERS"))
        return;
    // name type[(size)], ... ;  The type words are not needed: values are
    // never given here, so the names only go into the message.
    for (;;) {
        const TAccessToken& name = Take();
        if (name.kind != TKind::Name && name.kind != TKind::Word)
            Unsupported(name, DescribeAccessToken(name) + QStringLiteral(" in PARAMETERS"));
        QString text =
            name.kind == TKind::Name ? QLatin1Char('[') + name.text + QLatin1Char(']') : name.text;
        while (Peek().kind == TKind::Word && !IsWord("SELECT", 1) && Peek(1).kind == TKind::Word &&
               !IsSymbol(",", 1) && !IsSymbol(";", 1) && !IsSymbol("(", 1)) {
            text += QLatin1Char(' ') + Take().text; // a name of several words: User Name Text
        }
        m_parameters << text;
        if (Peek().kind == TKind::Word)
            Take();
        if (AcceptSymbol("(")) {
            Take();
            ExpectSymbol(")");
        }
        if (AcceptSymbol(";"))
            return;
        ExpectSymbol(",");
    }
}

void TAccessSqlTranslator::NeedsParameters(const QStringList& names, const QString& query) const {
    const QString what =
        query.isEmpty() ? QStringLiteral("The query") : QStringLiteral("The saved query ") + query;
    throw TDbError(what +
                       QStringLiteral(" needs values for its parameters, which cannot be given "
                                      "here: ") +
                       names.join(QStringLiteral(", ")),
                   m_sql);
}

void TAccessSqlTranslator::ExpectWord(const char* word) {
    if (!AcceptWord(word)) {
        Unsupported(Peek(), DescribeAccessToken(Peek()) + QStringLiteral(" where ") +
                                QLatin1String(word) + QStringLiteral(" was expected"));
    }
}

void TAccessSqlTranslator::ExpectSymbol(const char* symbol) {
    if (!AcceptSymbol(symbol)) {
        Unsupported(Peek(), DescribeAccessToken(Peek()) + QStringLiteral(" where \"") +
                                QLatin1String(symbol) + QStringLiteral("\" was expected"));
    }
}

void TAccessSqlTranslator::Unsupported(const TAccessToken& token, const QString& construct) const {
    throw TDbError(
        QStringLiteral("Cannot translate the Access statement: %1 at position %2 is not supported")
            .arg(construct)
            .arg(token.position),
        m_sql);
}

QString TAccessSqlTranslator::Statement() {
    // A statement inside another (a subquery, a derived table) has aggregates,
    // a crosstab's cells and row identities of its own.
    const bool outerAggregate = m_aggregateSeen;
    const QString outerPivot = std::exchange(m_pivotFilter, QString());
    const bool outerIdentity = std::exchange(m_rowIdentity, false);
    const QString out = IsWord("TRANSFORM") ? Crosstab() : UnionStatement();
    m_aggregateSeen = outerAggregate;
    m_pivotFilter = outerPivot;
    m_rowIdentity = outerIdentity;
    return out;
}

QString TAccessSqlTranslator::UnionStatement() {
    if (!IsWord("SELECT") && !IsSymbol("("))
        Unsupported(Peek(), QStringLiteral("a statement that is not a SELECT"));
    auto part = [&](bool last, bool compound) {
        if (AcceptSymbol("(")) {
            QString inner = Select(last, compound);
            ExpectSymbol(")");
            return inner;
        }
        return Select(last, compound);
    };
    // Peek ahead: a compound statement's ORDER BY names result columns.
    bool compound = false;
    int depth = 0;
    for (std::size_t i = m_next; i < m_tokens.size(); ++i) {
        const TAccessToken& t = m_tokens[i];
        if (t.kind == TKind::Symbol && t.text == QLatin1String("("))
            ++depth;
        else if (t.kind == TKind::Symbol && t.text == QLatin1String(")") && --depth < 0)
            break; // the end of the statement this one is inside
        else if (depth == 0 && t.kind == TKind::Word &&
                 t.text.compare(QLatin1String("UNION"), Qt::CaseInsensitive) == 0)
            compound = true;
    }
    QString out = part(!compound, compound);
    // A union's columns are typed as its first select's, where no part is
    // NULL only; parts that differ make a common type.
    std::vector<TType> types = m_resultTypes;
    while (AcceptWord("UNION")) {
        const bool all = AcceptWord("ALL");
        out += all ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
        out += part(true, true);
        if (m_resultTypes.size() != types.size()) {
            types.clear();
            continue;
        }
        for (std::size_t i = 0; i < types.size(); ++i)
            types[i] = CommonType(types[i], m_resultTypes[i]);
    }
    m_resultTypes = types;
    return out;
}

std::size_t TAccessSqlTranslator::MatchingParenthesis(std::size_t open) const {
    int depth = 0;
    for (std::size_t i = open; i < m_tokens.size(); ++i) {
        const TAccessToken& t = m_tokens[i];
        if (t.kind != TKind::Symbol)
            continue;
        if (t.text == QLatin1String("("))
            ++depth;
        else if (t.text == QLatin1String(")") && --depth == 0)
            return i;
    }
    return m_tokens.size() - 1;
}

// The FROM of the SELECT whose list starts at the current token, or the
// current token's index when the SELECT has none.
std::size_t TAccessSqlTranslator::FindFrom() const {
    int depth = 0;
    for (std::size_t i = m_next; i < m_tokens.size(); ++i) {
        const TAccessToken& t = m_tokens[i];
        if (t.kind == TKind::End)
            break;
        if (t.kind == TKind::Symbol && t.text == QLatin1String("(")) {
            ++depth;
        } else if (t.kind == TKind::Symbol && t.text == QLatin1String(")")) {
            if (--depth < 0)
                break;
        } else if (depth == 0 && t.kind == TKind::Symbol && t.text == QLatin1String(";")) {
            break;
        } else if (depth == 0 && t.kind == TKind::Word) {
            const QString upper = t.text.toUpper();
            if (upper == QLatin1String("FROM"))
                return i;
            if (upper == QLatin1String("WHERE") || upper == QLatin1String("UNION") ||
                upper == QLatin1String("ORDER") || upper == QLatin1String("GROUP") ||
                upper == QLatin1String("HAVING") || upper == QLatin1String("PIVOT"))
                break;
        }
    }
    return m_next;
}

QString TAccessSqlTranslator::Select(bool lastOfUnion, bool compound) {
    ExpectWord("SELECT");
    QString head = QStringLiteral("SELECT ");
    bool distinctRow = false;
    bool distinct = false;
    if (AcceptWord("DISTINCT")) {
        head += QStringLiteral("DISTINCT ");
        distinct = true;
    } else if (IsWord("DISTINCTROW")) {
        Take();
        distinctRow = true;
    } else {
        AcceptWord("ALL");
    }
    QString top;
    bool percent = false;
    if (IsWord("TOP")) {
        Take();
        const TAccessToken& count = Take();
        if (count.kind != TKind::Number || count.text.contains(QLatin1Char('.'))) {
            Unsupported(count, QStringLiteral("TOP followed by ") + DescribeAccessToken(count));
        }
        top = count.text;
        percent = AcceptWord("PERCENT");
    }
    m_scopes.emplace_back();
    const std::size_t listStart = m_next;
    const std::size_t fromAt = FindFrom();
    QString from;
    std::size_t afterFrom = m_next;
    const bool outerMaterialize = m_materialize;
    if (fromAt != listStart) {
        m_next = fromAt + 1;
        m_materialize = JoinsTables();
        // DISTINCTROW over several tables needs to know which rows a result row came from.
        m_rowIdentity = distinctRow && m_materialize && m_context;
        from = FromList();
        m_materialize = outerMaterialize;
        afterFrom = m_next;
        m_next = listStart;
    }
    const bool rowIdentity = std::exchange(m_rowIdentity, false);
    // Which sources give the select list its values; names in ON, WHERE or
    // ORDER BY do not count.
    for (const TSource& source : m_scopes.back().sources)
        source.used = false;
    m_scopes.back().unresolved = false;
    m_aggregateSeen = false;
    std::vector<TItem> items = SelectList();
    const bool listAggregates = m_aggregateSeen;
    const QString distinctRows = rowIdentity ? DistinctRows() : QString();
    if (IsWord("INTO")) {
        throw TDbError(QStringLiteral("The Access database is opened read-only: SELECT ... INTO "
                                      "(a make-table query) is not allowed"),
                       m_sql);
    }
    if (fromAt != listStart) {
        if (m_next != fromAt)
            Unsupported(Peek(), DescribeAccessToken(Peek()));
        m_next = afterFrom;
    }
    const QString list = ItemList(items);
    // Kept here: subqueries of the conditions list their own names.
    const QStringList resultNames = m_names;
    const bool resultNamesComplete = m_namesComplete;
    const std::vector<TType> resultTypes = m_itemTypes;
    QString body = from.isEmpty() ? QString() : QStringLiteral(" FROM ") + from;
    QString having;
    QString where;
    if (AcceptWord("WHERE")) {
        where = WhereClause(having);
        if (!where.isEmpty())
            body += QStringLiteral(" WHERE ") + where;
    }
    if (IsWord("GROUP") && IsWord("BY", 1)) {
        Take();
        Take();
        // Groups of text, like its comparisons, ignore case.
        QStringList groups{ValueOf(Expression()) + kCollate};
        while (AcceptSymbol(","))
            groups << ValueOf(Expression()) + kCollate;
        body += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    } else if (!distinctRows.isEmpty() && !listAggregates && having.isEmpty() &&
               !IsWord("HAVING")) {
        body += distinctRows;
    } else if (distinct && !listAggregates && resultNamesComplete && having.isEmpty() &&
               !IsWord("HAVING")) {
        // DISTINCT, like a comparison, takes "Paris" and "PARIS" for one value:
        // grouped by every column, text without regard to case.
        QStringList groups;
        for (const TItem& item : items)
            groups << item.sql + kCollate;
        head = QStringLiteral("SELECT ");
        distinct = false;
        body += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    }
    if (AcceptWord("HAVING")) {
        const QString condition = ConditionOf(Expression());
        having = having.isEmpty() ? condition : having + QStringLiteral(" AND ") + condition;
    }
    if (!having.isEmpty())
        body += QStringLiteral(" HAVING ") + having;
    QString order;
    QStringList rankOrder; // the order as a window can use it; empty when it cannot
    if (IsWord("ORDER") && IsWord("BY", 1)) {
        Take();
        Take();
        m_checkParameters = false;
        QStringList orders;
        bool rankable = true;
        do {
            const auto [plain, ranked] = OrderItem(compound, items);
            orders << plain;
            rankable = rankable && !ranked.isEmpty();
            rankOrder << ranked;
        } while (AcceptSymbol(","));
        if (!rankable)
            rankOrder.clear();
        m_checkParameters = true;
        order = QStringLiteral(" ORDER BY ") + orders.join(QStringLiteral(", "));
    }
    // Access's TOP n keeps the rows that tie with the n-th in the order.
    if (!top.isEmpty() && !percent && !rankOrder.isEmpty() && !compound && !distinct &&
        resultNamesComplete) {
        QStringList names;
        for (const QString& name : resultNames)
            names << QuoteName(name);
        m_scopes.pop_back();
        m_resultTypes = resultTypes;
        return QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
               QStringLiteral(" FROM (") + head + list +
               QStringLiteral(", RANK() OVER (ORDER BY ") + rankOrder.join(QStringLiteral(", ")) +
               QStringLiteral(") AS \"access_top_rank\"") + body +
               QStringLiteral(") WHERE \"access_top_rank\" <= ") + top +
               QStringLiteral(" ORDER BY \"access_top_rank\"");
    }
    QString out = head + list + body;
    if (lastOfUnion || !compound)
        out += order;
    else if (!order.isEmpty())
        Unsupported(Peek(), QStringLiteral("ORDER BY before UNION"));
    if (!top.isEmpty()) {
        if (percent) {
            // Access rounds a percentage of rows up.
            out += QStringLiteral(" LIMIT (SELECT (COUNT(*) * %1 + 99) / 100 FROM (%2))")
                       .arg(top, head + list + body);
        } else {
            out += QStringLiteral(" LIMIT ") + top;
        }
    }
    m_scopes.pop_back();
    m_resultTypes = resultTypes;
    return out;
}

QString TAccessSqlTranslator::WhereClause(QString& having) {
    // Conditions on aggregates belong to HAVING; Access accepts them in the
    // WHERE of a totals or crosstab query.
    const std::size_t start = m_next;
    m_aggregateSeen = false;
    QString where = ConditionOf(Expression());
    if (!m_aggregateSeen)
        return where;
    const std::size_t end = m_next;
    std::size_t wrap = 0;
    while (m_tokens[start + wrap].kind == TKind::Symbol &&
           m_tokens[start + wrap].text == QLatin1String("(") &&
           MatchingParenthesis(start + wrap) == end - 1 - wrap)
        ++wrap;
    m_next = start + wrap;
    QStringList plain;
    QStringList aggregate;
    do {
        m_aggregateSeen = false;
        const QString part = ConditionOf(NotExpression());
        (m_aggregateSeen ? aggregate : plain) << part;
    } while (AcceptWord("AND"));
    for (std::size_t i = 0; i < wrap; ++i)
        ExpectSymbol(")");
    if (m_next != end)
        Unsupported(Peek(), QStringLiteral("an aggregate function in WHERE"));
    having = aggregate.join(QStringLiteral(" AND "));
    return plain.join(QStringLiteral(" AND "));
}

TAccessSqlTranslator::TItem TAccessSqlTranslator::ExpressionItem() {
    const TExpr e = Expression();
    TItem item;
    item.sql = OutputOf(e);
    item.value = ValueOf(e);
    item.type = e.type;
    item.expression = true;
    return item;
}

// DISTINCTROW: result rows are duplicates when they come from the same rows
// of the tables that give the select list its values. It changes nothing
// when every table gives values; otherwise the rows are grouped by those
// tables' row identities. Empty when it changes nothing.
QString TAccessSqlTranslator::DistinctRows() const {
    const TScope& scope = m_scopes.back();
    if (scope.unresolved)
        return {};
    QStringList identities;
    for (const TSource& source : scope.sources) {
        if (source.key.isEmpty())
            return {};
        if (source.used)
            identities << QuoteName(source.key) + QLatin1Char('.') + QuoteName(kRowIdentity);
    }
    if (identities.isEmpty() || identities.size() == qsizetype(scope.sources.size()))
        return {};
    return QStringLiteral(" GROUP BY ") + identities.join(QStringLiteral(", "));
}

std::vector<TAccessSqlTranslator::TItem> TAccessSqlTranslator::SelectList() {
    std::vector<TItem> items{SelectItem()};
    while (AcceptSymbol(","))
        items.push_back(SelectItem());
    return items;
}

TAccessSqlTranslator::TItem TAccessSqlTranslator::SelectItem() {
    TItem item;
    if (AcceptSymbol("*")) {
        for (const TSource& source : m_scopes.back().sources)
            source.used = true;
        item.star = true;
        item.sql = QStringLiteral("*");
        return item;
    }
    if (AtName() && (IsSymbol(".", 1) || IsSymbol("!", 1)) && IsSymbol("*", 2)) {
        item.qualifier = Peek().text;
        for (const TSource& source : m_scopes.back().sources) {
            if (source.key.compare(item.qualifier, Qt::CaseInsensitive) == 0)
                source.used = true;
        }
        item.star = true;
        item.sql = Name() + QStringLiteral(".*");
        Take();
        Take();
        return item;
    }
    // A bare column keeps its value untouched (Currency stays exact text).
    const bool plainColumn = AtName() && !IsSymbol("(", 1) &&
                             ((!IsSymbol(".", 1) && !IsSymbol("!", 1)) ||
                              (Peek(2).kind == TKind::Name || Peek(2).kind == TKind::Word));
    const std::size_t start = m_next;
    if (plainColumn) {
        const TAccessToken first = Take();
        QString qualifier;
        QString column = first.text;
        if (AcceptSymbol(".") || AcceptSymbol("!")) {
            qualifier = first.text;
            column = Take().text;
        }
        const bool ends = IsSymbol(",") || IsWord("FROM") || IsWord("AS") || IsWord("INTO") ||
                          Peek().kind == TKind::End || IsSymbol(";") || IsSymbol(")") ||
                          IsWord("WHERE") || IsWord("ORDER") || IsWord("GROUP") ||
                          IsWord("UNION") || (AtName() && !IsWord("FROM"));
        m_next = start;
        if (ends && !(qualifier.isEmpty() && (IsWord("TRUE") || IsWord("FALSE") || IsWord("YES") ||
                                              IsWord("NO") || IsWord("NULL")))) {
            const TResolve found = Resolve(qualifier, column, &item.type);
            if (found == TResolve::Unknown && m_checkParameters)
                NoteParameter(qualifier.isEmpty() ? column : qualifier + QLatin1Char('.') + column);
            Take();
            if (!qualifier.isEmpty()) {
                Take();
                Take();
            }
            item.qualifier = qualifier;
            item.column = column;
            item.sql = qualifier.isEmpty()
                           ? QuoteName(column)
                           : QuoteName(qualifier) + QLatin1Char('.') + QuoteName(column);
            item.value = ValueOf(Stored(item.sql, item.type));
        }
    }
    if (item.sql.isEmpty())
        item = ExpressionItem();
    if (AcceptWord("AS") || (AtName() && !IsWord("FROM"))) {
        item.alias = Peek().text;
        Name();
    }
    return item;
}

// The select list with every column named as Access names it: a column by
// its name, or Table.Column when two columns share a name; an unnamed
// expression Expr1000, Expr1001, ...
QString TAccessSqlTranslator::ItemList(std::vector<TItem>& items) {
    std::vector<TItem> expanded;
    const TScope& scope = m_scopes.back();
    // A lone * keeps the columns' own names unless two sources share one.
    const bool loneStar = items.size() == 1 && items.front().star && scope.sources.size() == 1;
    for (TItem& item : items) {
        if (!item.star || loneStar) {
            expanded.push_back(item);
            continue;
        }
        std::vector<const TSource*> sources;
        for (const TSource& source : scope.sources) {
            if (item.qualifier.isEmpty() ||
                source.key.compare(item.qualifier, Qt::CaseInsensitive) == 0)
                sources.push_back(&source);
        }
        bool known = !sources.empty();
        for (const TSource* source : sources)
            known = known && source->columnsKnown && !source->columns.isEmpty();
        if (!known) {
            expanded.push_back(item);
            continue;
        }
        for (const TSource* source : sources) {
            for (const QString& column : source->columns) {
                TItem one;
                Resolve(source->key, column, &one.type);
                one.qualifier = source->key;
                one.column = column;
                one.sql = QuoteName(source->key) + QLatin1Char('.') + QuoteName(column);
                one.value = ValueOf(Stored(one.sql, one.type));
                expanded.push_back(one);
            }
        }
    }
    items = expanded;
    std::map<QString, int> uses;
    for (const TItem& item : items) {
        if (!item.star && !item.expression && item.alias.isEmpty())
            ++uses[item.column.toLower()];
    }
    for (const TItem& item : items) {
        if (!item.alias.isEmpty())
            ++uses[item.alias.toLower()];
    }
    QStringList out;
    m_names.clear();
    m_itemTypes.clear();
    bool typesKnown = true;
    m_namesComplete = true;
    for (const TItem& item : items) {
        if (item.star) {
            out << item.sql;
            m_namesComplete = false;
            // A lone * over one source has that source's columns and types.
            const TSource* only = scope.sources.size() == 1 ? &scope.sources.front() : nullptr;
            if (loneStar && only && only->table) {
                for (const TAccessColumnInfo& column : only->table->columns)
                    m_itemTypes.push_back(column.type);
            } else if (loneStar && only && !only->types.empty()) {
                m_itemTypes = only->types;
            } else {
                typesKnown = false;
            }
            continue;
        }
        m_itemTypes.push_back(item.type);
        QString name = item.alias;
        if (name.isEmpty() && item.expression)
            name = QStringLiteral("Expr%1").arg(1000 + out.size());
        if (name.isEmpty()) {
            name = item.column;
            if (uses[item.column.toLower()] > 1 && !item.qualifier.isEmpty())
                name = item.qualifier + QLatin1Char('.') + item.column;
        }
        out << item.sql + QStringLiteral(" AS ") + QuoteName(name);
        m_names << name;
    }
    if (!typesKnown)
        m_itemTypes.clear();
    return out.join(QStringLiteral(", "));
}

std::pair<QString, QString> TAccessSqlTranslator::OrderItem(bool compound,
                                                            const std::vector<TItem>& items) {
    QString item;
    QString ranked;
    if (compound && AtName() && !IsSymbol("(", 1)) {
        // A compound statement sorts by its result columns, named without table.
        QString column = Take().text;
        if (AcceptSymbol(".") || AcceptSymbol("!"))
            column = Take().text;
        item = QuoteName(column);
    } else if (Peek().kind == TKind::Number) {
        item = Take().text; // a result column by position
        const int position = item.toInt();
        if (position >= 1 && position <= int(items.size()) &&
            !items[std::size_t(position - 1)].star)
            ranked = items[std::size_t(position - 1)].value + kCollate;
    } else {
        // A name that is no column of the sources may be a result column's alias.
        const TAccessItemAlias alias = [&]() -> TAccessItemAlias {
            if (!AtName() || IsSymbol(".", 1) || IsSymbol("!", 1) || IsSymbol("(", 1))
                return {};
            TType type = TType::Unknown;
            if (Resolve(QString(), Peek().text, &type) != TResolve::Unknown)
                return {};
            for (const TItem& candidate : items) {
                if (!candidate.alias.isEmpty() &&
                    candidate.alias.compare(Peek().text, Qt::CaseInsensitive) == 0)
                    return {true, candidate.value};
            }
            return {};
        }();
        if (alias.found) {
            Take();
            item = QLatin1Char('(') + alias.sql + QLatin1Char(')') + kCollate;
        } else {
            item = ValueOf(Expression()) + kCollate;
        }
        ranked = item;
    }
    QString direction;
    if (AcceptWord("DESC")) {
        direction = QStringLiteral(" DESC");
    } else if (AcceptWord("ASC")) {
        direction = QStringLiteral(" ASC");
    }
    return {item + direction, ranked.isEmpty() ? QString() : ranked + direction};
}

} // namespace tarnwick
