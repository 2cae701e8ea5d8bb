#include "util/UExactDecimal.h"

namespace tarnwick {

namespace {

/// Doubles give back every decimal of this many significant digits.
constexpr int kDoubleDigits = 15;
/// Exponents beyond this are no Currency or Decimal value; they stay text.
constexpr int kMaxExponent = 300;

bool IsDigit(QChar ch) {
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

} // namespace

std::optional<TDecimalStorage> DecimalStorage(const QString& literal) {
    const QString text = literal.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    // All digits in one string; pointAt counts the whole ones.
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
        storage.text = QStringLiteral("0");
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
    storage.text = (negative ? QStringLiteral("-") : QString()) + whole +
                   (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    if (fraction.isEmpty()) {
        bool ok = false;
        const qint64 integer = storage.text.toLongLong(&ok);
        if (ok) {
            storage.kind = TDecimalStorage::TKind::Integer;
            storage.integer = integer;
            return storage;
        }
    }
    if (significant.size() <= kDoubleDigits) {
        storage.kind = TDecimalStorage::TKind::Real;
        storage.real = storage.text.toDouble(); // always the C locale
        return storage;
    }
    // The decimal as it was given keeps its scale ("...5000000000", as Access
    // shows a Decimal(28,10)); only an exponent or a "+" is written out.
    storage.kind = TDecimalStorage::TKind::Text;
    if (exponent == 0 && !text.startsWith(QLatin1Char('+'))) {
        storage.text = text;
    }
    return storage;
}

} // namespace tarnwick
