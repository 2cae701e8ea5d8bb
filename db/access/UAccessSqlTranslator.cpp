#include "db/access/UAccessSqlTranslator.h"

#include "db/access/UAccessSqlLexicon.h"
#include "db/access/UAccessSqlTypes.h"
#include "util/UError.h"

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
    const TAccessToken& first = Peek();
    if (first.kind == TKind::Word && WritingVerbs().contains(first.text.toUpper())) {
        throw TDbError(QStringLiteral("The Access database is opened read-only: ") +
                           first.text.toUpper() + QStringLiteral(" statements are not allowed"),
                       accessSql);
    }
    Parameters();
    if (!m_parameters.isEmpty()) {
        NeedsParameters(m_parameters, QString());
    }
    QString result = Statement();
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

const TAccessToken& TAccessSqlTranslator::Peek(int ahead) const {
    const std::size_t index = std::min(m_next + std::size_t(ahead), m_tokens.size() - 1);
    return m_tokens[index];
}

const TAccessToken& TAccessSqlTranslator::Take() {
    const TAccessToken& token = Peek();
    if (m_next < m_tokens.size() - 1)
        ++m_next;
    return token;
}

bool TAccessSqlTranslator::IsWord(const char* word, int ahead) const {
    const TAccessToken& token = Peek(ahead);
    return token.kind == TKind::Word &&
           token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool TAccessSqlTranslator::IsSymbol(const char* symbol, int ahead) const {
    const TAccessToken& token = Peek(ahead);
    return token.kind == TKind::Symbol && token.text == QLatin1String(symbol);
}

bool TAccessSqlTranslator::AcceptWord(const char* word) {
    if (!IsWord(word))
        return false;
    Take();
    return true;
}

bool TAccessSqlTranslator::AcceptSymbol(const char* symbol) {
    if (!IsSymbol(symbol))
        return false;
    Take();
    return true;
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
    if (IsWord("TRANSFORM"))
        return Crosstab();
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
        else if (t.kind == TKind::Symbol && t.text == QLatin1String(")"))
            --depth;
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
    const TAccessToken& selectToken = Peek();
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
        from = FromList();
        m_materialize = outerMaterialize;
        afterFrom = m_next;
        m_next = listStart;
    }
    if (distinctRow && m_scopes.back().sources.size() > 1) {
        Unsupported(selectToken, QStringLiteral("DISTINCTROW over several tables"));
    }
    m_aggregateSeen = false;
    std::vector<TItem> items = SelectList();
    const bool listAggregates = m_aggregateSeen;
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
        QStringList groups{Expression() + kCollate};
        while (AcceptSymbol(","))
            groups << Expression() + kCollate;
        body += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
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
        const QString condition = Expression();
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
    QString where = Expression();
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
        const QString part = NotExpression();
        (m_aggregateSeen ? aggregate : plain) << part;
    } while (AcceptWord("AND"));
    for (std::size_t i = 0; i < wrap; ++i)
        ExpectSymbol(")");
    if (m_next != end)
        Unsupported(Peek(), QStringLiteral("an aggregate function in WHERE"));
    having = aggregate.join(QStringLiteral(" AND "));
    return plain.join(QStringLiteral(" AND "));
}

