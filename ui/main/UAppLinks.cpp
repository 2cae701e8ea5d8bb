/*
 * Reads the maker's addresses from the product settings key, trimmed, and builds the form-creation
 * error text from the support address.
 */
#include "ui/main/UAppLinks.h"

#include "app/UAppSettings.h"
#include "platform/USettingsStore.h"

namespace tarnwick {

namespace {
QString ProductValue(const QString& name) {
    // A missing setting and one holding only spaces both give an empty string.
    return Settings().ReadString(TAppSettings::ProductKey(), name).value_or(QString()).trimmed();
}
} // namespace

QString UpdateCheckAddress() {
    return ProductValue(QStringLiteral("UpdateCheckAddress"));
}

QString HomepageAddress() {
    return ProductValue(QStringLiteral("HomepageAddress"));
}

QString SupportEmailAddress() {
    return ProductValue(QStringLiteral("SupportEmailAddress"));
}

QString FormCreateErrorText() {
    // Without a support address the text names no one ("Form create error!"); with one, it asks
    // the user to mail that address.
    const QString support = SupportEmailAddress();
    if (support.isEmpty()) {
        return QStringLiteral("Form create error!");
    }
    return QStringLiteral("Form create error, please send mail to ") + support +
           QStringLiteral("!");
}

} // namespace tarnwick
