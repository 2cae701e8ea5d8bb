#pragma once

#include "core/URttiUtil.h"
#include "parsing/UDateFormatDetector.h"
#include "parsing/UDateFormatTable.h"
#include "parsing/UDateLocaleTranslator.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tarnwick {

/// The century of a two-digit year: 00-29 are 2000-2029, 30-99 are 1930-1999.
inline int TwoDigitYearCentury(int twoDigitYear) {
    return twoDigitYear < 30 ? 2000 : 1900;
}

/// Dates and times given as text, read by a format of the date format table
/// ("dd/mm/yyyy hh24:mi:ss", "mon dd, yyyy", ...) and rewritten in a form
/// the destination database accepts, or turned into a date-time value. The
/// plain class converts only Excel day numbers; each destination kind has a
/// subclass that converts the formats its database cannot read by itself.
///
/// A parser keeps per-value work state and is used from one thread at a time;
/// the compiled format table behind it is shared by all.
class TDateFormatParser : public TObject {
public:
    /// Sample rows: each row lists its texts by source column index.
    using TSampleRows = QList<QStringList>;

    TDateFormatParser();
    ~TDateFormatParser() override;

    TDateFormatParser(const TDateFormatParser&) = delete;
    TDateFormatParser& operator=(const TDateFormatParser&) = delete;

    /// Forgets which formats were found to hold local month names or
    /// designators (once per table run and before every detection).
    void ClearCache();

    /// "yyyy-mm-dd hh24:mi:ss" in the kind's notation.
    QString DefaultFormat() const;

    /// The format name of one value, or "Cannot Detect".
    QString DetectFormat(const QString& value);

    /// The format of a column for "auto detect": the format of its last
    /// non-empty, non-"N/A" sample value, in the kind's notation; the default
    /// format when there are no samples or the last one fits no format.
    QString DetectColumnFormat(const TSampleRows& rows, int column);

    /// The format of the column's last non-empty sample value, as the table
    /// names it, or "Cannot Detect"; used to derive field types of files.
    QString StrictDetectColumnFormat(const TSampleRows& rows, int column);

    /// The value rewritten for the destination. The format is a table name or
    /// a name in the kind's notation, or "detect per record" (any case) to
    /// detect each value by itself. A value that does not fit its format is
    /// passed on as given. An Excel format with a value that is no day
    /// number raises TError.
    QString ConvertDate(const QString& value, const QString& format);

    /// The date-time a value stands for, read by its format (names as for
    /// ConvertDate). The value carries no time zone; it is returned as UTC so
    /// that no daylight-saving gap can shift it. Raises TError when the value
    /// does not fit the format or its parts are no valid date and time.
    QDateTime ParseDateTime(const QString& value, const QString& format);

    /// "Auto Detect" followed by every format in the kind's notation, in
    /// table order: the choices a user is offered for a date column.
    const QStringList& FormatChoices() const { return m_formatChoices; }

    /// A format name in the kind's notation.
    virtual QString TranslateFormat(const QString& format) const;
    /// TranslateFormat of the value's format, or the default format when none fits.
    virtual QString DetectDisplayFormat(const QString& value);
    /// The format handed to a database function.
    virtual QString GetFunctionFormat(const QString& format) const;

protected:
    struct TKindConstruction {};

    /// For subclasses, which call Initialize() at the end of their own
    /// constructor, once their overrides are in place.
    explicit TDateFormatParser(TKindConstruction);

    /// Fills the kind's format names, its convertible formats and the choices.
    void Initialize();

    /// Lists the formats this kind converts itself (SetConvertible).
    virtual void InitKind();
    /// Rewrites CurrentValue() read by CurrentFormatIndex(); only called for
    /// convertible formats.
    virtual void ConvertKnown();
    /// Last touches on CurrentValue(), for every value.
    virtual void PostProcess();

    void SetConvertible(const QString& tableFormatName);

    int CurrentFormatIndex() const { return m_currentIndex; }
    QString CurrentFormat() const;
    /// The value as the caller gave it.
    const QString& InputValue() const { return m_inputValue; }
    const QString& CurrentValue() const { return m_currentValue; }
    void SetCurrentValue(const QString& value) { m_currentValue = value; }

    const TDateLocaleTranslator& Translator() const { return *m_translator; }
    const TDateFormatDetector& Detector() const { return *m_detector; }

    /// Per-run memory of formats whose values hold local names or designators.
    QSet<int>& MonthNameFormats() { return m_monthNameFormats; }
    QSet<int>& AmPmFormats() { return m_amPmFormats; }

    /// The parts of a value read by its format, after ReadValue succeeded:
    /// the month as a number when written as a word, the hour after the
    /// twelve-hour rule (12 AM is 0, 1 PM is 13, 12 PM stays 12).
    struct TReadValue {
        const TDateParts* parts = nullptr;
        int monthNumber = 0;   // from a month word; 0 when written in digits
        int adjustedHour = -1; // the hour after AM/PM; -1 when as written
    };

    /// Reads a value by a format of the table. False when it does not match
    /// or its month word names no month.
    bool ReadValue(int formatIndex, const QString& value, TReadValue& read);

private:
    struct TResolvedFormat {
        int index = -1; // table index; -1 for an unknown format
        bool perRecord = false;
    };

    TResolvedFormat ResolveFormat(const QString& format);
    int ResolveIndexForValue(const QString& value, const QString& format);
    void ConvertExcel();

    std::unique_ptr<TDateFormatDetector> m_detector;
    std::unique_ptr<TDateLocaleTranslator> m_translator;
    QHash<QString, int> m_kindFormats; // lower-case kind-notation name -> table index
    std::vector<bool> m_convertible;   // by table index
    QSet<int> m_monthNameFormats;
    QSet<int> m_amPmFormats;
    QStringList m_formatChoices;

    int m_currentIndex = -1;
    QString m_inputValue;
    QString m_currentValue;
    TDateParts m_parts;

    // The last format text resolved: a column converts thousands of values
    // with the same format text.
    QString m_lastFormat;
    TResolvedFormat m_lastResolved;
};

} // namespace tarnwick
