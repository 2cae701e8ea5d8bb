// Access's conversions (CInt, CCur, ...), number functions and operators.

#include "db/access/UAccessFunctionCall.h"

#include "core/UError.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tarnwick::accessfn {

// Results in a double only when the double's shortest text equals the decimal text with its
// trailing fraction zeros and a bare point dropped. For example, "2.50" becomes "2.5", and if the
// double 2.5 reads back as "2.5" a double is returned. Any text the double cannot reproduce is
// returned as the text itself, so no digits are lost. "-0" is read as "0" on both sides so that
// negative zero still matches.
void ResultDecimal(sqlite3_context* ctx, const QByteArray& text) {
    const double value = text.toDouble();
    QByteArray exact = text;
    if (exact.contains('.')) {
        while (exact.endsWith('0'))
            exact.chop(1);
        if (exact.endsWith('.'))
            exact.chop(1);
    }
    if (exact == "-0")
        exact = "0";
    QByteArray shortest = ShortestDecimalText(value);
    if (shortest == "-0")
        shortest = "0";
    if (shortest == exact)
        return sqlite3_result_double(ctx, value);
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// A stored integer is read as its digits with scale 0. A finite double is read through its
// shortest decimal text, and text is trimmed and then parsed. NULL, blobs, NaN and infinities
// return false.
bool ReadDecimal(sqlite3_value* value, TWide& digits, int& scale) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        digits = sqlite3_value_int64(value);
        scale = 0;
        return true;
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        return std::isfinite(number) && ParseDecimal(ShortestDecimalText(number), digits, scale);
    }
    case SQLITE_TEXT:
        return ParseDecimal(QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                       sqlite3_value_bytes(value))
                                .trimmed(),
                            digits, scale);
    default:
        return false;
    }
}

namespace {

// ---- conversion --------------------------------------------------------------

void CStr(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Text(0));
}

// The range is checked after rounding half to even. So CInt(32767.5) rounds to 32768 and
// overflows, while CInt(32766.5) gives 32766.
void CWhole(TCall& c, double low, double high) {
    if (c.AnyNull())
        return c.Null();
    const double n = RoundHalfEven(c.Number(0));
    if (n < low || n > high)
        Fail("Overflow");
    c.Result(qint64(n));
}

void CInt(TCall& c) {
    CWhole(c, -32768, 32767);
}
void CLng(TCall& c) {
    CWhole(c, -2147483648.0, 2147483647.0);
}
void CByte(TCall& c) {
    CWhole(c, 0, 255);
}
void CDbl(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(c.Number(0));
}
void CSng(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    // The magnitude is checked against the largest float before narrowing. The result is the
    // double of the narrowed float, so CSng(0.1) carries the float's error, not 0.1 exactly.
    if (std::fabs(n) > double(std::numeric_limits<float>::max()))
        Fail("Overflow");
    c.Result(double(float(n)));
}
constexpr int kCurrencyScale = 4;

// Currency holds a 64-bit count of ten-thousandths.
void ResultCurrency(TCall& c, TWide scaled) {
    // TWide can hold values beyond qint64, so a scaled value is checked against the 64-bit range
    // that Currency can store.
    if (scaled > TWide(std::numeric_limits<qint64>::max()) ||
        scaled < TWide(std::numeric_limits<qint64>::min()))
        Fail("Overflow");
    c.ResultDecimal(DecimalText(scaled, kCurrencyScale));
}

