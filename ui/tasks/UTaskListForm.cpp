/*
 * Lists the scheduler's tasks in a six-column tree and lets the user create, run, delete and edit
 * them. Toolbar actions, the context menu and double-click all act on the current selection, and
 * UpdateActions keeps each action enabled only for selection sizes it can handle. New tasks and
 * edits go through TNewTaskWizard and TPropsDlg; afterwards the whole list is rebuilt from the
 * scheduler, or only the edited row is refilled. ShowScheduledTasks runs the form modally, first
 * opening the wizard when a batch file is given.
 */
#include "ui/tasks/UTaskListForm.h"

#include "core/UClock.h"
#include "core/UError.h"
#include "platform/UTaskSchedule.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/tasks/UNewTaskWizard.h"
#include "ui/tasks/UPropsDlg.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarnwick {

namespace {

// Column indexes of the task tree, in the same order as the header labels and widths set in the
// constructor.
enum TColumn { colName, colSchedule, colNextRun, colLastRun, colStatus, colCreator };

} // namespace

TTaskListForm::TTaskListForm(QWidget* parent, TTaskScheduler& scheduler)
    : QDialog(parent), m_scheduler(scheduler), m_list(new QTreeWidget(this)),
      m_pnlTitle(new QLabel(this)), m_statusBar(new QStatusBar(this)) {
    setObjectName(QStringLiteral("TaskListForm"));
    setWindowTitle(tr("Task Scheduler"));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tlbTasks"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(32, 32));
    m_actNewTask =
        NewAction("actNewTask", tr("New Task"), tr("Schedule a new task"), QStyle::SP_FileIcon);
    m_actRun =
        NewAction("actRun", tr("Run"), tr("Run the selected tasks now"), QStyle::SP_MediaPlay);
    m_actDelete =
        NewAction("actDelete", tr("Delete"), tr("Delete the selected tasks"), QStyle::SP_TrashIcon);
    m_actProperties =
        NewAction("actProperties", tr("Properties"), tr("Show the properties of the selected task"),
                  QStyle::SP_FileDialogDetailedView);
    m_actRefresh = NewAction("actRefresh", tr("Refresh"), tr("Read the task list again"),
                             QStyle::SP_BrowserReload);
    toolBar->addAction(m_actNewTask);
    toolBar->addSeparator();
    toolBar->addAction(m_actRun);
    toolBar->addSeparator();
    toolBar->addAction(m_actDelete);
    toolBar->addAction(m_actProperties);
    toolBar->addSeparator();
    toolBar->addAction(m_actRefresh);
    // Opens the wizard with an empty application, so its field starts with the program's own
    // executable.
    ConnectGuarded(m_actNewTask, &QAction::triggered, this, [this] { NewTask({}); });
    ConnectGuarded(m_actRun, &QAction::triggered, this, &TTaskListForm::RunClick);
    ConnectGuarded(m_actDelete, &QAction::triggered, this, &TTaskListForm::DeleteClick);
    ConnectGuarded(m_actProperties, &QAction::triggered, this, &TTaskListForm::PropertiesClick);
    ConnectGuarded(m_actRefresh, &QAction::triggered, this, &TTaskListForm::RefreshList);

    m_pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    QFont bold = m_pnlTitle->font();
    bold.setBold(true);
    m_pnlTitle->setFont(bold);
    m_pnlTitle->setFrameShape(QFrame::Panel);
    m_pnlTitle->setFrameShadow(QFrame::Raised);

    m_list->setObjectName(QStringLiteral("lvTasks"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setHeaderLabels({tr("Name"), tr("Schedule"), tr("Next Run Time"), tr("Last Run Time"),
                             tr("Status"), tr("Creator")});
    // One width per TColumn entry, in the same order.
    const int widths[] = {148, 200, 123, 123, 80, 90};
    for (int column = 0; column < 6; ++column) {
        m_list->setColumnWidth(column, widths[column]);
    }
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TTaskListForm::UpdateActions);
    // Double-click reuses the Properties action's enabled state, so it opens properties only when
    // exactly one row is selected.
    ConnectGuarded(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (m_actProperties->isEnabled()) {
            PropertiesClick();
        }
    });
    connect(m_list, &QTreeWidget::customContextMenuRequested, this,
            &TTaskListForm::ShowContextMenu);

    m_statusBar->setObjectName(QStringLiteral("sbHints"));
    m_statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_pnlTitle);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_statusBar);

    resize(768, 516);
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // Filled last, after the actions exist, since RefreshList ends with UpdateActions.
    RefreshList();
}

