/*
 * Builds the main window and manages its logged-on state. The constructor takes both database
 * factories from the global store and throws a setup error when one is missing. It then lays out a
 * page for each database side and the child pane, and creates the form manager, workspace, dialog
 * factory, menus, toolbar and one tree view per side, in an order in which each step finds the
 * actions and widgets it looks up. SetLoggedOn switches the actions and buttons, and Logon and
 * ShowLoggedOn fill the trees and captions. Logoff and closeEvent first check that nothing is
 * running, then close every child window.
 */
#include "ui/main/UMainForm.h"

#include "app/UDBFacade.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "ui/common/UDBToDBLogonForm.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UDBConvertFormManager.h"
#include "ui/main/UDBObjectView.h"
#include "ui/main/UDialogFactory.h"
#include "ui/main/UWorkspace.h"
#include "ui/wizards/UConvertWizard.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tarnwick {

/// One database side of the window.
struct TMainForm::TSide {
    TDBObjectFactory* factory = nullptr; // not owned: the global store's
    std::unique_ptr<TDBFacade> facade;
    std::unique_ptr<TDBObjectView> view;
    QWidget* tab = nullptr;         // owned by pgDBs
    QTreeWidget* tree = nullptr;    // owned by the tab
    QLabel* schemaLabel = nullptr;  // owned by the tab
    QComboBox* schemaBox = nullptr; // owned by the tab
    QMenu* popupMenu = nullptr;     // owned by the window
    QString role;                   // "Source" or "Target"

    // Dereferences the factory, so it works only once the constructor has set it.
    QString Provider() const { return factory->Connection().ProviderName(); }
    /// "Source Access:" / "Target SQLite:".
    QString Name() const { return role + QLatin1Char(' ') + Provider() + QLatin1Char(':'); }
};

