/*
 * Turns a text value into the index or name of the first matching entry in the shared date format
 * table. Each value is normalised first (trimmed, upper-cased, unquoted) unless a quick scan shows
 * it needs none of that. Detect turns a failed lookup (-1) into the CannotDetect text.
 */
#include "parsing/UDateFormatDetector.h"

#include "parsing/UDateFormatTable.h"

namespace tarnwick {

namespace {

QString Dequoted(const QString& text, QChar quote) {
    // Only a text at least two characters long that starts and ends with the quote changes; with
    // quote ' the text 'AB''C' becomes AB'C.
    if (text.size() < 2 || text.front() != quote || text.back() != quote) {
        return text;
    }
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QString(2, quote), QString(quote));
    return inner;
}

// Most values need none of the preparation: no blanks around them, no
// lower-case letter, no quotes. Recognising them saves three copies.
bool IsPrepared(const QString& value) {
    if (value.isEmpty()) {
        return true;
    }
    if (value.front().isSpace() || value.back().isSpace() || value.front() == QLatin1Char('"') ||
        value.front() == QLatin1Char('\'')) {
        return false;
    }
    for (const QChar c : value) {
        // Any non-ASCII character counts as unprepared, because it may need upper-casing.
        if (c.unicode() >= 0x80 || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) {
            return false;
        }
    }
    return true;
}

} // namespace

QString TDateFormatDetector::PrepareForDetection(const QString& value) {
    if (IsPrepared(value)) {
        return value;
    }
    // Double quotes come off before single ones, so '"X"' keeps its inner double quotes, while
    // "'X'" loses both pairs.
    QString text = value.trimmed().toUpper();
    text = Dequoted(text, QLatin1Char('"'));
    return Dequoted(text, QLatin1Char('\''));
}

int TDateFormatDetector::DetectIndex(const QString& value) const {
    return TDateFormatTable::Instance().FirstMatch(PrepareForDetection(value));
}

QString TDateFormatDetector::Detect(const QString& value) const {
    const int index = DetectIndex(value);
    return index < 0 ? CannotDetect() : TDateFormatTable::Instance().Name(index);
}

} // namespace tarnwick
