/*
 * Adds to the base settings a progress step cap of 1000 rows.
 */
#include "app/UDataApp.h"

#include "app/globals/UGlobalStore.h"

namespace tarnwick {

namespace {
constexpr int kProgressStepCap = 1000;
}

void TDataApp::InitSettings() {
    TApp::InitSettings();
    TGlobalStore::SetProgressStepCap(kProgressStepCap);
}

} // namespace tarnwick
