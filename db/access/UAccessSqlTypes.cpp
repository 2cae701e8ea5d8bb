#include "db/access/UAccessSqlTypes.h"

#include <QSet>

#include <map>

namespace tarnwick::accesssql {

using TType = TAccessType;

bool IsTextType(TType type) {
    return type == TType::Text || type == TType::Memo;
}

bool IsDateType(TType type) {
    return type == TType::ShortDateTime || type == TType::ExtDateTime;
}

// Numeric types from the narrowest; a Yes/No value in arithmetic is an Integer.
int NumericRank(TType type) {
    switch (type) {
    case TType::Boolean:
    case TType::Int:
        return 2;
    case TType::Byte:
        return 1;
    case TType::Long:
        return 3;
    case TType::BigInt:
        return 4;
    case TType::Money:
        return 5;
    case TType::Float:
        return 6;
    case TType::Double:
        return 7;
    case TType::Numeric:
        return 8;
    default:
        return 0;
    }
}

// The type arithmetic on two numbers gives: the wider one, except that a
// Single meeting a Long or Currency needs a Double to hold both exactly.
// A NULL operand (Unknown) leaves the other's type.
TType WiderNumber(TType a, TType b) {
    if (a == TType::Unknown)
        return b == TType::Boolean ? TType::Int : b;
    if (b == TType::Unknown)
        return a == TType::Boolean ? TType::Int : a;
    if (NumericRank(a) == 0 || NumericRank(b) == 0)
        return TType::Double;
    const TType wider = NumericRank(a) >= NumericRank(b) ? a : b;
    const TType other = wider == a ? b : a;
    if (wider == TType::Float && NumericRank(other) >= NumericRank(TType::Long))
        return TType::Double;
    // A Single or Double operand makes the operation a binary double one.
    if (wider == TType::Numeric && IsFloating(other))
        return TType::Double;
    return wider == TType::Boolean ? TType::Int : wider;
}

// The type of a value that may come from either branch (IIf, Switch, ...):
// the same type, the wider number, or Text (Memo) when they differ.
TType CommonType(TType a, TType b) {
    if (a == TType::Unknown)
        return b;
    if (b == TType::Unknown || a == b)
        return a;
    if (NumericRank(a) > 0 && NumericRank(b) > 0)
        return WiderNumber(a, b);
    if (IsDateType(a) && IsDateType(b))
        return TType::ShortDateTime;
    return a == TType::Memo || b == TType::Memo ? TType::Memo : TType::Text;
}

TType TextOf(const std::vector<TType>& arguments) {
    for (TType type : arguments) {
        if (type == TType::Memo)
            return TType::Memo;
    }
    return TType::Text;
}

namespace {

// Sum keeps exact types exact and counts whole numbers in a Long.
TType SumType(TType argument) {
    switch (argument) {
    case TType::Unknown:
    case TType::BigInt:
    case TType::Money:
    case TType::Numeric:
        return argument;
    case TType::Boolean:
    case TType::Byte:
    case TType::Int:
    case TType::Long:
        return TType::Long;
    default:
        return TType::Double;
    }
}

} // namespace

TType AggregateType(const QString& upper, TType argument) {
    if (upper == QLatin1String("COUNT"))
        return TType::Long;
    if (upper == QLatin1String("SUM"))
        return SumType(argument);
    if (upper == QLatin1String("AVG"))
        return argument == TType::Money || argument == TType::Numeric ? argument : TType::Double;
    if (upper.startsWith(QLatin1String("STDEV")) || upper.startsWith(QLatin1String("VAR")))
        return TType::Double;
    return argument; // Min, Max, First, Last
}

// The type of an engine function's result from its name and its arguments' types.
TType FunctionType(const QString& upper, const std::vector<TType>& arguments) {
    static const std::map<QString, TType> fixed = {
        {QStringLiteral("LEN"), TType::Long},
        {QStringLiteral("INSTR"), TType::Long},
        {QStringLiteral("INSTRREV"), TType::Long},
        {QStringLiteral("DATEDIFF"), TType::Long},
        {QStringLiteral("ASC"), TType::Int},
        {QStringLiteral("STRCOMP"), TType::Int},
        {QStringLiteral("SGN"), TType::Int},
        {QStringLiteral("YEAR"), TType::Int},
        {QStringLiteral("MONTH"), TType::Int},
        {QStringLiteral("DAY"), TType::Int},
        {QStringLiteral("HOUR"), TType::Int},
        {QStringLiteral("MINUTE"), TType::Int},
        {QStringLiteral("SECOND"), TType::Int},
        {QStringLiteral("WEEKDAY"), TType::Int},
        {QStringLiteral("DATEPART"), TType::Int},
        {QStringLiteral("VAL"), TType::Double},
        {QStringLiteral("SQR"), TType::Double},
        {QStringLiteral("EXP"), TType::Double},
        {QStringLiteral("LOG"), TType::Double},
        {QStringLiteral("CINT"), TType::Int},
        {QStringLiteral("CLNG"), TType::Long},
        {QStringLiteral("CDBL"), TType::Double},
        {QStringLiteral("CSNG"), TType::Float},
        {QStringLiteral("CCUR"), TType::Money},
        {QStringLiteral("CDEC"), TType::Numeric},
        {QStringLiteral("CBOOL"), TType::Boolean},
        {QStringLiteral("CBYTE"), TType::Byte},
        {QStringLiteral("CSTR"), TType::Text},
        {QStringLiteral("SPACE"), TType::Text},
        {QStringLiteral("STRING"), TType::Text},
        {QStringLiteral("CHR"), TType::Text},
        {QStringLiteral("STR"), TType::Text},
        {QStringLiteral("FORMAT"), TType::Text},
        {QStringLiteral("WEEKDAYNAME"), TType::Text},
        {QStringLiteral("MONTHNAME"), TType::Text},
        {QStringLiteral("NOW"), TType::ShortDateTime},
        {QStringLiteral("DATE"), TType::ShortDateTime},
        {QStringLiteral("TIME"), TType::ShortDateTime},
        {QStringLiteral("CDATE"), TType::ShortDateTime},
        {QStringLiteral("DATEADD"), TType::ShortDateTime},
        {QStringLiteral("DATESERIAL"), TType::ShortDateTime},
        {QStringLiteral("DATEVALUE"), TType::ShortDateTime},
        {QStringLiteral("TIMESERIAL"), TType::ShortDateTime},
        {QStringLiteral("TIMEVALUE"), TType::ShortDateTime}};
    const auto found = fixed.find(upper);
    if (found != fixed.end())
        return found->second;
    static const QSet<QString> keepText = {QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
                                           QStringLiteral("MID"),     QStringLiteral("UCASE"),
                                           QStringLiteral("LCASE"),   QStringLiteral("TRIM"),
                                           QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),
                                           QStringLiteral("REPLACE"), QStringLiteral("STRREVERSE")};
    if (keepText.contains(upper))
        return TextOf(arguments);
    // Int, Fix, Abs and Round keep a number's type; text becomes a Double.
    const TType first = arguments.empty() ? TType::Unknown : arguments.front();
    if (first == TType::Unknown)
        return TType::Unknown;
    if (NumericRank(first) == 0)
        return IsDateType(first) ? first : TType::Double;
    return first == TType::Boolean ? TType::Int : first;
}

