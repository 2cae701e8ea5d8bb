#pragma once

#include <QString>

namespace tarnwick {

/// The engine settings of "config.ini" in the program's data folder, read
/// once at start. The file is optional and never written by the program.
struct TProgramConfig {
    /// Rows a sample read fetches at a time: "ReadBuffer" of [DBRead], or of
    /// [Unload] when [DBRead] gives exactly the default 50.
    int readBuffer = 50;
    /// [DBExport] "NotCreateEmptyExportFile": skip items whose source is empty.
    bool notCreateEmptyExportFile = false;
    /// [DBImport] "DefaultFieldType": the type new columns get when the
    /// creator has no better one; empty when not set.
    QString defaultFieldType;

    /// Reads the file; a missing file gives the defaults.
    static TProgramConfig Load(const QString& fileName);

    /// The settings read at start (defaults until SetCurrent).
    static const TProgramConfig& Current();
    static void SetCurrent(const TProgramConfig& config);
};

} // namespace tarnwick
