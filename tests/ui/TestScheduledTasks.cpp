// The scheduled-task windows driven as a user drives them, over a cron
// scheduler whose crontab is the stand-in that keeps the table in a file.

#include "core/UClock.h"
#include "platform/portable/UCronTaskScheduler.h"
#include "tests/ui/MainFormTestSupport.h"
#include "tests/ui/UWindowTestKit.h"
#include "ui/main/UMainForm.h"
#include "ui/tasks/UNewTaskWizard.h"
#include "ui/tasks/UPropsDlg.h"
#include "ui/tasks/UTaskListForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace tarnwick {

using test::AnswerNextModal;
using test::Control;
using test::SaveScreenshot;

namespace {

// Lines another program keeps in the table; each test starts the table with exactly these, and the
// first test checks they stay at its head and are all that is left after a delete.
const QString kForeignLines = QStringLiteral("# kept by another program\n17 3 * * * backup\n");
// Saturday 12 December 2026, 10:00.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 0));

// On the last wizard page the same button reads "&Finish" and its click saves the task, so a count
// of ClickNext calls maps directly to pages walked.
void ClickNext(QWidget& wizard) {
    Control<QPushButton>(wizard, "btnNext")->click();
}

// Answers the next message box with `button`, keeping its text.
void AnswerMessage(QString* text, QMessageBox::StandardButton button) {
    // The text is copied before the button is clicked, because the click closes the box; the
    // handler must be registered before the action that opens the modal box, since that action
    // blocks until the box closes.
    AnswerNextModal<QMessageBox>([text, button](QMessageBox& box) {
        *text = box.text();
        box.button(button)->click();
    });
}

} // namespace

// Qt runs init before and cleanup after every slot, so each test gets its own temporary folder,
// scheduler, table and fixed clock, and tasks never carry over between tests.
class TestScheduledTasks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();
    void createEditRunAndDeleteThroughTheWindows();
    void wizardPagesFollowTheChosenSchedule();
    void wizardRefusesHostileNamesOtherAccountsAndAsksBeforeReplacing();
    void batchFileIsTheApplicationAndTheOwnProgramGetsTheTaskName();
    void mainWindowOpensTheTaskList();

