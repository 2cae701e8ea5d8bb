/*
 * Shows and edits one scheduled task in a four-tab dialog. The constructor looks the task up by
 * name in the scheduler and keeps a copy in m_task, builds the Task, Schedule, Settings and Custom
 * tabs, then LoadTask copies that task's fields into the controls. The schedule combo holds one
 * entry per trigger, and ShowTrigger and StoreTrigger move the trigger panels' values in and out
 * of m_task.triggers as the user switches entries. On OK, accept checks the text fields, folds the
 * current trigger back, builds an edited task from the controls and hands it to the scheduler,
 * keeping the dialog open when checking or saving fails.
 */
#include "ui/tasks/UPropsDlg.h"

#include "core/UClock.h"
#include "core/UError.h"
#include "platform/UTaskSchedule.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/tasks/UTaskTriggerPanels.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// Caption of each task flag bit, indexed by bit number: entry i labels the checkbox for bit 1 << i
// in TScheduledTask::flags, both when loading and when saving.
const char* const kFlagCaptions[12] = {"Interactive",
                                       "Delete When Done",
                                       "Disabled",
                                       "Hidden",
                                       "Run Only If Logged On",
                                       "Start Only If Idle",
                                       "System Required",
                                       "Kill On Idle End",
                                       "Restart On Idle Resume",
                                       "Dont Start If On Batteries",
                                       "Kill If Going On Batteries",
                                       "Run If Connected To Internet"};

// Packs the two idle-time spins into the single idleTime value, with the wait stored as the
// multiple and the minimum as the remainder. With wait 10 and minimum 5 the stored value is 10 *
// 65536 + 5 = 655365, and loading gives back 655365 / 65536 = 10 and 655365 % 65536 = 5.
constexpr int kIdleWaitFactor = 65536;

QLineEdit* NamedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QSpinBox* IdleSpin(const char* name, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // The 0 to 10000 range keeps the minimum below kIdleWaitFactor, so it never spills into the
    // wait part when packed.
    spin->setRange(0, 10000);
    spin->setSuffix(QStringLiteral(" min"));
    return spin;
}

} // namespace

