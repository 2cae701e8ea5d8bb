#pragma once

// Decimal texts as the expected contents give them, for comparing the
// numbers a copy stored.

#include <QString>

namespace tarnwick::test {

/// A decimal text without trailing fraction zeros ("1.5000" -> "1.5", "-0" -> "0").
inline QString PlainDecimal(QString text) {
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

/// The significant digits of a decimal text: "-0.0120" has two.
inline int SignificantDigits(const QString& text) {
    QString digits = PlainDecimal(text);
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char('.'));
    while (digits.startsWith(QLatin1Char('0'))) {
        digits.remove(0, 1);
    }
    while (digits.endsWith(QLatin1Char('0'))) {
        digits.chop(1);
    }
    return static_cast<int>(digits.size());
}

} // namespace tarnwick::test
