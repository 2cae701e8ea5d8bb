/*
 * Builds the stacked trigger editor used for a task's schedule and moves triggers in and out of
 * it. Index 0 is an empty event panel, followed by once, daily, weekly and monthly panels; each
 * kind's controls live on its own panel. LoadTrigger copies a trigger into the panel of its kind,
 * and StoreTrigger builds a trigger back from one panel, keeping the fields that panel lacks from
 * its base. Every edit ends in the Changed signal, either directly or through UpdateDailyControls
 * and UpdateMonthlyControls, which also keep the enabled state of dependent controls in step with
 * the radio buttons and checkbox.
 */
#include "ui/tasks/UTaskTriggerPanels.h"

#include "core/UClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnwick {

namespace {

// The four caption and object-name tables are indexed together with m_weekdays and m_months, so
// their orders must match: weekdays Monday first and months January first.
const char* const kWeekdayCaptions[7] = {"&Monday", "&Tuesday",  "&Wednesday", "T&hursday",
                                         "&Friday", "&Saturday", "S&unday"};
const char* const kWeekdayNames[7] = {"chkMonday", "chkTuesday",  "chkWednesday", "chkThursday",
                                      "chkFriday", "chkSaturday", "chkSunday"};
const char* const kMonthCaptions[12] = {"&Jan", "&Feb", "&Mar", "&Apr", "Ma&y", "J&un",
                                        "Ju&l", "A&ug", "&Sep", "&Oct", "&Nov", "D&ec"};
const char* const kMonthNames[12] = {"chkJan", "chkFeb", "chkMar", "chkApr", "chkMay", "chkJun",
                                     "chkJul", "chkAug", "chkSep", "chkOct", "chkNov", "chkDec"};

// The mask of the weekday shown at `index` (Monday first).
int WeekdayMask(int index) {
    // Sunday is kSundayMask itself and each later weekday is the next bit up. Monday, at index 0,
    // shifts by 1; Sunday, at index 6, wraps to a shift of 0.
    return kSundayMask << ((index + 1) % 7);
}

// Gives the index of the lowest set bit among bits 0 to 30. A zero mask gives 0, the same as a
// mask with only bit 0 set, so callers fall back to the first entry.
int FirstBit(int mask) {
    // Example: mask 0b1000 returns 3, which LoadTrigger turns into day number 4.
    for (int bit = 0; bit < 31; ++bit) {
        if ((mask & (1 << bit)) != 0) {
            return bit;
        }
    }
    return 0;
}

} // namespace

// The event panel is added before the others, so it is page 0 and the fallback page of ShowKind.
TTaskTriggerPanels::TTaskTriggerPanels(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("pnlTriggers"));
    m_eventPanel = new QWidget(this);
    m_eventPanel->setObjectName(QStringLiteral("pnlEvent"));
    addWidget(m_eventPanel);
    BuildOncePanel();
    BuildDailyPanel();
    BuildWeeklyPanel();
    BuildMonthlyPanel();
    // Every picker starts at the current time, and the daily and once dates start at today.
    SetDateTime(CurrentDateTime());
    // These calls set the initial enabled states from the default radio choices. They also emit
    // Changed once each, before any receiver can be connected.
    UpdateDailyControls();
    UpdateMonthlyControls();
}

QWidget* TTaskTriggerPanels::NewPanel(const char* name) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QLatin1String(name));
    addWidget(panel);
    return panel;
}

// Each helper names the control, parents it to its panel and routes its change signal into
// Changed. As a result, callers that go through the helpers need no connect of their own.
QTimeEdit* TTaskTriggerPanels::NewTimeEdit(QWidget* panel, const char* name) {
    auto* edit = new QTimeEdit(panel);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    connect(edit, &QTimeEdit::timeChanged, this, &TTaskTriggerPanels::Changed);
    return edit;
}

QDateEdit* TTaskTriggerPanels::NewDateEdit(QWidget* panel, const char* name) {
    auto* edit = new QDateEdit(panel);
    edit->setObjectName(QLatin1String(name));
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    connect(edit, &QDateEdit::dateChanged, this, &TTaskTriggerPanels::Changed);
    return edit;
}

QSpinBox* TTaskTriggerPanels::NewSpinBox(QWidget* panel, const char* name, int minimum, int maximum,
                                         int value) {
    auto* spin = new QSpinBox(panel);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    // QSpinBox also emits valueChanged when setValue moves the value, so LoadTrigger's assignments
    // raise Changed as well.
    connect(spin, &QSpinBox::valueChanged, this, &TTaskTriggerPanels::Changed);
    return spin;
}

