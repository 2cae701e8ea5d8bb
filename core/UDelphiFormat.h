#pragma once

#include <QDateTime>
#include <QString>

#include <initializer_list>
#include <variant>

namespace tarnwick {

// The program's messages, log lines and file names use the classic Pascal
// runtime's formatting rules. They are reproduced here, independent of the
// user's locale: "." is the decimal separator, ":" and "-" stand as written.

/// Formats a date and time with the runtime's picture letters:
/// yyyy yy, mm m (month; minutes right after an hour), mmm mmmm (English
/// month names), dd d, ddd dddd (English day names), hh h, nn n, ss s,
/// zzz z, am/pm, and "..." or '...' for literal text.
QString FormatDateTime(const QString& picture, const QDateTime& value);

/// One argument of Format: an integer, a floating-point number or a text.
using TFormatArg = std::variant<qint64, double, QString>;

/// The runtime's Format: %s, %d, %u, %x, %f, %e, %g, %n (thousands) and %%,
/// each with optional "-", width and ".precision" ("%.2d" pads with zeros,
/// "%.4f" fixes decimals). A mismatch between directive and argument raises
/// TError naming the format, as the runtime does.
QString Format(const QString& format, std::initializer_list<TFormatArg> args);

/// The shortest text that reads back as the same double, "." as separator,
/// without exponent for magnitudes from 1e-4 up to 1e15 (the runtime's FloatToStr).
QString FloatToStr(double value);

} // namespace tarnwick
