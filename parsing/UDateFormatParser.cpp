/*
 * Converts date values of a named format, fixed or detected per record, into a text shape a
 * destination reads, and parses them into UTC QDateTime values. Initialize builds the choice list
 * and a lower-cased map from translated format names to table indexes, then lets InitKind mark
 * convertible formats. ConvertDate resolves the format, cached for a repeated format text, runs
 * ConvertKnown for convertible formats or ConvertExcel for Excel serials, and always runs
 * PostProcess. ReadValue fills the shared m_parts, which the read result points into, so a result
 * stays valid only until the next read.
 */
#include "parsing/UDateFormatParser.h"

#include "core/UDelphiFormat.h"
#include "core/UError.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarnwick {

namespace {

const QString kDefaultFormat = QStringLiteral("yyyy-mm-dd hh24:mi:ss");
const QString kDetectPerRecord = QStringLiteral("detect per record");

// Excel stores dates as days since 1899-12-30 with the time as fraction;
// 2958465 is 9999-12-31, the last day a date-time can hold.
constexpr double kLastExcelDay = 2958466.0;
constexpr qint64 kMsPerDay = 86400000;

int ToInt(std::string_view digits) {
    int value = 0;
    // Text that from_chars cannot read, or a number too large for int, leaves the value at 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// A fraction of a second as milliseconds, scaled by its number of digits:
// ".5" is 500 ms, ".05" 50 ms; digits beyond the third are cut off.
int FractionToMs(std::string_view digits) {
    int ms = 0;
    for (size_t i = 0; i < 3; ++i) {
        // ".5" gives the digits 5, 0, 0, that is 500; "1234" gives 123, with the fourth digit
        // dropped.
        ms = ms * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    }
    return ms;
}

int ExcelIndex(const QString& name) {
    return TDateFormatTable::Instance().IndexOf(name);
}

bool IsExcelFormat(int index) {
    // Each index is looked up once; a name missing from the table gives -1, and the index >= 0
    // test keeps a -1 index from matching it.
    static const int time = ExcelIndex(QStringLiteral("Excel Time"));
    static const int date = ExcelIndex(QStringLiteral("Excel Date"));
    static const int dateTime = ExcelIndex(QStringLiteral("Excel DateTime"));
    return index >= 0 && (index == time || index == date || index == dateTime);
}

int IsoDateIndex() {
    static const int index = TDateFormatTable::Instance().IndexOf(QStringLiteral("ISODate"));
    return index;
}

QString NotValid(const QString& value) {
    return QLatin1Char('\'') + value + QStringLiteral("' is not a valid date and time");
}

// The day count of an Excel value: digits with an optional fraction. The
// result is exact for the day; the time is rounded to the millisecond.
struct TExcelValue {
    double days = 0;
    QDateTime when;
};

TExcelValue ReadExcelValue(const QString& value) {
    const QString text = value.trimmed();
    const QByteArray latin = text.toLatin1();
    const qsizetype digits =
        std::count_if(latin.begin(), latin.end(), [](char c) { return c >= '0' && c <= '9'; });
    const qsizetype points = latin.count('.');
    TExcelValue result;
    // Only digits with at most one point pass: "45000.5" is read, while "", "-1", "1e5" and text
    // with other characters fail with the not-valid message.
    if (digits == 0 || points > 1 || digits + points != latin.size() ||
        std::from_chars(latin.constData(), latin.constData() + latin.size(), result.days).ec !=
            std::errc()) {
        throw TError(NotValid(value));
    }
    // A value at or past the day after 9999-12-31 is rejected.
    if (result.days >= kLastExcelDay) {
        throw TError(Format(QStringLiteral("'%g' is not a valid date and time"), {result.days}));
    }
    qint64 wholeDays = static_cast<qint64>(std::floor(result.days));
    // For 45000.5 this gives 45000 days and 43200000 ms, that is 12:00:00; a fraction that rounds
    // to a full day carries into the next day at 00:00:00.
    qint64 ms = std::llround((result.days - static_cast<double>(wholeDays)) *
                             static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) {
        ++wholeDays;
        ms -= kMsPerDay;
    }
    // Day 0 is 1899-12-30, so the value 1 is the day after it.
    result.when = QDateTime(QDate(1899, 12, 30).addDays(wholeDays),
                            QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC);
    return result;
}

} // namespace

TDateFormatParser::TDateFormatParser() : TDateFormatParser(TKindConstruction{}) {
    Initialize();
}

// Builds only the detector and the translator. Code using this constructor must call Initialize
// itself, so that the final class's TranslateFormat and InitKind run, which they cannot from a
// base constructor.
TDateFormatParser::TDateFormatParser(TKindConstruction)
    : m_detector(std::make_unique<TDateFormatDetector>()),
      m_translator(std::make_unique<TDateLocaleTranslator>()) {}

TDateFormatParser::~TDateFormatParser() = default;

void TDateFormatParser::Initialize() {
    const TDateFormatTable& table = TDateFormatTable::Instance();
    // Every entry starts as not convertible, and InitKind marks the ones a kind rewrites; the
    // vector has one entry per table entry, so ConvertDate can index it with any valid table
    // index.
    m_convertible.assign(static_cast<size_t>(table.Count()), false);
    m_formatChoices = {QStringLiteral("Auto Detect")};
    for (int i = 0; i < table.Count(); ++i) {
        const QString kindName = TranslateFormat(table.Name(i));
        // Lower-cased keys let ResolveFormat find a kind's spelling in any case.
        m_kindFormats.insert(kindName.toLower(), i);
        m_formatChoices.append(kindName);
    }
    InitKind();
}

void TDateFormatParser::InitKind() {}

void TDateFormatParser::ConvertKnown() {}

void TDateFormatParser::PostProcess() {}

QString TDateFormatParser::TranslateFormat(const QString& format) const {
    return format;
}

QString TDateFormatParser::GetFunctionFormat(const QString& format) const {
    return format;
}

void TDateFormatParser::SetConvertible(const QString& tableFormatName) {
    const int index = TDateFormatTable::Instance().IndexOf(tableFormatName);
    if (index < 0) {
        // A name in a kind's list that is missing from the table stops setup instead of being
        // ignored.
        throw TSetupError(QStringLiteral("Unknown date format ") + tableFormatName);
    }
    m_convertible[static_cast<size_t>(index)] = true;
}

QString TDateFormatParser::CurrentFormat() const {
    return m_currentIndex < 0 ? QString() : TDateFormatTable::Instance().Name(m_currentIndex);
}

void TDateFormatParser::ClearCache() {
    m_monthNameFormats.clear();
    m_amPmFormats.clear();
}

QString TDateFormatParser::DefaultFormat() const {
    return TranslateFormat(kDefaultFormat);
}

QString TDateFormatParser::DetectFormat(const QString& value) {
    ClearCache();
    return m_detector->Detect(value);
}

QString TDateFormatParser::DetectDisplayFormat(const QString& value) {
    const QString format = DetectFormat(value);
    if (format.compare(TDateFormatDetector::CannotDetect(), Qt::CaseInsensitive) == 0) {
        return DefaultFormat();
    }
    return TranslateFormat(format);
}

QString TDateFormatParser::DetectColumnFormat(const TSampleRows& rows, int column) {
    QString result = DefaultFormat();
    // With no rows, or a first row too short to hold the column, the default format is returned
    // without any detection.
    if (rows.isEmpty() || rows.front().size() < column + 1) {
        return result;
    }
    // The last value that says anything decides, detectable or not.
    for (const QStringList& row : rows) {
        // A later row too short for the column counts as empty and is skipped.
        const QString value = column < row.size() ? row.at(column) : QString();
        // Empty and N/A values (in any case) are skipped, and every other value replaces result;
        // with the values "2020-01-02", "" and "x" the answer comes from "x" and so falls back to
        // the default.
        if (value.isEmpty() || value.toUpper() == QLatin1StringView("N/A")) {
            continue;
        }
        result = DetectFormat(value);
    }
    if (result.compare(TDateFormatDetector::CannotDetect(), Qt::CaseInsensitive) == 0) {
        return DefaultFormat();
    }
    // A result that already equals the translated default is returned as it is, without being
    // translated again.
    return result == DefaultFormat() ? result : TranslateFormat(result);
}

QString TDateFormatParser::StrictDetectColumnFormat(const TSampleRows& rows, int column) {
    // Unlike DetectColumnFormat, N/A counts as a value, nothing falls back to the default and the
    // result is not translated; when no value is non-empty it is the upper-cased CannotDetect
    // text.
    QString result = TDateFormatDetector::CannotDetect().toUpper();
    for (const QStringList& row : rows) {
        const QString value = column < row.size() ? row.at(column) : QString();
        if (!value.isEmpty()) {
            result = DetectFormat(value);
        }
    }
    return result;
}

TDateFormatParser::TResolvedFormat TDateFormatParser::ResolveFormat(const QString& format) {
    // A one-entry cache keyed on the exact format text; a null format is stored as empty, so the
    // isNull test does not block reuse for it.
    if (!m_lastFormat.isNull() && format == m_lastFormat) {
        return m_lastResolved;
    }
    TResolvedFormat resolved;
    const QString lower = format.toLower();
    if (lower == kDetectPerRecord) {
        resolved.perRecord = true;
    } else {
        // A kind's translated name is tried first, then the table's own name as given; a name
        // found in neither gives -1.
        resolved.index = m_kindFormats.value(lower, -1);
        if (resolved.index < 0) {
            resolved.index = TDateFormatTable::Instance().IndexOf(format);
        }
    }
    m_lastFormat = format.isNull() ? QStringLiteral("") : format;
    m_lastResolved = resolved;
    return resolved;
}

int TDateFormatParser::ResolveIndexForValue(const QString& value, const QString& format) {
    const TResolvedFormat resolved = ResolveFormat(format);
    // Per-record formats detect each value's own index; other formats reuse the resolved index.
    return resolved.perRecord ? m_detector->DetectIndex(value) : resolved.index;
}

QString TDateFormatParser::ConvertDate(const QString& value, const QString& format) {
    // Both are set before the empty check, so InputValue and CurrentValue reflect this call even
    // when an empty value returns at once.
    m_inputValue = value;
    m_currentValue = value;
    if (value.isEmpty()) {
        return QString();
    }
    m_currentIndex = ResolveIndexForValue(value, format);
    // An unresolved format (-1) skips conversion but still runs PostProcess on the value
    // unchanged.
    if (m_currentIndex >= 0) {
        if (m_convertible[static_cast<size_t>(m_currentIndex)]) {
            ConvertKnown();
        } else if (IsExcelFormat(m_currentIndex)) {
            ConvertExcel();
        }
    }
    PostProcess();
    return m_currentValue;
}

void TDateFormatParser::ConvertExcel() {
    // A text that is no day number must not become midnight of 1899-12-30:
    // it fails here and the row is rejected with this message.
    const TExcelValue excel = ReadExcelValue(m_currentValue);
    // A value under one day has no date and becomes a time only, so 0.25 gives 06:00:00; a value
    // with a point gives the date and time, and a whole number gives the date only.
    if (excel.days < 1) {
        m_currentValue = excel.when.time().toString(QStringLiteral("HH:mm:ss"));
    } else if (m_currentValue.contains(QLatin1Char('.'))) {
        m_currentValue = excel.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
        m_currentValue = excel.when.date().toString(QStringLiteral("yyyy-MM-dd"));
    }
}

bool TDateFormatParser::ReadValue(int formatIndex, const QString& value, TReadValue& read) {
    // Match writes the positions into m_parts, and read.parts points at that member, so the next
    // ReadValue overwrites what it shows.
    if (!TDateFormatTable::Instance().Match(formatIndex, value, &m_parts)) {
        return false;
    }
    // monthNumber 0 and adjustedHour -1 mean there is no month word and no hour change.
    read = TReadValue{&m_parts, 0, -1};
    if (m_parts.monthWord.IsSet()) {
        const std::string_view word = m_parts.View(m_parts.monthWord);
        read.monthNumber = m_translator->MonthNumber(
            QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())));
        // A month word the translator does not know fails the whole read.
        if (read.monthNumber == 0) {
            return false;
        }
    }
    if (m_parts.designator.IsSet() && m_parts.hour.IsSet()) {
        const std::string_view text = m_parts.View(m_parts.designator);
        const QString designator =
            m_translator
                ->TranslateAmPm(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())))
                .toUpper();
        const int hour = ToInt(m_parts.View(m_parts.hour));
        // 3 PM becomes 15 and 12 AM becomes 0; 12 PM and 9 AM keep their hour, with adjustedHour
        // left at -1.
        if (designator.contains(QLatin1StringView("PM")) && hour < 12) {
            read.adjustedHour = hour + 12;
        } else if (designator.contains(QLatin1StringView("AM")) && hour == 12) {
            read.adjustedHour = 0;
        }
    }
    return true;
}