QString TAccessSqlTranslator::Crosstab() {
    if (!m_context)
        Unsupported(Peek(), QStringLiteral("TRANSFORM without a database"));
    ExpectWord("TRANSFORM");
    const std::size_t valueStart = m_next;
    m_pivotFilter.clear();
    // Parsed once here only to find where it ends.
    m_scopes.emplace_back();
    m_checkParameters = false;
    m_aggregateSeen = false;
    Expression();
    m_checkParameters = true;
    m_scopes.pop_back();
    if (!m_aggregateSeen)
        Unsupported(m_tokens[valueStart], QStringLiteral("TRANSFORM without an aggregate"));
    if (AcceptWord("AS"))
        Name();
    const TAccessToken& selectToken = Peek();
    ExpectWord("SELECT");
    m_scopes.emplace_back();
    const std::size_t listStart = m_next;
    const std::size_t fromAt = FindFrom();
    if (fromAt == listStart)
        Unsupported(selectToken, QStringLiteral("TRANSFORM without FROM"));
    m_next = fromAt + 1;
    m_materialize = JoinsTables();
    const QString from = FromList();
    m_materialize = false;
    const std::size_t afterFrom = m_next;
    m_next = listStart;
    std::vector<TItem> items = SelectList();
    if (m_next != fromAt)
        Unsupported(Peek(), DescribeAccessToken(Peek()));
    m_next = afterFrom;
    QString having;
    QString where;
    if (AcceptWord("WHERE"))
        where = WhereClause(having);
    QStringList groups;
    if (IsWord("GROUP") && IsWord("BY", 1)) {
        Take();
        Take();
        groups << Expression() + kCollate;
        while (AcceptSymbol(","))
            groups << Expression() + kCollate;
    }
    if (AcceptWord("HAVING")) {
        const QString condition = Expression();
        having = having.isEmpty() ? condition : having + QStringLiteral(" AND ") + condition;
    }
    QString order;
    if (IsWord("ORDER") && IsWord("BY", 1)) {
        Take();
        Take();
        m_checkParameters = false;
        QStringList orders;
        do {
            orders << OrderItem(false, items).first;
        } while (AcceptSymbol(","));
        m_checkParameters = true;
        order = QStringLiteral(" ORDER BY ") + orders.join(QStringLiteral(", "));
    }
    ExpectWord("PIVOT");
    // Not Expression(): an IN after the pivot lists its columns.
    const QString pivot = Concatenation();
    const QString base = QStringLiteral(" FROM ") + from +
                         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    if (!m_missing.isEmpty())
        NeedsParameters(m_missing, QString());
    // The pivot's columns: the listed values, or every value the rows hold.
    std::vector<std::pair<QString, QString>> values; // SQL literal, column name
    if (AcceptWord("IN")) {
        ExpectSymbol("(");
        do {
            const QString value = Primary();
            const auto rows =
                m_context->Rows(QStringLiteral("SELECT quote(") + value +
                                QStringLiteral("), access_cstr(") + value + QStringLiteral(")"));
            values.emplace_back(rows.front().at(0), rows.front().at(1));
        } while (AcceptSymbol(","));
        ExpectSymbol(")");
    } else {
        const auto rows = m_context->Rows(
            QStringLiteral("SELECT quote(p), access_cstr(p) FROM (SELECT DISTINCT ") + pivot +
            QStringLiteral(" AS p") + base + QStringLiteral(") ORDER BY p") + kCollate);
        for (const QStringList& row : rows) {
            values.emplace_back(row.at(0), row.at(1).isNull() ? QStringLiteral("<>") : row.at(1));
        }
    }
    const std::size_t afterPivot = m_next;
    for (const auto& [literal, name] : values) {
        m_next = valueStart;
        m_pivotFilter = QLatin1Char('(') + pivot + QStringLiteral(") IS ") + literal;
        TItem item;
        item.sql = Expression();
        item.alias = name;
        item.expression = true;
        item.type = m_type;
        items.push_back(item);
    }
    m_pivotFilter.clear();
    m_next = afterPivot;
    QString out = QStringLiteral("SELECT ") + ItemList(items) + base;
    m_resultTypes = m_itemTypes;
    if (!groups.isEmpty())
        out += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    if (!having.isEmpty())
        out += QStringLiteral(" HAVING ") + having;
    out += order;
    m_scopes.pop_back();
    return out;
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
        item.star = true;
        item.sql = QStringLiteral("*");
        return item;
    }
    if (AtName() && (IsSymbol(".", 1) || IsSymbol("!", 1)) && IsSymbol("*", 2)) {
        item.qualifier = Peek().text;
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
            const TAccessColumnInfo* info = nullptr;
            const TResolve found = Resolve(qualifier, column, &info, &item.type);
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
        }
    }
    if (item.sql.isEmpty()) {
        item.sql = Expression();
        item.expression = true;
        item.type = m_type;
    }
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
                const TAccessColumnInfo* info = nullptr;
                Resolve(source->key, column, &info, &one.type);
                one.qualifier = source->key;
                one.column = column;
                one.sql = QuoteName(source->key) + QLatin1Char('.') + QuoteName(column);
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

