#pragma once

// What the families of Access functions share: the call of one function with
// its arguments read as Access reads them, rounding, number texts, and the
// registration of a family's functions on a connection. Internal to the
// Access engine.

#include "core/UError.h"
#include "db/access/UAccessDecimal.h"
#include "db/access/UAccessFunctions.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <sqlite3.h>

#include <cstddef>
#include <optional>

namespace tarnwick::accessfn {

inline const QDate kSerialZero(1899, 12, 30);
inline constexpr qint64 kMsPerDay = 86400000;

inline const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
inline const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};

/// Ends the function with an error SQLite reports for the statement.
[[noreturn]] inline void Fail(const char* message) {
    throw TError(QString::fromLatin1(message));
}

/// A year of `digits` digits as Access reads it (two digits: 1930-2029).
int FullYear(int year, int digits);
/// Half to even, as Access rounds in Round, CInt, CLng and before \ and Mod.
double RoundHalfEven(double value, int digits = 0);
bool IsWholeInt64(double value);
/// A number as Access writes it: whole numbers plain, others with up to 15
/// significant digits.
QString NumberText(double value);
/// A number written as text; empty when it is none.
std::optional<double> ParseNumber(const QString& text);

/// A Currency or Decimal result: a double when the double holds the exact
/// decimal (so that it sorts and compares as a number), else the exact text.
void ResultDecimal(sqlite3_context* ctx, const QByteArray& text);
/// A value as exact decimal digits and scale: whole numbers and decimal texts
/// as they are, a double by its shortest text. False when it is no number.
bool ReadDecimal(sqlite3_value* value, TWide& digits, int& scale);

/// One call of a function: typed access to the arguments, and the result.
class TCall {
public:
    TCall(sqlite3_context* ctx, int argc, sqlite3_value** argv)
        : m_ctx(ctx), m_argc(argc), m_argv(argv) {}

    int Count() const { return m_argc; }
    bool Has(int i) const { return i < m_argc; }
    int Type(int i) const { return sqlite3_value_type(m_argv[i]); }
    bool IsNull(int i) const { return !Has(i) || Type(i) == SQLITE_NULL; }
    bool AnyNull() const {
        for (int i = 0; i < m_argc; ++i)
            if (Type(i) == SQLITE_NULL)
                return true;
        return false;
    }
    sqlite3_value* Value(int i) const { return m_argv[i]; }

    QString Text(int i) const { return TextOf(m_argv[i]); }
    double Number(int i) const { return NumberOf(m_argv[i]); }
    /// A whole-number argument (lengths, positions, counts), rounded as Access does.
    qint64 Whole(int i) const {
        if (Type(i) == SQLITE_INTEGER)
            return sqlite3_value_int64(m_argv[i]);
        const double n = RoundHalfEven(Number(i));
        if (!IsWholeInt64(n))
            Fail("Overflow");
        return qint64(n);
    }
    QDateTime Date(int i) const { return DateOf(m_argv[i]); }
    bool IsDate(int i) const {
        return Type(i) == SQLITE_TEXT && ParseAccessDateText(Text(i)).has_value();
    }

    void Null() { sqlite3_result_null(m_ctx); }
    void Result(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_result_text(m_ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void Result(qint64 value) { sqlite3_result_int64(m_ctx, value); }
    void Result(int value) { sqlite3_result_int64(m_ctx, value); }
    void Result(bool value) { sqlite3_result_int(m_ctx, value ? 1 : 0); }
    void Result(double value) {
        if (std::isnan(value) || std::isinf(value))
            Fail("Overflow");
        sqlite3_result_double(m_ctx, value);
    }
    /// A number that keeps integer form when it is whole and the inputs were.
    void ResultNumber(double value, bool integral) {
        if (integral && IsWholeInt64(value))
            Result(qint64(value));
        else
            Result(value);
    }
    void ResultDate(const QDateTime& value) {
        if (!value.isValid() || value.date().year() < 100 || value.date().year() > 9999)
            Fail("Overflow");
        Result(AccessDateText(value));
    }
    void ResultValue(sqlite3_value* value) { sqlite3_result_value(m_ctx, value); }
    void ResultDecimal(const QByteArray& text) { accessfn::ResultDecimal(m_ctx, text); }

    static QString TextOf(sqlite3_value* value);
    static double NumberOf(sqlite3_value* value);
    static QDateTime DateOf(sqlite3_value* value);

private:
    sqlite3_context* m_ctx;
    int m_argc;
    sqlite3_value** m_argv;
};

using TFunction = void (*)(TCall&);

template <TFunction F> void Invoke(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        TCall call(ctx, argc, argv);
        F(call);
    } catch (const TError& error) {
        const QByteArray message = error.Message().toUtf8();
        sqlite3_result_error(ctx, message.constData(), int(message.size()));
    }
}

struct TScalarEntry {
    const char* name;
    int arguments; // -1: any number
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

template <std::size_t N> void RegisterScalars(sqlite3* db, const TScalarEntry (&entries)[N]) {
    for (const TScalarEntry& f : entries) {
        sqlite3_create_function_v2(db, f.name, f.arguments,
                                   SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.function, nullptr, nullptr, nullptr);
    }
}

void RegisterTextFunctions(sqlite3* db);
void RegisterNumberFunctions(sqlite3* db);
void RegisterDateFunctions(sqlite3* db);
void RegisterFormatFunction(sqlite3* db);
void RegisterAggregates(sqlite3* db);

} // namespace tarnwick::accessfn
