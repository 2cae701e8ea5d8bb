#include "core/UExactDecimal.h"

namespace tarnwick {

namespace {

/// Doubles give back every decimal of this many significant digits.
constexpr int kDoubleDigits = 15;
/// Exponents beyond this are no Currency or Decimal value; they stay text.
constexpr int kMaxExponent = 300;

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

/// Powers of ten a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
/// Digits an unsigned 64-bit integer always takes.
constexpr int kFastDigits = 18;

/// The common case without building any text: a plain literal ("-19.9900")
/// of at most 18 digits. Empty when the literal is not of that form.
std::optional<TDecimalStorage> PlainStorage(const QString& literal) {
    const QChar* at = literal.constData();
    const QChar* const end = at + literal.size();
    bool negative = false;
    if (at != end && *at == QLatin1Char('-')) {
        negative = true;
        ++at;
    }
    quint64 mantissa = 0;
    int digits = 0;
    int scale = 0;
    bool point = false;
    for (; at != end; ++at) {
        const char16_t c = at->unicode();
        if (c >= u'0' && c <= u'9') {
            if (++digits > kFastDigits) {
                return std::nullopt;
            }
            mantissa = mantissa * 10 + (c - u'0');
            scale += point ? 1 : 0;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    TDecimalStorage storage;
    if (scale == 0) {
        storage.kind = TDecimalStorage::TKind::Integer;
        storage.integer = negative ? -static_cast<qint64>(mantissa) : static_cast<qint64>(mantissa);
        return storage;
    }
    if (mantissa < 1000000000000000ULL) { // at most 15 digits
        // Both operands are exact doubles: one division, correctly rounded.
        storage.kind = TDecimalStorage::TKind::Real;
        storage.real = static_cast<double>(mantissa) / kPowersOfTen[scale];
        storage.real = negative ? -storage.real : storage.real;
        return storage;
    }
    storage.kind = TDecimalStorage::TKind::Text;
    storage.text = literal;
    return storage;
}

} // namespace

std::optional<TDecimalStorage> DecimalStorage(const QString& literal) {
    if (std::optional<TDecimalStorage> plain = PlainStorage(literal)) {
        return plain;
    }
    const QString text = literal.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    // All digits in one string; wholeDigits counts those before the point.
    QString digits;
    qsizetype wholeDigits = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        const QChar ch = text.at(at);
        if (IsDigit(ch)) {
            digits += ch;
            wholeDigits += point ? 0 : 1;
        } else if (ch == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    qint64 exponent = 0;
    if (at < text.size() && (text.at(at) == QLatin1Char('e') || text.at(at) == QLatin1Char('E'))) {
        bool ok = false;
        exponent = text.mid(at + 1).toLongLong(&ok);
        if (!ok || text.mid(at + 1).isEmpty() || !IsDigit(text.back())) {
            return std::nullopt;
        }
        at = text.size();
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    // The value is 0.digits x 10^(wholeDigits + exponent): trim the zeros
    // that carry no digit of it.
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == QLatin1Char('0')) {
        ++first;
    }
    qsizetype last = digits.size();
    while (last > first && digits.at(last - 1) == QLatin1Char('0')) {
        --last;
    }
    TDecimalStorage storage;
    if (first == last) {
        storage.kind = TDecimalStorage::TKind::Integer;
        return storage;
    }
    const QString significant = digits.mid(first, last - first);
    // Position of the decimal point relative to the first significant digit.
    const qint64 pointAfter = wholeDigits + exponent - first;
    if (pointAfter > kMaxExponent || pointAfter < -kMaxExponent) {
        return std::nullopt;
    }
    QString whole;
    QString fraction;
    if (pointAfter <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(static_cast<qsizetype>(-pointAfter), QLatin1Char('0')) + significant;
    } else if (pointAfter >= significant.size()) {
        whole = significant +
                QString(static_cast<qsizetype>(pointAfter - significant.size()), QLatin1Char('0'));
    } else {
        whole = significant.left(pointAfter);
        fraction = significant.mid(pointAfter);
    }
    const QString plain = (negative ? QStringLiteral("-") : QString()) + whole +
                          (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    if (fraction.isEmpty()) {
        bool ok = false;
        const qint64 integer = plain.toLongLong(&ok);
        if (ok) {
            storage.kind = TDecimalStorage::TKind::Integer;
            storage.integer = integer;
            return storage;
        }
    }
    if (significant.size() <= kDoubleDigits) {
        storage.kind = TDecimalStorage::TKind::Real;
        storage.real = plain.toDouble(); // always the C locale
        return storage;
    }
    // The decimal as it was given keeps its scale ("...5000000000", as Access
    // shows a Decimal(28,10)); only an exponent or a "+" is written out.
    storage.kind = TDecimalStorage::TKind::Text;
    storage.text = exponent == 0 && !text.startsWith(QLatin1Char('+')) ? text : plain;
    return storage;
}

} // namespace tarnwick
