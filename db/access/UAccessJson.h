#pragma once

// The JSON text of values read from an Access file: the form of the expected
// contents kept beside the test files and of the dump tool's output.
//   NULL                 null
//   Yes/No (BIT)         true / false
//   whole numbers        number
//   Single (REAL)        "shortest text that reads back as the same float"
//   Double, other reals  "shortest text that reads back as the same double"
//   text                 string
//   blobs                "upper-case hex pairs"
// Reals are written plain when the decimal exponent is -4..15 ("0.1",
// "1000000000000000.0", "-0.0"), else as "1e+16", "5e-324"; "nan", "inf",
// "-inf".

#include <QByteArray>

#include <string>

struct sqlite3_stmt;

namespace tarnwick {

/// Shortest round-trip text of a double, in the form described above.
std::string AccessJsonDoubleText(double value);
/// Shortest round-trip text of a 32-bit float, in the form described above.
std::string AccessJsonSingleText(float value);

/// A JSON string literal of UTF-8 text (control characters escaped, all
/// other characters written as they are).
QByteArray AccessJsonQuote(const QByteArray& utf8);

/// The JSON value of one column of the current row of a statement prepared
/// on an Access engine's connection; the declared column type tells Yes/No
/// and Single apart.
QByteArray AccessJsonValue(sqlite3_stmt* statement, int column);

/// The current row as one JSON object: keys are the column names, in order.
QByteArray AccessJsonRow(sqlite3_stmt* statement);

} // namespace tarnwick
