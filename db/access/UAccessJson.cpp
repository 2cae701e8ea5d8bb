/*
 * Turns values read through SQLite into the JSON text of the format described in the header.
 * AccessJsonRow walks the columns of the statement's current row, quoting each column name with
 * AccessJsonQuote and asking AccessJsonValue for its value. AccessJsonValue picks the form from
 * the stored value's type, using the declared column type to tell Yes/No and Single apart. Reals
 * go through ReprText and text goes through AccessJsonQuote. The statement must already be stepped
 * onto a row.
 */
#include "db/access/UAccessJson.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarnwick {

namespace {

// std::to_chars in scientific form with no precision gives the fewest digits that read back as the
// same FloatT, so a float and a double each get their own shortest digits. Those digits are then
// laid out plain or with an exponent.
template <typename FloatT> std::string ReprText(FloatT value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const std::size_t ePos = scientific.find('e');
    std::string mantissa = scientific.substr(0, ePos);
    // The text after 'e' carries its sign, so "e+16" reads as 16 and "e-05" reads as -5.
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);
    std::string sign;
    if (!mantissa.empty() && mantissa[0] == '-') {
        sign = "-";
        mantissa.erase(0, 1);
    }
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits.push_back(c);
    }
    // For 1e16 the digits are "1" and the exponent is 16, which gives "1e+16". The exponent is
    // padded to at least two digits, so 1e-5 gives "1e-05".
    if (exponent < -4 || exponent >= 16) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) {
            text += "." + digits.substr(1);
        }
        char expText[8];
        const auto expResult = std::to_chars(expText, expText + sizeof expText, std::abs(exponent));
        std::string expDigits(expText, expResult.ptr);
        if (expDigits.size() < 2)
            expDigits.insert(0, "0");
        return text + (exponent < 0 ? "e-" : "e+") + expDigits;
    }
    if (exponent < 0) {
        // For 0.001, to_chars gives "1e-03", so the digits are "1" and the exponent is -3. That
        // gives "0." followed by two zeros and then "1", which is "0.001".
        return sign + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    // For 1234.5 the digits are "12345" with exponent 3, which gives 4 integer digits and
    // "1234.5". For 100 the digits are "1" with exponent 2, which gives "100.0". For -0.0 the sign
    // is kept, which gives "-0.0".
    const std::size_t integerDigits = std::size_t(exponent) + 1;
    if (digits.size() <= integerDigits) {
        return sign + digits + std::string(integerDigits - digits.size(), '0') + ".0";
    }
    return sign + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

const char kHex[] = "0123456789ABCDEF";
// Escapes are written the way the expected files write them, in lower case.
const char kLowerHex[] = "0123456789abcdef";

} // namespace

std::string AccessJsonDoubleText(double value) {
    return ReprText(value);
}
std::string AccessJsonSingleText(float value) {
    return ReprText(value);
}

QByteArray AccessJsonQuote(const QByteArray& utf8) {
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        default:
            if (byte < 0x20) {
                out.append("\\u00").append(kLowerHex[byte >> 4]).append(kLowerHex[byte & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
    return out;
}

QByteArray AccessJsonValue(sqlite3_stmt* statement, int column) {
    const char* declared = sqlite3_column_decltype(statement, column);
    // An expression column has no declared type; the type is then empty, so neither the BIT rule
    // nor the REAL rule applies.
    const QByteArray type = declared ? QByteArray(declared).toUpper() : QByteArray();
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return QByteArrayLiteral("null");
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        if (type == "BIT") {
            return value != 0 ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        }
        return QByteArray::number(value);
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        // A REAL column is narrowed to float first, so a Single stored as the double nearest 0.1f
        // still prints as "0.1" rather than as its long double text.
        const std::string text = type == "REAL" ? AccessJsonSingleText(static_cast<float>(value))
                                                : AccessJsonDoubleText(value);
        // Reals are written as JSON strings so that "nan" and "inf" fit in the same form.
        return '"' + QByteArray::fromStdString(text) + '"';
    }
    case SQLITE_BLOB: {
        const auto* data =
            static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        QByteArray out;
        out.reserve(size * 2 + 2);
        out.append('"');
        for (int i = 0; i < size; ++i) {
            // Blob bytes use upper-case hex, while string escapes use lower case.
            out.append(kHex[data[i] >> 4]).append(kHex[data[i] & 0xF]);
        }
        out.append('"');
        return out;
    }
    default: {
        // The default case handles SQLITE_TEXT. The length comes from sqlite3_column_bytes after
        // the text call, so text with embedded NUL bytes is kept whole.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return AccessJsonQuote(QByteArray(text, sqlite3_column_bytes(statement, column)));
    }
    }
}

QByteArray AccessJsonRow(sqlite3_stmt* statement) {
    QByteArray out("{");
    const int count = sqlite3_column_count(statement);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            out.append(',');
        out.append(AccessJsonQuote(QByteArray(sqlite3_column_name(statement, i))));
        out.append(':');
        out.append(AccessJsonValue(statement, i));
    }
    out.append('}');
    return out;
}

} // namespace tarnwick
