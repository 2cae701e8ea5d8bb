#pragma once

// Access's expression functions and operators as SQLite functions of the
// engine's connection. The translator writes Access function Foo as
// access_foo and operators whose meaning differs from SQLite's (& + - / \ Mod
// ^ Like) as calls of the same kind, so that both sides agree on:
//   - NULL: every function gives NULL for a NULL argument unless Access says
//     otherwise (& and the aggregates skip NULLs);
//   - dates: the virtual tables hand over Date/Time values as TEXT
//     "yyyy-MM-dd HH:mm:ss[.zzz]"; functions and operators read such text as a
//     date and give dates back in the same form, so that two dates still
//     compare as text;
//   - positions are 1-based, Round rounds half to even, \ and Mod round their
//     operands first, / divides in floating point.

#include <QDateTime>
#include <QString>

#include <optional>

struct sqlite3;

namespace tarnwick {

/// Registers every access_* function, the aggregates First, Last, StDev,
/// StDevP, Var, VarP and the collation "ACCESS" (text compared without regard
/// to case, as Access compares text) on `db`.
void RegisterAccessFunctions(sqlite3* db);

/// Access date serial (days since 1899-12-30, the time as the fraction, away
/// from zero before that day) of a date and time.
double AccessDateSerial(const QDateTime& value);
/// The date and time of an Access date serial, to the millisecond.
QDateTime AccessDateFromSerial(double serial);
/// The engine's text of a date and time: "yyyy-MM-dd HH:mm:ss", plus ".zzz"
/// when the milliseconds are not zero.
QString AccessDateText(const QDateTime& value);
/// The date and time of the engine's date text; empty when `text` is not one.
std::optional<QDateTime> ParseAccessDateText(const QString& text);
/// A date as Access reads a #literal# or CDate text: US order m/d/y, ISO
/// y-m-d, month names, with or without a time, or a time alone (on
/// 1899-12-30). Empty when it is none of these.
std::optional<QDateTime> ParseAccessDateLiteral(const QString& text);

/// Access LIKE: * any run, ? one character, # one digit, [abc], [a-z],
/// [!abc]; letters compared without regard to case.
bool AccessLike(const QString& value, const QString& pattern);

} // namespace tarnwick
