#pragma once

// Runs an action when a scope ends, however it ends: the one way to undo or
// finish something on both the normal and the exceptional path.

#include <utility>

namespace tarnwick {

template <typename ActionT> class TScopeExit {
public:
    explicit TScopeExit(ActionT action) : m_action(std::move(action)) {}
    ~TScopeExit() { m_action(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    ActionT m_action;
};

} // namespace tarnwick
