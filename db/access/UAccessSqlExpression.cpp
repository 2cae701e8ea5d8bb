#include "db/access/UAccessSqlTranslator.h"

#include "db/access/UAccessFunctions.h"
#include "db/access/UAccessSqlLexicon.h"
#include "db/access/UAccessSqlTypes.h"
#include "util/UError.h"

#include <QRegularExpression>

namespace tarnwick {

using namespace accesssql;
using TKind = TAccessToken::TKind;
using TType = TAccessType;

namespace {

bool IsDecimalText(const TAccessColumnInfo& column) {
    return column.type == TAccessType::Money || column.type == TAccessType::Numeric;
}

} // namespace

QString TAccessSqlTranslator::Expression() {
    QString out = AndExpression();
    for (;;) {
        if (AcceptWord("OR")) {
            out += QStringLiteral(" OR ") + AndExpression();
            m_type = TType::Boolean;
        } else if (IsWord("XOR") || IsWord("EQV") || IsWord("IMP")) {
            Unsupported(Peek(), QStringLiteral("operator ") + Peek().text);
        } else {
            return out;
        }
    }
}

QString TAccessSqlTranslator::AndExpression() {
    QString out = NotExpression();
    while (AcceptWord("AND")) {
        out += QStringLiteral(" AND ") + NotExpression();
        m_type = TType::Boolean;
    }
    return out;
}

QString TAccessSqlTranslator::NotExpression() {
    if (AcceptWord("NOT")) {
        const QString operand = NotExpression();
        m_type = TType::Boolean;
        return QStringLiteral("NOT ") + operand;
    }
    return Comparison();
}

bool TAccessSqlTranslator::IsDateColumn(const QString& operand) const {
    return m_dateColumns.contains(operand);
}

bool TAccessSqlTranslator::IsDateValue(const QString& operand) const {
    static const char* const kDateFunctions[] = {
        "access_now(",       "access_date(",       "access_time(",
        "access_cdate(",     "access_dateadd(",    "access_dateserial(",
        "access_datevalue(", "access_timeserial(", "access_timevalue("};
    if (IsDateColumn(operand) || m_dateLiterals.contains(operand))
        return true;
    for (const char* function : kDateFunctions) {
        if (operand.startsWith(QLatin1String(function)))
            return true;
    }
    return false;
}

// A Date/Time column compared with a number or a text compares with the
// date that value stands for: the column's values are date texts.
QString TAccessSqlTranslator::AsDateFor(const QString& column, const QString& other) const {
    if (IsDateColumn(column) && !IsDateValue(other) && other != QLatin1String("NULL"))
        return QStringLiteral("access_cdate(") + other + QLatin1Char(')');
    return other;
}

QString TAccessSqlTranslator::Comparison() {
    QString left = Concatenation();
    static const char* const kOperators[] = {"=", "<>", "<=", ">=", "<", ">"};
    for (const char* op : kOperators) {
        if (AcceptSymbol(op)) {
            QString right = Concatenation();
            const QString newLeft = AsDateFor(right, left);
            right = AsDateFor(left, right);
            // Text compares without regard to case, as in Access.
            m_type = TType::Boolean;
            return newLeft + QLatin1Char(' ') + QLatin1String(op) + QLatin1Char(' ') + right +
                   kCollate;
        }
    }
    if (AcceptWord("IS")) {
        const bool negated = AcceptWord("NOT");
        ExpectWord("NULL");
        m_type = TType::Boolean;
        return left + (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
    }
    const bool negated =
        IsWord("NOT") && (IsWord("LIKE", 1) || IsWord("IN", 1) || IsWord("BETWEEN", 1));
    if (negated)
        Take();
    const QString notText = negated ? QStringLiteral("NOT ") : QString();
    if (AcceptWord("LIKE")) {
        const QString pattern = Concatenation();
        m_type = TType::Boolean;
        return notText + Call("access_like", left, pattern);
    }
    if (IsWord("IN")) {
        Take();
        ExpectSymbol("(");
        QString list;
        if (IsWord("SELECT")) {
            list = Statement();
        } else {
            QStringList values{AsDateFor(left, Expression())};
            while (AcceptSymbol(","))
                values << AsDateFor(left, Expression());
            list = values.join(QStringLiteral(", "));
        }
        ExpectSymbol(")");
        m_type = TType::Boolean;
        return left + kCollate + QLatin1Char(' ') + notText + QStringLiteral("IN (") + list +
               QLatin1Char(')');
    }
    if (IsWord("BETWEEN")) {
        Take();
        const QString low = AsDateFor(left, Concatenation());
        ExpectWord("AND");
        const QString high = AsDateFor(left, Concatenation());
        m_type = TType::Boolean;
        return left + kCollate + QLatin1Char(' ') + notText + QStringLiteral("BETWEEN ") + low +
               QStringLiteral(" AND ") + high;
    }
    if (negated) {
        Unsupported(Peek(), QStringLiteral("NOT here"));
    }
    return left;
}

QString TAccessSqlTranslator::Concatenation() {
    QString out = Additive();
    while (AcceptSymbol("&")) {
        const TType left = m_type;
        out = Call("access_concat", out, Additive());
        m_type = TextOf({left, m_type});
    }
    return out;
}

QString TAccessSqlTranslator::Additive() {
    QString out = ModExpression();
    for (;;) {
        const TType left = m_type;
        if (AcceptSymbol("+")) {
            out = Call("access_add", out, ModExpression());
            // + joins two texts; a text with a number is added as a number.
            if ((IsTextType(left) || left == TType::Unknown) &&
                (IsTextType(m_type) || m_type == TType::Unknown) &&
                !(left == TType::Unknown && m_type == TType::Unknown))
                m_type = TextOf({left, m_type});
            else if (IsDateType(left) || IsDateType(m_type))
                m_type = TType::ShortDateTime;
            else
                m_type = WiderNumber(left, m_type);
        } else if (AcceptSymbol("-")) {
            out = Call("access_sub", out, ModExpression());
            if (IsDateType(left) && IsDateType(m_type))
                m_type = TType::Double;
            else if (IsDateType(left))
                m_type = TType::ShortDateTime;
            else
                m_type = WiderNumber(left, m_type);
        } else {
            return out;
        }
    }
}

QString TAccessSqlTranslator::ModExpression() {
    QString out = IntegerDivision();
    while (AcceptWord("MOD")) {
        out = Call("access_mod", out, IntegerDivision());
        m_type = TType::Long;
    }
    return out;
}

QString TAccessSqlTranslator::IntegerDivision() {
    QString out = Multiplicative();
    while (AcceptSymbol("\\")) {
        out = Call("access_idiv", out, Multiplicative());
        m_type = TType::Long;
    }
    return out;
}

QString TAccessSqlTranslator::Multiplicative() {
    QString out = Unary();
    for (;;) {
        const TType left = m_type;
        if (AcceptSymbol("*")) {
            out = QLatin1Char('(') + out + QStringLiteral(" * ") + Unary() + QLatin1Char(')');
            m_type = WiderNumber(left, m_type);
        } else if (AcceptSymbol("/")) {
            out = Call("access_div", out, Unary());
            m_type =
                left == TType::Numeric || m_type == TType::Numeric ? TType::Numeric : TType::Double;
        } else {
            return out;
        }
    }
}

QString TAccessSqlTranslator::Unary() {
    if (AcceptSymbol("-")) {
        if (Peek().kind == TKind::Number && !IsSymbol("^", 1)) {
            const QString number = QLatin1Char('-') + Take().text;
            m_type = NumberType(number);
            return number;
        }
        const QString operand = Unary();
        m_type = WiderNumber(m_type, TType::Unknown);
        return QStringLiteral("access_neg(") + operand + QLatin1Char(')');
    }
    if (AcceptSymbol("+"))
        return Unary();
    return Power();
}

QString TAccessSqlTranslator::Power() {
    QString out = Primary();
    while (AcceptSymbol("^")) {
        out = Call("access_pow", out, Primary());
        m_type = TType::Double;
    }
    return out;
}

QString TAccessSqlTranslator::Primary() {
    const TAccessToken& token = Peek();
    switch (token.kind) {
    case TKind::Number:
        Take();
        m_type = NumberType(token.text);
        return token.text;
    case TKind::String:
        Take();
        m_type = TType::Text;
        return QuoteString(token.text);
    case TKind::Date: {
        const auto date = ParseAccessDateLiteral(token.text);
        if (!date)
            Unsupported(token, QStringLiteral("date literal #") + token.text + QLatin1Char('#'));
        Take();
        const QString literal = QuoteString(AccessDateText(*date));
        m_dateLiterals.insert(literal);
        m_type = TType::ShortDateTime;
        return literal;
    }
    case TKind::Symbol:
        if (token.text == QLatin1String("(")) {
            Take();
            const bool subquery = IsWord("SELECT");
            QString inner = subquery ? Statement() : Expression();
            if (subquery)
                m_type = m_resultTypes.empty() ? TType::Unknown : m_resultTypes.front();
            ExpectSymbol(")");
            return QLatin1Char('(') + inner + QLatin1Char(')');
        }
        Unsupported(token, DescribeAccessToken(token));
    case TKind::End:
        Unsupported(token, QStringLiteral("end of statement"));
    case TKind::Word:
        if (IsWord("NULL")) {
            Take();
            m_type = TType::Unknown;
            return QStringLiteral("NULL");
        }
        if (IsWord("TRUE") || IsWord("YES") || IsWord("FALSE") || IsWord("NO")) {
            // Access's True is -1; Yes/No columns read in expressions give -1 too.
            const bool yes = IsWord("TRUE") || IsWord("YES");
            Take();
            m_type = TType::Boolean;
            return yes ? QStringLiteral("-1") : QStringLiteral("0");
        }
        if (IsWord("EXISTS")) {
            Take();
            ExpectSymbol("(");
            const QString inner = Statement();
            ExpectSymbol(")");
            m_type = TType::Boolean;
            return QStringLiteral("EXISTS (") + inner + QLatin1Char(')');
        }
        if (IsSymbol("(", 1)) {
            const TAccessToken name = Take();
            return FunctionCall(name);
        }
        break;
    case TKind::Name:
        break;
    }
    return ColumnReference();
}

QString TAccessSqlTranslator::ColumnReference() {
    const TAccessToken first = Peek();
    QStringList parts{first.text};
    Name();
    while (IsSymbol(".") || IsSymbol("!")) {
        Take();
        if (!AtName())
            Unsupported(Peek(),
                        DescribeAccessToken(Peek()) + QStringLiteral(" where a name was expected"));
        parts << Take().text;
    }
    if (parts.size() > 2 ||
        parts.front().compare(QLatin1String("Forms"), Qt::CaseInsensitive) == 0 ||
        parts.front().compare(QLatin1String("Reports"), Qt::CaseInsensitive) == 0) {
        // Form and report references are values Access asks the open form for.
        NoteParameter(parts.join(QLatin1Char('!')));
    }
    const QString qualifier = parts.size() == 2 ? parts[0] : QString();
    const QString column = parts.back();
    const TAccessColumnInfo* info = nullptr;
    const TResolve found = Resolve(qualifier, column, &info, &m_type);
    if (found == TResolve::Unknown && m_checkParameters)
        NoteParameter(qualifier.isEmpty() ? column : qualifier + QLatin1Char('.') + column);
    const QString sql = qualifier.isEmpty()
                            ? QuoteName(column)
                            : QuoteName(qualifier) + QLatin1Char('.') + QuoteName(column);
    // Currency and Decimal travel as exact text; in expressions they are numbers.
    if (info && IsDecimalText(*info))
        return QStringLiteral("access_num(") + sql + QLatin1Char(')');
    // Yes is 1 in the tables and -1 in Access's expressions (Sum counts down).
    if (info && info->type == TAccessType::Boolean)
        return QStringLiteral("(-") + sql + QLatin1Char(')');
    if (info &&
        (info->type == TAccessType::ShortDateTime || info->type == TAccessType::ExtDateTime))
        m_dateColumns.insert(sql);
    return sql;
}

TAccessSqlTranslator::TResolve TAccessSqlTranslator::Resolve(const QString& qualifier,
                                                             const QString& column,
                                                             const TAccessColumnInfo** info,
                                                             TAccessType* type) const {
    *type = TType::Unknown;
    if (!m_context)
        return TResolve::Unsure;
    bool unsure = false;
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const TSource& source : scope->sources) {
            if (!qualifier.isEmpty() && source.key.compare(qualifier, Qt::CaseInsensitive) != 0)
                continue;
            if (!source.columnsKnown) {
                unsure = true;
                continue;
            }
            if (!source.columns.contains(column, Qt::CaseInsensitive))
                continue;
            if (source.table) {
                for (const TAccessColumnInfo& c : source.table->columns) {
                    if (c.name.compare(column, Qt::CaseInsensitive) == 0) {
                        *info = &c;
                        *type = c.type;
                    }
                }
            } else if (source.types.size() == std::size_t(source.columns.size())) {
                for (std::size_t i = 0; i < source.types.size(); ++i) {
                    if (source.columns[qsizetype(i)].compare(column, Qt::CaseInsensitive) == 0)
                        *type = source.types[i];
                }
            }
            return TResolve::Found;
        }
    }
    return unsure ? TResolve::Unsure : TResolve::Unknown;
}

