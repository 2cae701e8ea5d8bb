#include "ui/common/UWidgetLogonPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace tarnwick {

namespace {
/// Lines are kept with CR LF; a message box breaks lines at LF alone.
QString DisplayText(QString text) {
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

void TWidgetLogonPrompt::ShowMessage(const QString& message) {
    QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Tarnwick"),
                             DisplayText(message));
}

bool TWidgetLogonPrompt::Confirm(const QString& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarnwick"), DisplayText(question),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ConfirmDlg"));
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace tarnwick
