#pragma once

// The types Access gives expressions: the result type of an operator, a
// function or an aggregate from the types of its operands, and how Access
// computes an arithmetic operation on two operands.

#include "db/access/UAccessEngine.h"

#include <QString>

#include <vector>

namespace tarnwick::accesssql {

bool IsTextType(TAccessType type);
bool IsDateType(TAccessType type);
/// Single or Double.
bool IsFloating(TAccessType type);
/// Yes/No, Byte, Integer, Long or BigInt.
bool IsWholeNumber(TAccessType type);
/// Numeric types from the narrowest (1); 0 for a type that is no number.
int NumericRank(TAccessType type);
/// The type arithmetic on two numbers gives; Unknown (a NULL) leaves the other's.
TAccessType WiderNumber(TAccessType a, TAccessType b);
/// The type of a value that may come from either branch (IIf, Switch, ...).
TAccessType CommonType(TAccessType a, TAccessType b);
/// Text, or Memo when any argument is a Memo.
TAccessType TextOf(const std::vector<TAccessType>& arguments);
/// The type of Count, Sum, Avg, Min, ... (upper-case name) of an argument.
TAccessType AggregateType(const QString& upper, TAccessType argument);
/// The type of an engine function (upper-case name) from its arguments' types.
TAccessType FunctionType(const QString& upper, const std::vector<TAccessType>& arguments);
/// The type of a number as written: Integer, Long, or Double.
TAccessType NumberType(const QString& text);

/// The type of `a op b` for an arithmetic operator (+ - * /) on two numbers,
/// as OLE Automation's variant arithmetic (which Access computes with) gives
/// it; a NULL (Unknown) or a non-number operand leaves WiderNumber's answer.
TAccessType ArithmeticType(char op, TAccessType a, TAccessType b);

/// How Access computes + - * on operands of two types.
enum class TArithmetic {
    Whole,    // whole numbers: SQLite's integers
    Currency, // exact, to four decimal places
    Decimal,  // exact decimal
    Double,   // a Single or Double takes part: binary double
    Dynamic,  // text, dates, unknown types: decided by the values
};
TArithmetic ArithmeticOf(char op, TAccessType a, TAccessType b);

} // namespace tarnwick::accesssql
