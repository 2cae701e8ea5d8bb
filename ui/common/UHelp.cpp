/*
 * Opens an installed help page from the "help" folder beside the executable through the desktop's
 * URL handler.
 */
#include "ui/common/UHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

namespace tarnwick {

void ShowHelpTopic(QWidget* parent, const QString& topic) {
    const QString file =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/") + topic);
    // The message box appears both when the file is absent and when the desktop cannot open it,
    // and it names the full path it tried.
    if (QFileInfo::exists(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file))) {
        return;
    }
    QMessageBox::information(parent, QStringLiteral("Tarnwick"),
                             QObject::tr("The help topic \"%1\" is not installed.").arg(file));
}

} // namespace tarnwick
