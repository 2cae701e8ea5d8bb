/*
 * Gives a line edit a trailing browse button that opens a file dialog seeded from the typed name,
 * and turns "description|patterns" filters into dialog name filters. The constructor wires the
 * button to Browse; SetFilter and SetDefaultExt must be called before Browse for the dialog to use
 * them.
 */
#include "ui/common/UFileNameEdit.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

namespace tarnwick {

TFileNameEdit::TFileNameEdit(QWidget* parent) : QLineEdit(parent) {
    // The action sits inside the edit at its trailing end, so the button takes no layout space of
    // its own.
    QAction* browse =
        addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    browse->setObjectName(QStringLiteral("actBrowse"));
    browse->setToolTip(tr("Browse"));
    connect(browse, &QAction::triggered, this, &TFileNameEdit::Browse);
}

void TFileNameEdit::Browse() {
    QFileDialog dialog(window(), tr("Open"));
    dialog.setObjectName(QStringLiteral("dlgBrowse"));
    // The same dialog on every desktop, and one the window tests can drive.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(m_filter);
    dialog.setDefaultSuffix(m_defaultExt);
    // Surrounding spaces are dropped so a padded name still opens the dialog at its folder; a
    // relative name resolves against the working directory.
    const QString current = text().trimmed();
    if (!current.isEmpty()) {
        dialog.setDirectory(QFileInfo(current).absolutePath());
        dialog.selectFile(QFileInfo(current).fileName());
    }
    // A cancelled dialog, or one that returns no file, leaves the text untouched.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    }
}

// Keeps the even-indexed parts: "Access|*.mdb|All|*.*" splits into four parts, and parts 0 and 2
// give "Access;;All".
QString DialogNameFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList descriptions;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        descriptions << parts.at(i);
    }
    return descriptions.join(QStringLiteral(";;"));
}

} // namespace tarnwick
