/*
 * Builds the application only once: it answers the current one when there is one, otherwise it
 * installs a new instance, constructs it, and destroys it again, answering null, when construction
 * fails.
 */
#include "app/UTarnwick.h"

#include "app/globals/UGlobalStore.h"

namespace tarnwick {

TApp* TTarnwick::Instance() {
    if (TApp* current = TGlobalStore::CurrentApp()) {
        return current;
    }
    std::unique_ptr<TTarnwick> app(new TTarnwick());
    TTarnwick* raw = app.get();
    Install(std::move(app));
    if (!raw->Construct()) {
        DestroyInstance();
        return nullptr;
    }
    return raw;
}

} // namespace tarnwick
