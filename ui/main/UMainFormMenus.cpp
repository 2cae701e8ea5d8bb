// The menus, toolbar and actions of the main window, and the handlers that
// only open something (help, files, addresses, the window arrangement).

#include "ui/common/UGuardedSlot.h"
#include "ui/main/UMainForm.h"

#include "platform/UKnownFolders.h"
#include "ui/main/UAppLinks.h"
#include "ui/main/UDBConvertFormManager.h"
#include "ui/main/UDBInfoDlg.h"
#include "ui/main/UDialogFactory.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

// The editor's header uses the words signals and slots, which this program
// is built without (QT_NO_KEYWORDS); they are lent to it for the include.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

namespace tarnwick {

namespace {
// Checks the path first, so a missing file gets a message showing the path in the platform's
// separators; an existing file is handed to the desktop's handler for local files.
void OpenFileOrSay(QWidget* owner, const QString& path) {
    if (!QFileInfo::exists(path)) {
        QMessageBox::information(
            owner, QStringLiteral("Tarnwick"),
            QObject::tr("File not found: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
} // namespace

// Each action becomes a child of the window with its object name, which is how Action() and every
// other lookup by name find it later; a repeated name would make that lookup ambiguous.
QAction* TMainForm::AddAction(const QString& name, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    return action;
}

// Creates every named action of the window and connects most of them through ConnectGuarded; it
// must run before anything calls Action().
void TMainForm::CreateActions() {
    QStyle* look = style();
    QAction* logon = AddAction(QStringLiteral("actLogon"), tr("Logon"));
    logon->setIcon(look->standardIcon(QStyle::SP_DialogYesButton));
    ConnectGuarded(logon, &QAction::triggered, this, &TMainForm::Logon);
    QAction* logoff = AddAction(QStringLiteral("actLogoff"), tr("Logoff"));
    logoff->setIcon(look->standardIcon(QStyle::SP_DialogNoButton));
    ConnectGuarded(logoff, &QAction::triggered, this, &TMainForm::Logoff);

    // These nine actions get no handler here; ConnectWizardActions runs right after them.
    AddAction(QStringLiteral("actTableToTable"), tr("Table To Table"));
    AddAction(QStringLiteral("actQueryToTable"), tr("Query To Table"));
    AddAction(QStringLiteral("actTablesToTables"), tr("Tables To Tables"));
    AddAction(QStringLiteral("actTablesToTable"), tr("Similar Tables To 1 Table"));
    AddAction(QStringLiteral("actTableToTableSession"), tr("Table To Table Session"));
    AddAction(QStringLiteral("actQueryToTableSession"), tr("Query To Table Session"));
    AddAction(QStringLiteral("actTablesToTablesSession"), tr("Tables To Tables Session"));
    AddAction(QStringLiteral("actTablesToTableSession"), tr("Similar Tables To 1 Table Session"));
    AddAction(QStringLiteral("actCreateBatchFile"), tr("Create Batch File"));
    ConnectWizardActions();

    QAction* querySource = AddAction(QStringLiteral("actQuerySource"), tr("Source DB Sql Query"));
    ConnectGuarded(querySource, &QAction::triggered, this, [this] { OpenQuery(true); });
    QAction* queryTarget = AddAction(QStringLiteral("actQueryTarget"), tr("Target DB Sql Query"));
    ConnectGuarded(queryTarget, &QAction::triggered, this, [this] { OpenQuery(false); });
    QAction* openSource = AddAction(QStringLiteral("actOpenSourceSql"), tr("Open Source Sql File"));
    ConnectGuarded(openSource, &QAction::triggered, this, [this] { OpenSqlFile(true); });
    QAction* openTarget = AddAction(QStringLiteral("actOpenTargetSql"), tr("Open Target Sql File"));
    ConnectGuarded(openTarget, &QAction::triggered, this, [this] { OpenSqlFile(false); });

    QAction* sourceData =
        AddAction(QStringLiteral("actSourceViewTableData"), tr("View Table Data"));
    ConnectGuarded(sourceData, &QAction::triggered, this, [this] { ViewTableData(true); });
    QAction* targetData =
        AddAction(QStringLiteral("actTargetViewTableData"), tr("View Table Data"));
    ConnectGuarded(targetData, &QAction::triggered, this, [this] { ViewTableData(false); });

    QAction* exitAction = AddAction(QStringLiteral("actExit"), tr("Exit"));
    // Exit calls close, so it passes through closeEvent and its running and close-all checks, just
    // as the window's own close button does.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);

    // The standard edit actions act on whichever editor or grid has the focus,
    // in this window or in a child window. Their keys are only shown: the
    // editors and grids take those keys themselves (the SQL editor has its own
    // actions for them), and a second, window-wide shortcut would make every
    // one of them ambiguous there.
    const struct {
        const char* name;
        const char* caption;
        QKeySequence keys;
    } edits[] = {{"EditCut1", "Cu&t", QKeySequence::Cut},
                 {"EditCopy1", "&Copy", QKeySequence::Copy},
                 {"EditPaste1", "&Paste", QKeySequence::Paste},
                 {"EditSelectAll1", "Select &All", QKeySequence::SelectAll},
                 {"EditUndo1", "&Undo", QKeySequence::Undo},
                 {"EditDelete1", "&Delete", QKeySequence(Qt::Key_Delete)}};
    for (const auto& edit : edits) {
        // Each caption shows its key after a tab character, e.g. "&Copy" followed by Ctrl+C, in
        // the platform's native text.
        QAction* action =
            AddAction(QLatin1String(edit.name), tr(edit.caption) + QLatin1Char('\t') +
                                                    edit.keys.toString(QKeySequence::NativeText));
        // The command is the name without "Edit" and the trailing "1": "EditSelectAll1" gives
        // "SelectAll", and "EditCut1" gives "Cut".
        const QString command = QLatin1String(edit.name).mid(4).chopped(1);
        ConnectGuarded(action, &QAction::triggered, this,
                       [this, command] { ForwardEdit(command); });
    }
}

// Builds the menu bar from the actions made in CreateActions, which must run first, since the
// actions are found by name.
void TMainForm::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("mmMain"));

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    for (const char* name :
         {"actTableToTable", "actQueryToTable", "actTablesToTables", "actTablesToTable",
          "actQuerySource", "actQueryTarget", "actOpenSourceSql", "actOpenTargetSql"}) {
        file->addAction(Action(QLatin1String(name)));
    }
    // The Open Session submenu is kept in m_mniOpenSession, so SetLoggedOn can enable it and
    // CreateToolBar can copy its actions.
    m_mniOpenSession = file->addMenu(tr("Open Session"));
    m_mniOpenSession->setObjectName(QStringLiteral("mniOpenSession"));
    for (const char* name : {"actTableToTableSession", "actQueryToTableSession",
                             "actTablesToTablesSession", "actTablesToTableSession"}) {
        m_mniOpenSession->addAction(Action(QLatin1String(name)));
    }
    file->addAction(Action(QStringLiteral("actExit")));

    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    // The Edit menu lists the edit actions in its own order, not the order in which they were
    // created.
    for (const char* name :
         {"EditUndo1", "EditCut1", "EditCopy1", "EditPaste1", "EditDelete1", "EditSelectAll1"}) {
        edit->addAction(Action(QLatin1String(name)));
    }

    QMenu* database = bar->addMenu(tr("&Database"));
    database->setObjectName(QStringLiteral("Database1"));
    database->addAction(Action(QStringLiteral("actLogon")));
    database->addAction(Action(QStringLiteral("actLogoff")));
    QAction* info = database->addAction(tr("Database Information"));
    info->setObjectName(QStringLiteral("DatabaseInformation1"));
    // Database Information opens its dialog over this window through TDBInfoDlg::ShowInfo.
    ConnectGuarded(info, &QAction::triggered, this, [this] { TDBInfoDlg::ShowInfo(this); });

    QMenu* tools = bar->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    tools->addAction(Action(QStringLiteral("actCreateBatchFile")));
    QAction* tasks = tools->addAction(tr("Scheduled Tasks"));
    tasks->setObjectName(QStringLiteral("ScheduledTasks1"));
    // Scheduled Tasks is handed to the form manager's task list.
    ConnectGuarded(tasks, &QAction::triggered, this, [this] { m_formManager->ShowTaskList(); });

    // Kept in m_windowMenu for UpdateWindowMenu, which enables or disables all of its items
    // together.
    m_windowMenu = bar->addMenu(tr("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("Window1"));
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> run;
    } windowItems[] = {
        {"WindowArrange1", "&Arrange", [this] { m_childArea->tileSubWindows(); }},
        {"WindowCascade1", "&Cascade", [this] { m_childArea->cascadeSubWindows(); }},
        {"WindowClose1", "C&lose", [this] { m_childArea->closeActiveSubWindow(); }},
        {"WindowMinimizeAll1", "&Minimize All",
         [this] {
             for (QMdiSubWindow* child : m_childArea->subWindowList()) {
                 child->showMinimized();
             }
         }},
        {"WindowTileHorizontal1", "Tile &Horizontally", [this] { TileChildren(Qt::Vertical); }},
        {"WindowTileVertical1", "&Tile Vertically", [this] { TileChildren(Qt::Horizontal); }},
    };
    // Tile Horizontally passes Qt::Vertical because its windows are stacked top to bottom as
    // full-width rows; Tile Vertically passes Qt::Horizontal for side-by-side columns (see
    // TileChildren).
    for (const auto& item : windowItems) {
        QAction* action = m_windowMenu->addAction(tr(item.caption));
        action->setObjectName(QLatin1String(item.name));
        ConnectGuarded(action, &QAction::triggered, this, item.run);
    }

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> run;
    } helpItems[] = {
        {"Content1", "Content", [this] { OpenHelp(); }},
        {nullptr, nullptr, {}},
        {"ShowLog1", "Show Log", [this] { m_formManager->ShowLog(); }},
        {"OpenExceptionFile1", "Open Exception File", [this] { OpenExceptionFile(); }},
        {nullptr, nullptr, {}},
        {"Home1", "Homepage", [this] { OpenHomepage(); }},
        {"SupportEmail1", "Support Email", [this] { OpenSupportEmail(); }},
        {nullptr, nullptr, {}},
        {"mniCheckUpdate1", "Check Update", [this] { m_dialogFactory->CheckUpdate(); }},
        {"About1", "About Tarnwick", [this] { m_dialogFactory->ShowAbout(); }},
    };
    // An entry with a null name stands for a separator, so the Help menu gets three of them
    // between the help, log, web and update groups.
    for (const auto& item : helpItems) {
        if (item.name == nullptr) {
            help->addSeparator();
            continue;
        }
        QAction* action = help->addAction(tr(item.caption));
        action->setObjectName(QLatin1String(item.name));
        ConnectGuarded(action, &QAction::triggered, this, item.run);
    }
    // Runs once now, with no child windows yet, so the Window menu starts disabled; later calls
    // come from the area's activation signal.
    UpdateWindowMenu();
}

// Builds the toolbar: Logon and Logoff buttons that follow their actions, then three drop-down
// buttons with their menus, then the task-list button; the last four are the buttons SetLoggedOn
// switches.
void TMainForm::CreateToolBar() {
    QToolBar* bar = addToolBar(tr("Main"));
    bar->setObjectName(QStringLiteral("tlbMain"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Makes one text-beside-icon button and adds it to the toolbar, which owns it.
    const auto button = [this, bar](const QString& name, const QString& text, const QString& hint,
                                    const QIcon& icon) {
        auto* tool = new QToolButton(bar);
        tool->setObjectName(name);
        tool->setText(text);
        tool->setToolTip(hint);
        tool->setIcon(icon);
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->addWidget(tool);
        return tool;
    };
    QStyle* look = style();
    QToolButton* logon = button(QStringLiteral("btnLogon"), tr("Logon"), tr("Logon"), QIcon());
    // setDefaultAction gives the button the action's text, icon and enabled state, so these two
    // buttons follow actLogon and actLogoff rather than m_loggedOnButtons.
    logon->setDefaultAction(Action(QStringLiteral("actLogon")));
    QToolButton* logoff = button(QStringLiteral("btnLogoff"), tr("Logoff"), tr("Logoff"), QIcon());
    logoff->setDefaultAction(Action(QStringLiteral("actLogoff")));
    bar->addSeparator();

    m_pmExport = new QMenu(this);
    m_pmExport->setObjectName(QStringLiteral("pmExport"));
    for (const char* name :
         {"actTableToTable", "actQueryToTable", "actTablesToTables", "actTablesToTable"}) {
        m_pmExport->addAction(Action(QLatin1String(name)));
    }
    m_pmSession = new QMenu(this);
    m_pmSession->setObjectName(QStringLiteral("pmSession"));
    // The Open Session drop-down shares the submenu's action objects, so each action sits in both
    // menus and runs the same handler.
    for (QAction* action : m_mniOpenSession->actions()) {
        m_pmSession->addAction(action);
    }
    m_pmQuery = new QMenu(this);
    m_pmQuery->setObjectName(QStringLiteral("pmQuery"));
    m_pmQuery->addAction(Action(QStringLiteral("actQuerySource")));
    m_pmQuery->addAction(Action(QStringLiteral("actQueryTarget")));

    // Each drop-down also opens its menu on a click of its main part, because clicked is connected
    // to showMenu.
    const auto dropDown = [&](const QString& name, const QString& text, const QString& hint,
                              QStyle::StandardPixmap icon, QMenu* menu) {
        QToolButton* tool = button(name, text, hint, look->standardIcon(icon));
        tool->setMenu(menu);
        tool->setPopupMode(QToolButton::MenuButtonPopup);
        connect(tool, &QToolButton::clicked, tool, &QToolButton::showMenu);
        return tool;
    };
    // btnExport's text and hint are "Import"; its menu holds the four wizard actions.
    QToolButton* exportButton = dropDown(QStringLiteral("btnExport"), tr("Import"), tr("Import"),
                                         QStyle::SP_ArrowRight, m_pmExport);
    QToolButton* query = dropDown(QStringLiteral("btnQuery"), tr("Sql Query"), tr("Sql Query"),
                                  QStyle::SP_FileDialogDetailedView, m_pmQuery);
    QToolButton* session =
        dropDown(QStringLiteral("btnSession"), tr("Open Session"), tr("Open Session File"),
                 QStyle::SP_DialogOpenButton, m_pmSession);
    QToolButton* taskList =
        button(QStringLiteral("btnTaskList"), tr("Select Task"), tr("Select Task"),
               look->standardIcon(QStyle::SP_FileDialogListView));
    // Select Task opens the dialog factory's launch list.
    ConnectGuarded(taskList, &QToolButton::clicked, this,
                   [this] { m_dialogFactory->ShowLaunch(); });
    // These four are switched by SetLoggedOn; Logon and Logoff stay out, since their actions carry
    // their state.
    m_loggedOnButtons = {exportButton, query, session, taskList};
}

// Every Window item is enabled only while the area has at least one child frame, the arrangement
// items included.
void TMainForm::UpdateWindowMenu() {
    const bool hasChild = !m_childArea->subWindowList().isEmpty();
    for (QAction* action : m_windowMenu->actions()) {
        action->setEnabled(hasChild);
    }
}

// Sends an edit command ("Cut", "Copy", "Paste", "Undo", "Delete" or "SelectAll") to the focused
// widget according to its kind; with no focus, or a widget of another kind, nothing happens.
void TMainForm::ForwardEdit(const QString& command) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        return;
    }
    if (auto* editor = qobject_cast<QsciScintilla*>(focus)) {
        // In the SQL editor, "Delete" and "SelectAll" map to removeSelectedText and
        // selectAll(true); the other commands are called by name in lower case, so "Paste" calls
        // paste.
        if (command == QLatin1String("Delete")) {
            editor->removeSelectedText();
        } else if (command == QLatin1String("SelectAll")) {
            editor->selectAll(true);
        } else {
            QMetaObject::invokeMethod(editor, command.toLower().toLatin1().constData());
        }
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (command == QLatin1String("Delete")) {
            line->del();
        } else {
            // SelectAll is named explicitly because lower-casing it gives "selectall", which is
            // not the slot's name; "Cut" becomes "cut", and so on.
            QMetaObject::invokeMethod(line, command == QLatin1String("SelectAll")
                                                ? "selectAll"
                                                : command.toLower().toLatin1().constData());
        }
        return;
    }
    // Rich and plain text editors delete the selection through their text cursor; the other
    // commands go by name, as for the line edit.
    if (qobject_cast<QTextEdit*>(focus) != nullptr ||
        qobject_cast<QPlainTextEdit*>(focus) != nullptr) {
        if (command == QLatin1String("Delete")) {
            if (auto* text = qobject_cast<QTextEdit*>(focus)) {
                text->textCursor().removeSelectedText();
            } else {
                qobject_cast<QPlainTextEdit*>(focus)->textCursor().removeSelectedText();
            }
        } else {
            QMetaObject::invokeMethod(focus, command == QLatin1String("SelectAll")
                                                 ? "selectAll"
                                                 : command.toLower().toLatin1().constData());
        }
        return;
    }
    // Grids take only SelectAll and Copy. Copy puts the current cell's data on the clipboard as
    // text, and without a current cell nothing is copied; other commands are ignored.
    if (auto* grid = qobject_cast<QAbstractItemView*>(focus)) {
        if (command == QLatin1String("SelectAll")) {
            grid->selectAll();
        } else if (command == QLatin1String("Copy") && grid->currentIndex().isValid()) {
            QApplication::clipboard()->setText(grid->currentIndex().data().toString());
        }
    }
}

// Lays the frames out in equal strips over the area's viewport, restoring each frame first so its
// geometry can be set; Qt::Vertical stacks full-width rows, and any other orientation gives
// full-height columns.
void TMainForm::TileChildren(Qt::Orientation orientation) {
    const QList<QMdiSubWindow*> children = m_childArea->subWindowList();
    // An empty area returns here, so count is never zero in the divisions below.
    if (children.isEmpty()) {
        return;
    }
    const QRect area = m_childArea->viewport()->rect();
    const int count = static_cast<int>(children.size());
    for (int index = 0; index < count; ++index) {
        QMdiSubWindow* child = children.at(index);
        child->showNormal();
        if (orientation == Qt::Vertical) {
            // Integer division: a 700-pixel-high viewport with 3 frames gives rows of 233 at y 0,
            // 233 and 466, leaving 1 pixel free at the bottom.
            const int height = area.height() / count;
            child->setGeometry(0, index * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            child->setGeometry(index * width, 0, width, area.height());
        }
    }
}

// The help file is looked for next to the executable.
void TMainForm::OpenHelp() {
    OpenFileOrSay(this,
                  QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("Help.chm")));
}

// The exception log is looked for in the program's application data folder.
void TMainForm::OpenExceptionFile() {
    OpenFileOrSay(this,
                  GetAppDataFolder(QStringLiteral("Tarnwick")) + QStringLiteral("exception.log"));
}

void TMainForm::OpenHomepage() {
    const QString address = HomepageAddress();
    // An empty configured address gets a message instead of an attempt to open it.
    if (address.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("No homepage address is configured."));
        return;
    }
    QDesktopServices::openUrl(QUrl(address));
}

void TMainForm::OpenSupportEmail() {
    const QString address = SupportEmailAddress();
    if (address.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("No support email address is configured."));
        return;
    }
    // The address is prefixed with mailto:, so the desktop's mail handler receives it.
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + address));
}

} // namespace tarnwick
