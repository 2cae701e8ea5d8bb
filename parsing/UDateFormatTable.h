#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarnwick {

/// What one capture group of a format expression holds.
enum class TDateGroupRole : std::uint8_t {
    Ignore,     // zone parts, literal "GMT"/"UTC", Excel digits
    Year4,      // "YEAR_4_REG"
    Year2,      // "YEAR_2_REG": a two-digit year of this century
    Century,    // the "19"/"20" in front of the two-digit year of "yyyymmdd"
    Month,      // "MONTH_D_REG", "MONTH_D_2_REG"
    MonthWord,  // "MONTH_W_REG": a month name, English or the user's
    Day,        // "DAY_REG", "DAY_2_REG"
    Hour,       // "HOUR_REG"
    Minute,     // "MINUTE_REG"
    Second,     // "SECOND_REG"
    Fraction,   // "F1_REG" .. "F9_REG": fraction of a second, as written
    Designator, // the AM/PM text of twelve-hour formats
};

/// The groups of one value as its format read them: spans into the value's
/// UTF-8 text, which the parts keep. A parser reuses one instance so that
/// reading a value allocates nothing once the buffer has grown.
struct TDateParts {
    struct TSpan {
        int begin = -1;
        int size = 0;
        bool IsSet() const { return begin >= 0; }
    };

    std::string text; // the value, UTF-8
    TSpan year;       // four digits, or two when yearIsTwoDigits
    bool yearIsTwoDigits = false;
    TSpan month;
    TSpan monthWord;
    TSpan day;
    TSpan hour;
    TSpan minute;
    TSpan second;
    TSpan fraction;
    TSpan designator;

    std::string_view View(TSpan span) const {
        return std::string_view(text).substr(static_cast<size_t>(span.begin),
                                             static_cast<size_t>(span.size));
    }
};

/// The fixed, ordered table of the 88 date and time formats with their
/// expressions, compiled once for the whole process (UTF mode, JIT, ASCII
/// digits, "$" only at the real end of the text). Matching is thread-safe.
/// Expressions are matched case-sensitively; detection upper-cases first.
class TDateFormatTable {
public:
    static const TDateFormatTable& Instance();

    TDateFormatTable(const TDateFormatTable&) = delete;
    TDateFormatTable& operator=(const TDateFormatTable&) = delete;
    ~TDateFormatTable();

    int Count() const;

    /// Format name of entry index (0-based), as the table spells it.
    const QString& Name(int index) const;

    /// The regular expression of entry index, placeholders expanded.
    const QString& Expression(int index) const;

    /// All format names in table order.
    const QStringList& Names() const;

    /// Index of a format name, compared without regard to case; -1 when the
    /// name is not in the table.
    int IndexOf(const QString& name) const;

    /// Does the text match entry index? Fills parts when given.
    bool Match(int index, const QString& text, TDateParts* parts = nullptr) const;

    /// Index of the first entry, in table order, whose expression matches the
    /// text; -1 when none does. Only the entries that can match texts of the
    /// text's shape (its digits all read as "9") are tried.
    int FirstMatch(const QString& text) const;

    /// The same answer from one pass of all expressions joined in table
    /// order; used for texts of shapes too many to remember.
    int CombinedFirstMatch(const QString& text) const;

private:
    struct TImpl;

    TDateFormatTable();

    std::unique_ptr<TImpl> m_impl;
};

} // namespace tarnwick
