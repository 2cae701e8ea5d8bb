/*
 * Builds the setup error that Required throws when a page lacks a named control.
 */
#include "ui/wizards/UUIPackage.h"

namespace tarnwick {

void TPartUIPackage::ThrowMissing(const QWidget& page, const QString& name) {
    throw TSetupError(QStringLiteral("Can not find '") + name + QStringLiteral("' in '") +
                      page.objectName() + QLatin1Char('\''));
}

} // namespace tarnwick
