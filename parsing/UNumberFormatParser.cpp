/*
 * Classifies number texts by their separators, words and prefixes, then rewrites them as plain
 * numbers with "." as the decimal point. ShapeOf judges a single text's "," and "." after
 * stripping whitespace and one pair of quotes. DetectNumberFormat combines that with prefix and
 * word checks in a fixed order. ConvertNumber asks ShapeOf again, so a text whose own shape is
 * clear overrides its column's format. Every result passes through Cleaned last.
 */
#include "parsing/UNumberFormatParser.h"

#include "core/UError.h"

#include <QStringList>

namespace tarnwick {

namespace {

// How the separators of a text read on their own.
enum class TSeparatorShape {
    Neither,  // no separator, or only ones that read the same in both shapes
    Plain,    // "." decimal point, "," between thousands
    European, // "," decimal comma, "." between thousands
    Either,   // "1,234" or "1.234": the column decides
};

// Only one matching pair is stripped; a text such as "'5" with a single quote on one side stays as
// it is.
QString Unquoted(QString text, QChar quote) {
    if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
        text = text.mid(1, text.size() - 2);
    }
    return text;
}

QString Cleaned(const QString& text) {
    // Single quotes go before double ones, so "'5'" wrapped in double quotes keeps its single
    // quotes, while a single-quoted "5" loses them.
    return Unquoted(Unquoted(text.trimmed(), QLatin1Char('\'')), QLatin1Char('"')).trimmed();
}

TSeparatorShape ShapeOf(const QString& text) {
    const QString clean = Cleaned(text);
    const qsizetype lastComma = clean.lastIndexOf(QLatin1Char(','));
    const qsizetype lastDot = clean.lastIndexOf(QLatin1Char('.'));
    if (lastComma >= 0 && lastDot >= 0) {
        // The separator that comes last is the decimal one.
        return lastDot > lastComma ? TSeparatorShape::Plain : TSeparatorShape::European;
    }
    if (lastComma < 0 && lastDot < 0) {
        return TSeparatorShape::Neither;
    }
    // From here on only one kind of separator is present.
    const QChar separator = lastComma >= 0 ? QLatin1Char(',') : QLatin1Char('.');
    const qsizetype first = clean.indexOf(separator);
    const bool commaIsDecimal = separator == QLatin1Char(',');
    if (first != clean.lastIndexOf(separator)) {
        // Repeated, it can only separate thousands, and then every group
        // after the first has three digits; "1.2.3" is no number at all.
        const QStringList groups = clean.split(separator);
        for (qsizetype i = 1; i < groups.size(); ++i) {
            if (groups.at(i).size() != 3) {
                return TSeparatorShape::Neither;
            }
        }
        // Repeated commas separate thousands (Plain) and repeated dots do too (European):
        // "1,234,567" splits into "1", "234", "567" and reads Plain.
        return commaIsDecimal ? TSeparatorShape::Plain : TSeparatorShape::European;
    }
    const QString before = clean.left(first);
    const QString after = clean.mid(first + 1);
    // A single separator with three digits after it and a leading part other than empty or "0"
    // could be either: "1,234" is Either, while "0,125" reads European and "0.125" Plain.
    if (after.size() == 3 && before != QLatin1StringView("0") && !before.isEmpty()) {
        return TSeparatorShape::Either;
    }
    return commaIsDecimal ? TSeparatorShape::European : TSeparatorShape::Plain;
}

QString European(const QString& text) {
    QString result = text;
    if (result.endsWith(QLatin1Char('-'))) {
        // A trailing minus moves to the front, and everything from the first "-" on is dropped:
        // "12,5-" becomes "-12,5" and then "-12.5".
        result = QLatin1Char('-') + result.left(result.indexOf(QLatin1Char('-')));
    }
    // Dots are removed before commas turn into dots; in the other order the new decimal point
    // would be removed as well.
    result.remove(QLatin1Char('.'));
    result.replace(QLatin1Char(','), QLatin1Char('.'));
    return result;
}

QString Plain(const QString& text) {
    QString result = text;
    result.remove(QLatin1Char(','));
    return result;
}

bool IsTrueWord(const QString& lower) {
    return lower == QLatin1StringView("true") || lower == QLatin1StringView("y") ||
           lower == QLatin1StringView("yes") || lower == QStringLiteral("\u662F");
}

bool IsBooleanWord(const QString& lower) {
    return IsTrueWord(lower) || lower == QLatin1StringView("false") ||
           lower == QLatin1StringView("n") || lower == QLatin1StringView("no") ||
           lower == QStringLiteral("\u5426");
}

// At least one letter A-F is required, so all-digit texts stay ordinary numbers; lower-case
// letters, spaces or a "0x" prefix make the text not hex.
bool IsUpperHex(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    bool hasLetter = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) {
            hasLetter = true;
        } else if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            return false;
        }
    }
    return hasLetter;
}