private:
    QString Table() const;
    QString Program() const;

    // Holds crontab.txt, the scheduler's Tasks folder, the recording program and its ran.out
    // output; it is recreated for every test.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScheduledTasks::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    TCronTaskScheduler::TSettings settings;
    // QFINDTESTDATA yields an empty string when the file cannot be found, which the next check
    // turns into a clear failure.
    settings.crontabProgram = QFINDTESTDATA("../platform/crontab_standin.sh");
    QVERIFY(!settings.crontabProgram.isEmpty());
    // The table file's path is the crontab program's argument, so all reads and writes of the
    // table go to this test's folder.
    settings.crontabArguments = {m_dir->filePath(QStringLiteral("crontab.txt"))};
    settings.storeFolder = m_dir->filePath(QStringLiteral("Tasks"));
    settings.accountName = QStringLiteral("tester");
    settings.targetComputer = QStringLiteral("testhost");
    // Installed before the table is written; the scheduler only reads the table through its
    // crontab program, so the file needs to exist before any window lists tasks.
    SetTaskScheduler(std::make_unique<TCronTaskScheduler>(settings));
    QFile table(m_dir->filePath(QStringLiteral("crontab.txt")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.write(kForeignLines.toUtf8());
    table.close();
    // A fixed clock makes schedule texts, start dates and next-run times predictable: every "now"
    // is 2026-12-12 10:00.
    SetClock([] { return kNow; });

    // The program the tasks run: records its arguments in its folder.
    QFile script(Program());
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Writes each argument followed by a NUL byte into ran.out in the working directory, so
    // argument boundaries can be compared byte for byte.
    script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > ran.out\n");
    script.close();
    // Owner-only read, write and execute; the file name contains a space, so running it also
    // exercises a path with a space.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The clock and the scheduler are released before the folder their settings point into is removed.
void TestScheduledTasks::cleanup() {
    SetClock({});
    SetTaskScheduler(nullptr);
    m_dir.reset();
}

void TestScheduledTasks::cleanupTestCase() {
    // Runs once after all slots; the last test creates the application object through
    // EnsureApplicationObject.
    TApp::DestroyInstance();
}

QString TestScheduledTasks::Table() const {
    QFile table(m_dir->filePath(QStringLiteral("crontab.txt")));
    // Returns an empty string when the table cannot be opened, so the comparisons fail rather than
    // the test stopping.
    return table.open(QIODevice::ReadOnly) ? QString::fromUtf8(table.readAll()) : QString();
}

QString TestScheduledTasks::Program() const {
    return m_dir->filePath(QStringLiteral("record args.sh"));
}

void TestScheduledTasks::createEditRunAndDeleteThroughTheWindows() {
    // The table holds only the other program's lines, so the list shows no tasks and Run stays
    // disabled with nothing selected.
    TTaskListForm list(nullptr, TaskScheduler());
    list.show();
    QCOMPARE(list.windowTitle(), QStringLiteral("Task Scheduler"));
    QCOMPARE(Control<QLabel>(list, "pnlTitle")->text(),
             QStringLiteral(" Scheduled tasks on testhost"));
    QCOMPARE(list.List()->topLevelItemCount(), 0);
    QVERIFY(!Control<QAction>(list, "actRun")->isEnabled());

    QString finishText;
    // The handler is registered before the New Task action fires, because the wizard runs modally
    // and the trigger call returns only once it closes.
    AnswerNextModal<TNewTaskWizard>([&](TNewTaskWizard& wizard) {
        Control<QLineEdit>(wizard, "edtApplication")->setText(Program());
        Control<QLineEdit>(wizard, "edtParameters")
            ->setText(QStringLiteral("$(touch x) \"a b\" 100%"));
        Control<QLineEdit>(wizard, "edtWorkDir")->setText(m_dir->path());
        Control<QPlainTextEdit>(wizard, "memComments")
            ->setPlainText(QStringLiteral("Copies the orders"));
        SaveScreenshot(wizard, QStringLiteral("tasks-wizard-1-custom-data"));
        ClickNext(wizard);
        Control<QLineEdit>(wizard, "edtTaskName")->setText(QStringLiteral("Nightly orders"));
        // Row 1 is "Daily"; this choice leads to the trigger details page with the repeat
        // controls.
        Control<QListWidget>(wizard, "lbTriggers")->setCurrentRow(1); // "Daily"
        SaveScreenshot(wizard, QStringLiteral("tasks-wizard-2-task-name"));
        ClickNext(wizard);
        Control<QCheckBox>(wizard, "chkRepeat")->setChecked(true);
        Control<QSpinBox>(wizard, "seRepeat")->setValue(45);
        SaveScreenshot(wizard, QStringLiteral("tasks-wizard-3-trigger-details"));
        ClickNext(wizard);
        // The password is typed here; the loop after the wizard checks that it appears in no file
        // under the test folder.
        Control<QLineEdit>(wizard, "edtPassword")->setText(QStringLiteral("s3cret-pass"));
        SaveScreenshot(wizard, QStringLiteral("tasks-wizard-4-account-info"));
        ClickNext(wizard);
        finishText = Control<QLabel>(wizard, "lblSchedule")->text();
        QCOMPARE(Control<QPushButton>(wizard, "btnNext")->text(), QStringLiteral("&Finish"));
        SaveScreenshot(wizard, QStringLiteral("tasks-wizard-5-finish"));
        ClickNext(wizard);
    });
    Control<QAction>(list, "actNewTask")->trigger();

    QCOMPARE(finishText,
             QStringLiteral("At 10:00 every day, starting 2026-12-12 every 45 minutes"));
    QCOMPARE(list.List()->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list.List()->topLevelItem(0);
    const QStringList shown = {row->text(0), row->text(1), row->text(2),
                               row->text(3), row->text(4), row->text(5)};
    // Columns are name, schedule, next run, last run, status and account; next run is 10:45
    // because the first repetition after the 10:00 start is later than the fixed now, and no run
    // has happened yet.
    QCOMPARE(shown, (QStringList{"Nightly orders", finishText, "2026-12-12 10:45", "Never",
                                 "Has not run", "tester"}));
    QVERIFY(Table().startsWith(kForeignLines));
    // The task's lines follow a marker comment carrying the task name, after the other program's
    // lines; only the start of the cron line is checked.
    QVERIFY(Table().contains(QLatin1String("# >>> Tarnwick task: Nightly orders\n0 1,4,7,10,13")));
    // The password went nowhere.
    QDirIterator files(m_dir->path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains("s3cret-pass"), qPrintable(file.fileName()));
    }
    // Cleared so the screenshot shows the row without a selection highlight.
    list.List()->clearSelection();
    SaveScreenshot(list, QStringLiteral("tasks-list-one-task"));

    // Properties: another repetition and parameters.
    row->setSelected(true);
    QVERIFY(Control<QAction>(list, "actProperties")->isEnabled());
    AnswerNextModal<TPropsDlg>([&](TPropsDlg& props) {
        QCOMPARE(props.windowTitle(), QStringLiteral("Nightly orders Properties"));
        QCOMPARE(Control<QLineEdit>(props, "edtParameters")->text(),
                 QStringLiteral("$(touch x) \"a b\" 100%"));
        SaveScreenshot(props, QStringLiteral("tasks-properties-task"));
        Control<QLineEdit>(props, "edtParameters")->setText(QStringLiteral("'c;d' `touch x`"));
        // Tab 1 holds the schedule and run times; tab 2, shown next, holds the settings.
        Control<QTabWidget>(props, "pcProperties")->setCurrentIndex(1);
        QCOMPARE(Control<QLabel>(props, "lblLastRun")->text(), QStringLiteral("Never"));
        QCOMPARE(Control<QLabel>(props, "lblNextRun")->text(), QStringLiteral("2026-12-12 10:45"));
        Control<QSpinBox>(props, "seRepeat")->setValue(2);
        Control<QComboBox>(props, "cbRepeatUnit")->setCurrentIndex(1); // hours
        SaveScreenshot(props, QStringLiteral("tasks-properties-schedule"));
        Control<QTabWidget>(props, "pcProperties")->setCurrentIndex(2);
        SaveScreenshot(props, QStringLiteral("tasks-properties-settings"));
        Control<QPushButton>(props, "btnOK")->click();
    });
    Control<QAction>(list, "actProperties")->trigger();
    // Changing the repeat to 2 hours rewrites both the schedule text and the next run: 10:00 plus
    // 2 hours gives 12:00.
    QCOMPARE(list.List()->topLevelItem(0)->text(1),
             QStringLiteral("At 10:00 every day, starting 2026-12-12 every 2 hours"));
    QCOMPARE(list.List()->topLevelItem(0)->text(2), QStringLiteral("2026-12-12 12:00"));

    // Run: the program starts now, with its arguments as typed and nothing else.
    list.List()->topLevelItem(0)->setSelected(true);
    Control<QAction>(list, "actRun")->trigger();
    QFile ran(m_dir->filePath(QStringLiteral("ran.out")));
    // The program is started without waiting, so the test polls until ran.out has content.
    QTRY_VERIFY(ran.size() > 0);
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // Arguments split on spaces with quotes and backticks kept literally: "'c;d'" (5 bytes),
    // "`touch" (6) and "x`" (2), each with a NUL, make 16 bytes.
    QCOMPARE(ran.readAll(), QByteArray("'c;d'\0`touch\0x`\0", 16));
    // No file x exists, so the backticks were never run by a shell.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("x"))));
    Control<QAction>(list, "actRefresh")->trigger();
    // After a refresh the last run is the fixed now, 10:00, and the status is back to "Ready".
    QCOMPARE(list.List()->topLevelItem(0)->text(3), QStringLiteral("2026-12-12 10:00"));
    QCOMPARE(list.List()->topLevelItem(0)->text(4), QStringLiteral("Ready"));

    // Delete, after the question; the other program's lines stay.
    QString question;
    // Registered before Delete so the confirmation is answered Yes and its text captured.
    AnswerMessage(&question, QMessageBox::Yes);
    list.List()->topLevelItem(0)->setSelected(true);
    Control<QAction>(list, "actDelete")->trigger();
    QCOMPARE(question, QStringLiteral("Are you sure you want to delete the selected task(s)?"));
    QCOMPARE(list.List()->topLevelItemCount(), 0);
    // Removing the task deletes only its own marked lines; the table is again exactly the other
    // program's lines.
    QCOMPARE(Table(), kForeignLines);
    QVERIFY(TaskScheduler().Tasks().empty());
}

void TestScheduledTasks::wizardPagesFollowTheChosenSchedule() {
    // A wizard built directly with the recording program as its application, walked page by page.
    TNewTaskWizard wizard(nullptr, TaskScheduler(), Program());
    wizard.show();
    QCOMPARE(wizard.windowTitle(), QStringLiteral("Scheduled task wizard"));
    auto* back = Control<QPushButton>(wizard, "btnBack");
    auto* next = Control<QPushButton>(wizard, "btnNext");
    QVERIFY(!back->isEnabled());
    next->click();
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgTaskName));
    // Next stays disabled on the name page until a task name is typed.
    QVERIFY(!next->isEnabled()); // no name yet

    Control<QLineEdit>(wizard, "edtTaskName")->setText(QStringLiteral("At logon"));
    Control<QListWidget>(wizard, "lbTriggers")->setCurrentRow(2); // "Weekly"
    next->click();
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgTriggerDetails));
    // A weekly trigger needs at least one weekday before Next is enabled.
    QVERIFY(!next->isEnabled()); // no weekday ticked
    Control<QCheckBox>(wizard, "chkMonday")->setChecked(true);
    QVERIFY(next->isEnabled());
    back->click();
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgTaskName));

    // "When I log on" has no details: straight to the account, and back.
    Control<QListWidget>(wizard, "lbTriggers")->setCurrentRow(5);
    next->click();
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgAccountInfo));
    back->click();
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgTaskName));
    next->click();
    // Two clicks from the name page: to the account page, then to the finish page.
    next->click();
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgFinish));
    QCOMPARE(Control<QLabel>(wizard, "lblSchedule")->text(), QStringLiteral("Run at user logon"));
    // "Advanced..." edits the saved task in its properties; Finish keeps the edit.
    QString advancedTitle;
    AnswerNextModal<TPropsDlg>([&](TPropsDlg& props) {
        advancedTitle = props.windowTitle();
        Control<QPlainTextEdit>(props, "memComments")->setPlainText(QStringLiteral("Edited"));
        Control<QPushButton>(props, "btnOK")->click();
    });
    // The task is already saved when Advanced opens its properties, so the dialog title names it
    // and its comment edit is stored.
    Control<QPushButton>(wizard, "btnAdvanced")->click();
    QCOMPARE(advancedTitle, QStringLiteral("At logon Properties"));
    next->click();
    QVERIFY(wizard.TaskSaved());
    QCOMPARE(TaskScheduler().FindTask(QStringLiteral("At logon"))->comment,
             QStringLiteral("Edited"));
    // The logon task's cron line begins with @reboot after its marker comment.
    QVERIFY(Table().contains(QLatin1String("# >>> Tarnwick task: At logon\n@reboot touch ")));
}

