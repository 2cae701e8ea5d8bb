#pragma once

#include "platform/UTaskScheduler.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;

namespace tarnwick {

class TTaskTriggerPanels;

/// "<name> Properties": the program, schedule, settings and comments of one
/// task, saved by "OK".
class TPropsDlg : public QDialog {
    Q_OBJECT
public:
    /// Raises a TError when there is no task of that name.
    TPropsDlg(QWidget* parent, TTaskScheduler& scheduler, const QString& taskName);

    /// Runs the dialog modally; whether changes were saved.
    static bool Execute(QWidget* parent, TTaskScheduler& scheduler, const QString& taskName);

    void accept() override;

private:
    QWidget* BuildTaskTab();
    QWidget* BuildScheduleTab();
    QWidget* BuildSettingsTab();
    QWidget* BuildCustomTab();
    void LoadTask();
    void ShowTrigger(int index);
    void StoreTrigger();
    void BrowseClick();
    bool CheckFields();

    TTaskScheduler& m_scheduler; // not owned
    TScheduledTask m_task;
    int m_triggerIndex = -1;

    // Every control is owned by the dialog.
    QTabWidget* m_tabs;
    QLineEdit* m_edtTaskName = nullptr;
    QLineEdit* m_edtApplication = nullptr;
    QLineEdit* m_edtParameters = nullptr;
    QLineEdit* m_edtWorkDir = nullptr;
    QLineEdit* m_edtCreator = nullptr;
    QLabel* m_lblLastRun = nullptr;
    QLabel* m_lblNextRun = nullptr;
    QComboBox* m_cbSchedule = nullptr;
    TTaskTriggerPanels* m_triggerPanels = nullptr;
    std::array<QCheckBox*, 12> m_flags{};
    QSpinBox* m_seIdleMinimum = nullptr;
    QSpinBox* m_seIdleWait = nullptr;
    QComboBox* m_cbPriority = nullptr;
    QPlainTextEdit* m_memComments = nullptr;
    QPlainTextEdit* m_memBinaryData = nullptr;
};

} // namespace tarnwick
