#pragma once

// Exact decimal values for Currency and Decimal arithmetic: a 128-bit integer
// of digits and a scale (the count of digits after the point), so that sums,
// products and roundings give Access's exact results rather than a double's.

#include <QByteArray>

#include <optional>

namespace tarnwick {

__extension__ typedef __int128 TWide; // 38 digits: every Decimal and Currency value

/// Reads a plain decimal text ("-12.3400"); false when it is none or too long.
bool ParseDecimal(const QByteArray& text, TWide& value, int& scale);
/// `value` at scale `from` written at the larger scale `to`.
TWide Scaled(TWide value, int from, int to);
/// The plain decimal text of `value` at `scale`.
QByteArray DecimalText(TWide value, int scale);

/// `value` at scale `from` rounded half to even to the smaller scale `to`.
TWide RoundedToScale(TWide value, int from, int to);
/// The exact binary value of a finite double rounded half to even at `scale`
/// places, as the digits at that scale; empty when they would not fit in 38 digits.
std::optional<TWide> RoundDouble(double value, int scale);
/// The shortest plain decimal text that reads back as the double ("0.1", "58.35").
QByteArray ShortestDecimalText(double value);

} // namespace tarnwick