QCheckBox* TTaskTriggerPanels::NewCheckBox(QWidget* panel, const char* name,
                                           const QString& caption) {
    auto* box = new QCheckBox(caption, panel);
    box->setObjectName(QLatin1String(name));
    connect(box, &QCheckBox::toggled, this, &TTaskTriggerPanels::Changed);
    return box;
}

void TTaskTriggerPanels::BuildOncePanel() {
    m_oncePanel = NewPanel("pnlOnce");
    m_onceTime = NewTimeEdit(m_oncePanel, "dtpOnceTime");
    m_onceDate = NewDateEdit(m_oncePanel, "dtpOnceDate");
    auto* grid = new QGridLayout(m_oncePanel);
    grid->addWidget(
        new QLabel(tr("Select the time and day you want this task to start."), m_oncePanel), 0, 0,
        1, 2);
    grid->addWidget(new QLabel(tr("Start time:"), m_oncePanel), 1, 0);
    grid->addWidget(m_onceTime, 1, 1);
    grid->addWidget(new QLabel(tr("Start date:"), m_oncePanel), 2, 0);
    grid->addWidget(m_onceDate, 2, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
}

void TTaskTriggerPanels::BuildDailyPanel() {
    m_dailyPanel = NewPanel("pnlDaily");
    m_dailyDate = NewDateEdit(m_dailyPanel, "dtpDailyDate");
    m_dailyTime = NewTimeEdit(m_dailyPanel, "dtpDailyTime");
    // The two radio buttons share a parent and are auto-exclusive, so checking one clears the
    // other.
    m_everyDay = new QRadioButton(tr("Every d&ay"), m_dailyPanel);
    m_everyDay->setObjectName(QStringLiteral("rbEveryDay"));
    m_everyDay->setChecked(true);
    m_repeat = NewCheckBox(m_dailyPanel, "chkRepeat", tr("Repeat task every "));
    // The repeat count runs from 1 to 60 and starts at 5. Its unit is chosen by m_repeatUnit,
    // where index 0 is minutes and index 1 is hours. StoreTrigger depends on that order.
    m_repeatCount = NewSpinBox(m_dailyPanel, "seRepeat", 1, 60, 5);
    m_repeatUnit = new QComboBox(m_dailyPanel);
    m_repeatUnit->setObjectName(QStringLiteral("cbRepeatUnit"));
    m_repeatUnit->addItems({tr("minute(s)"), tr("hour(s)")});
    // The combo box is not built by a helper, so it is connected to Changed here.
    connect(m_repeatUnit, &QComboBox::currentIndexChanged, this, &TTaskTriggerPanels::Changed);
    m_everyNDays = new QRadioButton(tr("&Every"), m_dailyPanel);
    m_everyNDays->setObjectName(QStringLiteral("rbEveryNDays"));
    // The "every N days" count starts at 2, because an interval of 1 is the "Every day" choice.
    m_daysCount = NewSpinBox(m_dailyPanel, "seDays", 2, 7, 2);
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_everyDay), static_cast<QAbstractButton*>(m_everyNDays),
          static_cast<QAbstractButton*>(m_repeat)}) {
        // The radio buttons and the repeat checkbox go through UpdateDailyControls rather than
        // straight to Changed, so the enabled states are refreshed before the signal is emitted.
        connect(button, &QAbstractButton::toggled, this, &TTaskTriggerPanels::UpdateDailyControls);
    }

    auto* grid = new QGridLayout(m_dailyPanel);
    grid->addWidget(
        new QLabel(tr("Select the time and day you want this task to start."), m_dailyPanel), 0, 0,
        1, 4);
    grid->addWidget(new QLabel(tr("Start date:"), m_dailyPanel), 1, 0);
    grid->addWidget(m_dailyDate, 1, 1);
    grid->addWidget(new QLabel(tr("Start time:"), m_dailyPanel), 1, 2);
    grid->addWidget(m_dailyTime, 1, 3);
    grid->addWidget(m_everyDay, 2, 0);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(m_repeat);
    repeat->addWidget(m_repeatCount);
    repeat->addWidget(m_repeatUnit);
    repeat->addStretch();
    grid->addLayout(repeat, 2, 1, 1, 3);
    grid->addWidget(m_everyNDays, 3, 0);
    auto* days = new QHBoxLayout;
    days->addWidget(m_daysCount);
    days->addWidget(new QLabel(tr("days"), m_dailyPanel));
    days->addStretch();
    grid->addLayout(days, 3, 1, 1, 3);
    grid->setRowStretch(4, 1);
}

