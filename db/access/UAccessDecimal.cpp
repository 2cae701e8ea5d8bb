/*
 * Exact decimal helpers over a 128-bit integer and a scale. They parse text into a value and
 * scale, raise or round a value between scales, and write it back as plain text. Two more bridge
 * doubles: one rounds to Currency's ten-thousandths and one prints the shortest text.
 */
#include "db/access/UAccessDecimal.h"

#include <charconv>
#include <cmath>

namespace tarnwick {

bool ParseDecimal(const QByteArray& text, TWide& value, int& scale) {
    value = 0;
    scale = 0;
    bool negative = false;
    bool point = false;
    bool digits = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A sign counts only as the first character, and a second point is rejected. "-12.3400"
        // gives -123400 at scale 4; "-" or "." fails for want of a digit.
        if (i == 0 && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            // Refusing growth past 2^120 before the multiply keeps value × 10 + 9 below 2^124,
            // inside signed 128 bits.
            if (value > (TWide(1) << 120))
                return false;
            value = value * 10 + (c - '0');
            digits = true;
            if (point)
                ++scale;
        } else {
            return false;
        }
    }
    if (negative)
        value = -value;
    return digits;
}

TWide Scaled(TWide value, int from, int to) {
    for (int i = from; i < to; ++i)
        value *= 10;
    return value;
}

QByteArray DecimalText(TWide value, int scale) {
    const bool negative = value < 0;
    if (negative)
        value = -value;
    QByteArray digits;
    do {
        digits.prepend(char('0' + int(value % 10)));
        value /= 10;
    } while (value > 0);
    // Leading zeros keep one digit before the point: 5 at scale 3 pads "5" to "0005", which
    // becomes "0.005".
    while (digits.size() <= scale)
        digits.prepend('0');
    if (scale > 0)
        digits.insert(digits.size() - scale, '.');
    return negative ? '-' + digits : digits;
}

TWide RoundedToScale(TWide value, int from, int to) {
    if (from <= to)
        return Scaled(value, from, to);
    TWide divisor = 1;
    for (int i = to; i < from; ++i)
        divisor *= 10;
    const bool negative = value < 0;
    const TWide magnitude = negative ? -value : value;
    // Rounding works on the magnitude, so halves go to even on both signs. 1250 from scale 3 to 1
    // keeps 12, since twice the remainder equals the divisor and 12 is even; 1350 rounds up to 14.
    TWide quotient = magnitude / divisor;
    const TWide twice = (magnitude % divisor) * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

std::optional<qint64> CurrencyUnitsFromDouble(double value) {
    // The product is rounded once to a double before the rounding to a whole
    // number: 4.80375, a hair below the half as a double, times 10,000 is
    // exactly 48037.5 and so rounds to 48038, as Access gives it.
    const double scaled = value * 10000.0;
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    // The range test comes before any cast, since converting a double outside qint64 is undefined;
    // -2^63 itself is admitted.
    if (!std::isfinite(scaled) || scaled >= kLimit || scaled < -kLimit)
        return std::nullopt;
    const double rounded = std::nearbyint(scaled); // the default mode rounds half to even
    if (rounded >= kLimit)
        return std::nullopt;
    return qint64(rounded);
}

QByteArray ShortestDecimalText(double value) {
    char buffer[400];
    // Without a precision, to_chars writes the shortest digits that read back, here in fixed
    // notation, so 1e20 gives "100000000000000000000".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QByteArray(buffer, int(end.ptr - buffer));
}

} // namespace tarnwick
