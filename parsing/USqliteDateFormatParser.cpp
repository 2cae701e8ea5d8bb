/*
 * Rewrites date values for SQLite: each value is read with its detected table format and rebuilt
 * as zero-padded year-month-day and hour:minute:second text. InitKind flags, by table index, the
 * formats whose names mention a designator or a month. It also registers every format except Excel
 * ones and "yyyymm" as convertible. ConvertKnown translates local designators and month names,
 * reads the parts and writes the new value. PostProcess trims the current value.
 */
#include "parsing/USqliteDateFormatParser.h"

namespace tarnwick {

namespace {

void Append(QString& out, std::string_view digits) {
    out.append(QLatin1StringView(digits.data(), static_cast<qsizetype>(digits.size())));
}

/// Two digits at least: SQLite's date functions and the text order of dates
/// only work on zero-padded parts.
void AppendPadded(QString& out, std::string_view digits) {
    // At most one zero is added: "5" becomes "05", while "12" or "123" are appended unchanged.
    if (digits.size() < 2) {
        out += QLatin1Char('0');
    }
    Append(out, digits);
}

void AppendPadded(QString& out, int number) {
    // Values below ten get one leading zero: 7 gives "07", 12 gives "12".
    if (number < 10) {
        out += QLatin1Char('0');
    }
    out += QString::number(number);
}

} // namespace

TSqliteDateFormatParser::TSqliteDateFormatParser() : TDateFormatParser(TKindConstruction{}) {
    Initialize();
}

void TSqliteDateFormatParser::InitKind() {
    const TDateFormatTable& table = TDateFormatTable::Instance();
    m_isoDateIndex = table.IndexOf(QStringLiteral("ISODate"));
    m_hasDesignator.assign(static_cast<size_t>(table.Count()), false);
    m_hasMonthName.assign(static_cast<size_t>(table.Count()), false);
    for (int i = 0; i < table.Count(); ++i) {
        const QString& name = table.Name(i);
        // The flags come from the format name: "AM" must appear in upper case, while "MON" is
        // matched after upper-casing, so "dd-mon-yyyy" counts.
        m_hasDesignator[static_cast<size_t>(i)] = name.contains(QLatin1StringView("AM"));
        m_hasMonthName[static_cast<size_t>(i)] = name.toUpper().contains(QLatin1StringView("MON"));
        if (!name.contains(QLatin1StringView("excel"), Qt::CaseInsensitive) &&
            name != QLatin1StringView("yyyymm")) {
            SetConvertible(name);
        }
    }
}

void TSqliteDateFormatParser::ConvertKnown() {
    const int index = CurrentFormatIndex();
    // ISODate values are left exactly as written.
    if (index == m_isoDateIndex) {
        return;
    }
    QString value = CurrentValue();
    // Local names are translated before matching: a month written as "1月"
    // only matches a month-word group once it reads "jan".
    if (m_hasDesignator[static_cast<size_t>(index)] &&
        (AmPmFormats().contains(index) || Translator().HasLocalAmPm(value))) {
        AmPmFormats().insert(index);
        value = Translator().TranslateAmPm(value);
    }
    if (m_hasMonthName[static_cast<size_t>(index)] &&
        (MonthNameFormats().contains(index) || Translator().HasLocalMonth(value))) {
        MonthNameFormats().insert(index);
        value = Translator().TranslateMonths(value);
    }
    TReadValue read;
    // A value that the format cannot read is left unchanged.
    if (!ReadValue(index, value, read)) {
        return;
    }
    const TDateParts& parts = *read.parts;
    QString out;
    out.reserve(32);
    if (parts.year.IsSet()) {
        const std::string_view year = parts.View(parts.year);
        if (parts.yearIsTwoDigits) {
            // The two written digits are kept; the leading century digits come from
            // TwoDigitYearCentury divided by 100 and go in front of them.
            const int twoDigits = (year[0] - '0') * 10 + (year[1] - '0');
            out += QString::number(TwoDigitYearCentury(twoDigits) / 100);
        }
        Append(out, year);
        if (read.monthNumber > 0 || parts.month.IsSet()) {
            out += QLatin1Char('-');
            // A month number read from a month word takes precedence over a digit month group.
            if (read.monthNumber > 0) {
                AppendPadded(out, read.monthNumber);
            } else {
                AppendPadded(out, parts.View(parts.month));
            }
        }
        if (parts.day.IsSet()) {
            out += QLatin1Char('-');
            AppendPadded(out, parts.View(parts.day));
        }
    }
    if (parts.hour.IsSet()) {
        out += QLatin1Char(' ');
        // When ReadValue set adjustedHour to zero or more, that value replaces the written hour.
        if (read.adjustedHour >= 0) {
            AppendPadded(out, read.adjustedHour);
        } else {
            AppendPadded(out, parts.View(parts.hour));
        }
        if (parts.minute.IsSet()) {
            out += QLatin1Char(':');
            AppendPadded(out, parts.View(parts.minute));
        }
        if (parts.second.IsSet()) {
            out += QLatin1Char(':');
            AppendPadded(out, parts.View(parts.second));
            // A fraction is written only after seconds, exactly as written and without padding.
            if (parts.fraction.IsSet()) {
                out += QLatin1Char('.');
                Append(out, parts.View(parts.fraction));
            }
        }
    }
    SetCurrentValue(out);
}

void TSqliteDateFormatParser::PostProcess() {
    SetCurrentValue(CurrentValue().trimmed());
}

} // namespace tarnwick
