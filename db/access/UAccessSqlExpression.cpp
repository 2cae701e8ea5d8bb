// Access expressions as SQLite expressions. Each operand comes back typed as
// Access types it and in one of three forms (see TForm), so that an operator
// is written for the types it meets: Yes/No values are -1 and 0 wherever
// Access computes with them, Currency and Decimal arithmetic stays exact, and
// anything that involves a Single or Double is computed in binary double.

#include "db/access/UAccessSqlTranslator.h"

#include "core/UError.h"
#include "db/access/UAccessFunctions.h"
#include "db/access/UAccessSqlLexicon.h"
#include "db/access/UAccessSqlTypes.h"

namespace tarnwick {

using namespace accesssql;
using TKind = TAccessToken::TKind;
using TType = TAccessType;

namespace {

QString Parenthesized(const QString& sql) {
    return QLatin1Char('(') + sql + QLatin1Char(')');
}

// Access functions whose argument is taken exactly rather than as a double.
bool TakesExactArgument(const QString& upper) {
    return upper == QLatin1String("CCUR") || upper == QLatin1String("CDEC");
}

} // namespace

// Chooses the form from the Access type alone. It is used for column references, scalar subqueries
// and engine function results, so each is later read the way its stored value is held.
TAccessSqlTranslator::TExpr TAccessSqlTranslator::Stored(const QString& sql, TAccessType type) {
    // Yes/No values are stored (and handed on by every select) as 1 and 0;
    // Currency and Decimal values as exact decimal text, or as a double that
    // holds the exact value.
    if (type == TType::Boolean)
        return {sql, type, TForm::Condition};
    if (type == TType::Money || type == TType::Numeric)
        return {sql, type, TForm::DecimalText};
    return {sql, type, TForm::Value};
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Condition(const QString& sql) {
    return {sql, TType::Boolean, TForm::Condition};
}

// Turns any form into a plain SQL value. A Condition is negated so that a stored or computed 1
// becomes Access's -1, and decimal text goes through access_num; a Yes/No column [Done] thus
// yields (-([Done])).
QString TAccessSqlTranslator::ValueOf(const TExpr& e) {
    switch (e.form) {
    case TForm::Condition:
        // Access's True is -1.
        return QStringLiteral("(-") + Parenthesized(e.sql) + QLatin1Char(')');
    case TForm::DecimalText:
        return QStringLiteral("access_num(") + e.sql + QLatin1Char(')');
    case TForm::Value:
        break;
    }
    return e.sql;
}

// Conditions and plain values go into WHERE or CASE unchanged; only decimal text is first made a
// number through ValueOf.
QString TAccessSqlTranslator::ConditionOf(const TExpr& e) {
    return e.form == TForm::DecimalText ? ValueOf(e) : e.sql;
}

// A Yes/No that is not in Condition form, such as the literal -1 or a bitwise result, is turned
// into 1 or 0 by the <> 0 test. IN uses this to compare with a subquery's column.
QString TAccessSqlTranslator::OutputOf(const TExpr& e) {
    // A Yes/No result leaves the statement as a stored Yes/No value does.
    if (e.type == TType::Boolean && e.form != TForm::Condition)
        return QStringLiteral("((") + e.sql + QStringLiteral(") <> 0)");
    return e.sql;
}

// Exact operations keep decimal text as it is; every other form is given as its value.
QString TAccessSqlTranslator::ExactOf(const TExpr& e) {
    return e.form == TForm::DecimalText ? e.sql : ValueOf(e);
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Expression() {
    return LogicalExpression(0);
}

// Precedence by level: IMP is loosest at level 0 and AND tightest at level 4, above NotExpression.
// The while loop makes each operator left-associative, so a Or b And c is read as a Or (b And c).
TAccessSqlTranslator::TExpr TAccessSqlTranslator::LogicalExpression(int level) {
    static const char* const kWords[] = {"IMP", "EQV", "XOR", "OR", "AND"};
    constexpr int kLevels = 5;
    const auto operand = [&] {
        return level + 1 < kLevels ? LogicalExpression(level + 1) : NotExpression();
    };
    TExpr out = operand();
    while (AcceptWord(kWords[level]))
        out = Logical(QLatin1String(kWords[level]), out, operand());
    return out;
}

namespace {

// A number that is no Yes/No value meets Not, And, Or, ... bit by bit, as in
// Access (6 And 3 is 2, Not 5 is -6); Yes/No values and comparisons stay
// logical (True is -1, all bits set, so both readings agree on them).
bool IsBitwiseOperand(TAccessType type) {
    return NumericRank(type) > 0 && type != TType::Boolean;
}

// The type of a bitwise result: the variant operators work in the operands'
// whole-number type, a Long for anything with a fraction.
TAccessType BitwiseType(TAccessType a, TAccessType b) {
    const auto whole = [](TAccessType type) {
        if (type == TType::Boolean || type == TType::Unknown)
            return TType::Int;
        return IsWholeNumber(type) ? type : TType::Long;
    };
    const TAccessType wa = a == TType::Unknown ? whole(b) : whole(a);
    const TAccessType wb = b == TType::Unknown ? whole(a) : whole(b);
    return NumericRank(wa) >= NumericRank(wb) ? wa : wb;
}

} // namespace

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Logical(const QString& word, const TExpr& a,
                                                          const TExpr& b) {
    // One numeric, non-Yes/No operand is enough to make the operation bitwise, e.g.
    // access_bitand(a, b). The result then comes back in plain value form, not as a condition.
    if (IsBitwiseOperand(a.type) || IsBitwiseOperand(b.type)) {
        const QString function = QStringLiteral("access_bit") + word.toLower();
        return {function + QLatin1Char('(') + ValueOf(a) + QStringLiteral(", ") + ValueOf(b) +
                    QLatin1Char(')'),
                BitwiseType(a.type, b.type)};
    }
    // SQLite's AND binds tighter than its OR, as Access's do, and an operand
    // of either is at most a comparison: no parentheses needed.
    if (word == QLatin1String("AND") || word == QLatin1String("OR"))
        return Condition(ConditionOf(a) + QLatin1Char(' ') + word + QLatin1Char(' ') +
                         ConditionOf(b));
    // SQLite's NULL logic gives Access's: NULL Xor or Eqv anything is NULL,
    // False Imp NULL and NULL Imp True are True.
    const QString l = QStringLiteral("((") + ConditionOf(a) + QStringLiteral(") <> 0)");
    // Each side is reduced to 1 or 0 first, so that -1 and 1 compare as equal truths under Xor and
    // Eqv. Imp is written as Not a Or b.
    const QString r = QStringLiteral("((") + ConditionOf(b) + QStringLiteral(") <> 0)");
    if (word == QLatin1String("XOR"))
        return Condition(l + QStringLiteral(" <> ") + r);
    if (word == QLatin1String("EQV"))
        return Condition(l + QStringLiteral(" = ") + r);
    return Condition(QStringLiteral("(NOT ") + l + QStringLiteral(" OR ") + r + QLatin1Char(')'));
}

// Recursive so Not Not x works, and it parses Comparison below itself, so Not a = b negates the
// comparison.
TAccessSqlTranslator::TExpr TAccessSqlTranslator::NotExpression() {
    if (AcceptWord("NOT")) {
        const TExpr operand = NotExpression();
        if (IsBitwiseOperand(operand.type)) {
            // Example: Not on a Byte holding 5 gives -6 from access_bitnot, and 255 & -6 keeps it
            // a Byte, 250.
            const TType type = BitwiseType(operand.type, TType::Unknown);
            const QString sql =
                QStringLiteral("access_bitnot(") + ValueOf(operand) + QLatin1Char(')');
            // Not of a Byte stays a Byte: the low eight bits.
            return {type == TType::Byte ? QStringLiteral("(255 & ") + sql + QLatin1Char(')') : sql,
                    type};
        }
        return Condition(QStringLiteral("NOT ") + ConditionOf(operand));
    }
    return Comparison();
}

// A Date/Time value compared with a number or a text compares with the date
// that value stands for: date values are date texts.
QString TAccessSqlTranslator::AsDateFor(const TExpr& date, const TExpr& other) {
    // Converts other with access_cdate only when date is a date type and other has a known
    // non-date type; otherwise it returns other's plain value. Comparison swaps the arguments, so
    // each side is converted against the other.
    const QString value = ValueOf(other);
    if (IsDateType(date.type) && !IsDateType(other.type) && other.type != TType::Unknown)
        return QStringLiteral("access_cdate(") + value + QLatin1Char(')');
    return value;
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Comparison() {
    const TExpr left = Concatenation();
    static const char* const kOperators[] = {"=", "<>", "<=", ">=", "<", ">"};
    // Only one comparison is read; the caller sees any further operator.
    for (const char* op : kOperators) {
        if (AcceptSymbol(op)) {
            const TExpr right = Concatenation();
            // Text compares without regard to case, as in Access.
            return Condition(AsDateFor(right, left) + QLatin1Char(' ') + QLatin1String(op) +
                             QLatin1Char(' ') + AsDateFor(left, right) + kCollate);
        }
    }
    if (AcceptWord("IS")) {
        const bool negated = AcceptWord("NOT");
        ExpectWord("NULL");
        return Condition(ValueOf(left) +
                         (negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL")));
    }
    // NOT is consumed here only when LIKE, IN or BETWEEN follows; a NOT before anything else is
    // left alone.
    const bool negated =
        IsWord("NOT") && (IsWord("LIKE", 1) || IsWord("IN", 1) || IsWord("BETWEEN", 1));
    if (negated)
        Take();
    const QString notText = negated ? QStringLiteral("NOT ") : QString();
    if (AcceptWord("LIKE")) {
        const TExpr pattern = Concatenation();
        return Condition(notText + Call("access_like", ValueOf(left), ValueOf(pattern)));
    }
    if (AcceptWord("IN")) {
        ExpectSymbol("(");
        QString list;
        // The probe is normally the plain value. Against a subquery it is the output form instead,
        // because the subquery's column holds Yes/No values as 1 and 0 rather than -1.
        QString probe = ValueOf(left);
        if (IsWord("SELECT")) {
            // A subquery's column holds Yes/No values as a select hands them on.
            list = Statement();
            probe = OutputOf(left);
        } else {
            // Listed values go through AsDateFor against the probe, so a date column IN
            // ('1/1/2020') compares dates.
            QStringList values{AsDateFor(left, Expression())};
            while (AcceptSymbol(","))
                values << AsDateFor(left, Expression());
            list = values.join(QStringLiteral(", "));
        }
        ExpectSymbol(")");
        return Condition(probe + kCollate + QLatin1Char(' ') + notText + QStringLiteral("IN (") +
                         list + QLatin1Char(')'));
    }
    if (AcceptWord("BETWEEN")) {
        // The bounds are read at the Concatenation level, so the AND below belongs to BETWEEN and
        // is not taken as a logical And.
        const QString low = AsDateFor(left, Concatenation());
        ExpectWord("AND");
        const QString high = AsDateFor(left, Concatenation());
        return Condition(ValueOf(left) + kCollate + QLatin1Char(' ') + notText +
                         QStringLiteral("BETWEEN ") + low + QStringLiteral(" AND ") + high);
    }
    if (negated)
        Unsupported(Peek(), QStringLiteral("NOT here"));
    return left;
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Concatenation() {
    TExpr out = Additive();
    while (AcceptSymbol("&")) {
        const TExpr right = Additive();
        // & binds looser than + and -, so 1 + 2 & "x" joins the sum 3 with "x".
        out = {Call("access_concat", ValueOf(out), ValueOf(right)), TextOf({out.type, right.type})};
    }
    return out;
}

// + - * as Access computes them for the operands' types: whole numbers in
// SQLite's integers, Currency and Decimal exactly, a Single or Double in
// binary double; text and dates by the functions that know them.
TAccessSqlTranslator::TExpr TAccessSqlTranslator::Arithmetic(char op, const TExpr& a,
                                                             const TExpr& b) {
    // Type overrides take precedence over ArithmeticType. + joins texts when both sides are text
    // or unknown but not both unknown. Date - date is a Double count of days. Date + number,
    // number + date and date - number are dates, while number - date stays numeric.
    TType type = ArithmeticType(op, a.type, b.type);
    if (op == '+' && (IsTextType(a.type) || a.type == TType::Unknown) &&
        (IsTextType(b.type) || b.type == TType::Unknown) &&
        !(a.type == TType::Unknown && b.type == TType::Unknown)) {
        type = TextOf({a.type, b.type}); // + joins two texts
    } else if (op == '-' && IsDateType(a.type) && IsDateType(b.type)) {
        type = TType::Double; // days between two dates
    } else if (op != '*' && (IsDateType(a.type) || (op == '+' && IsDateType(b.type)))) {
        type = TType::ShortDateTime;
    }
    const TArithmetic arithmetic = ArithmeticOf(op, a.type, b.type);
    if (arithmetic == TArithmetic::Currency || arithmetic == TArithmetic::Decimal) {
        static const char* const kCurrency[] = {"access_curadd", "access_cursub", "access_curmul"};
        static const char* const kDecimal[] = {"access_decadd", "access_decsub", "access_decmul"};
        // Functions are picked by operator: + is 0, - is 1 and * is 2. Division never reaches
        // here.
        const int index = op == '+' ? 0 : op == '-' ? 1 : 2;
        const char* function =
            arithmetic == TArithmetic::Currency ? kCurrency[index] : kDecimal[index];
        // A Single or Double added to Currency becomes Currency first, as CCur
        // converts it (times 10,000 in double precision, half to even).
        const auto operand = [&](const TExpr& e) {
            return arithmetic == TArithmetic::Currency && IsFloating(e.type)
                       ? QStringLiteral("access_ccur(") + ValueOf(e) + QLatin1Char(')')
                       : ExactOf(e);
        };
        return {Call(function, operand(a), operand(b)), type, TForm::DecimalText};
    }
    // Outside the exact path, * is SQLite's own multiplication, while + and - go through
    // access_add and access_sub.
    QString sql = op == '*' ? Parenthesized(ValueOf(a) + QStringLiteral(" * ") + ValueOf(b))
                            : Call(op == '+' ? "access_add" : "access_sub", ValueOf(a), ValueOf(b));
    // A Single result is computed in double and then held in a Single.
    if (type == TType::Float)
        sql = QStringLiteral("access_csng(") + sql + QLatin1Char(')');
    return {sql, type};
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Additive() {
    TExpr out = ModExpression();
    for (;;) {
        if (AcceptSymbol("+")) {
            out = Arithmetic('+', out, ModExpression());
        } else if (AcceptSymbol("-")) {
            out = Arithmetic('-', out, ModExpression());
        } else {
            return out;
        }
    }
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::ModExpression() {
    TExpr out = IntegerDivision();
    while (AcceptWord("MOD"))
        out = {Call("access_mod", ValueOf(out), ValueOf(IntegerDivision())), TType::Long};
    return out;
}

// Integer division binds looser than * and /, and its result is always typed Long.
TAccessSqlTranslator::TExpr TAccessSqlTranslator::IntegerDivision() {
    TExpr out = Multiplicative();
    while (AcceptSymbol("\\"))
        out = {Call("access_idiv", ValueOf(out), ValueOf(Multiplicative())), TType::Long};
    return out;
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Multiplicative() {
    TExpr out = Unary();
    for (;;) {
        if (AcceptSymbol("*")) {
            out = Arithmetic('*', out, Unary());
        } else if (AcceptSymbol("/")) {
            const TExpr right = Unary();
            // Between numbers the result type comes from ArithmeticType. Otherwise it is Decimal
            // when either side is Decimal, and Double in every other case.
            const bool numbers = NumericRank(out.type) > 0 && NumericRank(right.type) > 0;
            const TType type = numbers ? ArithmeticType('/', out.type, right.type)
                               : out.type == TType::Numeric || right.type == TType::Numeric
                                   ? TType::Numeric
                                   : TType::Double;
            const QString quotient = Call("access_div", ValueOf(out), ValueOf(right));
            // Singles and small whole numbers divide to a Single.
            out = {type == TType::Float
                       ? QStringLiteral("access_csng(") + quotient + QLatin1Char(')')
                       : quotient,
                   type};
        } else {
            return out;
        }
    }
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Unary() {
    if (AcceptSymbol("-")) {
        // A minus before a number is folded into the literal, so NumberType sees the sign. It is
        // not folded when ^ follows, because ^ binds tighter: -2^2 becomes
        // access_neg(access_pow(2, 2)), which is -4.
        if (Peek().kind == TKind::Number && !IsSymbol("^", 1)) {
            const QString number = QLatin1Char('-') + Take().text;
            return {number, NumberType(number)};
        }
        const TExpr operand = Unary();
        // Unary minus binds looser than ^ but tighter than *, and the operand's numeric type is
        // widened by WiderNumber.
        const TType type = WiderNumber(operand.type, TType::Unknown);
        // Negating Currency or Decimal keeps the value exact.
        if (operand.type == TType::Money || operand.type == TType::Numeric)
            return Arithmetic('-', TExpr{QStringLiteral("0"), TType::Int}, operand);
        return {QStringLiteral("access_neg(") + ValueOf(operand) + QLatin1Char(')'), type};
    }
    // A unary plus is dropped.
    if (AcceptSymbol("+"))
        return Unary();
    return Power();
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Power() {
    TExpr out = Primary();
    // Operands are Primary, so ^ is left-associative: 2^3^2 is (2^3)^2 = 64. The result is always
    // typed Double.
    while (AcceptSymbol("^"))
        out = {Call("access_pow", ValueOf(out), ValueOf(Primary())), TType::Double};
    return out;
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Primary() {
    const TAccessToken& token = Peek();
    switch (token.kind) {
    case TKind::Number:
        Take();
        return {token.text, NumberType(token.text)};
    case TKind::String:
        Take();
        return {QuoteString(token.text), TType::Text};
    case TKind::Date: {
        const auto date = ParseAccessDateLiteral(token.text);
        if (!date)
            Unsupported(token, QStringLiteral("date literal #") + token.text + QLatin1Char('#'));
        Take();
        return {QuoteString(AccessDateText(*date)), TType::ShortDateTime};
    }
    case TKind::Symbol:
        if (token.text == QLatin1String("(")) {
            Take();
            if (IsWord("SELECT")) {
                // A subquery's value leaves it as any result column does.
                const QString inner = Statement();
                ExpectSymbol(")");
                // A scalar subquery takes the first type in m_resultTypes, or Unknown when that is
                // empty, and its form follows from Stored.
                return Stored(Parenthesized(inner),
                              m_resultTypes.empty() ? TType::Unknown : m_resultTypes.front());
            }
            // Parentheses keep the inner form and type, and only the SQL text is wrapped.
            TExpr inner = Expression();
            ExpectSymbol(")");
            inner.sql = Parenthesized(inner.sql);
            return inner;
        }
        Unsupported(token, DescribeAccessToken(token));
    case TKind::End:
        Unsupported(token, QStringLiteral("end of statement"));
    case TKind::Word:
        if (AcceptWord("NULL"))
            return {QStringLiteral("NULL"), TType::Unknown};
        if (IsWord("TRUE") || IsWord("YES") || IsWord("FALSE") || IsWord("NO")) {
            const bool yes = IsWord("TRUE") || IsWord("YES");
            Take();
            // True and Yes are written as -1 and False and No as 0, already Access's values.
            return {yes ? QStringLiteral("-1") : QStringLiteral("0"), TType::Boolean};
        }
        if (AcceptWord("EXISTS")) {
            ExpectSymbol("(");
            const QString inner = Statement();
            ExpectSymbol(")");
            return Condition(QStringLiteral("EXISTS (") + inner + QLatin1Char(')'));
        }
        // A word followed by "(" is a function call; any other word or name is read as a column
        // reference.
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

TAccessSqlTranslator::TExpr TAccessSqlTranslator::ColumnReference() {
    const TAccessToken first = Peek();
    QStringList parts{first.text};
    Name();
    // Parts may be joined by "." or "!". With more than two parts, or a Forms or Reports
    // reference, the whole path is noted as a parameter.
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
    // Only a two-part reference has a qualifier. With more parts, only the last one is resolved
    // and written.
    const QString qualifier = parts.size() == 2 ? parts[0] : QString();
    const QString column = parts.back();
    TType type = TType::Unknown;
    const TResolve found = Resolve(qualifier, column, &type);
    // A name that no scope knows becomes a parameter. Crosstab turns m_checkParameters off during
    // its first pass over TRANSFORM, so nothing is noted twice.
    if (found == TResolve::Unknown && m_checkParameters)
        NoteParameter(qualifier.isEmpty() ? column : qualifier + QLatin1Char('.') + column);
    const QString sql = qualifier.isEmpty()
                            ? QuoteName(column)
                            : QuoteName(qualifier) + QLatin1Char('.') + QuoteName(column);
    return Stored(sql, type);
}

// Scopes are searched innermost first, so a subquery's own sources hide same-named outer columns,
// and the first matching column wins. A source with unknown columns is skipped but marks its scope
// unresolved and the result Unsure. Without a context the answer is always Unsure.
TAccessSqlTranslator::TResolve TAccessSqlTranslator::Resolve(const QString& qualifier,
                                                             const QString& column,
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
                scope->unresolved = true;
                continue;
            }
            qsizetype index = 0;
            while (index < source.columns.size() &&
                   source.columns[index].compare(column, Qt::CaseInsensitive) != 0)
                ++index;
            if (index == source.columns.size())
                continue;
            // A column's type comes from its table definition, or from the source's type list when
            // that list matches the columns one for one; otherwise it stays Unknown.
            if (source.table) {
                *type = source.table->columns[std::size_t(index)].type;
            } else if (source.types.size() == std::size_t(source.columns.size())) {
                *type = source.types[std::size_t(index)];
            }
            source.used = true;
            return TResolve::Found;
        }
    }
    return unsure ? TResolve::Unsure : TResolve::Unknown;
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::Aggregate(const TAccessToken& name,
                                                            const std::vector<TExpr>& arguments,
                                                            bool distinct, bool countAll) {
    const QString upper = name.text.toUpper();
    // Crosstab checks this flag to require an aggregate in TRANSFORM.
    m_aggregateSeen = true;
    if (!countAll && arguments.size() != 1)
        Unsupported(name, QStringLiteral("function ") + name.text +
                              QStringLiteral(" with %1 arguments").arg(arguments.size()));
    const TType argumentType = countAll ? TType::Unknown : arguments.front().type;
    const TType type = AggregateType(upper, argumentType);
    // Currency and Decimal values keep their exact values through Sum, Min and Max.
    const bool exact = !distinct &&
                       (argumentType == TType::Money || argumentType == TType::Numeric) &&
                       (upper == QLatin1String("SUM") || upper == QLatin1String("MIN") ||
                        upper == QLatin1String("MAX"));
    QString argument = countAll ? QString()
                       : exact  ? ExactOf(arguments.front())
                                : ValueOf(arguments.front());
    // In a crosstab cell, rows of other pivot values turn into NULL, which the aggregates skip.
    // COUNT(*) counts 1s instead, which is why countAll is cleared below.
    if (!m_pivotFilter.isEmpty()) {
        argument = QStringLiteral("CASE WHEN ") + m_pivotFilter + QStringLiteral(" THEN ") +
                   (countAll ? QStringLiteral("1") : argument) + QStringLiteral(" END");
        // For pivot filter (p) IS 'a', Count gives NULL when no row has 'a', and otherwise the
        // Count of the filtered argument.
        if (upper == QLatin1String("COUNT")) {
            // A cell without rows is empty in a crosstab, not 0.
            return {QStringLiteral("(CASE WHEN COUNT(CASE WHEN ") + m_pivotFilter +
                        QStringLiteral(" THEN 1 END) = 0 THEN NULL ELSE COUNT(") +
                        (distinct ? QStringLiteral("DISTINCT ") : QString()) + argument +
                        QStringLiteral(") END)"),
                    type};
        }
        countAll = false;
    }
    if (exact) {
        return {QStringLiteral("access_dec") + upper.toLower() + Parenthesized(argument), type,
                TForm::DecimalText};
    }
    const bool plain = upper == QLatin1String("COUNT") || upper == QLatin1String("SUM") ||
                       upper == QLatin1String("MIN") || upper == QLatin1String("MAX") ||
                       upper == QLatin1String("AVG");
    // The five plain aggregates map to SQLite's built-ins; any other is an access_ function of the
    // same name in lower case.
    const QString function = plain ? upper : QStringLiteral("access_") + upper.toLower();
    return {function + Parenthesized(countAll
                                         ? QStringLiteral("*")
                                         : (distinct ? QStringLiteral("DISTINCT ") : QString()) +
                                               argument),
            type};
}

TAccessSqlTranslator::TExpr TAccessSqlTranslator::FunctionCall(const TAccessToken& name) {
    const QString upper = name.text.toUpper();
    ExpectSymbol("(");
    std::vector<TExpr> arguments;
    bool distinct = false;
    bool countAll = false;
    // Empty parentheses give no arguments. DISTINCT is accepted here for any function and is then
    // refused below for anything that is not an aggregate.
    if (!IsSymbol(")")) {
        if (upper == QLatin1String("COUNT") && AcceptSymbol("*")) {
            countAll = true;
        } else {
            distinct = AcceptWord("DISTINCT");
            arguments.push_back(Expression());
            while (AcceptSymbol(","))
                arguments.push_back(Expression());
        }
    }
    ExpectSymbol(")");
    if (Aggregates().contains(upper))
        return Aggregate(name, arguments, distinct, countAll);
    if (distinct)
        Unsupported(name, QStringLiteral("DISTINCT in function ") + name.text);
    auto argumentsNeeded = [&](std::size_t low, std::size_t high) {
        if (arguments.size() < low || arguments.size() > high)
            Unsupported(name, QStringLiteral("function ") + name.text +
                                  QStringLiteral(" with %1 arguments").arg(arguments.size()));
    };
    if (upper == QLatin1String("IIF")) {
        argumentsNeeded(3, 3);
        // SQL's CASE stands in for IIf, with the type common to both branches.
        return {QStringLiteral("(CASE WHEN ") + ConditionOf(arguments[0]) +
                    QStringLiteral(" THEN ") + ValueOf(arguments[1]) + QStringLiteral(" ELSE ") +
                    ValueOf(arguments[2]) + QStringLiteral(" END)"),
                CommonType(arguments[1].type, arguments[2].type)};
    }
    if (upper == QLatin1String("SWITCH")) {
        if (arguments.empty() || arguments.size() % 2 != 0)
            Unsupported(name,
                        QStringLiteral("function Switch with %1 arguments").arg(arguments.size()));
        // Arguments come in condition/value pairs. When no condition holds, the CASE has no ELSE,
        // so the result is NULL.
        TExpr out{QStringLiteral("(CASE"), TType::Unknown};
        for (std::size_t i = 0; i < arguments.size(); i += 2) {
            out.sql += QStringLiteral(" WHEN ") + ConditionOf(arguments[i]) +
                       QStringLiteral(" THEN ") + ValueOf(arguments[i + 1]);
            out.type = CommonType(out.type, arguments[i + 1].type);
        }
        out.sql += QStringLiteral(" END)");
        return out;
    }
    if (upper == QLatin1String("CHOOSE")) {
        argumentsNeeded(2, 1000);
        // The index is truncated by access_fix and matched against 1 to n. An index outside that
        // range falls through to NULL.
        TExpr out{QStringLiteral("(CASE access_fix(") + ValueOf(arguments[0]) + QLatin1Char(')'),
                  TType::Unknown};
        for (std::size_t i = 1; i < arguments.size(); ++i) {
            out.sql += QStringLiteral(" WHEN %1 THEN ").arg(i) + ValueOf(arguments[i]);
            out.type = CommonType(out.type, arguments[i].type);
        }
        out.sql += QStringLiteral(" END)");
        return out;
    }
    if (upper == QLatin1String("NZ")) {
        argumentsNeeded(1, 2);
        // Without a value for NULL, Nz gives "" and so, for a NULL, a text.
        const bool second = arguments.size() == 2;
        return {QStringLiteral("COALESCE(") + ValueOf(arguments[0]) + QStringLiteral(", ") +
                    (second ? ValueOf(arguments[1]) : QStringLiteral("''")) + QLatin1Char(')'),
                CommonType(arguments[0].type, second ? arguments[1].type : TType::Text)};
    }
    if (upper == QLatin1String("ISNULL")) {
        argumentsNeeded(1, 1);
        return Condition(Parenthesized(ValueOf(arguments[0]) + QStringLiteral(" IS NULL")));
    }
    // Any other function must be a known engine function and becomes access_ plus its lower-cased
    // name. Its result goes through Stored, so a Yes/No or exact type gets that type's form.
    if (!EngineFunctions().contains(upper))
        Unsupported(name, QStringLiteral("function ") + name.text);
    QStringList texts;
    std::vector<TType> types;
    for (const TExpr& argument : arguments) {
        texts << (TakesExactArgument(upper) ? ExactOf(argument) : ValueOf(argument));
        types.push_back(argument.type);
    }
    return Stored(QStringLiteral("access_") + upper.toLower() +
                      Parenthesized(texts.join(QStringLiteral(", "))),
                  FunctionType(upper, types));
}

bool TAccessSqlTranslator::AtName() const {
    const TAccessToken& token = Peek();
    // A reserved word can be a name only as a Name token, never as a bare Word.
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
    // Unlike the DDL parser's Name, this returns the name already quoted for SQLite.
    return QuoteName(token.text);
}

} // namespace tarnwick
