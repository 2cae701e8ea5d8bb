/*
 * Keeps one process-wide known-folders provider, created lazily as the XDG one unless another has
 * been installed. Builds subfolders under its application-data and documents roots and creates
 * them on demand.
 */
#include "platform/UKnownFolders.h"

#include "core/UError.h"
#include "platform/portable/UXdgKnownFolders.h"

#include <QDir>
#include <QFileInfo>

namespace tarnwick {

namespace {
std::unique_ptr<TKnownFolders>& FoldersHolder() {
    static std::unique_ptr<TKnownFolders> holder;
    return holder;
}

QString EnsureFolder(const QString& root, const QString& name) {
    // The result always ends in "/": root "/data" and name "app" give "/data/app/". mkpath also
    // succeeds when the folder already exists.
    const QString folder = QDir::cleanPath(root + QLatin1Char('/') + name) + QLatin1Char('/');
    if (!QDir().mkpath(folder)) {
        throw TIoError(QStringLiteral("Cannot create \"") + folder + QLatin1Char('"'));
    }
    return folder;
}
} // namespace

TKnownFolders& KnownFolders() {
    auto& holder = FoldersHolder();
    if (!holder) {
        holder = std::make_unique<TXdgKnownFolders>();
    }
    return *holder;
}

void SetKnownFolders(std::unique_ptr<TKnownFolders> folders) {
    // Installing null makes the next KnownFolders call create the XDG provider again.
    FoldersHolder() = std::move(folders);
}

QString GetAppDataFolder(const QString& name) {
    return EnsureFolder(KnownFolders().ApplicationData(), name);
}

QString GetDocumentsFolder(const QString& name) {
    return EnsureFolder(KnownFolders().Documents(), name);
}

QString ExecutableBaseName(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    // Removes the first ".exe" anywhere in the name, matched case-sensitively: "tool.exe" gives
    // "tool", "TOOL.EXE" stays.
    const qsizetype exe = name.indexOf(QLatin1String(".exe"));
    if (exe >= 0) {
        name.remove(exe, 4);
    }
    return name;
}

} // namespace tarnwick
