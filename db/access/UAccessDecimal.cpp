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
        if (i == 0 && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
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
    TWide quotient = magnitude / divisor;
    const TWide twice = (magnitude % divisor) * 2;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

std::optional<TWide> RoundDouble(double value, int scale) {
    // value = mantissa * 2^exponent exactly, with a 53-bit mantissa; times
    // 10^scale it is a whole number shifted by the exponent, and the bits
    // shifted out decide the rounding.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<TWide>(std::ldexp(fraction, 53));
    exponent -= 53;
    TWide digits = mantissa;
    for (int i = 0; i < scale; ++i)
        digits *= 10;
    TWide result = 0;
    if (exponent >= 0) {
        if (exponent > 125 - 53 - 4 * scale)
            return std::nullopt;
        result = digits << exponent;
    } else if (-exponent >= 120) {
        result = 0; // far below half of the last place
    } else {
        const int shift = -exponent;
        result = digits >> shift;
        const TWide rest = digits - (result << shift);
        const TWide half = TWide(1) << (shift - 1);
        if (rest > half || (rest == half && result % 2 != 0))
            ++result;
    }
    const TWide limit = TWide(1) << 125;
    if (result >= limit)
        return std::nullopt;
    return value < 0 ? -result : result;
}

QByteArray ShortestDecimalText(double value) {
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QByteArray(buffer, int(end.ptr - buffer));
}

} // namespace tarnwick
