/*
 * Reproduces Pascal-style formatting without the locale. FormatDateTime walks a picture, takes
 * each run of one letter as a date or time field and copies other characters. Format walks a
 * printf-like string and takes one TFormatArg per directive, pads each piece to its width, and
 * raises TError through FormatError on a bad or mismatched directive. FloatToStr picks fixed or
 * exponent notation by magnitude, and %g without precision uses it.
 */
#include "core/UDelphiFormat.h"

#include "core/UError.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <vector>

namespace tarnwick {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Indexed by QDate::dayOfWeek minus one, which runs from Monday as 1 to Sunday as 7.
constexpr std::array<const char*, 7> kDayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};

// Pads to a minimum width and never cuts: Padded(5, 2) gives "05", Padded(2024, 2) stays "2024".
QString Padded(qint64 value, int width) {
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Length of the run of the same letter (case-insensitive) starting at pos.
int RunLength(const QString& text, qsizetype pos) {
    // Both sides are lowered, so "mM" is one run of two; pos must lie inside the text.
    const QChar letter = text.at(pos).toLower();
    qsizetype end = pos;
    while (end < text.size() && text.at(end).toLower() == letter) {
        ++end;
    }
    return static_cast<int>(end - pos);
}

} // namespace

QString FormatDateTime(const QString& picture, const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    // Checked once up front because an "h" earlier than "am/pm" must already use the 12-hour
    // clock: "h:nn am/pm" at 13:05 gives "1:05 pm".
    const bool hasAmPm = picture.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    QString out;
    // Non-letters such as ":" leave this unchanged, so in "hh:mm" the "mm" still follows an hour
    // and means minutes.
    bool lastWasHour = false;
    qsizetype pos = 0;
    while (pos < picture.size()) {
        const QChar c = picture.at(pos);
        const QChar lower = c.toLower();
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // picture and moves pos past the end, which ends the loop.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype close = picture.indexOf(c, pos + 1);
            const qsizetype end = close < 0 ? picture.size() : close;
            out += picture.mid(pos + 1, end - pos - 1);
            pos = end + 1;
            continue;
        }
        // Matched before the letter runs so its "a" and "m" are not read as fields; an upper-case
        // first letter upper-cases the result: "AM/PM" or "Am/pm" at 15:00 gives "PM".
        if (picture.mid(pos, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            if (c.isUpper()) {
                out = out.left(out.size() - 2) + out.right(2).toUpper();
            }
            pos += 5;
            continue;
        }
        // A letter run is consumed whole, so "yyyyy" is still one four-digit year; each non-letter
        // is taken alone.
        const int run = lower.isLetter() ? RunLength(picture, pos) : 1;
        if (lower == QLatin1Char('y')) {
            out += run <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
        } else if (lower == QLatin1Char('m') && lastWasHour && run <= 2) {
            out += run == 2 ? Padded(time.minute(), 2) : QString::number(time.minute());
        } else if (lower == QLatin1Char('m')) {
            if (run >= 4) {
                out += QLatin1String(kMonthNames[static_cast<size_t>(date.month() - 1)]);
            } else if (run == 3) {
                out += QLatin1String(kMonthNames[static_cast<size_t>(date.month() - 1)]).left(3);
            } else {
                out += run == 2 ? Padded(date.month(), 2) : QString::number(date.month());
            }
        } else if (lower == QLatin1Char('d')) {
            // On a Tuesday, "dddd" gives "Tuesday" and "ddd" gives "Tue"; "dd" and "d" give the
            // day of the month.
            if (run >= 4) {
                out += QLatin1String(kDayNames[static_cast<size_t>(date.dayOfWeek() - 1)]);
            } else if (run == 3) {
                out += QLatin1String(kDayNames[static_cast<size_t>(date.dayOfWeek() - 1)]).left(3);
            } else {
                out += run == 2 ? Padded(date.day(), 2) : QString::number(date.day());
            }
        } else if (lower == QLatin1Char('h')) {
            int hour = time.hour();
            if (hasAmPm) {
                // With am/pm anywhere in the picture, hour 0 and hour 12 become 12 and hour 13
                // becomes 1.
                hour = hour % 12 == 0 ? 12 : hour % 12;
            }
            out += run >= 2 ? Padded(hour, 2) : QString::number(hour);
        } else if (lower == QLatin1Char('n')) {
            out += run >= 2 ? Padded(time.minute(), 2) : QString::number(time.minute());
        } else if (lower == QLatin1Char('s')) {
            out += run >= 2 ? Padded(time.second(), 2) : QString::number(time.second());
        } else if (lower == QLatin1Char('z')) {
            // At 7 ms, "zzz" gives "007" and "z" gives "7".
            out += run >= 3 ? Padded(time.msec(), 3) : QString::number(time.msec());
        } else {
            out += picture.mid(pos, run);
        }
        if (lower.isLetter()) {
            lastWasHour = lower == QLatin1Char('h');
        }
        pos += run;
    }
    return out;
}

