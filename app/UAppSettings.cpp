/*
 * Keeps the show-launch flag in memory and moves it to and from the product key of the settings
 * store as its inverse, the value NotShowLaunch.
 */
#include "app/UAppSettings.h"

#include "core/UBoolText.h"
#include "platform/USettingsStore.h"

namespace tarnwick {

namespace {
const QString kNotShowLaunch = QStringLiteral("NotShowLaunch");

bool& ShowLaunchFlag() {
    static bool show = true;
    return show;
}
} // namespace

QString TAppSettings::ProductKey() {
    return QStringLiteral("Software\\Korvanta\\Tarnwick");
}

bool TAppSettings::ShowLaunch() {
    return ShowLaunchFlag();
}

void TAppSettings::SetShowLaunch(bool show) {
    ShowLaunchFlag() = show;
}

// A missing value is written back empty and read as false. Otherwise only "-1" or "true" in any
// case, after trimming, counts as true, so " TRUE " gives true and "1" gives false.
bool TAppSettings::ReadProductBool(const QString& name) {
    TSettingsStore& store = Settings();
    store.CreateKey(ProductKey());
    const auto text = store.ReadString(ProductKey(), name);
    if (!text) {
        store.WriteString(ProductKey(), name, QString());
        return false;
    }
    const QString value = text->trimmed();
    if (value == QLatin1String("-1") ||
        value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    return false;
}

void TAppSettings::WriteProductBool(const QString& name, bool value) {
    Settings().WriteString(ProductKey(), name, BoolToStr(value));
}

void TAppSettings::Load() {
    ShowLaunchFlag() = !ReadProductBool(kNotShowLaunch);
}

void TAppSettings::Save() {
    WriteProductBool(kNotShowLaunch, !ShowLaunchFlag());
}

} // namespace tarnwick