namespace {
constexpr int kLeftPanelWidth = 270;

// Turns a missing factory into a TSetupError naming the side ("source" or "target"), so the window
// is never built without both.
TDBObjectFactory& RequireFactory(TDBObjectFactory* factory, const char* side) {
    if (factory == nullptr) {
        throw TSetupError(QStringLiteral("The main window needs the %1 database factory")
                              .arg(QLatin1String(side)));
    }
    return *factory;
}
} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent), m_source(std::make_unique<TSide>()),
      m_target(std::make_unique<TSide>()) {
    setObjectName(QStringLiteral("MainForm"));
    m_source->role = QStringLiteral("Source");
    m_target->role = QStringLiteral("Target");
    m_source->factory = &RequireFactory(TGlobalStore::SourceDBFactory(), "source");
    m_target->factory = &RequireFactory(TGlobalStore::TargetDBFactory(), "target");
    m_source->facade = std::make_unique<TDBFacade>(*m_source->factory);
    m_target->facade = std::make_unique<TDBFacade>(*m_target->factory);

    QStyle* look = style();
    // The views receive these five standard icons as their image list, in this order.
    m_ilDBObject = {
        look->standardIcon(QStyle::SP_DriveHDIcon), look->standardIcon(QStyle::SP_DirIcon),
        look->standardIcon(QStyle::SP_DirLinkIcon), look->standardIcon(QStyle::SP_FileIcon),
        look->standardIcon(QStyle::SP_FileLinkIcon)};

    // The actions must exist before the side pages, the dialog factory and the menus, which all
    // look them up by object name; Action answers null for one not made yet.
    CreateActions();
    // One open-file dialog is kept and reused by OpenSqlFile.
    m_dlgOpenForm = new QFileDialog(this);
    m_dlgOpenForm->setObjectName(QStringLiteral("dlgOpenForm"));
    m_dlgOpenForm->setFileMode(QFileDialog::ExistingFile);
    m_dlgOpenForm->setAcceptMode(QFileDialog::AcceptOpen);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splMain"));
    auto* pnlBg = new QWidget(splitter);
    pnlBg->setObjectName(QStringLiteral("pnlBg"));
    m_pgDBs = new QTabWidget(pnlBg);
    m_pgDBs->setObjectName(QStringLiteral("pgDBs"));
    m_source->tab = CreateSidePage(*m_source, QStringLiteral("Source"));
    m_target->tab = CreateSidePage(*m_target, QStringLiteral("Target"));
    m_pgDBs->addTab(m_source->tab, tr("Source DB"));
    m_pgDBs->addTab(m_target->tab, tr("Target DB"));
    auto* leftLayout = new QVBoxLayout(pnlBg);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_pgDBs);
    splitter->addWidget(pnlBg);
    splitter->addWidget(CreateChildPane());
    // The right-hand child pane takes all extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    // Wide enough for both tab captions ("SQLite (Target)") in this style.
    splitter->setSizes({kLeftPanelWidth, 1024 - kLeftPanelWidth});
    setCentralWidget(splitter);

    // The manager takes the child area and tab bar that CreateChildPane made just above, and the
    // workspace is then built on the manager.
    m_formManager = std::make_unique<TDBConvertFormManager>(this, m_childArea, m_pgcChild,
                                                            *m_source->factory, *m_target->factory);
    m_workspace = std::make_unique<TWorkspace>(*m_formManager);
    m_dialogFactory = std::make_unique<TDialogFactory>(
        this,
        QList<QAction*>{Action(QStringLiteral("actTableToTable")),
                        Action(QStringLiteral("actQueryToTable")),
                        Action(QStringLiteral("actTablesToTables")),
                        Action(QStringLiteral("actTablesToTable"))},
        QList<QAction*>{Action(QStringLiteral("actTableToTableSession")),
                        Action(QStringLiteral("actQueryToTableSession")),
                        Action(QStringLiteral("actTablesToTablesSession")),
                        Action(QStringLiteral("actTablesToTableSession"))});
    // Recent sessions chosen through the dialog factory come back here with their kind and file
    // name.
    m_dialogFactory->OnOpenRecentSession = [this](int kind, const QString& fileName) {
        OpenRecentSession(kind, fileName);
    };

    // CreateMenus must run before CreateToolBar, which copies the actions of the Open Session
    // submenu.
    CreateMenus();
    CreateToolBar();
    // Each view is built on the widgets CreateSidePage made for its side; the callback given to it
    // runs ViewTableData for that same side.
    for (TSide* side : {m_source.get(), m_target.get()}) {
        const bool isSource = side == m_source.get();
        side->view = std::make_unique<TDBObjectView>(side->tree, side->schemaLabel, side->schemaBox,
                                                     m_ilDBObject, side->popupMenu,
                                                     [this, isSource] { ViewTableData(isSource); });
    }
    // The window starts logged off only after the menus and toolbar exist, because SetLoggedOn
    // reaches m_mniOpenSession and the toolbar buttons.
    SetLoggedOn(false);
    setWindowTitle(QStringLiteral("Tarnwick"));
    resize(1024, 700);
    m_dialogFactory->StartUpdateNotice();
}

TMainForm::~TMainForm() {
    // The child area still reports activations while the window frees it,
    // when this form's part is gone already.
    disconnect(m_childArea, nullptr, this, nullptr);
    // The views and the pager refer to widgets the window frees afterwards.
    m_source->view.reset();
    m_target->view.reset();
    m_dialogFactory.reset();
    // The workspace is released before the form manager it was built on.
    m_workspace.reset();
    m_formManager.reset();
}

TDBObjectView& TMainForm::SourceView() const {
    return *m_source->view;
}

TDBObjectView& TMainForm::TargetView() const {
    return *m_target->view;
}

// findChild searches every descendant by object name, and each action is made as a child of the
// window.
QAction* TMainForm::Action(const QString& name) const {
    return findChild<QAction*>(name);
}

