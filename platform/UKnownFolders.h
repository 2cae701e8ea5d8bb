#pragma once

#include <QString>

#include <memory>

namespace tarnwick {

/// The user's folders the program writes into.
class TKnownFolders {
public:
    virtual ~TKnownFolders() = default;

    /// The user's application-data folder (not created here).
    virtual QString ApplicationData() const = 0;
    /// The user's documents folder.
    virtual QString Documents() const = 0;
    /// The folder of per-user configuration (where the settings store lives).
    virtual QString Configuration() const = 0;
};

TKnownFolders& KnownFolders();
void SetKnownFolders(std::unique_ptr<TKnownFolders> folders);

/// Application data + name + "/", created when missing; raises
/// "Cannot create \"<folder>\"" when that fails.
QString GetAppDataFolder(const QString& name);

/// Documents + name + "/", created when missing, with the same error.
QString GetDocumentsFolder(const QString& name);

/// The executable's base name: its file name with the first ".exe" removed
/// (case-sensitive, so "X.EXE" keeps its ending).
QString ExecutableBaseName(const QString& executablePath);

} // namespace tarnwick
