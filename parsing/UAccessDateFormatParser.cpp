#include "parsing/UAccessDateFormatParser.h"

#include "parsing/UPcreRegex.h"

#include <QRegularExpression>

namespace tarnwick {

namespace {

// The formats Access cannot read as they are written.
const char* const kConvertible[] = {"yyyy.mm.dd",
                                    "dd.mm.yyyy",
                                    "yyyymmdd",
                                    "yyyymm",
                                    "yymmdd",
                                    "dd/mm/yy",
                                    "dd.mm.yy",
                                    "dd-mm-yy",
                                    "yy.mm.dd",
                                    "yy/mm/dd",
                                    "dd mon yy",
                                    "mon dd, yy",
                                    "yyyy-mm-ddThh24:mi:ss.fff",
                                    "mm.dd.yyyy hh24.mi.ss",
                                    "dd.mm.yyyy hh24:mi:ss",
                                    "yyyy_mm_dd_hh24:mi:ss",
                                    "yyyy_mm_dd hh24:mi:ss",
                                    "yyyy_mm_dd hh24_mi_ss",
                                    "yyyymmdd hh24:mi:ss",
                                    "yyyy-mm-dd-hh24.mi.ss.ffffff",
                                    "yyyy.mm.dd hh24:mi:ss.fff",
                                    "yyyymmddhh24miss",
                                    "dd.mm.yyyy.",
                                    "dd.mm.yyyy. hh24:mi:ss",
                                    "yyyy:mm:dd",
                                    "yyyy:mm:dd hh24:mi:ss",
                                    "yyyy:mm:dd hh24:mi:ssTZR",
                                    "dy mon dd hh24:mi:ss TZR yyyy",
                                    "dd/mon/yyyy:hh24:mi:ss TZR",
                                    "yyyy-mm-dd hh24:mi:ss UTC"};

// A zone at the end of a value: optional sign, hour, optional colon and
// minutes. Unsigned, it must stand apart or follow "GMT"/"UTC": digits right
// after the seconds are the seconds ("10:11:12" has no zone "11:12").
const TPcreRegex& TrailingZone() {
    static const TPcreRegex regex(QStringLiteral(
        R"((?:[+|-]|(?<=\s)|(?<=GMT)|(?<=UTC))(?:2[0-4]|1[0-9]|0?[0-9]):?(?:[0-5]?[0-9])?$)"));
    return regex;
}

// A fraction of a second at the end, before an optional AM/PM designator.
// Requiring a full time (hour, minute, second) in front of it keeps the
// seconds of a value whose fraction is already gone from being taken for one.
const TPcreRegex& TrailingFraction() {
    static const TPcreRegex regex(
        QStringLiteral(R"(\d{1,2}[:.]\d{1,2}[:.]\d{1,2}([:|.]\d{1,9})\s?[A|a|P|p]?[M|m]?$)"));
    return regex;
}

QString Digits(const TDateParts& parts, TDateParts::TSpan span) {
    const std::string_view view = parts.View(span);
    return QString::fromLatin1(view.data(), static_cast<qsizetype>(view.size()));
}

// Year-month-day and, when there is one, the time, each part as written.
QString DateAndTime(const TDateParts& parts) {
    QString out = Digits(parts, parts.year) + QLatin1Char('-') + Digits(parts, parts.month) +
                  QLatin1Char('-') + Digits(parts, parts.day);
    if (parts.hour.IsSet()) {
        out += QLatin1Char(' ') + Digits(parts, parts.hour) + QLatin1Char(':') +
               Digits(parts, parts.minute) + QLatin1Char(':') + Digits(parts, parts.second);
    }
    return out;
}

// Replaces the first count occurrences of one character.
QString ReplaceFirst(QString text, QChar from, QChar to, int count) {
    qsizetype pos = 0;
    for (int i = 0; i < count; ++i) {
        pos = text.indexOf(from, pos);
        if (pos < 0) {
            break;
        }
        text[pos] = to;
    }
    return text;
}

// Removes the text from a UTF-8 offset of the value to its end (the removed
// part is ASCII, so its length in characters is its length in bytes).
QString RemoveTail(const QString& value, const std::string& utf8, size_t from) {
    return value.left(value.size() - static_cast<qsizetype>(utf8.size() - from));
}

} // namespace

TAccessDateFormatParser::TAccessDateFormatParser() : TDateFormatParser(TKindConstruction{}) {
    Initialize();
}

QString TAccessDateFormatParser::TranslateFormat(const QString& format) const {
    QString result = format;
    result.replace(QLatin1StringView("hh24"), QLatin1StringView("hh"));
    result.replace(QLatin1Char('f'), QLatin1Char('n'));
    return result;
}

void TAccessDateFormatParser::InitKind() {
    for (const char* format : kConvertible) {
        SetConvertible(QString::fromLatin1(format));
    }
}

void TAccessDateFormatParser::ConvertKnown() {
    // Positions only mean something in a value of the right shape; any other
    // value goes to Access as given, for Access to accept or reject.
    TReadValue read;
    if (!ReadValue(CurrentFormatIndex(), CurrentValue(), read)) {
        return;
    }
    SetCurrentValue(Rewrite(CurrentFormat(), CurrentValue(), read));
}

QString TAccessDateFormatParser::Rewrite(const QString& format, const QString& value,
                                         const TReadValue& read) const {
    const TDateParts& parts = *read.parts;
    const qsizetype length = value.size();
    const auto is = [&format](const char* name) { return format == QLatin1StringView(name); };
    const QChar dash = QLatin1Char('-');

    if (is("yyyy.mm.dd") || is("dd.mm.yyyy")) {
        return QString(value).replace(QLatin1Char('.'), dash);
    }
    if (is("yyyymmdd")) {
        return length == 8 ? value.left(4) + dash + value.mid(4, 2) + dash + value.mid(6, 2)
                           : value;
    }
    if (is("yyyymm")) {
        return value.left(4) + dash + value.mid(4, 2) + QStringLiteral("-01");
    }
    if (is("yymmdd")) {
        return length == 6 ? value.left(2) + dash + value.mid(2, 2) + dash + value.mid(4, 2)
                           : value;
    }
    if (is("dd/mm/yy") || is("dd.mm.yy") || is("dd-mm-yy")) {
        return length == 8 ? value.mid(6, 2) + dash + value.mid(3, 2) + dash + value.mid(0, 2)
                           : value;
    }
    if (is("yy.mm.dd") || is("yy/mm/dd")) {
        return length == 8
                   ? QString(value).replace(QLatin1Char('.'), dash).replace(QLatin1Char('/'), dash)
                   : value;
    }
    if (is("dd mon yy")) {
        if (length < 9) {
            return value;
        }
        const QStringList words =
            value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        return value.right(2) + QLatin1Char(' ') + words.at(1) + QLatin1Char(' ') + words.at(0);
    }
    if (is("mon dd, yy")) {
        if (length < 9) {
            return value;
        }
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        qsizetype blank = 0;
        while (blank < comma && !value.at(blank).isSpace()) {
            ++blank;
        }
        return value.mid(comma + 1).trimmed() + QLatin1Char(' ') + value.left(blank) +
               QLatin1Char(' ') + value.mid(blank, comma - blank).trimmed();
    }
    if (is("yyyy-mm-ddThh24:mi:ss.fff")) {
        return QString(value).replace(QLatin1Char('T'), QLatin1Char(' '));
    }
    if (is("mm.dd.yyyy hh24.mi.ss")) {
        const QStringList halves = value.split(QRegularExpression(QStringLiteral("\\s+")));
        return QString(halves.at(0)).replace(QLatin1Char('.'), QLatin1Char('/')) +
               QLatin1Char(' ') + QString(halves.at(1)).replace(QLatin1Char('.'), QLatin1Char(':'));
    }
    // Day, month and hour may be written with one digit, so these are put
    // together from the parts rather than cut at fixed positions.
    if (is("dd.mm.yyyy hh24:mi:ss") || is("dd.mm.yyyy. hh24:mi:ss") || is("yyyymmdd hh24:mi:ss") ||
        is("yyyymmddhh24miss") || is("dd.mm.yyyy.") || is("yyyy.mm.dd hh24:mi:ss.fff")) {
        return DateAndTime(parts);
    }
    if (is("yyyy_mm_dd_hh24:mi:ss")) {
        return ReplaceFirst(ReplaceFirst(value, QLatin1Char('_'), dash, 2), QLatin1Char('_'),
                            QLatin1Char(' '), 1);
    }
    if (is("yyyy_mm_dd hh24:mi:ss")) {
        return ReplaceFirst(value, QLatin1Char('_'), dash, 2);
    }
    if (is("yyyy_mm_dd hh24_mi_ss")) {
        return ReplaceFirst(ReplaceFirst(value, QLatin1Char('_'), dash, 2), QLatin1Char('_'),
                            QLatin1Char(':'), 2);
    }
    if (is("yyyy-mm-dd-hh24.mi.ss.ffffff")) {
        return length > 18 ? value.left(10) + QLatin1Char(' ') + value.mid(11) : value;
    }
    if (is("yyyy:mm:dd")) {
        return QString(value).replace(QLatin1Char(':'), dash);
    }
    if (is("yyyy:mm:dd hh24:mi:ss") || is("yyyy:mm:dd hh24:mi:ssTZR")) {
        qsizetype blank = 0;
        while (!value.at(blank).isSpace()) {
            ++blank;
        }
        return value.left(blank).replace(QLatin1Char(':'), dash) + value.mid(blank);
    }
    if (is("dd/mon/yyyy:hh24:mi:ss TZR")) {
        return ReplaceFirst(value, QLatin1Char(':'), QLatin1Char(' '), 1);
    }
    if (is("yyyy-mm-dd hh24:mi:ss UTC")) {
        return value.left(value.lastIndexOf(QLatin1StringView("UTC"))).trimmed();
    }
    if (is("dy mon dd hh24:mi:ss TZR yyyy")) {
        // The year moves in front of the time and the zone to the end, where
        // PostProcess removes it together with the weekday.
        const QStringList words =
            value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        return QStringList{words.at(0), words.at(1), words.at(2),
                           words.at(5), words.at(3), words.at(4)}
            .join(QLatin1Char(' '));
    }
    return value;
}

bool TAccessDateFormatParser::InputFitsFormat() const {
    const int index = CurrentFormatIndex();
    if (index < 0) {
        return false;
    }
    if (CurrentFormat() == QLatin1StringView("ISODate")) {
        return InputValue().trimmed().startsWith(QLatin1StringView("ISODate"), Qt::CaseInsensitive);
    }
    return TDateFormatTable::Instance().Match(index, InputValue());
}

void TAccessDateFormatParser::PostProcess() {
    QString value = Translator().TranslateAmPm(Translator().TranslateMonths(CurrentValue()));
    QString format = CurrentFormat();
    // The removals below assume the value has its format's shape; cutting a
    // "zone" off a value that has none would eat its minutes.
    if (format.isEmpty() || !InputFitsFormat()) {
        SetCurrentValue(value.trimmed());
        return;
    }
    if (format == QLatin1StringView("ISODate")) {
        // The wrapped text has a format of its own, which says whether it
        // carries a zone or a fraction.
        const QString opening = QStringLiteral("ISODate(\"");
        const qsizetype start = value.indexOf(opening, 0, Qt::CaseInsensitive);
        const qsizetype end = value.indexOf(QStringLiteral("\")"), start + 1);
        if (start >= 0 && end > start) {
            value = value.mid(start + opening.size(), end - start - opening.size());
        }
        const int inner = Detector().DetectIndex(value);
        format = inner < 0 ? QString() : TDateFormatTable::Instance().Name(inner);
    }
    std::string utf8;
    TPcreRegex::TMatch match;
    if (format.contains(QLatin1StringView("TZR"))) {
        ToUtf8(value, utf8);
        if (TrailingZone().Match(utf8, &match)) {
            value = RemoveTail(value, utf8, match.Begin(0)).trimmed();
        }
        if (value.endsWith(QLatin1StringView("GMT")) || value.endsWith(QLatin1StringView("UTC"))) {
            value.chop(3);
        }
    }
    if (value.endsWith(QLatin1Char('Z'))) {
        value.chop(1);
    }
    if (format.contains(QLatin1Char('f'))) {
        ToUtf8(value, utf8);
        if (TrailingFraction().Match(utf8, &match)) {
            const QString tail = QString::fromUtf8(
                utf8.data() + match.End(1), static_cast<qsizetype>(utf8.size() - match.End(1)));
            value = RemoveTail(value, utf8, match.Begin(1)) + tail;
        }
    }
    // The date-time separator of ISO values; a "T" elsewhere (an upper-case
    // "OCT") is part of the text.
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value.at(i) == QLatin1Char('T') && value.at(i - 1).isDigit() &&
            value.at(i + 1).isDigit()) {
            value[i] = QLatin1Char(' ');
            break;
        }
    }
    if (format.contains(QLatin1StringView("dy"))) {
        const QChar separator =
            format.contains(QLatin1StringView("dy,")) ? QLatin1Char(',') : QLatin1Char(' ');
        value = value.mid(value.indexOf(separator) + 1).trimmed();
    }
    SetCurrentValue(value.trimmed());
}

} // namespace tarnwick