// CCur: a decimal text or whole number rounded half to even at four places
// exactly; a double as OLE Automation converts it (see CurrencyUnitsFromDouble).
void CCur(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    TWide digits = 0;
    int scale = 0;
    // Doubles skip the exact path so that they convert the way the OLE Automation path does.
    // Integers and decimal text are rounded exactly. Text that does not parse falls through to the
    // numeric conversion.
    if (c.Type(0) != SQLITE_FLOAT && ReadDecimal(c.Value(0), digits, scale))
        return ResultCurrency(c, RoundedToScale(digits, scale, kCurrencyScale));
    // The optional is empty when the double cannot be represented as Currency units; that case is
    // reported as Overflow.
    const std::optional<qint64> units = CurrencyUnitsFromDouble(c.Number(0));
    if (!units)
        Fail("Overflow");
    ResultCurrency(c, *units);
}
void CDec(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    TWide digits = 0;
    int scale = 0;
    // An exact decimal keeps every digit of its text. A double, or text that ReadDecimal rejects,
    // is returned as a plain number.
    if (c.Type(0) != SQLITE_FLOAT && ReadDecimal(c.Value(0), digits, scale))
        return c.ResultDecimal(DecimalText(digits, scale));
    c.Result(c.Number(0));
}
void CDate(TCall& c) {
    c.AnyNull() ? c.Null() : c.ResultDate(c.Date(0));
}
void CBool(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // Only text is checked for words, after trimming and ignoring case. So " Yes " gives true,
    // "off" gives false, "2" gives true, and "abc" raises Type mismatch.
    if (c.Type(0) == SQLITE_TEXT) {
        const QString t = c.Text(0).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
            return c.Result(true);
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
            return c.Result(false);
        if (!ParseNumber(t))
            Fail("Type mismatch");
    }
    c.Result(c.Number(0) != 0);
}

// ---- numbers -----------------------------------------------------------------

void WholePart(TCall& c, bool floor) {
    if (c.AnyNull())
        return c.Null();
    // A date stays a date, cut to a whole day serial. Int and Fix differ only on negative serials:
    // floor(-1.5) is -2, while trunc(-1.5) is -1.
    if (c.IsDate(0)) {
        const double serial = AccessDateSerial(c.Date(0));
        return c.ResultDate(AccessDateFromSerial(floor ? std::floor(serial) : std::trunc(serial)));
    }
    const double n = c.Number(0);
    c.ResultNumber(floor ? std::floor(n) : std::trunc(n), c.Type(0) == SQLITE_INTEGER);
}
void Int(TCall& c) {
    WholePart(c, true);
}
void Fix(TCall& c) {
    WholePart(c, false);
}
void Abs(TCall& c) {
    c.AnyNull() ? c.Null() : c.ResultNumber(std::fabs(c.Number(0)), c.Type(0) == SQLITE_INTEGER);
}
void Sgn(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    c.Result(qint64(n > 0 ? 1 : n < 0 ? -1 : 0));
}
void Round(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // With no second argument, Round rounds to 0 places. A place count above 22 or below 0 is an
    // error.
    const qint64 digits = c.Has(1) ? c.Whole(1) : 0;
    if (digits < 0 || digits > 22)
        Fail("Invalid procedure call or argument");
    // The result is flagged whole when the input was a stored integer or no places were kept. So
    // Round(2.5) gives 2 as a whole number.
    c.ResultNumber(RoundHalfEven(c.Number(0), int(digits)),
                   c.Type(0) == SQLITE_INTEGER || digits == 0);
}
void Sqr(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    if (n < 0)
        Fail("Invalid procedure call or argument");
    c.Result(std::sqrt(n));
}
void Exp(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(std::exp(c.Number(0)));
}
void Log(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double n = c.Number(0);
    // Zero and negative arguments are rejected here, so std::log never returns -inf or NaN from
    // this function.
    if (n <= 0)
        Fail("Invalid procedure call or argument");
    c.Result(std::log(n));
}

// ---- operators ---------------------------------------------------------------

// Access's &: text of both sides, NULL read as "", NULL only when both are.
void Concat(TCall& c) {
    if (c.IsNull(0) && c.IsNull(1))
        return c.Null();
    c.Result(c.Text(0) + c.Text(1));
}

bool IsNumeric(const TCall& c, int i) {
    return c.Type(i) == SQLITE_INTEGER || c.Type(i) == SQLITE_FLOAT;
}

// A whole number as stored or as written in text ("2" + 3 is 5, not 5.0).
bool IsIntegral(const TCall& c, int i) {
    if (c.Type(i) == SQLITE_INTEGER)
        return true;
    bool ok = false;
    // Only text that converts wholly to a 64-bit integer counts: "7" and " 7 " do, while "7.0" and
    // "7e1" do not.
    if (c.Type(i) == SQLITE_TEXT)
        c.Text(i).trimmed().toLongLong(&ok);
    return ok;
}

