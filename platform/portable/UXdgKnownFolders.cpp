/*
 * Returns the user's data, documents and configuration folders from QStandardPaths. For documents,
 * a set XDG_DOCUMENTS_DIR variable comes first.
 */
#include "platform/portable/UXdgKnownFolders.h"

#include <QStandardPaths>

namespace tarnwick {

QString TXdgKnownFolders::ApplicationData() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString TXdgKnownFolders::Documents() const {
    // QStandardPaths reads user-dirs.dirs but not the environment variable.
    const QString fromEnvironment = qEnvironmentVariable("XDG_DOCUMENTS_DIR");
    // An empty variable counts as unset.
    return fromEnvironment.isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
               : fromEnvironment;
}

QString TXdgKnownFolders::Configuration() const {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace tarnwick