QString TAccessSqlTranslator::FromList() {
    QStringList tables{JoinedTable()};
    while (AcceptSymbol(","))
        tables << JoinedTable();
    if (IsWord("IN") && Peek(1).kind == TKind::String)
        Unsupported(Peek(), QStringLiteral("a table of another database (IN '...')"));
    return tables.join(QStringLiteral(", "));
}

QString TAccessSqlTranslator::JoinedTable() {
    QString out = TablePrimary();
    for (;;) {
        QString kind;
        if (IsWord("INNER") && IsWord("JOIN", 1)) {
            kind = QStringLiteral(" INNER JOIN ");
            Take();
        } else if ((IsWord("LEFT") || IsWord("RIGHT") || IsWord("FULL")) &&
                   (IsWord("JOIN", 1) || (IsWord("OUTER", 1) && IsWord("JOIN", 2)))) {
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
        out += kind + right + QStringLiteral(" ON ") + Expression();
    }
}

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
            const std::vector<TType> types = m_resultTypes;
            ExpectSymbol(")");
            const QString alias = Alias(QString());
            QStringList columns;
            if (m_context)
                columns = m_context->ColumnNames(inner);
            AddSource(alias, nullptr, columns, m_context != nullptr, types);
            return QLatin1Char('(') + inner + QLatin1Char(')') +
                   (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(alias));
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
        return QLatin1Char('(') + sql + QLatin1Char(')') +
               (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(alias));
    }
    if (!AtName())
        Unsupported(token,
                    DescribeAccessToken(token) + QStringLiteral(" where a table was expected"));
    const TAccessToken name = Take();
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
    AddSource(alias.isEmpty() ? name.text : alias, table, columns, table != nullptr);
    const QString quoted = QuoteName(table ? table->name : name.text);
    if (m_materialize) {
        // The virtual tables have no index: a table read inside a join is
        // copied once so that SQLite can index the copy, instead of reading
        // the file again for every row of the other side. LIMIT keeps the
        // copy from being merged back into the join.
        return QStringLiteral("(SELECT * FROM ") + quoted + QStringLiteral(" LIMIT -1) AS ") +
               QuoteName(alias.isEmpty() ? (table ? table->name : name.text) : alias);
    }
    return quoted + (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + QuoteName(alias));
}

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
    const QString alias = Alias(query.name);
    AddSource(alias, nullptr, m_context->ColumnNames(sql), true, inner.ResultTypes());
    if (m_materialize)
        return QStringLiteral("(SELECT * FROM (") + sql + QStringLiteral(") LIMIT -1) AS ") +
               QuoteName(alias);
    return QLatin1Char('(') + sql + QStringLiteral(") AS ") + QuoteName(alias);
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
            ranked = items[std::size_t(position - 1)].sql + kCollate;
    } else {
        // A name that is no column of the sources may be a result column's alias.
        const TAccessItemAlias alias = [&]() -> TAccessItemAlias {
            if (!AtName() || IsSymbol(".", 1) || IsSymbol("!", 1) || IsSymbol("(", 1))
                return {};
            const TAccessColumnInfo* info = nullptr;
            TType type = TType::Unknown;
            if (Resolve(QString(), Peek().text, &info, &type) != TResolve::Unknown)
                return {};
            for (const TItem& candidate : items) {
                if (!candidate.alias.isEmpty() &&
                    candidate.alias.compare(Peek().text, Qt::CaseInsensitive) == 0)
                    return {true, candidate.sql};
            }
            return {};
        }();
        if (alias.found) {
            Take();
            item = QLatin1Char('(') + alias.sql + QLatin1Char(')') + kCollate;
        } else {
            item = Expression() + kCollate;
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