void AddOrSubtract(TCall& c, bool add) {
    if (c.AnyNull())
        return c.Null();
    const bool dateA = c.IsDate(0);
    const bool dateB = c.IsDate(1);
    // Two texts join as text unless both are dates, or one is a date and the other parses as a
    // number. So "a" + "b" gives "ab", while a date text plus "1" goes on to the numeric path.
    if (add && c.Type(0) == SQLITE_TEXT && c.Type(1) == SQLITE_TEXT && !(dateA && dateB) &&
        !(dateA && ParseNumber(c.Text(1))) && !(dateB && ParseNumber(c.Text(0)))) {
        return c.Result(c.Text(0) + c.Text(1));
    }
    const double a = c.Number(0);
    const double b = c.Number(1);
    const double r = add ? a + b : a - b;
    // A date moved by a number stays a date; two dates subtract to days.
    if ((dateA && !dateB) || (add && dateB && !dateA))
        return c.ResultDate(AccessDateFromSerial(r));
    if (dateA && dateB && add)
        return c.ResultDate(AccessDateFromSerial(r));
    const bool integral = IsIntegral(c, 0) && IsIntegral(c, 1);
    // Two stored integers are computed in exact 64-bit arithmetic. If that overflows, the double r
    // is used instead, through ResultNumber.
    if (c.Type(0) == SQLITE_INTEGER && c.Type(1) == SQLITE_INTEGER) {
        qint64 out = 0;
        const qint64 x = sqlite3_value_int64(c.Value(0));
        const qint64 y = sqlite3_value_int64(c.Value(1));
        if (!(add ? __builtin_add_overflow(x, y, &out) : __builtin_sub_overflow(x, y, &out)))
            return c.Result(out);
    }
    c.ResultNumber(r, integral);
}
void Add(TCall& c) {
    AddOrSubtract(c, true);
}
void Subtract(TCall& c) {
    AddOrSubtract(c, false);
}

void Divide(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double b = c.Number(1);
    if (b == 0)
        Fail("Division by zero");
    c.Result(c.Number(0) / b);
}

qint64 RoundedOperand(const TCall& c, int i) {
    const double n = RoundHalfEven(c.Number(i));
    if (!IsWholeInt64(n))
        Fail("Overflow");
    return qint64(n);
}

void IntegerDivide(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 b = RoundedOperand(c, 1);
    if (b == 0)
        Fail("Division by zero");
    c.Result(RoundedOperand(c, 0) / b);
}

void Modulo(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const qint64 b = RoundedOperand(c, 1);
    if (b == 0)
        Fail("Division by zero");
    // The C++ remainder takes the sign of the dividend, so -7 Mod 2 gives -1 and 7 Mod -2 gives 1.
    c.Result(RoundedOperand(c, 0) % b);
}

// Not, And, Or, Xor, Eqv and Imp on numbers work bit by bit on the operands
// rounded half to even to whole numbers. A NULL operand gives NULL unless the
// other operand decides every bit: 0 And NULL is 0, -1 Or NULL is -1, 0 Imp
// NULL and NULL Imp -1 are -1.
void BitNot(TCall& c) {
    c.AnyNull() ? c.Null() : c.Result(qint64(~RoundedOperand(c, 0)));
}

template <char kOp> void Bitwise(TCall& c) {
    if (c.AnyNull()) {
        // known is the index of the operand that is not NULL. When both are NULL, IsNull(known) is
        // true and the result is NULL.
        const int known = c.IsNull(0) ? 1 : 0;
        if (c.IsNull(known))
            return c.Null();
        const qint64 n = RoundedOperand(c, known);
        if (kOp == '&' && n == 0)
            return c.Result(qint64(0));
        if (kOp == '|' && n == -1)
            return c.Result(qint64(-1));
        // Imp is ~a | b, so a left operand of 0, or a right operand of -1, sets every bit whatever
        // the other operand is.
        if (kOp == 'i' && ((known == 0 && n == 0) || (known == 1 && n == -1)))
            return c.Result(qint64(-1));
        return c.Null();
    }
    const qint64 a = RoundedOperand(c, 0);
    const qint64 b = RoundedOperand(c, 1);
    switch (kOp) {
    case '&':
        return c.Result(a & b);
    case '|':
        return c.Result(a | b);
    case '^':
        return c.Result(a ^ b);
    case '=':
        return c.Result(~(a ^ b));
    default:
        // The default case handles 'i', which is Imp.
        return c.Result(~a | b);
    }
}