TPropsDlg::TPropsDlg(QWidget* parent, TTaskScheduler& scheduler, const QString& taskName)
    : QDialog(parent), m_scheduler(scheduler), m_tabs(new QTabWidget(this)) {
    // Looked up before any widget is built, so a missing task raises TError out of the constructor
    // and no dialog is shown.
    auto task = m_scheduler.FindTask(taskName);
    if (!task) {
        throw TError(QStringLiteral("There is no task \"") + taskName + QLatin1Char('"'));
    }
    m_task = std::move(*task);
    setObjectName(QStringLiteral("PropsDlg"));
    setWindowTitle(tr("%1 Properties").arg(m_task.name));
    m_tabs->setObjectName(QStringLiteral("pcProperties"));
    m_tabs->addTab(BuildTaskTab(), tr("Task"));
    m_tabs->addTab(BuildScheduleTab(), tr("Schedule"));
    m_tabs->addTab(BuildSettingsTab(), tr("Settings"));
    m_tabs->addTab(BuildCustomTab(), tr("Custom"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    ConnectGuarded(buttons, &QDialogButtonBox::accepted, this, &TPropsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPropsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(buttons);

    // LoadTask runs after all four tabs exist because it writes into controls that each Build
    // function creates.
    LoadTask();
    resize(416, 442);
    // Centres the dialog on the primary screen's available area; without a primary screen it stays
    // where Qt places it.
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool TPropsDlg::Execute(QWidget* parent, TTaskScheduler& scheduler, const QString& taskName) {
    TPropsDlg dialog(parent, scheduler, taskName);
    // True only when accept got through the field checks and the scheduler's save; Cancel and
    // closing the window give false.
    return dialog.exec() == QDialog::Accepted;
}

QWidget* TPropsDlg::BuildTaskTab() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("tsTask"));
    m_edtTaskName = NamedEdit("edtTaskName", page);
    // The name is shown read-only and accept never reads it back, so the saved task keeps the name
    // it was loaded with.
    m_edtTaskName->setReadOnly(true);
    m_edtApplication = NamedEdit("edtApplication", page);
    // Read-only, so the application can only change through the Browse button.
    m_edtApplication->setReadOnly(true);
    auto* browse = new QPushButton(tr("&Browse..."), page);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setAutoDefault(false);
    ConnectGuarded(browse, &QPushButton::clicked, this, &TPropsDlg::BrowseClick);
    m_edtParameters = NamedEdit("edtParameters", page);
    m_edtWorkDir = NamedEdit("edtWorkDir", page);
    m_edtCreator = NamedEdit("edtCreator", page);

    auto* grid = new QGridLayout(page);
    // The name spans all three columns on row 0; the application takes one column so Browse can
    // sit in column 2 of its row, and the other edits span columns 1 and 2.
    grid->addWidget(m_edtTaskName, 0, 0, 1, 3);
    const struct {
        const char* caption;
        QLineEdit* edit;
    } rows[] = {{"&Application:", m_edtApplication},
                {"&Parameters:", m_edtParameters},
                {"&Work Dir:", m_edtWorkDir},
                {"&Creator:", m_edtCreator}};
    int row = 1;
    for (const auto& item : rows) {
        auto* label = new QLabel(tr(item.caption), page);
        label->setBuddy(item.edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(item.edit, row, 1, 1, item.edit == m_edtApplication ? 1 : 2);
        ++row;
    }
    grid->addWidget(browse, 1, 2);
    // After the loop row is 5, so the empty row below the last edit takes the spare height and
    // keeps the fields at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* TPropsDlg::BuildScheduleTab() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("tsSchedule"));
    m_lblLastRun = new QLabel(page);
    m_lblLastRun->setObjectName(QStringLiteral("lblLastRun"));
    m_lblNextRun = new QLabel(page);
    m_lblNextRun->setObjectName(QStringLiteral("lblNextRun"));
    m_cbSchedule = new QComboBox(page);
    m_cbSchedule->setObjectName(QStringLiteral("cbSchedule"));
    m_triggerPanels = new TTaskTriggerPanels(page);

    auto* form = new QFormLayout;
    form->addRow(tr("Last Run Time:"), m_lblLastRun);
    form->addRow(tr("Next Run Time:"), m_lblNextRun);
    auto* schedule = new QLabel(tr("&Schedule:"), page);
    schedule->setBuddy(m_cbSchedule);
    form->addRow(schedule, m_cbSchedule);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(m_triggerPanels, 1);
    return page;
}

QWidget* TPropsDlg::BuildSettingsTab() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("tsSettings"));
    auto* flags = new QGroupBox(tr("&Flags:"), page);
    flags->setObjectName(QStringLiteral("gbFlags"));
    auto* flagGrid = new QGridLayout(flags);
    flagGrid->setVerticalSpacing(2);
    // Lays the twelve flags out in two columns of six: bit 7, for example, goes to row 7 % 6 = 1,
    // column 7 / 6 = 1.
    for (int bit = 0; bit < 12; ++bit) {
        m_flags[bit] = new QCheckBox(tr(kFlagCaptions[bit]), flags);
        m_flags[bit]->setObjectName(QStringLiteral("chkFlag%1").arg(bit));
        flagGrid->addWidget(m_flags[bit], bit % 6, bit / 6);
    }
    auto* idle = new QGroupBox(tr(" Idle Time: "), page);
    idle->setObjectName(QStringLiteral("gbIdleTime"));
    m_seIdleMinimum = IdleSpin("seIdleMinimum", idle);
    m_seIdleWait = IdleSpin("seIdleWait", idle);
    auto* idleForm = new QFormLayout(idle);
    idleForm->addRow(tr("Minimum idle time:"), m_seIdleMinimum);
    idleForm->addRow(tr("Wait for idle-time:"), m_seIdleWait);
    m_cbPriority = new QComboBox(page);
    m_cbPriority->setObjectName(QStringLiteral("cbPriority"));
    // The item index is the priority value itself; LoadTask and accept use currentIndex directly,
    // so the order of these four entries must stay.
    m_cbPriority->addItems({tr("Idle"), tr("Normal"), tr("High"), tr("Real Time")});
    auto* priority = new QLabel(tr("P&riority:"), page);
    priority->setBuddy(m_cbPriority);

    auto* layout = new QGridLayout(page);
    layout->addWidget(flags, 0, 0, 1, 2);
    layout->addWidget(idle, 1, 0, 1, 2);
    layout->addWidget(priority, 2, 0);
    layout->addWidget(m_cbPriority, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* TPropsDlg::BuildCustomTab() {
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("tsCustom"));
    m_memComments = new QPlainTextEdit(page);
    m_memComments->setObjectName(QStringLiteral("memComments"));
    m_memBinaryData = new QPlainTextEdit(page);
    m_memBinaryData->setObjectName(QStringLiteral("memBinaryData"));
    auto* layout = new QVBoxLayout(page);
    auto* comments = new QLabel(tr("&Comments:"), page);
    comments->setBuddy(m_memComments);
    auto* binary = new QLabel(tr("&Binary Data:"), page);
    binary->setBuddy(m_memBinaryData);
    layout->addWidget(comments);
    layout->addWidget(m_memComments, 1);
    layout->addWidget(binary);
    layout->addWidget(m_memBinaryData, 1);
    return page;
}

// Fills every control from m_task; it is meant to run once, as each call appends schedule entries
// and connects the combo again.
void TPropsDlg::LoadTask() {
    m_edtTaskName->setText(m_task.name);
    m_edtApplication->setText(m_task.application);
    m_edtParameters->setText(m_task.parameters);
    m_edtWorkDir->setText(m_task.workingDirectory);
    m_edtCreator->setText(m_task.creator);
    m_lblLastRun->setText(RunTimeText(m_task.lastRunTime));
    m_lblNextRun->setText(RunTimeText(NextRunTime(m_task, CurrentDateTime())));
    // The combo gets one entry per trigger in the same order as m_task.triggers, so a combo index
    // is also a trigger index.
    for (const TTaskTrigger& trigger : m_task.triggers) {
        m_cbSchedule->addItem(TriggerText(trigger));
    }
    // Connected only after the items are added, so filling the combo does not run ShowTrigger; the
    // explicit call below then loads the first trigger, or nothing when the task has no triggers
    // and the index is -1.
    ConnectGuarded(m_cbSchedule, &QComboBox::currentIndexChanged, this, &TPropsDlg::ShowTrigger);
    ShowTrigger(m_cbSchedule->currentIndex());
    for (int bit = 0; bit < 12; ++bit) {
        m_flags[bit]->setChecked((m_task.flags & (1 << bit)) != 0);
    }
    m_seIdleMinimum->setValue(m_task.idleTime % kIdleWaitFactor);
    m_seIdleWait->setValue(m_task.idleTime / kIdleWaitFactor);
    // Clamped to the four priority entries; a stored value outside 0 to 3 is shown as the nearest
    // end and is saved that way on OK.
    m_cbPriority->setCurrentIndex(std::clamp(m_task.priority, 0, 3));
    m_memComments->setPlainText(m_task.comment);
    // Each binary data string appears as one line; accept splits the text on newlines to get them
    // back.
    m_memBinaryData->setPlainText(m_task.binaryData.join(QLatin1Char('\n')));
}

void TPropsDlg::ShowTrigger(int index) {
    // Stores the panels into the trigger being left before m_triggerIndex moves, so edits to one
    // schedule entry survive switching to another.
    StoreTrigger();
    m_triggerIndex = index;
    if (index >= 0) {
        m_triggerPanels->LoadTrigger(m_task.triggers[index]);
    }
}

void TPropsDlg::StoreTrigger() {
    // -1 means no trigger has been shown yet, which is the case on the first ShowTrigger call and
    // for tasks without triggers.
    if (m_triggerIndex < 0) {
        return;
    }
    TTaskTrigger& trigger = m_task.triggers[m_triggerIndex];
    // The panels build the new trigger from the old one and are given its kind, so a trigger's
    // kind does not change here; the combo text is then refreshed to match the edited values.
    trigger = m_triggerPanels->StoreTrigger(trigger.kind, trigger);
    m_cbSchedule->setItemText(m_triggerIndex, TriggerText(trigger));
}

void TPropsDlg::BrowseClick() {
    QFileDialog dialog(this, tr("Open"));
    dialog.setObjectName(QStringLiteral("dlgBrowse"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({tr("Applications (*)"), tr("All Files (*)")});
    // Opens in the folder of the current application with its file name preselected.
    const QFileInfo current(m_edtApplication->text());
    dialog.setDirectory(current.absolutePath());
    dialog.selectFile(current.fileName());
    // The field changes only when the dialog is accepted with a file chosen; cancelling leaves it
    // as it was.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        m_edtApplication->setText(dialog.selectedFiles().constFirst());
    }
}

// Runs CheckTaskText on each editable text field in turn and stops at the first one it rejects:
// the error is shown, the tab holding the field is selected by index (0 Task, 3 Custom, matching
// the order the constructor adds them) and the field gets focus.
bool TPropsDlg::CheckFields() {
    const struct {
        QString what;
        QString value;
        QWidget* control;
        int tab;
    } fields[] = {
        {QStringLiteral("application"), m_edtApplication->text(), m_edtApplication, 0},
        {QStringLiteral("parameters"), m_edtParameters->text(), m_edtParameters, 0},
        {QStringLiteral("working directory"), m_edtWorkDir->text(), m_edtWorkDir, 0},
        {QStringLiteral("creator"), m_edtCreator->text(), m_edtCreator, 0},
        {QStringLiteral("comment"), m_memComments->toPlainText(), m_memComments, 3},
    };
    for (const auto& field : fields) {
        try {
            CheckTaskText(field.what, field.value);
        } catch (const TError& error) {
            QMessageBox::warning(this, QStringLiteral("Tarnwick"), error.Message());
            m_tabs->setCurrentIndex(field.tab);
            field.control->setFocus();
            return false;
        }
    }
    return true;
}

void TPropsDlg::accept() {
    // Fields are checked first so a rejected field leaves the task untouched, and StoreTrigger
    // runs before m_task is copied so the trigger now on screen is included.
    if (!CheckFields()) {
        return;
    }
    StoreTrigger();
    // Built as a copy, so the name, triggers, last run time and any field the dialog does not show
    // carry over unchanged into the save.
    TScheduledTask edited = m_task;
    edited.application = m_edtApplication->text();
    edited.parameters = m_edtParameters->text();
    edited.workingDirectory = m_edtWorkDir->text();
    edited.creator = m_edtCreator->text();
    // Rebuilt from zero, so bits beyond the twelve checkboxes are cleared when saving.
    edited.flags = 0;
    for (int bit = 0; bit < 12; ++bit) {
        if (m_flags[bit]->isChecked()) {
            edited.flags |= 1 << bit;
        }
    }
    edited.idleTime = m_seIdleWait->value() * kIdleWaitFactor + m_seIdleMinimum->value();
    edited.priority = m_cbPriority->currentIndex();
    edited.comment = m_memComments->toPlainText();
    const QString binary = m_memBinaryData->toPlainText();
    // An empty box gives an empty list, since splitting empty text would give a list holding one
    // empty string.
    edited.binaryData = binary.isEmpty() ? QStringList() : binary.split(QLatin1Char('\n'));
    try {
        m_scheduler.SaveTask(edited);
    } catch (const TError& error) {
        // A failed save shows the scheduler's message and returns without QDialog::accept, so the
        // dialog stays open with the user's edits.
        QMessageBox::warning(this, QStringLiteral("Tarnwick"), error.Message());
        return;
    }
    QDialog::accept();
}

} // namespace tarnwick