// Builds one side's page: a schema strip above the tree, with the schema box disabled. The side's
// pop-up menu is parented to the window, not the page, and holds the four wizard actions, which
// must already exist.
QWidget* TMainForm::CreateSidePage(TSide& side, const QString& prefix) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts") + prefix + QStringLiteral("DB"));
    side.schemaLabel = new QLabel(tr("Schema"), page);
    side.schemaLabel->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("Schema"));
    side.schemaBox = new QComboBox(page);
    side.schemaBox->setObjectName(QStringLiteral("cbb") + prefix + QStringLiteral("Schema"));
    side.schemaBox->setEnabled(false);
    side.tree = new QTreeWidget(page);
    side.tree->setObjectName(QStringLiteral("tv") + prefix + QStringLiteral("DB"));
    side.popupMenu = new QMenu(this);
    side.popupMenu->setObjectName(QStringLiteral("pm") + prefix + QStringLiteral("DBTree"));
    for (const char* name :
         {"actTableToTable", "actQueryToTable", "actTablesToTables", "actTablesToTable"}) {
        side.popupMenu->addAction(Action(QLatin1String(name)));
    }
    auto* strip = new QHBoxLayout;
    strip->addWidget(side.schemaLabel);
    strip->addWidget(side.schemaBox, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(strip);
    layout->addWidget(side.tree, 1);
    return page;
}

// The tab bar stays hidden until the pager adds a first child; the Window menu is refreshed on
// each activation in the area.
QWidget* TMainForm::CreateChildPane() {
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("pnlChild"));
    m_pgcChild = new QTabBar(pane);
    m_pgcChild->setObjectName(QStringLiteral("pgcChild"));
    m_pgcChild->setFixedHeight(25);
    m_pgcChild->setExpanding(false);
    m_pgcChild->setDocumentMode(true);
    m_pgcChild->hide();
    m_childArea = new QMdiArea(pane);
    m_childArea->setObjectName(QStringLiteral("mdiChildArea"));
    m_childArea->setViewMode(QMdiArea::SubWindowView);
    connect(m_childArea, &QMdiArea::subWindowActivated, this, &TMainForm::UpdateWindowMenu);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pgcChild);
    layout->addWidget(m_childArea, 1);
    return pane;
}

// Every action named here must exist, because each one is dereferenced; actLogon always takes the
// opposite state of the rest.
void TMainForm::SetLoggedOn(bool loggedOn) {
    m_loggedOn = loggedOn;
    Action(QStringLiteral("actLogon"))->setEnabled(!loggedOn);
    QStringList names = WizardActionNames();
    names << QStringLiteral("actLogoff") << QStringLiteral("actQuerySource")
          << QStringLiteral("actQueryTarget") << QStringLiteral("actOpenSourceSql")
          << QStringLiteral("actOpenTargetSql");
    for (const QString& name : std::as_const(names)) {
        Action(name)->setEnabled(loggedOn);
    }
    m_mniOpenSession->setEnabled(loggedOn);
    for (QToolButton* button : m_loggedOnButtons) {
        button->setEnabled(loggedOn);
    }
}

void TMainForm::Logon() {
    // The logon dialog is made on first use and kept, so later logons reuse it with whatever it
    // still holds.
    if (m_logonDlg == nullptr) {
        m_logonDlg = new TDBToDBLogonForm(m_source->factory->GetLogon(),
                                          m_target->factory->GetLogon(), this);
    }
    // When Execute answers false, the window stays as it was.
    if (!m_logonDlg->Execute()) {
        return;
    }
    ShowLoggedOn();
}

void TMainForm::ShowLoggedOn() {
    SetLoggedOn(true);
    QStringList described;
    for (TSide* side : {m_source.get(), m_target.get()}) {
        // For each side, the tree is reloaded, the page tab is renamed after the provider (e.g.
        // "SQLite (Target)"), and a description is gathered for the window caption.
        side->view->Load(*side->factory);
        const QString suffix = side == m_source.get() ? tr(" (Source)") : tr(" (Target)");
        m_pgDBs->setTabText(m_pgDBs->indexOf(side->tab), side->Provider() + suffix);
        described.append(side->role + QLatin1Char(' ') + side->Provider() + QStringLiteral(": ") +
                         side->facade->Describe());
    }
    // Gives e.g. "Tarnwick -- Source Access: …  Target SQLite: …", with the two sides joined by
    // two spaces.
    setWindowTitle(QStringLiteral("Tarnwick -- ") + described.join(QStringLiteral("  ")));
}

