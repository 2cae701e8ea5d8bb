#pragma once

namespace tarnwick {

class TFormManager;

/// The main window's workspace: its form manager, through which child
/// windows are opened and closed.
class TWorkspace {
public:
    explicit TWorkspace(TFormManager& formManager) : m_formManager(formManager) {}

    TFormManager& FormManager() const { return m_formManager; }

private:
    TFormManager& m_formManager; // not owned
};

} // namespace tarnwick
