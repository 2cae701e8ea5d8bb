#pragma once

#include "platform/UTaskScheduler.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace tarnwick {

class TTaskTriggerPanels;

/// "Scheduled task wizard": the program, the name and kind of schedule, its
/// details and the account of a new task, in five pages ("Custom Data",
/// "Task Name", "Trigger Details", "Account Info", "Finish"). The task is
/// saved on leaving "Account Info" and again by "&Finish"; tasks always run
/// as the scheduler's account, so another account name is refused and the
/// password is never kept.
class TNewTaskWizard : public QDialog {
    Q_OBJECT
public:
    enum TPage { pgCustomData, pgTaskName, pgTriggerDetails, pgAccountInfo, pgFinish };

    /// A wizard whose application field holds `application` when given,
    /// else the program's own executable.
    TNewTaskWizard(QWidget* parent, TTaskScheduler& scheduler, const QString& application);

    /// Runs the wizard modally; whether a task was saved.
    static bool Execute(QWidget* parent, TTaskScheduler& scheduler, const QString& application);

    /// Whether a task was saved (a cancelled wizard may have saved one on
    /// leaving "Account Info").
    bool TaskSaved() const { return m_saved; }
    int CurrentPage() const;

    void done(int result) override;

private:
    QWidget* BuildCustomDataPage();
    QWidget* BuildTaskNamePage();
    QWidget* BuildAccountInfoPage();
    QWidget* BuildFinishPage();
    void ShowPage(TPage page);
    void UpdateButtons();
    void NextClick();
    void BackClick();
    void BrowseClick();
    void AdvancedClick();
    bool LeaveCustomData();
    bool LeaveTaskName();
    void LeaveTriggerDetails();
    bool LeaveAccountInfo();
    void FillFinishTexts();
    TTaskTriggerType ChosenKind() const;
    bool IsEventKind() const;
    bool SaveTask();

    TTaskScheduler& m_scheduler; // not owned
    std::optional<TScheduledTask> m_task;
    bool m_saved = false;

    // Every control is owned by the dialog.
    QStackedWidget* m_pages;
    QLineEdit* m_edtApplication = nullptr;
    QLineEdit* m_edtParameters = nullptr;
    QLineEdit* m_edtWorkDir = nullptr;
    QLineEdit* m_edtCreator = nullptr;
    QPlainTextEdit* m_memComments = nullptr;
    QLineEdit* m_edtTaskName = nullptr;
    QListWidget* m_lbTriggers = nullptr;
    TTaskTriggerPanels* m_triggerPanels = nullptr;
    QLineEdit* m_edtUserName = nullptr;
    QLineEdit* m_edtPassword = nullptr;
    QLabel* m_lblTaskName = nullptr;
    QLabel* m_lblSchedule = nullptr;
    QPushButton* m_btnBack;
    QPushButton* m_btnNext;
    QPushButton* m_btnCancel;
};

} // namespace tarnwick
