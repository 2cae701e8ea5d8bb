// Access's Format function: named and custom number and date formats.

#include "db/access/UAccessFunctionCall.h"

#include "core/UError.h"

#include "core/UDelphiFormat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace tarnwick::accessfn {

namespace {

// ---- Format ------------------------------------------------------------------

QString GroupThousands(const QString& digits) {
    // Puts a comma before each group of three digits counted from the right: for "1234567", n is 7
    // and (7 - i) % 3 is 0 at i = 1 and i = 4, giving "1,234,567". Digits of three or fewer come
    // back unchanged.
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits[i];
    }
    return out;
}

// Rounds half away from zero, as Format does, to `decimals` places.
QString FixedDigits(double value, int decimals) {
    // Only the magnitude is rounded and returned, so the caller adds any sign. For example, 0.125
    // at 2 places scales to 12.5, which rounds to 13, giving "0.13".
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(std::fabs(value) * scale) / scale;
    return QString::number(rounded, 'f', decimals);
}

// Picks a section of the picture. The negative one is used only when it is given and not empty,
// and it prints no minus sign of its own. The zero one is used only for a value of exactly 0.
QString NumberPicture(double value, const QString& picture) {
    // Sections: positive;negative;zero.
    QStringList sections = picture.split(QLatin1Char(';'));
    QString section = sections[0];
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    QString prefix;
    QString suffix;
    QString body;
    bool inBody = false;
    bool bodyDone = false;
    // Placeholders (0, #, . and ,) form the body until the first other character after it. After
    // that, every character, placeholders included, is a literal. Literals before the body go to
    // the prefix and those after it to the suffix. A quote runs to the next quote or to the end,
    // and a backslash takes the next character as it is.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        const bool placeholder = ch == QLatin1Char('0') || ch == QLatin1Char('#') ||
                                 ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && !bodyDone);
        if (placeholder && !bodyDone) {
            inBody = true;
            body += ch;
            continue;
        }
        if (inBody)
            bodyDone = true;
        QString literal;
        if (ch == QLatin1Char('"')) {
            const qsizetype close = section.indexOf(QLatin1Char('"'), i + 1);
            literal = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
            i = close < 0 ? section.size() : close;
        } else if (ch == QLatin1Char('\\') && i + 1 < section.size()) {
            literal = section[++i];
        } else {
            literal = ch;
        }
        (inBody ? suffix : prefix) += literal;
    }
    double v = std::fabs(value);
    // A % anywhere in the literals scales the value by 100.
    if ((prefix + suffix).contains(QLatin1Char('%')))
        v *= 100;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    // Every 0 or # after the point is a decimal place, and only the 0s must show. For "0.0#" with
    // 3.1, FixedDigits gives "3.10" with 2 places, and the trailing zero is chopped down to the 1
    // required, giving "3.1".
    const int decimals = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    const int minDecimals = int(fracPart.count(QLatin1Char('0')));
    QString digits = FixedDigits(v, decimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = decimals > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    const int minWhole = int(intPart.count(QLatin1Char('0')));
    // With no 0 before the point, a zero whole part is dropped: "#.##" with 0.5 gives ".5".
    if (whole == QLatin1String("0") && minWhole == 0)
        whole.clear();
    // Each 0 in the whole part is a minimum digit, so "000" with 7 gives "007".
    while (whole.size() < minWhole)
        whole.prepend(QLatin1Char('0'));
    if (intPart.contains(QLatin1Char(',')))
        whole = GroupThousands(whole);
    QString number = whole;
    // A point with no decimal places still prints, so "0." with 3 gives "3.".
    if (!fraction.isEmpty() || (point >= 0 && minDecimals > 0))
        number += QLatin1Char('.') + fraction;
    else if (point >= 0 && decimals == 0)
        number += QLatin1Char('.');
    // The sign is tested on the rounded digits, so -0.001 with "0.00" gives "0.00", not "-0.00".
    const bool showSign = value < 0 && !negativeSection && digits.toDouble() != 0;
    return (showSign ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// The first unquoted 0 or # marks a number picture and the first unquoted date or time letter
// marks a date picture. Text inside quotes is skipped, and a picture with neither kind is not a
// date.
bool IsDatePicture(const QString& picture) {
    bool quoted = false;
    for (const QChar ch : picture) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#'))
            return false;
        if (QStringLiteral("dmyhnsDMYHNS").contains(ch))
            return true;
    }
    return false;
}

QString FormatDate(const QDateTime& d, const QString& format) {
    const QString f = format.trimmed().toLower();
    const bool hasDate = d.date() != kSerialZero;
    const bool hasTime = d.time() != QTime(0, 0);
    // The date part is left out when the date equals kSerialZero and a time is set. The time part
    // is left out at midnight.
    if (f == QLatin1String("general date")) {
        QString out;
        if (hasDate || !hasTime)
            out = FormatDateTime(QStringLiteral("m/d/yyyy"), d);
        if (hasTime)
            out += (out.isEmpty() ? QString() : QStringLiteral(" ")) +
                   FormatDateTime(QStringLiteral("h:nn:ss AM/PM"), d);
        return out;
    }
    if (f == QLatin1String("long date"))
        return FormatDateTime(QStringLiteral("dddd, mmmm d, yyyy"), d);
    if (f == QLatin1String("medium date"))
        return FormatDateTime(QStringLiteral("d-mmm-yy"), d);
    if (f == QLatin1String("short date"))
        return FormatDateTime(QStringLiteral("m/d/yyyy"), d);
    if (f == QLatin1String("long time"))
        return FormatDateTime(QStringLiteral("h:nn:ss AM/PM"), d);
    if (f == QLatin1String("medium time"))
        return FormatDateTime(QStringLiteral("hh:nn AM/PM"), d);
    if (f == QLatin1String("short time"))
        return FormatDateTime(QStringLiteral("hh:nn"), d);
    // Access's own letters that the picture formatter does not know.
    QString picture = format;
    // Each "q" becomes the quarter of the month: for August, (8 - 1) / 3 + 1 gives 3.
    picture.replace(QLatin1String("q"), QString::number((d.date().month() - 1) / 3 + 1));
    return FormatDateTime(picture, d);
}

void Format(TCall& c) {
    // A NULL value gives NULL. A missing, NULL or blank format gives the value's text as it is.
    if (c.IsNull(0))
        return c.Null();
    const QString format = c.Has(1) && !c.IsNull(1) ? c.Text(1) : QString();
    const QString f = format.trimmed().toLower();
    if (f.isEmpty())
        return c.Result(c.Text(0));
    static const QStringList kNumberFormats = {
        QStringLiteral("general number"), QStringLiteral("currency"),
        QStringLiteral("fixed"),          QStringLiteral("standard"),
        QStringLiteral("percent"),        QStringLiteral("scientific"),
        QStringLiteral("yes/no"),         QStringLiteral("true/false"),
        QStringLiteral("on/off")};
    // The named number formats always take the number path, even for a date value. Otherwise a
    // date value, a date-like picture, or a name ending in " date" or " time" is formatted as a
    // date.
    if (!kNumberFormats.contains(f) &&
        (c.IsDate(0) || IsDatePicture(format) || f.endsWith(QLatin1String(" date")) ||
         f.endsWith(QLatin1String(" time"))))
        return c.Result(FormatDate(c.Date(0), format));
    const double n = c.Number(0);
    if (f == QLatin1String("general number"))
        return c.Result(NumberText(n));
    if (f == QLatin1String("currency"))
        return c.Result(n < 0 ? QStringLiteral("($") +
                                    NumberPicture(-n, QStringLiteral("#,##0.00")) + QLatin1Char(')')
                              : QStringLiteral("$") + NumberPicture(n, QStringLiteral("#,##0.00")));
    if (f == QLatin1String("fixed"))
        return c.Result(NumberPicture(n, QStringLiteral("0.00")));
    if (f == QLatin1String("standard"))
        return c.Result(NumberPicture(n, QStringLiteral("#,##0.00")));
    if (f == QLatin1String("percent"))
        return c.Result(NumberPicture(n, QStringLiteral("0.00%")));
    if (f == QLatin1String("scientific")) {
        QString text = QString::number(n, 'E', 2);
        const qsizetype e = text.indexOf(QLatin1Char('E'));
        // The text after "E" and its sign is the exponent. Leading zeros are dropped while more
        // than two digits remain.
        QString exponent = text.mid(e + 2);
        while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        return c.Result(text.left(e + 2) + exponent);
    }
    if (f == QLatin1String("yes/no"))
        return c.Result(n != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (f == QLatin1String("true/false"))
        return c.Result(n != 0 ? QStringLiteral("True") : QStringLiteral("False"));
    if (f == QLatin1String("on/off"))
        return c.Result(n != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    // Any other format text is used as a custom number picture.
    c.Result(NumberPicture(n, format));
}

} // namespace

// Makes Format callable from SQL under the name access_format.
void RegisterFormatFunction(sqlite3* db) {
    static const TScalarEntry kScalars[] = {
        {"access_format", -1, &Invoke<Format>, true},
    };
    RegisterScalars(db, kScalars);
}

} // namespace tarnwick::accessfn
