#pragma once

#include "platform/UTaskScheduler.h"

#include <QStackedWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

namespace tarnwick {

/// The trigger panels of the new-task wizard and the properties dialog: one
/// panel per kind of schedule (once, daily, weekly, monthly), each headed
/// "Select the time and day you want this task to start.", and an empty one
/// for triggers that wait for an event.
class TTaskTriggerPanels : public QStackedWidget {
    Q_OBJECT
public:
    explicit TTaskTriggerPanels(QWidget* parent);

    /// Brings the panel of the kind to the front.
    void ShowKind(TTaskTriggerType kind);
    /// Fills the panel of the trigger's kind from it and shows that panel.
    void LoadTrigger(const TTaskTrigger& trigger);
    /// The trigger of the kind as the panel describes it; the kind of a
    /// monthly trigger follows the panel's "&Day" / "T&he" choice. Fields the
    /// panel does not show are taken from `base`.
    TTaskTrigger StoreTrigger(TTaskTriggerType kind, const TTaskTrigger& base) const;
    /// Whether the monthly panel has "T&he" chosen.
    bool MonthlyByWeekday() const;
    /// False for a weekly panel without a weekday or a monthly one without a
    /// month.
    bool IsComplete(TTaskTriggerType kind) const;

    /// Sets every date and time picker.
    void SetDateTime(const QDateTime& dateTime);

Q_SIGNALS:
    /// Any control of a panel changed.
    void Changed();

private:
    QWidget* NewPanel(const char* name);
    void BuildOncePanel();
    void BuildDailyPanel();
    void BuildWeeklyPanel();
    void BuildMonthlyPanel();
    void UpdateDailyControls();
    void UpdateMonthlyControls();
    QTimeEdit* NewTimeEdit(QWidget* panel, const char* name);
    QDateEdit* NewDateEdit(QWidget* panel, const char* name);
    QSpinBox* NewSpinBox(QWidget* panel, const char* name, int minimum, int maximum, int value);
    QCheckBox* NewCheckBox(QWidget* panel, const char* name, const QString& caption);

    // Every control is owned by its panel.
    QWidget* m_eventPanel = nullptr;
    QWidget* m_oncePanel = nullptr;
    QTimeEdit* m_onceTime = nullptr;
    QDateEdit* m_onceDate = nullptr;
    QWidget* m_dailyPanel = nullptr;
    QDateEdit* m_dailyDate = nullptr;
    QTimeEdit* m_dailyTime = nullptr;
    QRadioButton* m_everyDay = nullptr;
    QCheckBox* m_repeat = nullptr;
    QSpinBox* m_repeatCount = nullptr;
    QComboBox* m_repeatUnit = nullptr;
    QRadioButton* m_everyNDays = nullptr;
    QSpinBox* m_daysCount = nullptr;
    QWidget* m_weeklyPanel = nullptr;
    QTimeEdit* m_weeklyTime = nullptr;
    QSpinBox* m_weeksCount = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{}; // Monday first, as shown
    QWidget* m_monthlyPanel = nullptr;
    QTimeEdit* m_monthlyTime = nullptr;
    QRadioButton* m_byDay = nullptr;
    QSpinBox* m_dayNumber = nullptr;
    QRadioButton* m_byWeekday = nullptr;
    QComboBox* m_week = nullptr;
    QComboBox* m_weekday = nullptr;
    std::array<QCheckBox*, 12> m_months{};
};

} // namespace tarnwick