void TTaskTriggerPanels::BuildWeeklyPanel() {
    m_weeklyPanel = NewPanel("pnlWeekly");
    m_weeklyTime = NewTimeEdit(m_weeklyPanel, "dtpWeeklyTime");
    m_weeksCount = NewSpinBox(m_weeklyPanel, "seWeeks", 1, 52, 1);
    auto* grid = new QGridLayout(m_weeklyPanel);
    grid->addWidget(
        new QLabel(tr("Select the time and day you want this task to start."), m_weeklyPanel), 0, 0,
        1, 4);
    grid->addWidget(new QLabel(tr("Start time:"), m_weeklyPanel), 1, 0);
    grid->addWidget(m_weeklyTime, 1, 1);
    grid->addWidget(new QLabel(tr("Every"), m_weeklyPanel), 2, 0);
    auto* weeks = new QHBoxLayout;
    weeks->addWidget(m_weeksCount);
    weeks->addWidget(new QLabel(tr("weeks"), m_weeklyPanel));
    weeks->addStretch();
    grid->addLayout(weeks, 2, 1, 1, 3);
    for (int index = 0; index < 7; ++index) {
        m_weekdays[index] =
            NewCheckBox(m_weeklyPanel, kWeekdayNames[index], tr(kWeekdayCaptions[index]));
        // Four weekdays per row: Monday to Thursday fill row 3 and Friday to Sunday fill row 4, so
        // the stretch goes on row 5.
        grid->addWidget(m_weekdays[index], 3 + index / 4, index % 4);
    }
    grid->setRowStretch(5, 1);
}

void TTaskTriggerPanels::BuildMonthlyPanel() {
    m_monthlyPanel = NewPanel("pnlMonthly");
    m_monthlyTime = NewTimeEdit(m_monthlyPanel, "dtpMonthlyTime");
    m_byDay = new QRadioButton(tr("&Day"), m_monthlyPanel);
    m_byDay->setObjectName(QStringLiteral("rbDay"));
    m_byDay->setChecked(true);
    m_dayNumber = NewSpinBox(m_monthlyPanel, "seDay", 1, 31, 1);
    m_byWeekday = new QRadioButton(tr("T&he"), m_monthlyPanel);
    m_byWeekday->setObjectName(QStringLiteral("rbThe"));
    m_week = new QComboBox(m_monthlyPanel);
    m_week->setObjectName(QStringLiteral("cbWeek"));
    // StoreTrigger saves the index plus one as the trigger's week, so "Last" is week 5.
    m_week->addItems({tr("First"), tr("Second"), tr("Third"), tr("Forth"), tr("Last")});
    m_weekday = new QComboBox(m_monthlyPanel);
    m_weekday->setObjectName(QStringLiteral("cbWeekday"));
    // Unlike m_weekdays, this list starts with Sunday. StoreTrigger shifts kSundayMask by its
    // index.
    m_weekday->addItems({tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"),
                         tr("Friday"), tr("Saturday")});
    for (QComboBox* box : {m_week, m_weekday}) {
        connect(box, &QComboBox::currentIndexChanged, this, &TTaskTriggerPanels::Changed);
    }
    // Only m_byDay is connected, because with auto-exclusive radio buttons it toggles whenever
    // either choice changes.
    connect(m_byDay, &QRadioButton::toggled, this, &TTaskTriggerPanels::UpdateMonthlyControls);

    auto* grid = new QGridLayout(m_monthlyPanel);
    grid->setVerticalSpacing(2);
    grid->addWidget(
        new QLabel(tr("Select the time and day you want this task to start."), m_monthlyPanel), 0,
        0, 1, 6);
    grid->addWidget(new QLabel(tr("Start time:"), m_monthlyPanel), 1, 0, 1, 2);
    grid->addWidget(m_monthlyTime, 1, 2, 1, 2);
    grid->addWidget(m_byDay, 2, 0, 1, 2);
    grid->addWidget(m_dayNumber, 2, 2, 1, 2);
    grid->addWidget(m_byWeekday, 3, 0, 1, 2);
    grid->addWidget(m_week, 3, 2, 1, 2);
    grid->addWidget(m_weekday, 3, 4, 1, 2);
    grid->addWidget(new QLabel(tr("of the month(s):"), m_monthlyPanel), 4, 0, 1, 6);
    for (int index = 0; index < 12; ++index) {
        m_months[index] =
            NewCheckBox(m_monthlyPanel, kMonthNames[index], tr(kMonthCaptions[index]));
        // Six months per row: January to June fill row 5 and July to December fill row 6.
        grid->addWidget(m_months[index], 5 + index / 6, index % 6);
    }
    grid->setRowStretch(7, 1);
}

