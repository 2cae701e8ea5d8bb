#pragma once

// Exact decimal values for Currency and Decimal arithmetic: a 128-bit integer
// of digits and a scale (the count of digits after the point), so that sums,
// products and roundings give Access's exact results rather than a double's.

#include <QByteArray>
#include <QtGlobal>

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
/// A double as Currency's count of ten-thousandths, as OLE Automation (and so
/// Access) converts it: the double times 10,000 in double precision, then
/// that product rounded half to even. Empty when it is no finite number or
/// falls outside Currency's 64 bits.
std::optional<qint64> CurrencyUnitsFromDouble(double value);
/// The shortest plain decimal text that reads back as the double ("0.1", "58.35").
QByteArray ShortestDecimalText(double value);

} // namespace tarnwick
