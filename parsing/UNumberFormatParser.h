#pragma once

#include <QString>

namespace tarnwick {

/// The shapes a number written as text can have.
enum class TNumberFormat {
    nfUndefined,
    nfNethedland, // European: decimal comma, "." between thousands, trailing minus
    nfBoolean,
    nfHex,
    nfDollar,
    nfNumberInt, // document-database wrappers: NumberInt(5), NumberLong(5)
    nfNumberLong,
    nfNormal,
};

/// The enumerator's name as written in the log ("nfNormal").
QString NumberFormatName(TNumberFormat format);

/// Recognises the shape of a number given as text and rewrites it as a plain
/// number text with "." as decimal point and no thousands separators. The
/// result is the same whatever the user's locale, because it goes into SQL
/// statements and is bound as a number; whether it is a number at all is
/// left to the caller.
class TNumberFormatParser {
public:
    /// The shape of one text; never nfUndefined. A "," decides for the
    /// European shape unless it can be a thousands separator: "1,5",
    /// "0,125", "1.234,56" and "12-" are European; "1,234", "1,234,567" and
    /// "1,234.56" (a "." after the last ",") are not.
    TNumberFormat DetectNumberFormat(const QString& text) const;

    /// The text rewritten as a plain number, read in the shape of its column.
    /// The column's shape only decides texts that could be either: a text
    /// whose separators leave no doubt ("1,234.56" in a European column,
    /// "2,5" in a plain one) is read in its own shape, so that one
    /// ambiguous first value cannot corrupt the rest of a column. A
    /// hexadecimal text beyond 64 bits raises TError.
    QString ConvertNumber(const QString& text, TNumberFormat format) const;
};

} // namespace tarnwick
