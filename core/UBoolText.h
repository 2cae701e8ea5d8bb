#pragma once

#include <QString>

#include <optional>

namespace tarnwick {

// Booleans are stored in three forms, each fixed by the owner of the value:
// "-1"/"0" (application values and option keys), "1"/"0" (logon sections of
// session files) and the integers 0/1 (recent logons).

/// "-1" for true, "0" for false: the runtime's boolean-to-text.
QString BoolToStr(bool value);

/// "1" for true, "0" for false.
QString BoolToStr01(bool value);

/// Reads any boolean text: an integer (non-zero is true) or "True"/"False"
/// in any case, surrounding blanks ignored. Anything else is no boolean.
std::optional<bool> TryStrToBool(const QString& text);

/// TryStrToBool, with a default for texts that are no boolean.
bool StrToBoolDef(const QString& text, bool defaultValue);

} // namespace tarnwick