void TestScheduledTasks::wizardRefusesHostileNamesOtherAccountsAndAsksBeforeReplacing() {
    TNewTaskWizard wizard(nullptr, TaskScheduler(), Program());
    wizard.show();
    ClickNext(wizard);
    auto* name = Control<QLineEdit>(wizard, "edtTaskName");
    QString message;
    // Both names contain "/", one also "..", and each is refused with a message while the wizard
    // stays on the name page.
    for (const QString& hostile : {QStringLiteral("../evil"), QStringLiteral("a/b")}) {
        name->setText(hostile);
        AnswerMessage(&message, QMessageBox::Ok);
        ClickNext(wizard);
        QCOMPARE(message, QStringLiteral("The task name \"") + hostile +
                              QStringLiteral("\" cannot be used: a name must not be empty or "
                                             "contain \"/\", \"..\" or control characters."));
        QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgTaskName));
    }

    name->setText(QStringLiteral("Startup"));
    // Row 4 is the computer-start trigger, which has no details page, so Next goes straight to the
    // account.
    Control<QListWidget>(wizard, "lbTriggers")->setCurrentRow(4); // "Wen my computer starts"
    ClickNext(wizard);
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgAccountInfo));
    Control<QLineEdit>(wizard, "edtUserName")->setText(QStringLiteral("root"));
    AnswerMessage(&message, QMessageBox::Ok);
    ClickNext(wizard);
    QCOMPARE(message, QStringLiteral("Scheduled tasks run as the current user \"tester\"; they "
                                     "cannot run as \"root\"."));
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgAccountInfo));
    QVERIFY(TaskScheduler().Tasks().empty());
    // The surrounding spaces are accepted: " tester " matches the current account and the wizard
    // moves on.
    Control<QLineEdit>(wizard, "edtUserName")->setText(QStringLiteral(" tester "));
    ClickNext(wizard);
    QCOMPARE(wizard.CurrentPage(), int(TNewTaskWizard::pgFinish));
    ClickNext(wizard);

    // The same name again: No keeps the page, Yes takes the task over.
    TNewTaskWizard again(nullptr, TaskScheduler(), Program());
    again.show();
    ClickNext(again);
    Control<QLineEdit>(again, "edtTaskName")->setText(QStringLiteral("Startup"));
    // Row 0 is "One time only", which has a details page, so accepting the replacement leads to
    // trigger details.
    Control<QListWidget>(again, "lbTriggers")->setCurrentRow(0);
    AnswerMessage(&message, QMessageBox::No);
    ClickNext(again);
    QCOMPARE(
        message,
        QStringLiteral("A task with the name Startup already exists.  Do you want to replace it?"));
    QCOMPARE(again.CurrentPage(), int(TNewTaskWizard::pgTaskName));
    AnswerMessage(&message, QMessageBox::Yes);
    ClickNext(again);
    QCOMPARE(again.CurrentPage(), int(TNewTaskWizard::pgTriggerDetails));
    ClickNext(again);
    ClickNext(again);
    ClickNext(again);
    // The replacement keeps only the new one-time trigger; the earlier start trigger is gone.
    const auto replaced = TaskScheduler().FindTask(QStringLiteral("Startup"));
    QVERIFY(replaced.has_value());
    QCOMPARE(replaced->triggers.size(), size_t(1));
    QCOMPARE(replaced->triggers.front().kind, TTaskTriggerType::ttOnce);
}