void TTaskTriggerPanels::UpdateDailyControls() {
    const bool everyDay = m_everyDay->isChecked();
    m_repeat->setEnabled(everyDay);
    // The repeat count and unit are enabled only while "Every day" is chosen and repeating is
    // ticked; the checkbox itself follows "Every day" alone.
    m_repeatCount->setEnabled(everyDay && m_repeat->isChecked());
    m_repeatUnit->setEnabled(everyDay && m_repeat->isChecked());
    m_daysCount->setEnabled(!everyDay);
    Q_EMIT Changed();
}

void TTaskTriggerPanels::UpdateMonthlyControls() {
    const bool byDay = m_byDay->isChecked();
    m_dayNumber->setEnabled(byDay);
    m_week->setEnabled(!byDay);
    m_weekday->setEnabled(!byDay);
    Q_EMIT Changed();
}

void TTaskTriggerPanels::SetDateTime(const QDateTime& dateTime) {
    // The weekly and monthly panels have no date picker, so only the once and daily dates are set.
    for (QTimeEdit* edit : {m_onceTime, m_dailyTime, m_weeklyTime, m_monthlyTime}) {
        edit->setTime(dateTime.time());
    }
    for (QDateEdit* edit : {m_onceDate, m_dailyDate}) {
        edit->setDate(dateTime.date());
    }
}

void TTaskTriggerPanels::ShowKind(TTaskTriggerType kind) {
    switch (kind) {
    case TTaskTriggerType::ttOnce:
        setCurrentWidget(m_oncePanel);
        break;
    case TTaskTriggerType::ttDaily:
        setCurrentWidget(m_dailyPanel);
        break;
    case TTaskTriggerType::ttWeekly:
        setCurrentWidget(m_weeklyPanel);
        break;
    // Both monthly kinds share one panel, and LoadTrigger picks the radio button that tells them
    // apart.
    case TTaskTriggerType::ttMonthlyDate:
    case TTaskTriggerType::ttMonthlyDow:
        setCurrentWidget(m_monthlyPanel);
        break;
    default:
        setCurrentWidget(m_eventPanel);
        break;
    }
}

bool TTaskTriggerPanels::MonthlyByWeekday() const {
    return m_byWeekday->isChecked();
}

bool TTaskTriggerPanels::IsComplete(TTaskTriggerType kind) const {
    // Returns true as soon as any checkbox in the array is ticked. An array with none ticked gives
    // false.
    const auto anyTicked = [](const auto& boxes) {
        return std::any_of(boxes.begin(), boxes.end(),
                           [](const QCheckBox* box) { return box->isChecked(); });
    };
    switch (kind) {
    case TTaskTriggerType::ttWeekly:
        return anyTicked(m_weekdays);
    case TTaskTriggerType::ttMonthlyDate:
    case TTaskTriggerType::ttMonthlyDow:
        return anyTicked(m_months);
    default:
        // The once, daily and event panels have no required choice, so they always count as
        // complete.
        return true;
    }
}

void TTaskTriggerPanels::LoadTrigger(const TTaskTrigger& trigger) {
    // A trigger with no valid begin date shows today instead.
    const QDate begin = trigger.beginDate.isValid() ? trigger.beginDate : CurrentDateTime().date();
    switch (trigger.kind) {
    case TTaskTriggerType::ttOnce:
        m_onceTime->setTime(trigger.startTime);
        m_onceDate->setDate(begin);
        break;
    case TTaskTriggerType::ttDaily: {
        m_dailyTime->setTime(trigger.startTime);
        m_dailyDate->setDate(begin);
        // An interval of 0 or 1 counts as every day. Any larger interval selects "Every" and loads
        // its count; otherwise the count keeps its previous value.
        m_everyDay->setChecked(trigger.daysInterval <= 1);
        m_everyNDays->setChecked(trigger.daysInterval > 1);
        if (trigger.daysInterval > 1) {
            m_daysCount->setValue(trigger.daysInterval);
        }
        const int interval = trigger.repetitionInterval;
        // Only an interval strictly between 0 and 1440 minutes ticks repeating. StoreTrigger
        // writes 1440 when repeating is off, so that value loads as not repeating.
        const bool repeats = interval > 0 && interval < 1440;
        m_repeat->setChecked(repeats);
        if (repeats) {
            // Whole hours are shown in hours. For example, 120 becomes 2 hour(s), while 45 stays
            // 45 minute(s).
            const bool hours = interval % 60 == 0;
            m_repeatUnit->setCurrentIndex(hours ? 1 : 0);
            m_repeatCount->setValue(hours ? interval / 60 : interval);
        }
        break;
    }
    case TTaskTriggerType::ttWeekly:
        m_weeklyTime->setTime(trigger.startTime);
        m_weeksCount->setValue(trigger.weeksInterval);
        for (int index = 0; index < 7; ++index) {
            m_weekdays[index]->setChecked((trigger.daysOfWeek & WeekdayMask(index)) != 0);
        }
        break;
    case TTaskTriggerType::ttMonthlyDate:
    case TTaskTriggerType::ttMonthlyDow:
        m_monthlyTime->setTime(trigger.startTime);
        if (trigger.kind == TTaskTriggerType::ttMonthlyDate) {
            m_byDay->setChecked(true);
            // The days mask keeps day N in bit N-1, so its lowest set bit plus one is the day
            // shown.
            m_dayNumber->setValue(FirstBit(trigger.days) + 1);
        } else {
            m_byWeekday->setChecked(true);
            // The week is clamped to 1..5 before being turned into the 0-based combo index. For
            // example, a week of 7 shows as "Last".
            m_week->setCurrentIndex(std::clamp(trigger.week, 1, 5) - 1);
            m_weekday->setCurrentIndex(FirstBit(trigger.daysOfWeek));
        }
        for (int index = 0; index < 12; ++index) {
            // Bit 0 is January, matching the order of m_months.
            m_months[index]->setChecked((trigger.months & (1 << index)) != 0);
        }
        break;
    default:
        break;
    }
    // Called even for kinds the switch skips, so event triggers still bring up the empty panel.
    ShowKind(trigger.kind);
}

