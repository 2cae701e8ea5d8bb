/*
 * Opens the log viewer and the scheduled-task list modally over the main window.
 */
#include "ui/main/UConvertFormManager.h"

#include "ui/main/ULogViewerForm.h"
#include "ui/tasks/UTaskListForm.h"

namespace tarnwick {

void TConvertFormManager::ShowLog() {
    TLogViewerForm::ShowLog(MainWindow());
}

void TConvertFormManager::ShowTaskList() {
    ShowScheduledTasks(MainWindow(), {});
}

} // namespace tarnwick
