/*
 * Guides the user through building one scheduled task on five pages held in a QStackedWidget:
 * program details, name and trigger kind, trigger details, account, and a summary. Next runs the
 * current page's Leave method, which checks the input and fills m_task, a TScheduledTask that
 * lives until done. Back walks the same order, and event kinds skip the trigger-details page in
 * both directions. The task is saved to the TTaskScheduler when the account page is left, the
 * Advanced dialog may change it and have it reloaded, and Finish saves it once more in done.
 * m_saved, read by Execute, records whether the last save succeeded.
 */
#include "ui/tasks/UNewTaskWizard.h"

#include "core/UClock.h"
#include "core/UError.h"
#include "platform/UTaskSchedule.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/tasks/UPropsDlg.h"
#include "ui/tasks/UTaskTriggerPanels.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// The trigger list's entries and their kinds (the monthly one may become
// monthly by weekday on its panel).
const struct {
    // The rows of m_lbTriggers follow this array's order, and ChosenKind reads the entry by list
    // row, so the two must stay in step.
    const char* caption;
    TTaskTriggerType kind;
} kTriggerEntries[] = {
    {"One time only", TTaskTriggerType::ttOnce},
    {"Daily", TTaskTriggerType::ttDaily},
    {"Weekly", TTaskTriggerType::ttWeekly},
    {"Monthly", TTaskTriggerType::ttMonthlyDate},
    {"Wen my computer starts", TTaskTriggerType::ttAtStartup},
    {"When I log on", TTaskTriggerType::ttAtLogon},
};

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* NamedEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// Shows the warning, then moves focus to the control the user must change.
void Warn(QWidget* parent, const QString& text, QWidget* focus) {
    QMessageBox::warning(parent, QStringLiteral("Tarnwick"), text);
    focus->setFocus();
}

} // namespace

TNewTaskWizard::TNewTaskWizard(QWidget* parent, TTaskScheduler& scheduler,
                               const QString& application)
    : QDialog(parent), m_scheduler(scheduler), m_pages(new QStackedWidget(this)),
      m_btnBack(new QPushButton(tr("< &Back"), this)),
      m_btnNext(new QPushButton(tr("&Next >"), this)),
      m_btnCancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("NewTaskWizard"));
    setWindowTitle(tr("Scheduled task wizard"));
    m_pages->setObjectName(QStringLiteral("pcWizard"));
    // Pages are added in the order of the TPage values, since ShowPage passes the value straight
    // to setCurrentIndex.
    m_pages->addWidget(BuildCustomDataPage());
    m_pages->addWidget(BuildTaskNamePage());
    m_triggerPanels = new TTaskTriggerPanels(m_pages);
    m_pages->addWidget(m_triggerPanels);
    m_pages->addWidget(BuildAccountInfoPage());
    m_pages->addWidget(BuildFinishPage());

    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnNext->setObjectName(QStringLiteral("btnNext"));
    // Next is the default button, so Enter advances the wizard.
    m_btnNext->setDefault(true);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    ConnectGuarded(m_btnBack, &QPushButton::clicked, this, &TNewTaskWizard::BackClick);
    ConnectGuarded(m_btnNext, &QPushButton::clicked, this, &TNewTaskWizard::NextClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // These edits are created by the Build calls above, so these connections must come after them.
    connect(m_edtTaskName, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateButtons);
    connect(m_lbTriggers, &QListWidget::currentRowChanged, this, &TNewTaskWizard::UpdateButtons);
    connect(m_edtUserName, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateButtons);
    connect(m_triggerPanels, &TTaskTriggerPanels::Changed, this, &TNewTaskWizard::UpdateButtons);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnNext);
    buttons->addSpacing(8);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // Creation: pickers at now, the process's user, the program itself.
    m_triggerPanels->SetDateTime(CurrentDateTime());
    // The user name and the creator both start as the scheduler's account name, the only name
    // LeaveAccountInfo accepts.
    m_edtUserName->setText(m_scheduler.AccountName());
    m_edtCreator->setText(m_scheduler.AccountName());
    m_edtApplication->setText(QCoreApplication::applicationFilePath());
    // A row is chosen before ShowPage, so the first UpdateButtons already sees a trigger kind; an
    // application passed in replaces the program's own path.
    m_lbTriggers->setCurrentRow(0);
    if (!application.isEmpty()) {
        m_edtApplication->setText(application);
    }
    ShowPage(pgCustomData);
    resize(438, 279);
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