TTaskTrigger TTaskTriggerPanels::StoreTrigger(TTaskTriggerType kind,
                                              const TTaskTrigger& base) const {
    // Starting from the base keeps every field the panel does not edit, including those of other
    // kinds.
    TTaskTrigger trigger = base;
    trigger.kind = kind;
    const QDate today = CurrentDateTime().date();
    switch (kind) {
    case TTaskTriggerType::ttOnce:
        trigger.startTime = m_onceTime->time();
        trigger.beginDate = m_onceDate->date();
        break;
    case TTaskTriggerType::ttDaily:
        trigger.startTime = m_dailyTime->time();
        trigger.beginDate = m_dailyDate->date();
        if (m_everyDay->isChecked()) {
            trigger.daysInterval = 1;
            if (m_repeat->isChecked()) {
                // For example, 3 with hour(s) stores 180 minutes, and 3 with minute(s) stores 3.
                trigger.repetitionInterval =
                    m_repeatCount->value() * (m_repeatUnit->currentIndex() == 1 ? 60 : 1);
            } else {
                // A one-day interval over a one-day duration stands for a single run per day.
                trigger.repetitionInterval = 1440;
            }
            trigger.repetitionDuration = 1440;
        } else {
            trigger.daysInterval = m_daysCount->value();
            // Every-N-days triggers store no repetition at all.
            trigger.repetitionInterval = 0;
            trigger.repetitionDuration = 0;
        }
        break;
    case TTaskTriggerType::ttWeekly:
        trigger.startTime = m_weeklyTime->time();
        // The weekly and monthly panels show no start date, so these triggers begin today.
        trigger.beginDate = today;
        trigger.weeksInterval = m_weeksCount->value();
        // The mask is rebuilt from zero, so weekdays from the base that are now unticked are
        // dropped.
        trigger.daysOfWeek = 0;
        for (int index = 0; index < 7; ++index) {
            if (m_weekdays[index]->isChecked()) {
                trigger.daysOfWeek |= WeekdayMask(index);
            }
        }
        break;
    case TTaskTriggerType::ttMonthlyDate:
    case TTaskTriggerType::ttMonthlyDow:
        trigger.startTime = m_monthlyTime->time();
        trigger.beginDate = today;
        trigger.months = 0;
        for (int index = 0; index < 12; ++index) {
            if (m_months[index]->isChecked()) {
                trigger.months |= 1 << index;
            }
        }
        if (m_byWeekday->isChecked()) {
            // The stored kind follows the radio choice, not the kind passed in. A monthly-date
            // request with "T&he" chosen comes back as ttMonthlyDow.
            trigger.kind = TTaskTriggerType::ttMonthlyDow;
            trigger.week = m_week->currentIndex() + 1;
            trigger.daysOfWeek = kSundayMask << m_weekday->currentIndex();
        } else {
            trigger.kind = TTaskTriggerType::ttMonthlyDate;
            // Day N is stored as bit N-1. For example, day 31 sets bit 30.
            trigger.days = 1 << (m_dayNumber->value() - 1);
        }
        break;
    default:
        break;
    }
    return trigger;
}

} // namespace tarnwick
