#include "db/access/UAccessDecimal.h"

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

} // namespace tarnwick