// The result of exec is not used: the answer is whether a save succeeded, so Cancel pressed on the
// summary page still returns true once the account page has saved the task.
bool TNewTaskWizard::Execute(QWidget* parent, TTaskScheduler& scheduler,
                             const QString& application) {
    TNewTaskWizard wizard(parent, scheduler, application);
    wizard.exec();
    return wizard.TaskSaved();
}

QWidget* TNewTaskWizard::BuildCustomDataPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsCustomData"));
    m_edtApplication = NamedEdit("edtApplication", page);
    auto* browse = new QPushButton(tr("&Browse..."), page);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    // Without auto-default, Enter in the page's edits still goes to Next, the dialog's default
    // button.
    browse->setAutoDefault(false);
    ConnectGuarded(browse, &QPushButton::clicked, this, &TNewTaskWizard::BrowseClick);
    m_edtParameters = NamedEdit("edtParameters", page);
    m_edtWorkDir = NamedEdit("edtWorkDir", page);
    m_edtCreator = NamedEdit("edtCreator", page);
    // The prompt is real text in the memo, not a placeholder, and becomes the task's comment if
    // left there.
    m_memComments = new QPlainTextEdit(tr("Type your comments here..."), page);
    m_memComments->setObjectName(QStringLiteral("memComments"));

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BuddyLabel(tr("&Application:"), m_edtApplication, page), 0, 0);
    grid->addWidget(m_edtApplication, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(BuddyLabel(tr("&Parameters:"), m_edtParameters, page), 1, 0);
    grid->addWidget(m_edtParameters, 1, 1, 1, 2);
    grid->addWidget(BuddyLabel(tr("&Work Dir:"), m_edtWorkDir, page), 2, 0);
    grid->addWidget(m_edtWorkDir, 2, 1, 1, 2);
    grid->addWidget(BuddyLabel(tr("&Creator:"), m_edtCreator, page), 3, 0);
    grid->addWidget(m_edtCreator, 3, 1, 1, 2);
    grid->addWidget(BuddyLabel(tr("C&omments:"), m_memComments, page), 4, 0, Qt::AlignTop);
    grid->addWidget(m_memComments, 4, 1, 1, 2);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* TNewTaskWizard::BuildTaskNamePage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsTaskName"));
    m_edtTaskName = NamedEdit("edtTaskName", page);
    m_lbTriggers = new QListWidget(page);
    m_lbTriggers->setObjectName(QStringLiteral("lbTriggers"));
    for (const auto& entry : kTriggerEntries) {
        m_lbTriggers->addItem(tr(entry.caption));
    }
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* prompt = BuddyLabel(
        tr("&Type a name for this task.  The task name can be the same name as the program name."),
        m_edtTaskName, page);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    layout->addWidget(m_edtTaskName);
    layout->addWidget(new QLabel(tr("Perform this task:"), page));
    layout->addWidget(m_lbTriggers, 1);
    return page;
}