// Through an exact 64-bit integer: a double would round values beyond 2^53.
QString HexToDecimal(const QString& text) {
    bool ok = false;
    // Values wider than 64 bits fail to convert and raise TError instead of wrapping around.
    const qulonglong value = text.toULongLong(&ok, 16);
    if (!ok) {
        throw TError(QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value"));
    }
    return QString::number(value);
}

QString AfterWrapper(const QString& trimmed, QLatin1StringView name) {
    // Drops the wrapper name, then at most one "(" at the start and one ")" at the end:
    // "NumberInt(5)" gives "5"; inner spaces remain until Cleaned.
    QString inner = trimmed.mid(name.size());
    if (inner.startsWith(QLatin1Char('('))) {
        inner.remove(0, 1);
    }
    if (inner.endsWith(QLatin1Char(')'))) {
        inner.chop(1);
    }
    return inner;
}

} // namespace

QString NumberFormatName(TNumberFormat format) {
    switch (format) {
    case TNumberFormat::nfUndefined:
        return QStringLiteral("nfUndefined");
    case TNumberFormat::nfNethedland:
        return QStringLiteral("nfNethedland");
    case TNumberFormat::nfBoolean:
        return QStringLiteral("nfBoolean");
    case TNumberFormat::nfHex:
        return QStringLiteral("nfHex");
    case TNumberFormat::nfDollar:
        return QStringLiteral("nfDollar");
    case TNumberFormat::nfNumberInt:
        return QStringLiteral("nfNumberInt");
    case TNumberFormat::nfNumberLong:
        return QStringLiteral("nfNumberLong");
    case TNumberFormat::nfNormal:
        return QStringLiteral("nfNormal");
    }
    return QString();
}

TNumberFormat TNumberFormatParser::DetectNumberFormat(const QString& text) const {
    // The European test comes first, so "12-" or "1,5" is nfNethedland before any word or prefix
    // test. Words are checked trimmed, but hex is checked untrimmed, so " FF" falls through to
    // nfNormal.
    if (text.endsWith(QLatin1Char('-')) || ShapeOf(text) == TSeparatorShape::European) {
        return TNumberFormat::nfNethedland;
    }
    const QString trimmed = text.trimmed();
    if (IsBooleanWord(trimmed.toLower())) {
        return TNumberFormat::nfBoolean;
    }
    if (IsUpperHex(text)) {
        return TNumberFormat::nfHex;
    }
    if (trimmed.startsWith(QLatin1Char('$')) || trimmed.startsWith(QLatin1StringView("US$"))) {
        return TNumberFormat::nfDollar;
    }
    if (trimmed.startsWith(QLatin1StringView("NumberInt"))) {
        return TNumberFormat::nfNumberInt;
    }
    if (trimmed.startsWith(QLatin1StringView("NumberLong"))) {
        return TNumberFormat::nfNumberLong;
    }
    return TNumberFormat::nfNormal;
}

QString TNumberFormatParser::ConvertNumber(const QString& text, TNumberFormat format) const {
    const QString trimmed = text.trimmed();
    QString result;
    switch (format) {
    case TNumberFormat::nfNethedland:
        // In a European column a text that reads Plain on its own ("1,234.56") only loses its
        // commas. Either and Neither texts take the European reading, so "1.234" becomes "1234".
        result = ShapeOf(text) == TSeparatorShape::Plain ? Plain(text) : European(text);
        break;
    case TNumberFormat::nfBoolean:
        result = IsTrueWord(trimmed.toLower()) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case TNumberFormat::nfHex:
        result = HexToDecimal(text);
        break;
    case TNumberFormat::nfDollar:
        // The amount after the sign; "$1,234.50" has thousands separators.
        result = Plain(text.mid(text.indexOf(QLatin1Char('$')) + 1));
        break;
    case TNumberFormat::nfNumberInt:
        result = AfterWrapper(trimmed, QLatin1StringView("NumberInt"));
        break;
    case TNumberFormat::nfNumberLong:
        result = AfterWrapper(trimmed, QLatin1StringView("NumberLong"));
        break;
    case TNumberFormat::nfUndefined:
    case TNumberFormat::nfNormal:
        // In a plain column only a text that reads European on its own is rewritten that way;
        // "1,234" reads Either and becomes "1234".
        result = ShapeOf(text) == TSeparatorShape::European ? European(text) : Plain(text);
        break;
    }
    // Cleaning last removes quotes and spaces that survive the rewrites: a quoted "'1,5'" in a
    // European column becomes "'1.5'" and then "1.5".
    return Cleaned(result);
}

} // namespace tarnwick