QString TAccessSqlTranslator::FunctionCall(const TAccessToken& name) {
    const QString upper = name.text.toUpper();
    ExpectSymbol("(");
    QStringList arguments;
    std::vector<TType> types;
    bool distinct = false;
    bool countAll = false;
    if (!IsSymbol(")")) {
        if (upper == QLatin1String("COUNT") && AcceptSymbol("*")) {
            countAll = true;
        } else {
            distinct = AcceptWord("DISTINCT");
            arguments << Expression();
            types.push_back(m_type);
            while (AcceptSymbol(",")) {
                arguments << Expression();
                types.push_back(m_type);
            }
        }
    }
    ExpectSymbol(")");
    m_type = FunctionType(upper, types);
    auto argumentsNeeded = [&](int low, int high) {
        if (arguments.size() < low || arguments.size() > high)
            Unsupported(name, QStringLiteral("function ") + name.text +
                                  QStringLiteral(" with %1 arguments").arg(arguments.size()));
    };
    if (Aggregates().contains(upper)) {
        m_aggregateSeen = true;
        m_type = AggregateType(upper, types.empty() ? TType::Unknown : types.front());
        QString argument =
            countAll ? QString() : (arguments.isEmpty() ? QString() : arguments.front());
        if (!countAll)
            argumentsNeeded(1, 1);
        if (!m_pivotFilter.isEmpty()) {
            argument = QStringLiteral("CASE WHEN ") + m_pivotFilter + QStringLiteral(" THEN ") +
                       (countAll ? QStringLiteral("1") : argument) + QStringLiteral(" END");
            if (upper == QLatin1String("COUNT")) {
                // A cell without rows is empty in a crosstab, not 0.
                return QStringLiteral("(CASE WHEN COUNT(CASE WHEN ") + m_pivotFilter +
                       QStringLiteral(" THEN 1 END) = 0 THEN NULL ELSE COUNT(") +
                       (distinct ? QStringLiteral("DISTINCT ") : QString()) + argument +
                       QStringLiteral(") END)");
            }
            countAll = false;
        }
        // Currency and Decimal columns keep their exact values through Sum, Min and Max.
        static const QRegularExpression kDecimalColumn(
            QStringLiteral("^access_num\\((\"(?:[^\"]|\"\")*\"(?:\\.\"(?:[^\"]|\"\")*\")?)\\)$"));
        const auto decimal = kDecimalColumn.match(argument);
        if (decimal.hasMatch() && !distinct && m_pivotFilter.isEmpty() &&
            (upper == QLatin1String("SUM") || upper == QLatin1String("MIN") ||
             upper == QLatin1String("MAX"))) {
            return QStringLiteral("access_dec") + upper.toLower() + QLatin1Char('(') +
                   decimal.captured(1) + QLatin1Char(')');
        }
        const bool plain = upper == QLatin1String("COUNT") || upper == QLatin1String("SUM") ||
                           upper == QLatin1String("MIN") || upper == QLatin1String("MAX") ||
                           upper == QLatin1String("AVG");
        const QString function = plain ? upper : QStringLiteral("access_") + upper.toLower();
        return function + QLatin1Char('(') +
               (countAll ? QStringLiteral("*")
                         : (distinct ? QStringLiteral("DISTINCT ") : QString()) + argument) +
               QLatin1Char(')');
    }
    if (distinct)
        Unsupported(name, QStringLiteral("DISTINCT in function ") + name.text);
    if (upper == QLatin1String("IIF")) {
        argumentsNeeded(3, 3);
        m_type = CommonType(types[1], types[2]);
        return QStringLiteral("(CASE WHEN ") + arguments[0] + QStringLiteral(" THEN ") +
               arguments[1] + QStringLiteral(" ELSE ") + arguments[2] + QStringLiteral(" END)");
    }
    if (upper == QLatin1String("SWITCH")) {
        if (arguments.isEmpty() || arguments.size() % 2 != 0)
            argumentsNeeded(-1, -1);
        QString out = QStringLiteral("(CASE");
        m_type = TType::Unknown;
        for (qsizetype i = 0; i < arguments.size(); i += 2) {
            out += QStringLiteral(" WHEN ") + arguments[i] + QStringLiteral(" THEN ") +
                   arguments[i + 1];
            m_type = CommonType(m_type, types[std::size_t(i + 1)]);
        }
        return out + QStringLiteral(" END)");
    }
    if (upper == QLatin1String("CHOOSE")) {
        argumentsNeeded(2, 1000);
        QString out = QStringLiteral("(CASE access_fix(") + arguments[0] + QLatin1Char(')');
        m_type = TType::Unknown;
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            out += QStringLiteral(" WHEN %1 THEN ").arg(i) + arguments[i];
            m_type = CommonType(m_type, types[std::size_t(i)]);
        }
        return out + QStringLiteral(" END)");
    }
    if (upper == QLatin1String("NZ")) {
        argumentsNeeded(1, 2);
        // Without a value for NULL, Nz gives "" and so, for a NULL, a text.
        m_type = CommonType(types[0], types.size() == 2 ? types[1] : TType::Text);
        return QStringLiteral("COALESCE(") + arguments[0] + QStringLiteral(", ") +
               (arguments.size() == 2 ? arguments[1] : QStringLiteral("''")) + QLatin1Char(')');
    }
    if (upper == QLatin1String("ISNULL")) {
        argumentsNeeded(1, 1);
        m_type = TType::Boolean;
        return QLatin1Char('(') + arguments[0] + QStringLiteral(" IS NULL)");
    }
    if (!EngineFunctions().contains(upper))
        Unsupported(name, QStringLiteral("function ") + name.text);
    return QStringLiteral("access_") + upper.toLower() + QLatin1Char('(') +
           arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool TAccessSqlTranslator::AtName() const {
    const TAccessToken& token = Peek();
    return token.kind == TKind::Name ||
           (token.kind == TKind::Word && !ReservedWords().contains(token.text.toUpper()));
}

QString TAccessSqlTranslator::Name() {
    const TAccessToken& token = Peek();
    if (!AtName()) {
        Unsupported(token,
                    DescribeAccessToken(token) + QStringLiteral(" where a name was expected"));
    }
    Take();
    return QuoteName(token.text);
}

} // namespace tarnwick
