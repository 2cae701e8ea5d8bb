#pragma once

#include <QString>

namespace tarnwick {

/// The engine settings of "config.ini" in the program's data folder, read
/// once at start. The file is optional and never written by the program.
/// (Its [DBImport] default type belongs to the table creators.)
struct TProgramConfig {
    /// Rows a sample read fetches at a time: "ReadBuffer" of [DBRead], or of
    /// [Unload] when [DBRead] gives exactly the default 50.
    int readBuffer = 50;
    /// [DBExport] "NotCreateEmptyExportFile": skip items whose source is empty.
    bool notCreateEmptyExportFile = false;
    /// [Logon] "PassPhrase": the phrase the key of stored passwords is derived
    /// from (an empty value keeps the built-in one). Installations that share
    /// session files need the same phrase.
    QString passPhrase = QStringLiteral("12345");

    /// Reads the file; a missing file gives the defaults.
    static TProgramConfig Load(const QString& fileName);

    /// The settings read at start (defaults until SetCurrent).
    static const TProgramConfig& Current();
    static void SetCurrent(const TProgramConfig& config);
};

} // namespace tarnwick