QWidget* TNewTaskWizard::BuildAccountInfoPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsAccountInfo"));
    m_edtUserName = NamedEdit("edtUserName", page);
    m_edtPassword = NamedEdit("edtPassword", page);
    m_edtPassword->setEchoMode(QLineEdit::Password);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(WrappedLabel(tr("Enter the name and password of a Windows user.  The task "
                                    "will run as if it was started by that user."),
                                 page),
                    0, 0, 1, 2);
    grid->addWidget(BuddyLabel(tr("Enter the user n&ame:"), m_edtUserName, page), 1, 0);
    grid->addWidget(m_edtUserName, 1, 1);
    grid->addWidget(BuddyLabel(tr("Enter the &password:"), m_edtPassword, page), 2, 0);
    grid->addWidget(m_edtPassword, 2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QWidget* TNewTaskWizard::BuildFinishPage() {
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsFinish"));
    m_lblTaskName = new QLabel(page);
    m_lblTaskName->setObjectName(QStringLiteral("lblTaskName"));
    m_lblSchedule = WrappedLabel(QString(), page);
    m_lblSchedule->setObjectName(QStringLiteral("lblSchedule"));
    auto* advanced = new QPushButton(tr("&Advanced..."), page);
    advanced->setObjectName(QStringLiteral("btnAdvanced"));
    advanced->setAutoDefault(false);
    ConnectGuarded(advanced, &QPushButton::clicked, this, &TNewTaskWizard::AdvancedClick);
    QFont bold = m_lblTaskName->font();
    bold.setBold(true);
    m_lblTaskName->setFont(bold);
    m_lblSchedule->setFont(bold);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("You have successfully scheduled the following task:"), page));
    layout->addWidget(m_lblTaskName);
    layout->addWidget(new QLabel(tr("Windows will perform this task:"), page));
    layout->addWidget(m_lblSchedule);
    layout->addWidget(new QLabel(tr("Click Finish to add this task to your schedule."), page));
    auto* advancedRow = new QHBoxLayout;
    advancedRow->addWidget(
        WrappedLabel(tr("Click Advanced to set up additional properties for this task."), page), 1);
    advancedRow->addWidget(advanced);
    layout->addLayout(advancedRow);
    layout->addStretch();
    return page;
}

int TNewTaskWizard::CurrentPage() const {
    return m_pages->currentIndex();
}

void TNewTaskWizard::ShowPage(TPage page) {
    m_pages->setCurrentIndex(page);
    // The summary is refilled each time the page is shown, from m_task as it stands.
    if (page == pgFinish) {
        FillFinishTexts();
    }
    UpdateButtons();
}

void TNewTaskWizard::UpdateButtons() {
    const int page = m_pages->currentIndex();
    // Back is off only on the first page.
    m_btnBack->setEnabled(page != pgCustomData);
    m_btnNext->setText(page == pgFinish ? tr("&Finish") : tr("&Next >"));
    bool enabled = true;
    // Next needs a trigger row and a name on the name page, complete trigger details on their
    // page, and a user name on the account page; on the other pages it is always on.
    if (page == pgTaskName) {
        enabled = m_lbTriggers->currentRow() >= 0 && !m_edtTaskName->text().isEmpty();
    } else if (page == pgTriggerDetails) {
        enabled = m_triggerPanels->IsComplete(ChosenKind());
    } else if (page == pgAccountInfo) {
        enabled = !m_edtUserName->text().isEmpty();
    }
    m_btnNext->setEnabled(enabled);
}

TTaskTriggerType TNewTaskWizard::ChosenKind() const {
    // With no row chosen, currentRow is -1 and row 0 is used.
    const int row = std::max(m_lbTriggers->currentRow(), 0);
    const TTaskTriggerType kind = kTriggerEntries[row].kind;
    if (kind == TTaskTriggerType::ttMonthlyDate && m_triggerPanels->MonthlyByWeekday()) {
        return TTaskTriggerType::ttMonthlyDow;
    }
    return kind;
}

bool TNewTaskWizard::IsEventKind() const {
    // Relies on the order of TTaskTriggerType: every kind from ttOnIdle onward goes without the
    // trigger-details page.
    return ChosenKind() >= TTaskTriggerType::ttOnIdle;
}

void TNewTaskWizard::NextClick() {
    switch (m_pages->currentIndex()) {
    case pgCustomData:
        if (LeaveCustomData()) {
            ShowPage(pgTaskName);
        }
        break;
    case pgTaskName:
        if (LeaveTaskName()) {
            ShowPage(IsEventKind() ? pgAccountInfo : pgTriggerDetails);
        }
        break;
    case pgTriggerDetails:
        // Trigger details are always stored; the panels have already held Next back until they
        // were complete.
        LeaveTriggerDetails();
        ShowPage(pgAccountInfo);
        break;
    case pgAccountInfo:
        if (LeaveAccountInfo()) {
            ShowPage(pgFinish);
        }
        break;
    default:
        // Only the summary page reaches here; accept leads to done, which saves the task.
        accept();
        break;
    }
}

