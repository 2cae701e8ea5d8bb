#pragma once

#include "ui/main/UMDIFormManager.h"

namespace tarnwick {

/// The child windows of a conversion program, and its modal tool windows.
class TConvertFormManager : public TMDIFormManager {
public:
    using TMDIFormManager::TMDIFormManager;

    /// The debug log window, modal over the main window.
    void ShowLog();
    /// The scheduled-task list, "Task Scheduler", modal over the main window.
    void ShowTaskList();
};

} // namespace tarnwick
