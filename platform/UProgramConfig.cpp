/*
 * Loads config.ini into a TProgramConfig value and keeps one process-wide copy. Current returns
 * that copy and SetCurrent replaces it; Load leaves it untouched.
 */
#include "platform/UProgramConfig.h"

#include "core/UIniFile.h"

#include <QFileInfo>

namespace tarnwick {

namespace {
// A function-local static, built with the defaults on the first call.
TProgramConfig& CurrentConfig() {
    static TProgramConfig config;
    return config;
}
} // namespace

TProgramConfig TProgramConfig::Load(const QString& fileName) {
    TProgramConfig config;
    if (!QFileInfo::exists(fileName)) {
        return config;
    }
    const TIniFile ini(fileName);
    config.readBuffer = ini.ReadInteger(QStringLiteral("DBRead"), QStringLiteral("ReadBuffer"), 50);
    // A [DBRead] value of exactly 50, given or defaulted, defers to [Unload]. DBRead 50 with
    // Unload 200 gives 200; DBRead 80 gives 80 whatever Unload says.
    if (config.readBuffer == 50) {
        config.readBuffer =
            ini.ReadInteger(QStringLiteral("Unload"), QStringLiteral("ReadBuffer"), 50);
    }
    config.notCreateEmptyExportFile =
        ini.ReadInteger(QStringLiteral("DBExport"), QStringLiteral("NotCreateEmptyExportFile"),
                        0) != 0;
    // An empty value is a key left blank, not a phrase.
    const QString passPhrase =
        ini.ReadString(QStringLiteral("Logon"), QStringLiteral("PassPhrase"));
    if (!passPhrase.isEmpty()) {
        config.passPhrase = passPhrase;
    }
    return config;
}

const TProgramConfig& TProgramConfig::Current() {
    return CurrentConfig();
}

void TProgramConfig::SetCurrent(const TProgramConfig& config) {
    CurrentConfig() = config;
}

} // namespace tarnwick