void TestScheduledTasks::batchFileIsTheApplicationAndTheOwnProgramGetsTheTaskName() {
    const QString batchFile = m_dir->filePath(QStringLiteral("orders.sh"));
    QString application;
    int rows = -1;
    // The wizard handler registers a second handler for the task list, which ShowScheduledTasks
    // opens only after the wizard closes.
    AnswerNextModal<TNewTaskWizard>([&](TNewTaskWizard& wizard) {
        application = Control<QLineEdit>(wizard, "edtApplication")->text();
        Control<QLineEdit>(wizard, "edtParameters")->setText(QStringLiteral("-v"));
        ClickNext(wizard);
        Control<QLineEdit>(wizard, "edtTaskName")->setText(QStringLiteral("Batch"));
        ClickNext(wizard); // "One time only"
        ClickNext(wizard);
        ClickNext(wizard);
        ClickNext(wizard);
        // The list comes after the wizard.
        AnswerNextModal<TTaskListForm>([&](TTaskListForm& list) {
            rows = list.List()->topLevelItemCount();
            SaveScreenshot(list, QStringLiteral("tasks-list-after-batch-file"));
            list.reject();
        });
    });
    // With a file given, the wizard opens with that file as the application, then the task list
    // follows.
    ShowScheduledTasks(nullptr, batchFile);
    QCOMPARE(application, batchFile);
    // One row: each test's fresh table holds only the Batch task.
    QCOMPARE(rows, 1);
    QCOMPARE(TaskScheduler().FindTask(QStringLiteral("Batch"))->parameters, QStringLiteral("-v"));

    // With no program given, the application defaults to this executable's own path.
    TNewTaskWizard own(nullptr, TaskScheduler(), {});
    QCOMPARE(Control<QLineEdit>(own, "edtApplication")->text(),
             QCoreApplication::applicationFilePath());
    Control<QLineEdit>(own, "edtParameters")->setText(QStringLiteral("session=a.uld"));
    ClickNext(own);
    Control<QLineEdit>(own, "edtTaskName")->setText(QStringLiteral("Own"));
    Control<QListWidget>(own, "lbTriggers")->setCurrentRow(4);
    ClickNext(own);
    ClickNext(own);
    ClickNext(own);
    // For this executable's own path the task name is appended to the parameters, separated by a
    // space.
    QCOMPARE(TaskScheduler().FindTask(QStringLiteral("Own"))->parameters,
             QStringLiteral("session=a.uld Own"));
}

void TestScheduledTasks::mainWindowOpensTheTaskList() {
    test::EnsureApplicationObject();
    TMainForm form;
    // The main window's menu action for scheduled tasks, found by its object name.
    auto* action = form.findChild<QAction*>(QStringLiteral("ScheduledTasks1"));
    QVERIFY(action != nullptr);
    QVERIFY(action->isEnabled());
    QString title;
    AnswerNextModal<TTaskListForm>([&](TTaskListForm& list) {
        title = list.windowTitle();
        list.reject();
    });
    // Triggering the action opens the task list modally; the handler reads its title and closes
    // it.
    action->trigger();
    QCOMPARE(title, QStringLiteral("Task Scheduler"));
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestScheduledTasks)
#include "TestScheduledTasks.moc"