void Power(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    const double a = c.Number(0);
    const double b = c.Number(1);
    // A negative base with a fractional exponent has no real result, so (-8) ^ 0.5 is rejected.
    // (-8) ^ 3 is allowed.
    if (a < 0 && std::trunc(b) != b)
        Fail("Invalid procedure call or argument");
    // The result is whole only when both operands are stored integers and the exponent is not
    // negative. So 2 ^ 3 is whole, while 2 ^ -1 gives 0.5.
    c.ResultNumber(std::pow(a, b), IsNumeric(c, 0) && c.Type(0) == SQLITE_INTEGER &&
                                       c.Type(1) == SQLITE_INTEGER && b >= 0);
}

void Negate(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // The smallest int64 is excluded because negating it overflows 64 bits; that value goes
    // through the double path instead.
    if (c.Type(0) == SQLITE_INTEGER &&
        sqlite3_value_int64(c.Value(0)) != std::numeric_limits<qint64>::min())
        return c.Result(-sqlite3_value_int64(c.Value(0)));
    if (c.IsDate(0))
        return c.ResultDate(AccessDateFromSerial(-c.Number(0)));
    c.Result(-c.Number(0));
}

// Decimal and Currency values travel as exact text; compared or sorted they
// must count as numbers.
void NumberOfText(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    // Stored numbers pass through unchanged. Text such as a Decimal's "12.50" is converted to a
    // number so that it compares and sorts numerically.
    if (IsNumeric(c, 0))
        return c.ResultValue(c.Value(0));
    c.Result(c.Number(0));
}

// Currency and Decimal arithmetic, exact: Currency to four places, Decimal
// to 28 digits, each rounded half to even where a product has more places.
constexpr int kDecimalScale = 28;
// This is 10^28, the first magnitude that needs 29 digits, which is beyond what a Decimal holds.
const TWide kDecimalLimit = [] {
    TWide limit = 1;
    for (int i = 0; i < 28; ++i)
        limit *= 10;
    return limit;
}();

// Multiplies by 10 once for each place from `from` up to `to`. When from >= to, the value is
// returned unchanged.
TWide CheckedScaled(TWide value, int from, int to) {
    for (int i = from; i < to; ++i) {
        if (__builtin_mul_overflow(value, TWide(10), &value))
            Fail("Overflow");
    }
    return value;
}

void ExactOperand(const TCall& c, int i, TWide& digits, int& scale) {
    if (!ReadDecimal(c.Value(i), digits, scale))
        Fail("Type mismatch");
}

template <char kOp, bool kCurrency> void Exact(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    TWide a = 0;
    TWide b = 0;
    int sa = 0;
    int sb = 0;
    ExactOperand(c, 0, a, sa);
    ExactOperand(c, 1, b, sb);
    if (kCurrency) {
        a = RoundedToScale(a, sa, kCurrencyScale);
        b = RoundedToScale(b, sb, kCurrencyScale);
        sa = sb = kCurrencyScale;
    }
    TWide result = 0;
    // Addition and subtraction align both operands on the larger scale. For 1.5 + 0.25, a = 15 at
    // scale 1 and b = 25 at scale 2; a becomes 150, the sum is 175 at scale 2, and the result is
    // "1.75".
    int scale = std::max(sa, sb);
    if (kOp == '*') {
        if (__builtin_mul_overflow(a, b, &result))
            Fail("Overflow");
        // Scales add up in a product: 1.5 * 0.25 gives 15 * 25 = 375 at scale 3, which is 0.375.
        // For Currency that result is then rounded back to four places.
        scale = sa + sb;
    } else {
        a = CheckedScaled(a, sa, scale);
        b = CheckedScaled(b, sb, scale);
        if (kOp == '+' ? __builtin_add_overflow(a, b, &result)
                       : __builtin_sub_overflow(a, b, &result))
            Fail("Overflow");
    }
    if (kCurrency) {
        return ResultCurrency(c, RoundedToScale(result, scale, kCurrencyScale));
    }
    // More than 28 places are first rounded half to even down to 28.
    if (scale > kDecimalScale) {
        result = RoundedToScale(result, scale, kDecimalScale);
        scale = kDecimalScale;
    }
    // A Decimal holds 28 digits: places after the point give way first.
    while ((result >= kDecimalLimit || result <= -kDecimalLimit) && scale > 0) {
        // Each pass drops one place with half-to-even rounding, until the value fits in 28 digits
        // or no places remain.
        result = RoundedToScale(result, scale, scale - 1);
        --scale;
    }
    // With scale 0, a value of 29 or more whole digits cannot be shortened any further.
    if (result >= kDecimalLimit || result <= -kDecimalLimit)
        Fail("Overflow");
    c.ResultDecimal(DecimalText(result, scale));
}