namespace {

[[noreturn]] void FormatError(const QString& format) {
    throw TError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
}

// Pads with blanks and never cuts: "%2s" of "abcd" stays "abcd".
QString Justify(const QString& text, int width, bool leftAlign) {
    if (text.size() >= width) {
        return text;
    }
    const QString fill(width - text.size(), QLatin1Char(' '));
    return leftAlign ? text + fill : fill + text;
}

// Commas go in every three digits, counted leftward from the point, with the sign and fraction
// kept aside: "-1234567.50" gives "-1,234,567.50". The loop stops at i > 0, so "123" gets no
// leading comma.
QString WithThousands(const QString& plain) {
    const bool negative = plain.startsWith(QLatin1Char('-'));
    QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? digits : digits.left(point);
    const QString fraction = point < 0 ? QString() : digits.mid(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) {
        whole.insert(i, QLatin1Char(','));
    }
    return (negative ? QStringLiteral("-") : QString()) + whole + fraction;
}

} // namespace

QString Format(const QString& format, std::initializer_list<TFormatArg> args) {
    // Arguments are taken in order through next; any left over at the end are ignored.
    const std::vector<TFormatArg> values(args);
    size_t next = 0;
    QString out;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar c = format.at(pos);
        if (c != QLatin1Char('%')) {
            out += c;
            ++pos;
            continue;
        }
        ++pos;
        if (pos < format.size() && format.at(pos) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++pos;
            continue;
        }
        bool leftAlign = false;
        if (pos < format.size() && format.at(pos) == QLatin1Char('-')) {
            leftAlign = true;
            ++pos;
        }
        int width = 0;
        // "%-8.3d" gives leftAlign, width 8 and precision 3.
        while (pos < format.size() && format.at(pos).isDigit()) {
            width = width * 10 + format.at(pos).digitValue();
            ++pos;
        }
        int precision = -1;
        if (pos < format.size() && format.at(pos) == QLatin1Char('.')) {
            ++pos;
            // A "." with no digits gives precision 0, which is not the same as none (-1): "%.f"
            // prints no decimals, while "%f" prints two.
            precision = 0;
            while (pos < format.size() && format.at(pos).isDigit()) {
                precision = precision * 10 + format.at(pos).digitValue();
                ++pos;
            }
        }
        // A format that ends after "%" or its flags, or has more directives than arguments, raises
        // TError.
        if (pos >= format.size() || next >= values.size()) {
            FormatError(format);
        }
        const QChar kind = format.at(pos).toLower();
        ++pos;
        const TFormatArg& arg = values[next++];
        QString piece;
        if (kind == QLatin1Char('s')) {
            const auto* text = std::get_if<QString>(&arg);
            if (text == nullptr) {
                FormatError(format);
            }
            // For %s, precision cuts the text: "%.3s" of "abcdef" gives "abc".
            piece = precision >= 0 ? text->left(precision) : *text;
        } else if (kind == QLatin1Char('d') || kind == QLatin1Char('u') ||
                   kind == QLatin1Char('x')) {
            const auto* number = std::get_if<qint64>(&arg);
            if (number == nullptr) {
                FormatError(format);
            }
            // %x prints the two's-complement bits of a negative value instead of a sign: -1 gives
            // "FFFFFFFFFFFFFFFF".
            const bool negative = *number < 0 && kind != QLatin1Char('x');
            // Negating in unsigned arithmetic also covers the smallest qint64, whose magnitude has
            // no qint64 form.
            const quint64 magnitude =
                negative ? 0 - static_cast<quint64>(*number) : static_cast<quint64>(*number);
            QString digits =
                QString::number(magnitude, kind == QLatin1Char('x') ? 16 : 10).toUpper();
            // Zeros go after the sign and blanks come later from Justify: "%6.4d" of -42 gives "
            // -0042".
            if (precision > digits.size()) {
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            }
            piece = negative ? QLatin1Char('-') + digits : digits;
        } else if (kind == QLatin1Char('f') || kind == QLatin1Char('n') ||
                   kind == QLatin1Char('e') || kind == QLatin1Char('g')) {
            double number = 0;
            // Integer arguments are accepted and converted to double; a text raises TError.
            if (const auto* real = std::get_if<double>(&arg)) {
                number = *real;
            } else if (const auto* whole = std::get_if<qint64>(&arg)) {
                number = static_cast<double>(*whole);
            } else {
                FormatError(format);
            }
            if (kind == QLatin1Char('e')) {
                // The 'E' precision counts digits after the point, so precision minus one keeps
                // that many significant digits: "%.3e" of 1234.5 gives "1.23E+03". With no
                // precision, 15 significant digits are kept.
                piece =
                    QString::number(number, 'E', precision < 0 ? 14 : std::max(precision - 1, 0));
            } else if (kind == QLatin1Char('g')) {
                piece =
                    precision < 0 ? FloatToStr(number) : QString::number(number, 'G', precision);
            } else {
                // %f and %n default to two decimals: "%n" of 1234567 gives "1,234,567.00".
                piece = QString::number(number, 'f', precision < 0 ? 2 : precision);
                if (kind == QLatin1Char('n')) {
                    piece = WithThousands(piece);
                }
            }
        } else {
            FormatError(format);
        }
        out += Justify(piece, width, leftAlign);
    }
    return out;
}

QString FloatToStr(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NAN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    }
    const double magnitude = std::fabs(value);
    // Zero, and magnitudes from 1e-4 up to but not including 1e15, print without an exponent: 0.5
    // gives "0.5" and 1e15 gives "1E+15".
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e15)) {
        return QString::number(value, 'E', QLocale::FloatingPointShortest);
    }
    // Shortest round-trip digits: 0.1 gives "0.1", not a 17-digit expansion.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace tarnwick
