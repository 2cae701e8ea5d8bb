/*
 * Keeps one window host in a function-local static; SetGuiHost replaces it, and GuiHost answers it
 * or null before any is set.
 */
#include "app/UGuiHost.h"

namespace tarnwick {

namespace {
std::unique_ptr<TGuiHost>& HostHolder() {
    static std::unique_ptr<TGuiHost> holder;
    return holder;
}
} // namespace

TGuiHost* GuiHost() {
    return HostHolder().get();
}

void SetGuiHost(std::unique_ptr<TGuiHost> host) {
    HostHolder() = std::move(host);
}

} // namespace tarnwick