void Like(TCall& c) {
    if (c.AnyNull())
        return c.Null();
    c.Result(AccessLike(c.Text(0), c.Text(1)));
}

} // namespace

// Each entry maps an SQL function name and its argument count to a handler. The count -1 on
// access_round lets the function take one or two arguments.
void RegisterNumberFunctions(sqlite3* db) {
    static const TScalarEntry kScalars[] = {
        {"access_cstr", 1, &Invoke<CStr>, true},
        {"access_curadd", 2, &Invoke<Exact<'+', true>>, true},
        {"access_cursub", 2, &Invoke<Exact<'-', true>>, true},
        {"access_curmul", 2, &Invoke<Exact<'*', true>>, true},
        {"access_decadd", 2, &Invoke<Exact<'+', false>>, true},
        {"access_decsub", 2, &Invoke<Exact<'-', false>>, true},
        {"access_decmul", 2, &Invoke<Exact<'*', false>>, true},
        {"access_cint", 1, &Invoke<CInt>, true},
        {"access_clng", 1, &Invoke<CLng>, true},
        {"access_cdbl", 1, &Invoke<CDbl>, true},
        {"access_csng", 1, &Invoke<CSng>, true},
        {"access_ccur", 1, &Invoke<CCur>, true},
        {"access_cdec", 1, &Invoke<CDec>, true},
        {"access_cdate", 1, &Invoke<CDate>, true},
        {"access_cbool", 1, &Invoke<CBool>, true},
        {"access_cbyte", 1, &Invoke<CByte>, true},
        {"access_int", 1, &Invoke<Int>, true},
        {"access_fix", 1, &Invoke<Fix>, true},
        {"access_abs", 1, &Invoke<Abs>, true},
        {"access_sgn", 1, &Invoke<Sgn>, true},
        {"access_round", -1, &Invoke<Round>, true},
        {"access_sqr", 1, &Invoke<Sqr>, true},
        {"access_exp", 1, &Invoke<Exp>, true},
        {"access_log", 1, &Invoke<Log>, true},
        {"access_concat", 2, &Invoke<Concat>, true},
        {"access_add", 2, &Invoke<Add>, true},
        {"access_sub", 2, &Invoke<Subtract>, true},
        {"access_div", 2, &Invoke<Divide>, true},
        {"access_idiv", 2, &Invoke<IntegerDivide>, true},
        {"access_mod", 2, &Invoke<Modulo>, true},
        {"access_pow", 2, &Invoke<Power>, true},
        {"access_neg", 1, &Invoke<Negate>, true},
        {"access_bitnot", 1, &Invoke<BitNot>, true},
        {"access_bitand", 2, &Invoke<Bitwise<'&'>>, true},
        {"access_bitor", 2, &Invoke<Bitwise<'|'>>, true},
        {"access_bitxor", 2, &Invoke<Bitwise<'^'>>, true},
        {"access_biteqv", 2, &Invoke<Bitwise<'='>>, true},
        {"access_bitimp", 2, &Invoke<Bitwise<'i'>>, true},
        {"access_num", 1, &Invoke<NumberOfText>, true},
        {"access_like", 2, &Invoke<Like>, true},
    };
    RegisterScalars(db, kScalars);
}

} // namespace tarnwick::accessfn