void TNewTaskWizard::BackClick() {
    switch (m_pages->currentIndex()) {
    case pgTriggerDetails:
        // Back to the name: the task is dropped and made again from it.
        m_task.reset();
        ShowPage(pgTaskName);
        break;
    case pgAccountInfo:
        ShowPage(IsEventKind() ? pgTaskName : pgTriggerDetails);
        break;
    default:
        // Other pages step back one, never below the first.
        ShowPage(static_cast<TPage>(std::max(m_pages->currentIndex() - 1, 0)));
        break;
    }
}

bool TNewTaskWizard::LeaveCustomData() {
    // These fields end up in the task's crontab line: refused here, where
    // the user can still mend them.
    const struct {
        QString what;
        QString value;
        QWidget* control;
    } fields[] = {
        {QStringLiteral("application"), m_edtApplication->text(), m_edtApplication},
        {QStringLiteral("parameters"), m_edtParameters->text(), m_edtParameters},
        {QStringLiteral("working directory"), m_edtWorkDir->text(), m_edtWorkDir},
        {QStringLiteral("creator"), m_edtCreator->text(), m_edtCreator},
        {QStringLiteral("comment"), m_memComments->toPlainText(), m_memComments},
    };
    for (const auto& field : fields) {
        try {
            // CheckTaskText raises for a value it refuses; the first refused field is reported and
            // focused, and the page stays.
            CheckTaskText(field.what, field.value);
        } catch (const TError& error) {
            Warn(this, error.Message(), field.control);
            return false;
        }
    }
    // Blanks alone count as no application.
    if (m_edtApplication->text().trimmed().isEmpty()) {
        Warn(this, tr("Enter the application the task runs."), m_edtApplication);
        return false;
    }
    return true;
}

bool TNewTaskWizard::LeaveTaskName() {
    const QString name = m_edtTaskName->text();
    try {
        CheckTaskName(name);
    } catch (const TError& error) {
        Warn(this, error.Message(), m_edtTaskName);
        return false;
    }
    const TTaskTriggerType kind = ChosenKind();
    TTaskTrigger trigger;
    trigger.kind = kind;
    if (m_task && m_task->name != name) {
        // Renamed after coming back: the task of the old name is not this one.
        m_task.reset();
    }
    // A task kept from an earlier pass through this page keeps its triggers; a new or replaced
    // task starts with exactly one trigger of the chosen kind.
    if (!m_task) {
        if (auto existing = m_scheduler.FindTask(name)) {
            const auto answer = QMessageBox::question(
                this, tr("Confirm"),
                tr("A task with the name %1 already exists.  Do you want to replace it?").arg(name),
                QMessageBox::Yes | QMessageBox::No);
            // No leaves the user on the name page to choose another name.
            if (answer != QMessageBox::Yes) {
                return false;
            }
            // A replaced task keeps its other settings, apart from the program fields overwritten
            // below.
            m_task = std::move(existing);
            m_task->triggers.clear();
        } else {
            m_task = TScheduledTask{};
            m_task->name = name;
        }
        m_task->triggers.push_back(trigger);
    }
    m_task->application = m_edtApplication->text();
    // Parameters are read from the edit on every pass, so the name is appended only once: "-q"
    // with the task Nightly gives "-q Nightly" when the application is this program.
    m_task->parameters = m_edtParameters->text();
    if (m_task->application == QCoreApplication::applicationFilePath()) {
        m_task->parameters += QLatin1Char(' ') + name;
    }
    m_task->workingDirectory = m_edtWorkDir->text();
    m_task->comment = m_memComments->toPlainText();
    m_task->creator = m_edtCreator->text();

    TTaskTrigger& first = m_task->triggers.front();
    // The first trigger always takes the current kind and today's date, even when it was kept from
    // an earlier pass.
    first.kind = kind;
    first.beginDate = CurrentDateTime().date();
    m_triggerPanels->ShowKind(kind);
    if (IsEventKind()) {
        // Event kinds never reach the trigger panels, so their start time is set here to now.
        first.startTime = CurrentDateTime().time();
    }
    return true;
}

