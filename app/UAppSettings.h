#pragma once

#include <QString>

namespace tarnwick {

/// Application values kept under "Software\Korvanta\Tarnwick".
class TAppSettings {
public:
    /// The key of the product's values.
    static QString ProductKey();

    /// Show the launch window at start.
    static bool ShowLaunch();
    static void SetShowLaunch(bool show);

    /// Reads "NotShowLaunch" ("-1"/"0" or "True"/"False" in any case; anything
    /// else counts as false). A missing value is created empty, so a first
    /// start shows the launch window.
    static void Load();
    /// Writes "NotShowLaunch" as "-1" or "0".
    static void Save();

    /// Reads a boolean product value by the rules above, creating it empty when missing.
    static bool ReadProductBool(const QString& name);
    static void WriteProductBool(const QString& name, bool value);
};

} // namespace tarnwick