QAction* TTaskListForm::NewAction(const char* name, const QString& caption, const QString& hint,
                                  int icon) {
    // icon is a QStyle::StandardPixmap value passed as int and cast back here.
    auto* action = new QAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)),
                               caption, this);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    // Hints go to the dialog's own status bar.
    connect(action, &QAction::hovered, this,
            [this, hint] { m_statusBar->showMessage(hint, 3000); });
    return action;
}

void TTaskListForm::RefreshList() {
    // Rebuilds every row from the scheduler's current task list; clearing drops the selection, so
    // UpdateActions runs at the end to disable the selection actions.
    m_list->clear();
    QFileIconProvider icons;
    for (const TScheduledTask& task : m_scheduler.Tasks()) {
        auto* row = new QTreeWidgetItem(m_list);
        // Icon of the task's application file as the platform's file icons show it.
        row->setIcon(colName, icons.icon(QFileInfo(task.application)));
        FillRow(*row, task);
    }
    m_pnlTitle->setText(tr(" Scheduled tasks on %1").arg(m_scheduler.TargetComputer()));
    UpdateActions();
}

void TTaskListForm::FillRow(QTreeWidgetItem& row, const TScheduledTask& task) {
    row.setText(colName, task.name);
    row.setText(colSchedule, ScheduleText(task));
    // The next run time is worked out against the clock at the moment the row is filled, so it is
    // only as fresh as the last refresh.
    row.setText(colNextRun, RunTimeText(NextRunTime(task, CurrentDateTime())));
    row.setText(colLastRun, RunTimeText(task.lastRunTime));
    row.setText(colStatus, TaskStatusText(task.status));
    row.setText(colCreator, task.creator);
}

void TTaskListForm::UpdateActions() {
    // Properties needs exactly one row; Run and Delete accept one or more.
    const auto selected = m_list->selectedItems().size();
    m_actProperties->setEnabled(selected == 1);
    m_actRun->setEnabled(selected >= 1);
    m_actDelete->setEnabled(selected >= 1);
}

void TTaskListForm::NewTask(const QString& application) {
    // The list is rebuilt whatever Execute returns, because a cancelled wizard may already have
    // saved a task.
    TNewTaskWizard::Execute(this, m_scheduler, application);
    RefreshList();
}

void TTaskListForm::RunClick() {
    for (const QTreeWidgetItem* row : m_list->selectedItems()) {
        // Tasks are run by the name in their row, one call per selected row.
        m_scheduler.RunTask(row->text(colName));
    }
}

void TTaskListForm::DeleteClick() {
    if (QMessageBox::warning(this, tr("Warning"),
                             tr("Are you sure you want to delete the selected task(s)?"),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // Walks rows from last to first so deleting a row does not shift the indexes still to visit:
    // with rows 0 to 3 and rows 1 and 3 selected, row 3 goes, row 2 is skipped, row 1 goes, row 0
    // is skipped.
    for (int index = m_list->topLevelItemCount() - 1; index >= 0; --index) {
        QTreeWidgetItem* row = m_list->topLevelItem(index);
        if (!row->isSelected()) {
            continue;
        }
        try {
            m_scheduler.DeleteTask(row->text(colName));
        } catch (const TError&) {
            // A task that cannot be deleted keeps its row, without a message.
            continue;
        }
        // Deleting the item also takes it out of the tree.
        delete row;
    }
    UpdateActions();
}

void TTaskListForm::PropertiesClick() {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Guards the double-click path and any call made while the selection is not a single row.
    if (selected.size() != 1) {
        return;
    }
    QTreeWidgetItem* row = selected.first();
    const QString name = row->text(colName);
    // When the save succeeded and the task is still found only its row is refilled; a cancelled
    // dialog or a task no longer found rebuilds the whole list.
    if (TPropsDlg::Execute(this, m_scheduler, name)) {
        if (auto task = m_scheduler.FindTask(name)) {
            FillRow(*row, *task);
            return;
        }
    }
    RefreshList();
}

void TTaskListForm::ShowContextMenu(const QPoint& position) {
    // Brings the actions' enabled state up to date before they appear in the menu.
    UpdateActions();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("pmTasks"));
    if (!m_list->selectedItems().isEmpty()) {
        menu.addAction(m_actRun);
        menu.addSeparator();
        menu.addAction(m_actDelete);
        menu.addAction(m_actProperties);
    } else {
        menu.addAction(m_actNewTask);
        menu.addSeparator();
        menu.addAction(m_actRefresh);
    }
    // position arrives in viewport coordinates, so it is mapped to global before showing the menu.
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void ShowScheduledTasks(QWidget* parent, const QString& batchFile) {
    TTaskListForm form(parent, TaskScheduler());
    // With a batch file the wizard opens for it before the list is shown; the form then runs
    // modally until closed.
    if (!batchFile.isEmpty()) {
        form.NewTask(batchFile);
    }
    form.exec();
}

} // namespace tarnwick