void TNewTaskWizard::LeaveTriggerDetails() {
    TTaskTrigger& first = m_task->triggers.front();
    // StoreTrigger returns the first trigger updated from the panels, and that replaces it in
    // place.
    first = m_triggerPanels->StoreTrigger(ChosenKind(), first);
}

bool TNewTaskWizard::LeaveAccountInfo() {
    const QString account = m_edtUserName->text().trimmed();
    // cron runs a table's lines as the table's owner: no other account, and
    // so no password to keep.
    m_edtPassword->clear();
    // The trimmed name must equal the scheduler's own account name; any other name keeps the page.
    if (account != m_scheduler.AccountName()) {
        Warn(this,
             tr("Scheduled tasks run as the current user \"%1\"; they cannot run as \"%2\".")
                 .arg(m_scheduler.AccountName(), account),
             m_edtUserName);
        return false;
    }
    m_task->accountName = account;
    m_task->flags |= kTaskFlagRunOnlyIfLoggedOn;
    // The task is saved here, before the summary shows; a failed save keeps the account page.
    return SaveTask();
}

bool TNewTaskWizard::SaveTask() {
    try {
        m_scheduler.SaveTask(*m_task);
    } catch (const TError& error) {
        QMessageBox::warning(this, QStringLiteral("Tarnwick"), error.Message());
        return false;
    }
    // Set only after the scheduler has accepted the task.
    m_saved = true;
    return true;
}

void TNewTaskWizard::FillFinishTexts() {
    // Without a task both labels are cleared.
    m_lblTaskName->setText(m_task ? m_task->name : QString());
    m_lblSchedule->setText(m_task ? ScheduleText(*m_task) : QString());
}

void TNewTaskWizard::BrowseClick() {
    QFileDialog dialog(this, tr("Open"));
    dialog.setObjectName(QStringLiteral("dlgBrowse"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {tr("Executable Files (*)"), tr("Batch Files (*.sh)"), tr("All Files (*)")});
    const QFileInfo current(m_edtApplication->text());
    // The dialog opens at the folder and file of the current application text.
    dialog.setDirectory(current.absolutePath());
    dialog.selectFile(current.fileName());
    // Nothing changes when the dialog is cancelled or returns no file.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString file = dialog.selectedFiles().constFirst();
        m_edtApplication->setText(file);
        // Choosing a file also sets the working directory to its folder, replacing whatever was
        // typed.
        m_edtWorkDir->setText(QFileInfo(file).absolutePath());
    }
}

void TNewTaskWizard::AdvancedClick() {
    // Before the name page has made a task there is nothing to edit.
    if (!m_task) {
        return;
    }
    if (TPropsDlg::Execute(this, m_scheduler, m_task->name)) {
        // After the properties dialog is accepted, the task is read back from the scheduler, so
        // the summary and the save in done use its saved state.
        if (auto saved = m_scheduler.FindTask(m_task->name)) {
            m_task = std::move(saved);
        }
    }
    FillFinishTexts();
}

void TNewTaskWizard::done(int result) {
    // Accept saves m_task once more; Cancel saves nothing.
    if (result == QDialog::Accepted && m_task) {
        try {
            m_scheduler.SaveTask(*m_task);
            m_saved = true;
        } catch (const TError& error) {
            // A task that cannot be saved as it stands is not left half there.
            if (m_scheduler.FindTask(m_task->name)) {
                // Deleting by name also removes the task saved when the account page was left, or
                // the one that save replaced.
                m_scheduler.DeleteTask(m_task->name);
            }
            m_saved = false;
            QMessageBox::warning(this, QStringLiteral("Tarnwick"), error.Message());
        }
    }
    // The task is dropped on every outcome; only m_saved remains for Execute.
    m_task.reset();
    QDialog::done(result);
}

} // namespace tarnwick
