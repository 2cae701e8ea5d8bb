/*
 * Converts one SQLite value, as handed to a virtual table's write, into the value stored in an
 * Access column of a given type. AccessStoredValue reads the SQLite storage class first. It turns
 * NULL into an empty value, or into No for a Yes/No column. It then switches on the column type
 * and uses the local helpers: NumberInText and the number lambda for numeric text, WholeNumber for
 * whole-number columns, DecimalText for Currency and Decimal, and AccessGuidBytes for GUID text.
 * Every refusal goes through Mismatch, which throws a TDbError naming the value, the type word,
 * the column and the table.
 */
#include "db/access/UAccessStoredValue.h"

#include "core/UError.h"
#include "db/access/UAccessFunctions.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace tarnwick {

namespace {

// Never returns, so callers can end a branch or a lambda with this call and no return after it.
[[noreturn]] void Mismatch(const TAccessColumnInfo& column, const QString& table,
                           const QString& value) {
    throw TDbError(QStringLiteral("Data type mismatch: the value %1 cannot be stored in the %2 "
                                  "column %3 of the table %4")
                       .arg(value, TAccessEngine::TypeWord(column), column.name, table));
}

QString TextOf(sqlite3_value* value) {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    // The byte count is passed so that the text is not cut at an embedded zero byte. The text is
    // fetched before the byte count is read, as SQLite asks.
    return QString::fromUtf8(utf8, sqlite3_value_bytes(value));
}

/// A number written in text, as Access reads one: blanks around it, a point
/// for the decimals, an exponent.
std::optional<double> NumberInText(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

/// Rounds half to even, as Access does when it stores a fraction in a whole
/// number column.
qint64 WholeNumber(double number, const TAccessColumnInfo& column, const QString& table) {
    // For example, 2.5 becomes 2, 3.5 becomes 4 and -0.5 becomes -0.
    const double rounded = std::nearbyint(number); // the default rounding mode: half to even
    // The upper test uses >= because the qint64 maximum converts to 2^63 as a double, which does
    // not fit. NaN and infinities fail here too, and the value is shown with 17 significant
    // digits.
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<qint64>::min()) ||
        rounded >= double(std::numeric_limits<qint64>::max())) {
        Mismatch(column, table, QString::number(number, 'g', 17));
    }
    return qint64(rounded);
}

/// Exact text of a number for a Currency or Decimal column.
QString DecimalText(sqlite3_value* value, const TAccessColumnInfo& column, const QString& table) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        // An integer is written out in full, with no fraction.
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT: {
        const double number = sqlite3_value_double(value);
        if (!std::isfinite(number)) {
            Mismatch(column, table, QString::number(number));
        }
        // The shortest text that reads back as the same double.
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    default: {
        // Text is kept as written once trimmed, so "12.50" stays "12.50" and does not become 12.5.
        // It only has to parse as a number.
        const QString text = TextOf(value).trimmed();
        if (!NumberInText(text)) {
            Mismatch(column, table, QLatin1Char('"') + text + QLatin1Char('"'));
        }
        return text;
    }
    }
}

/// The stored bytes of a GUID's text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
/// (braces optional). Empty when the text is not a GUID.
QByteArray AccessGuidBytes(const QString& text) {
    QString hex = text.trimmed();
    // The braces are removed only when both are present. A lone brace makes the first or last
    // group the wrong length.
    if (hex.startsWith(QLatin1Char('{')) && hex.endsWith(QLatin1Char('}'))) {
        hex = hex.mid(1, hex.size() - 2);
    }
    static const int kGroups[] = {8, 4, 4, 4, 12};
    const QStringList groups = hex.split(QLatin1Char('-'));
    if (groups.size() != 5) {
        return {};
    }
    QByteArray digits;
    for (int i = 0; i < 5; ++i) {
        if (groups[i].size() != kGroups[i]) {
            return {};
        }
        digits += groups[i].toLatin1();
    }
    const QByteArray bytes = QByteArray::fromHex(digits);
    // fromHex skips characters that are not hex digits. Hex-encoding the bytes again and comparing
    // without case refuses a group such as one holding a "G".
    if (bytes.size() != 16 || bytes.toHex().toUpper() != digits.toUpper()) {
        return {};
    }
    return AccessGuidTurned(bytes);
}

} // namespace

