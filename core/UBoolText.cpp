/*
 * Converts booleans to and from text: two writers that differ only in the text for true, and a
 * reader that StrToBoolDef wraps with a default.
 */
#include "core/UBoolText.h"

namespace tarnwick {

QString BoolToStr(bool value) {
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString BoolToStr01(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<bool> TryStrToBool(const QString& text) {
    const QString trimmed = text.trimmed();
    bool isNumber = false;
    // Integers are tried first: " -1 " trims to "-1" and reads true, "0" reads false, and "yes"
    // falls through to nullopt.
    const qlonglong number = trimmed.toLongLong(&isNumber);
    if (isNumber) {
        return number != 0;
    }
    if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    return std::nullopt;
}

bool StrToBoolDef(const QString& text, bool defaultValue) {
    return TryStrToBool(text).value_or(defaultValue);
}

} // namespace tarnwick