QDateTime TDateFormatParser::ParseDateTime(const QString& value, const QString& format) {
    const TResolvedFormat resolved = ResolveFormat(format);
    // A format that resolves to nothing fails for every value, with a message that differs from
    // the one for a value that fits no format.
    if (!resolved.perRecord && resolved.index < 0) {
        throw TError(QStringLiteral("Unknown date format \"") + format + QLatin1Char('"'));
    }
    const int index = resolved.perRecord ? m_detector->DetectIndex(value) : resolved.index;
    if (index < 0) {
        throw TError(NotValid(value));
    }
    if (IsExcelFormat(index)) {
        return ReadExcelValue(value).when;
    }
    const QString& name = TDateFormatTable::Instance().Name(index);
    if (index == IsoDateIndex()) {
        // The wrapper holds a date of its own shape: read that.
        const QString opening = QStringLiteral("ISODate(\"");
        const qsizetype start = value.indexOf(opening, 0, Qt::CaseInsensitive);
        const qsizetype end = value.lastIndexOf(QStringLiteral("\")"));
        if (start < 0 || end < start + opening.size()) {
            throw TError(NotValid(value));
        }
        const QString inner = value.mid(start + opening.size(), end - start - opening.size());
        // The text between ISODate(" and the last ") is parsed by its own detected format, with
        // all the checks below.
        return ParseDateTime(inner, kDetectPerRecord);
    }

    TReadValue read;
    if (!ReadValue(index, value, read)) {
        // Never a silent 1900-01-01: the caller rejects the row with this.
        throw TError(QLatin1Char('\'') + value +
                     QStringLiteral("' does not match the date format \"") + name +
                     QLatin1Char('"'));
    }
    const TDateParts& parts = *read.parts;
    // Missing parts default to year 1900, month 1, day 1 and a time of 00:00:00.000.
    int year = 1900;
    if (parts.year.IsSet()) {
        year = ToInt(parts.View(parts.year));
        if (parts.yearIsTwoDigits) {
            // A two-digit year has the value returned by TwoDigitYearCentury added to it.
            year += TwoDigitYearCentury(year);
        }
    }
    int month = 1;
    // A month word takes precedence over month digits.
    if (read.monthNumber > 0) {
        month = read.monthNumber;
    } else if (parts.month.IsSet()) {
        month = ToInt(parts.View(parts.month));
    }
    const int day = parts.day.IsSet() ? ToInt(parts.View(parts.day)) : 1;
    int hour = parts.hour.IsSet() ? ToInt(parts.View(parts.hour)) : 0;
    if (read.adjustedHour >= 0) {
        hour = read.adjustedHour;
    }
    const int minute = parts.minute.IsSet() ? ToInt(parts.View(parts.minute)) : 0;
    const int second = parts.second.IsSet() ? ToInt(parts.View(parts.second)) : 0;
    const int ms = parts.fraction.IsSet() ? FractionToMs(parts.View(parts.fraction)) : 0;

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, ms);
    // Out-of-range parts, such as day 31 of month 2 or hour 25, are rejected here instead of
    // rolling over.
    if (!date.isValid() || !time.isValid()) {
        throw TError(NotValid(value));
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace tarnwick