TAccessWriteValue AccessStoredValue(const TAccessColumnInfo& column, sqlite3_value* value,
                                    const QString& table) {
    const int kind = sqlite3_value_type(value);
    if (kind == SQLITE_NULL) {
        // A Yes/No value lives in the row's null mask: it cannot be NULL.
        if (column.type == TAccessType::Boolean) {
            return false;
        }
        return std::monostate{};
    }
    // Reads any value as a double for the numeric columns. Integers and floats are read directly,
    // numeric text is parsed, and the text "nan" gives NaN. Blobs and any other text throw a
    // mismatch that shows the quoted text.
    auto number = [&]() -> double {
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            return sqlite3_value_double(value);
        }
        const QString text = TextOf(value);
        if (kind == SQLITE_TEXT) {
            if (const auto parsed = NumberInText(text)) {
                return *parsed;
            }
            // The engine hands NaN over as its text.
            if (text == QLatin1String("nan")) {
                return std::numeric_limits<double>::quiet_NaN();
            }
        }
        Mismatch(column, table, QLatin1Char('"') + text + QLatin1Char('"'));
    };
    switch (column.type) {
    case TAccessType::Boolean: {
        if (kind == SQLITE_TEXT) {
            const QString text = TextOf(value).trimmed().toLower();
            if (text == QLatin1String("true") || text == QLatin1String("yes") ||
                text == QLatin1String("on")) {
                return true;
            }
            if (text == QLatin1String("false") || text == QLatin1String("no") ||
                text == QLatin1String("off")) {
                return false;
            }
        }
        // Any other value is Yes when it is not zero: "2" and 0.1 give true, and so does NaN,
        // because it compares unequal to 0.
        return number() != 0;
    }
    case TAccessType::Byte:
    case TAccessType::Int:
    case TAccessType::Long:
    case TAccessType::BigInt:
        // Integers pass through exactly. Only floats and text go through half-to-even rounding, so
        // "7.5" gives 8.
        if (kind == SQLITE_INTEGER) {
            return qint64(sqlite3_value_int64(value));
        }
        return WholeNumber(number(), column, table);
    case TAccessType::Float:
    case TAccessType::Double:
        return number();
    case TAccessType::Money:
    case TAccessType::Numeric:
        return DecimalText(value, column, table);
    case TAccessType::ShortDateTime:
    case TAccessType::ExtDateTime: {
        // A number is already a day serial and is kept as it is. Text is tried as date text, then
        // as a date literal, then as a plain serial such as "45000.5".
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) {
            return sqlite3_value_double(value);
        }
        const QString text = TextOf(value);
        if (const auto date = ParseAccessDateText(text)) {
            return AccessDateSerial(*date);
        }
        if (const auto date = ParseAccessDateLiteral(text)) {
            return AccessDateSerial(*date);
        }
        if (const auto serial = NumberInText(text)) {
            return *serial;
        }
        // Mismatch never returns, so control cannot fall into the Text case.
        Mismatch(column, table, QLatin1Char('"') + text + QLatin1Char('"'));
    }
    case TAccessType::Text:
    case TAccessType::Memo:
        if (kind == SQLITE_BLOB) {
            Mismatch(column, table, QStringLiteral("(bytes)"));
        }
        if (kind == SQLITE_FLOAT) {
            // A float becomes text with 15 significant digits, so 0.1 gives "0.1" and not its
            // 17-digit form.
            return QString::number(sqlite3_value_double(value), 'g', 15);
        }
        return TextOf(value);
    case TAccessType::Guid: {
        // A 16-byte blob is taken as the stored bytes unchanged. Any other blob is shown as
        // "(bytes)", which never parses as a GUID, so it is refused.
        if (kind == SQLITE_BLOB && sqlite3_value_bytes(value) == 16) {
            return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), 16);
        }
        const QString text = kind == SQLITE_BLOB ? QStringLiteral("(bytes)") : TextOf(value);
        const QByteArray bytes = AccessGuidBytes(text);
        if (bytes.isEmpty()) {
            Mismatch(column, table, QLatin1Char('"') + text + QLatin1Char('"'));
        }
        return bytes;
    }
    case TAccessType::Binary:
    case TAccessType::Ole:
    case TAccessType::Unknown:
        if (kind == SQLITE_BLOB) {
            const int size = sqlite3_value_bytes(value);
            // An empty blob gives a non-null empty array, so it stays apart from NULL.
            return size > 0 ? QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), size)
                            : QByteArray("");
        }
        {
            // Text in a binary field keeps its characters as Access holds
            // them: two bytes each, low byte first.
            const QString text = TextOf(value);
            QByteArray bytes;
            // For example, "A" becomes the two bytes 0x41 0x00.
            for (const QChar unit : text) {
                bytes.append(char(unit.unicode() & 0xFF));
                bytes.append(char(unit.unicode() >> 8));
            }
            return bytes;
        }
    case TAccessType::Complex:
        break;
    }
    // Every other case returns or throws, so only Complex columns and types not listed reach this
    // line.
    throw TDbError(QStringLiteral("The column %1 of the table %2 holds several values a row; "
                                  "it cannot be written")
                       .arg(column.name, table));
}

} // namespace tarnwick
