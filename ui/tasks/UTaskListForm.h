#pragma once

#include "platform/UTaskScheduler.h"

#include <QDialog>

class QAction;
class QLabel;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarnwick {

/// "Task Scheduler": the scheduled tasks as a list with their schedule,
/// next and last run, status and creator, and the actions "New Task", "Run",
/// "Delete", "Properties" and "Refresh".
class TTaskListForm : public QDialog {
    Q_OBJECT
public:
    TTaskListForm(QWidget* parent, TTaskScheduler& scheduler);

    /// The new-task wizard with the application field preset (the program
    /// itself when empty), then a refresh.
    void NewTask(const QString& application);
    /// Reads every task afresh into the list.
    void RefreshList();

    QTreeWidget* List() const { return m_list; }

private:
    QAction* NewAction(const char* name, const QString& caption, const QString& hint, int icon);
    void FillRow(QTreeWidgetItem& row, const TScheduledTask& task);
    void UpdateActions();
    void RunClick();
    void DeleteClick();
    void PropertiesClick();
    void ShowContextMenu(const QPoint& position);

    TTaskScheduler& m_scheduler; // not owned

    // Owned by the dialog.
    QTreeWidget* m_list;
    QLabel* m_pnlTitle;
    QStatusBar* m_statusBar;
    QAction* m_actNewTask = nullptr;
    QAction* m_actRun = nullptr;
    QAction* m_actDelete = nullptr;
    QAction* m_actProperties = nullptr;
    QAction* m_actRefresh = nullptr;
};

/// Shows the task list modally over `parent`; with a batch file, first runs
/// the new-task wizard with that file as the application. The main window's
/// "Scheduled Tasks" and the batch-file dialog's "Create && Schedule Task"
/// open the list through here.
void ShowScheduledTasks(QWidget* parent, const QString& batchFile);

} // namespace tarnwick
