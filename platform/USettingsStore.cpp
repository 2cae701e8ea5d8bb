/*
 * Holds the program's one settings store, created on first use as an INI file under the
 * configuration folder unless SetSettingsStore installed another first.
 */
#include "platform/USettingsStore.h"

#include "platform/UKnownFolders.h"
#include "platform/portable/UIniSettingsStore.h"

namespace tarnwick {

namespace {
std::unique_ptr<TSettingsStore>& StoreHolder() {
    static std::unique_ptr<TSettingsStore> holder;
    return holder;
}
} // namespace

TSettingsStore& Settings() {
    auto& holder = StoreHolder();
    if (!holder) {
        holder = std::make_unique<TIniSettingsStore>(KnownFolders().Configuration() +
                                                     QStringLiteral("/Tarnwick/settings.ini"));
    }
    return *holder;
}

void SetSettingsStore(std::unique_ptr<TSettingsStore> store) {
    // Passing null makes the next Settings call create the INI store again.
    StoreHolder() = std::move(store);
}

} // namespace tarnwick
