#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QWidget;

namespace tarnwick {

class TUpdateNotifier;

/// The small windows of the main window: About, the launch window (once per
/// run on its own, or whenever asked) and the update check.
class TDialogFactory {
public:
    /// The owner window and the actions the launch window runs (not owned).
    TDialogFactory(QWidget* owner, QList<QAction*> wizardActions, QList<QAction*> sessionActions);
    ~TDialogFactory();

    void ShowAbout();
    /// The launch window, modal.
    void ShowLaunch();
    /// The launch window when the settings ask for it and it was not shown yet.
    void ShowLaunchOnce();
    /// "Check Update": the check, then its answer in any case.
    void CheckUpdate();
    /// The update notice of the start.
    void StartUpdateNotice();

    bool LaunchShown() const { return m_launchShown; }

    /// What the launch window's recent session entries open.
    std::function<void(int kind, const QString& fileName)> OnOpenRecentSession;

private:
    QWidget* m_owner; // not owned
    QList<QAction*> m_wizardActions;
    QList<QAction*> m_sessionActions;
    std::unique_ptr<TUpdateNotifier> m_updates;
    bool m_launchShown = false;
};

} // namespace tarnwick