bool TMainForm::NothingRunning() {
    // The wizards are checked before the SQL windows; the first one found running gives the only
    // message and the refusal.
    if (TConvertWizard::AnyRunning()) {
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("A conversion is running. Please stop it first."));
        return false;
    }
    if (m_formManager->AnyRunning()) {
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("A SQL window is still running. Please stop it first."));
        return false;
    }
    return true;
}

void TMainForm::Logoff() {
    // The SQL windows go first: the connections must outlive whatever runs on
    // them, and a window that still runs refuses to close.
    if (!NothingRunning() || !m_formManager->CloseAll()) {
        return;
    }
    // The source logs off first; when either side refuses, the method returns before the state,
    // trees and caption change.
    if (!m_source->facade->Logoff() || !m_target->facade->Logoff()) {
        return;
    }
    SetLoggedOn(false);
    m_source->view->Clear();
    m_target->view->Clear();
    setWindowTitle(QStringLiteral("Tarnwick -- Not Logged On"));
}

void TMainForm::ViewTableData(bool source) {
    TSide& side = source ? *m_source : *m_target;
    const QString table = side.view->SelectedTableOrView();
    // An empty answer means no table or view is selected, and the message names that side's
    // provider.
    if (table.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("Please select a %1 table or view.").arg(side.Provider()));
        return;
    }
    // The catalog quotes the name (escaping what must be), so the window runs
    // exactly "select * from" that table, whatever its name holds.
    const QString statement =
        side.factory->GetDictionary().GetSelectAllSql(side.view->CurrentSchema(), table);
    // The child's caption is the side's Name(), e.g. "Source Access:".
    if (source) {
        m_formManager->ShowSourceData(statement, side.Name());
    } else {
        m_formManager->ShowTargetData(statement, side.Name());
    }
}

void TMainForm::OpenQuery(bool source) {
    if (source) {
        m_formManager->OpenSourceQuery(m_source->Name());
    } else {
        m_formManager->OpenTargetQuery(m_target->Name());
    }
}

void TMainForm::OpenSqlFile(bool source) {
    // The kept dialog gets its suffix and filter again on each use.
    QFileDialog& dialog = *m_dlgOpenForm;
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    dialog.setNameFilter(tr("Sql File (*.sql)"));
    // A cancel, or an accept with no file, opens nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString fileName = dialog.selectedFiles().constFirst();
    if (source) {
        m_formManager->OpenSourceSqlFile(fileName, m_source->Name());
    } else {
        m_formManager->OpenTargetSqlFile(fileName, m_target->Name());
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show schedules FirstShow. The zero-delay timer runs it from the event loop
    // after the window is shown, so the logon dialog opens over a visible window.
    if (!m_shown) {
        m_shown = true;
        QTimer::singleShot(0, this, [this] { RunGuarded([this] { FirstShow(); }); });
    }
}

void TMainForm::FirstShow() {
    // Logon goes through its action, the same path as the menu. The launch dialog follows only
    // when both sides are connected afterwards, so a cancelled logon skips it.
    if (!m_source->facade->IsConnected() || !m_target->facade->IsConnected()) {
        Action(QStringLiteral("actLogon"))->trigger();
    }
    if (m_source->facade->IsConnected() && m_target->facade->IsConnected()) {
        m_dialogFactory->ShowLaunchOnce();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A child form that fails to close keeps the program open.
    bool closing = false;
    // closing becomes true only when both checks pass; if the lambda stops early, it stays false
    // and the close is ignored.
    RunGuarded([&] { closing = NothingRunning() && m_formManager->CloseAll(); });
    if (!closing) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace tarnwick
