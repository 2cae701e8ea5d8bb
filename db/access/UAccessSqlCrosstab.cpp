// Access crosstabs (TRANSFORM ... SELECT ... PIVOT ...) as one grouped
// select: a column per pivot value, listed after PIVOT or read from the data,
// each cell the TRANSFORM aggregate over the rows of that value.

#include "db/access/UAccessSqlTranslator.h"

#include "db/access/UAccessSqlLexicon.h"

namespace tarnwick {

using namespace accesssql;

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
    // The rows of a crosstab are groups, so DISTINCTROW (which Access writes
    // into its inner select) and DISTINCT change nothing.
    if (!AcceptWord("DISTINCTROW") && !AcceptWord("DISTINCT"))
        AcceptWord("ALL");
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
        groups << ValueOf(Expression()) + kCollate;
        while (AcceptSymbol(","))
            groups << ValueOf(Expression()) + kCollate;
    }
    if (AcceptWord("HAVING")) {
        const QString condition = ConditionOf(Expression());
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
    const QString pivot = ValueOf(Concatenation());
    const QString base = QStringLiteral(" FROM ") + from +
                         (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    if (!m_missing.isEmpty())
        NeedsParameters(m_missing, QString());
    // The pivot's columns: the listed values, or every value the rows hold.
    std::vector<std::pair<QString, QString>> values; // SQL literal, column name
    if (AcceptWord("IN")) {
        ExpectSymbol("(");
        do {
            const QString value = ValueOf(Primary());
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
        TItem item = ExpressionItem();
        item.alias = name;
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

} // namespace tarnwick
