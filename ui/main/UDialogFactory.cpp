/*
 * Creates and shows the main window's modal dialogs on demand and passes update requests to an
 * update notifier it owns. The launch window gets the wizard and session actions and the
 * recent-session callback; ShowLaunchOnce guards it with a flag kept per instance.
 */
#include "ui/main/UDialogFactory.h"

#include "app/UAppSettings.h"
#include "ui/main/UAboutDlg.h"
#include "ui/main/UNotifyUpdateDlg.h"
#include "ui/main/UStartTaskDlg.h"

namespace tarnwick {

TDialogFactory::TDialogFactory(QWidget* owner, QList<QAction*> wizardActions,
                               QList<QAction*> sessionActions)
    : m_owner(owner), m_wizardActions(std::move(wizardActions)),
      m_sessionActions(std::move(sessionActions)),
      m_updates(std::make_unique<TUpdateNotifier>(owner)) {}

TDialogFactory::~TDialogFactory() = default;

void TDialogFactory::ShowAbout() {
    TAboutDlg dialog(m_owner);
    dialog.exec();
}

void TDialogFactory::ShowLaunch() {
    TStartTaskDlg dialog(m_owner, m_wizardActions, m_sessionActions);
    // The callback is copied at each show, so a later assignment reaches only later launch
    // windows.
    dialog.OnOpenRecent = OnOpenRecentSession;
    dialog.exec();
}

void TDialogFactory::ShowLaunchOnce() {
    if (TAppSettings::ShowLaunch() && !m_launchShown) {
        // The flag is set before the modal window runs, so a call made while it is open does not
        // show a second one.
        m_launchShown = true;
        ShowLaunch();
    }
}

void TDialogFactory::CheckUpdate() {
    m_updates->CheckNow();
}

void TDialogFactory::StartUpdateNotice() {
    m_updates->StartNotice();
}

} // namespace tarnwick
