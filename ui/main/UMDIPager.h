#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QWidget;

namespace tarnwick {

class TTabRenameDlg;

/// Pairs each child window of the main window with one tab of a tab bar.
/// A child's frame and its tab carry the same tag (the frame's address), so
/// they find each other whatever order tabs and windows are in. The tab bar
/// is shown while a child exists; its pop-up menu offers "Close" and "Rename".
class TMDIPager : public QObject {
    Q_OBJECT
public:
    /// Makes the child widget (owned by the caller until it is returned).
    using TChildCreator = std::function<QWidget*()>;

    /// The area and the tab bar belong to the main window (not owned).
    TMDIPager(QWidget* mainWindow, QMdiArea* area, QTabBar* tabBar);
    ~TMDIPager() override;

    /// Creates the child, puts it maximised into the area with a tab of the
    /// caption, selects the tab and shows the tab bar. A creator that fails
    /// shows "System Error" and adds nothing; the answer is then null.
    QWidget* AddChild(const TChildCreator& create, const QString& caption);
    /// Selects the tab of that index and brings its child to the front.
    void ActivatePage(int index);
    int PageCount() const;
    /// Closes every child window, from the last to the first; false when one
    /// refused to close (it stays, with its tab).
    bool CloseAll();

    /// The child widgets in tab order.
    QList<QWidget*> Children() const;
    /// The child of a tab; null when none.
    QWidget* ChildOfTab(int index) const;
    /// Renames the tab and its child.
    void RenamePage(int index, const QString& caption);

    /// The pop-up menu of the tab bar and its rename dialog.
    QMenu* PopupMenu() const { return m_popup; }
    TTabRenameDlg* RenameDialog() const { return m_renameDlg; }
    /// Remembers a tab (as a right-click does), selecting it when it exists.
    void RememberTab(int index);

private:
    QMdiSubWindow* FrameOfTab(int index) const;
    int TabOfFrame(const QObject* frame) const;
    void ChildClosed(const QObject* frame);
    void CloseRemembered();
    void RenameRemembered();

    QWidget* m_mainWindow;      // not owned
    QMdiArea* m_area;           // not owned
    QTabBar* m_tabBar;          // not owned
    QMenu* m_popup;             // owned by the tab bar
    TTabRenameDlg* m_renameDlg; // owned by the main window
    int m_rememberedTab = -1;
};

} // namespace tarnwick
