#pragma once

#include <QString>

#include <optional>

namespace tarnwick {

/// How an exact decimal (a Currency or Decimal value) is stored in SQLite so
/// that it reads back as the same number: an INTEGER when it is whole and
/// within 64 bits; a REAL when it has at most 15 significant digits (every
/// such decimal is the shortest text of its nearest double, so the REAL
/// gives the same decimal back); otherwise the TEXT of the exact decimal,
/// which no SQLite number could hold.
struct TDecimalStorage {
    enum class TKind { Integer, Real, Text };

    TKind kind = TKind::Text;
    qint64 integer = 0;
    double real = 0;
    /// For the Text kind: the decimal as given (its trailing zeros tell its
    /// scale), or its plain form (an optional "-", the whole digits, "." and
    /// the fraction) when it was given with an exponent or a "+". Empty for
    /// the other kinds, whose number says it all.
    QString text;
};

/// The storage of a decimal literal (optional sign, digits with an optional
/// "." and fraction, an optional exponent, blanks around); an empty optional
/// for anything else.
std::optional<TDecimalStorage> DecimalStorage(const QString& literal);

} // namespace tarnwick