// The type of a number as written: Access reads a whole number into the
// narrowest of Integer and Long that holds it, anything else as a Double.
TType NumberType(const QString& text) {
    bool whole = false;
    const qlonglong value = text.toLongLong(&whole);
    if (!whole)
        return TType::Double;
    if (value >= -32768 && value <= 32767)
        return TType::Int;
    if (value >= -2147483648LL && value <= 2147483647LL)
        return TType::Long;
    return TType::Double;
}

bool IsFloating(TType type) {
    return type == TType::Float || type == TType::Double;
}

bool IsWholeNumber(TType type) {
    return type == TType::Boolean || type == TType::Byte || type == TType::Int ||
           type == TType::Long || type == TType::BigInt;
}

// The variant arithmetic orders the types by how much they hold, but not in
// one order for every operator: + and - rank Currency above Double (a Double
// added to Currency is converted to Currency), * ranks Double and Single above
// Currency, and / gives a Double unless a Decimal or only Singles and small
// whole numbers take part. A Single meeting a Long, BigInt (or, for *,
// Currency) becomes a Double; a Yes/No value counts as an Integer.
TType ArithmeticType(char op, TType a, TType b) {
    if (a == TType::Unknown || b == TType::Unknown || NumericRank(a) == 0 || NumericRank(b) == 0)
        return WiderNumber(a, b);
    const auto has = [a, b](TType type) { return a == type || b == type; };
    const bool wideWhole = has(TType::Long) || has(TType::BigInt);
    if (has(TType::Numeric))
        return TType::Numeric;
    if (op == '/') {
        const bool single =
            has(TType::Float) && !has(TType::Double) && !has(TType::Money) && !wideWhole;
        return single ? TType::Float : TType::Double;
    }
    if (op == '*') {
        if (has(TType::Double))
            return TType::Double;
        if (has(TType::Float))
            return has(TType::Money) || wideWhole ? TType::Double : TType::Float;
        if (has(TType::Money))
            return TType::Money;
    } else {
        if (has(TType::Money))
            return TType::Money;
        if (has(TType::Double))
            return TType::Double;
        if (has(TType::Float))
            return wideWhole ? TType::Double : TType::Float;
    }
    if (has(TType::BigInt))
        return TType::BigInt;
    if (has(TType::Long))
        return TType::Long;
    if (has(TType::Int) || has(TType::Boolean))
        return TType::Int;
    return TType::Byte;
}

TArithmetic ArithmeticOf(char op, TType a, TType b) {
    const auto number = [](TType type) { return NumericRank(type) > 0; };
    if (!number(a) || !number(b))
        return IsFloating(a) || IsFloating(b) ? TArithmetic::Double : TArithmetic::Dynamic;
    switch (ArithmeticType(op, a, b)) {
    case TType::Numeric:
        return TArithmetic::Decimal;
    case TType::Money:
        return TArithmetic::Currency;
    case TType::Float:
    case TType::Double:
        return TArithmetic::Double;
    default:
        return TArithmetic::Whole;
    }
}

} // namespace tarnwick::accesssql
