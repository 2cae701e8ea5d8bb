#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <memory>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMdiArea;
class QMenu;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace tarnwick {

class TDBConvertFormManager;
class TDBFacade;
class TDBObjectFactory;
class TDBObjectView;
class TDBToDBLogonForm;
class TDialogFactory;
class TWorkspace;

/// The main window: logon of both databases, their trees on the left, the
/// menus and toolbar every task starts from, and the child windows in the
/// area on the right with one tab each.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    /// The two database factories come from the global store.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* ChildArea() const { return m_childArea; }
    QTabBar* ChildTabs() const { return m_pgcChild; }
    TDBConvertFormManager& FormManager() const { return *m_formManager; }
    TDialogFactory& Dialogs() const { return *m_dialogFactory; }
    TDBObjectView& SourceView() const;
    TDBObjectView& TargetView() const;
    /// The action of that object name ("actLogon", ...); null when none.
    QAction* Action(const QString& name) const;
    bool LoggedOn() const { return m_loggedOn; }

    /// Logon: the logon dialog; when both sides connect, ShowLoggedOn.
    void Logon();
    /// Logoff: closes both connections and every child window. Refused (with
    /// a message) while a child window cannot close, e.g. a statement runs.
    void Logoff();
    /// Takes both connected sides into the window: the logged-on state, the
    /// trees, the tab and window captions.
    void ShowLoggedOn();
    /// "View Table Data" of one side (true: the source).
    void ViewTableData(bool source);
    /// An empty SQL window on one side.
    void OpenQuery(bool source);
    /// Asks for a SQL file and opens it in a SQL window on one side.
    void OpenSqlFile(bool source);
    /// The wizard of the convert type, new or from a session file; returns
    /// when it has closed.
    void RunWizard(const QString& convertType, const QString& sessionFile);
    /// Asks for a session file of the kind (0 table, 1 query, 2 all tables,
    /// 3 similar tables) and opens it in its wizard.
    void OpenSession(int kind);
    /// Opens a recent session file of the kind in its wizard.
    void OpenRecentSession(int kind, const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct TSide;

    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void ConnectWizardActions();
    /// The wizard, session and batch-file actions, enabled while logged on.
    static QStringList WizardActionNames();
    QWidget* CreateSidePage(TSide& side, const QString& prefix);
    QWidget* CreateChildPane();
    void SetLoggedOn(bool loggedOn);
    void UpdateWindowMenu();
    void ForwardEdit(const QString& command);
    void TileChildren(Qt::Orientation orientation);
    void OpenHelp();
    void OpenExceptionFile();
    void OpenHomepage();
    void OpenSupportEmail();
    void FirstShow();
    /// False, with a message, while a SQL window runs a statement.
    bool NothingRunning();
    QAction* AddAction(const QString& name, const QString& caption);

    std::unique_ptr<TSide> m_source;
    std::unique_ptr<TSide> m_target;
    std::unique_ptr<TDialogFactory> m_dialogFactory;
    std::unique_ptr<TDBConvertFormManager> m_formManager;
    std::unique_ptr<TWorkspace> m_workspace;
    QList<QIcon> m_ilDBObject;
    TDBToDBLogonForm* m_logonDlg = nullptr; // owned by the window; made on first logon
    QFileDialog* m_dlgOpenForm = nullptr;   // owned by the window
    QTabWidget* m_pgDBs = nullptr;          // owned by the window
    QTabBar* m_pgcChild = nullptr;          // owned by the window
    QMdiArea* m_childArea = nullptr;        // owned by the window
    QMenu* m_pmExport = nullptr;            // owned by the window
    QMenu* m_pmSession = nullptr;           // owned by the window
    QMenu* m_pmQuery = nullptr;             // owned by the window
    QMenu* m_mniOpenSession = nullptr;      // owned by the menu bar
    QMenu* m_windowMenu = nullptr;          // owned by the menu bar
    QList<QToolButton*> m_loggedOnButtons;  // owned by the toolbar
    bool m_loggedOn = false;
    bool m_shown = false;
};

} // namespace tarnwick
