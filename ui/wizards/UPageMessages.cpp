/*
 * Both helpers show a warning box titled Tarnwick over the control's top-level window; RefuseInput
 * also puts the focus back on the control.
 */
#include "ui/wizards/UPageMessages.h"

#include <QMessageBox>
#include <QWidget>

namespace tarnwick {

bool RefuseInput(QWidget& control, const QString& message) {
    QMessageBox::warning(control.window(), QStringLiteral("Tarnwick"), message);
    control.setFocus();
    return false;
}

void ShowPageMessage(QWidget& control, const QString& message) {
    QMessageBox::warning(control.window(), QStringLiteral("Tarnwick"), message);
}

} // namespace tarnwick
