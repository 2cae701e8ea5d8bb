/*
 * Builds the launch dialog from the main window's actions. It has a column of wizard links and a
 * grid of session links, and each session row has a "..." button whose drop-down lists that kind's
 * recent files from the MRU list. Every link and menu entry first accepts the dialog, then
 * triggers its action or calls OnOpenRecent, so the dialog is closed before the task starts. The
 * "Do not show on start" box writes the setting back and saves it on each click. kLinkNames, the
 * captions and RecentSessionKeys share one index order, and that index also picks the action from
 * each list.
 */
#include "ui/main/UStartTaskDlg.h"

#include "app/UAppSettings.h"
#include "platform/UMruList.h"
#include "ui/common/UGuardedSlot.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
// Object-name suffixes for indexes 0 to 3, in the same order as the captions and the
// recent-session keys.
const char* const kLinkNames[4] = {"Table", "Query", "AllTables", "SimilarTables"};
} // namespace

TStartTaskDlg::TStartTaskDlg(QWidget* owner, const QList<QAction*>& wizardActions,
                             const QList<QAction*>& sessionActions)
    : QDialog(owner), m_chkNotShow(new QCheckBox(tr("Do not show on start"), this)) {
    setObjectName(QStringLiteral("StartTaskDlg"));
    setWindowTitle(tr("Start a task - Tarnwick"));
    const QStringList captions = {tr("Import From Table"), tr("Import From Query"),
                                  tr("Import All Tables"), tr("Import Similar Tables")};

    auto* wizards = new QGroupBox(tr("Wizard"), this);
    wizards->setObjectName(QStringLiteral("grpWizard"));
    auto* wizardLayout = new QVBoxLayout(wizards);
    // value(index) gives nullptr when the list holds fewer than four actions, and AddLink then
    // leaves that link disabled.
    for (int index = 0; index < 4; ++index) {
        wizardLayout->addWidget(
            AddLink(wizards, QStringLiteral("lnkWizard") + QLatin1String(kLinkNames[index]),
                    captions.at(index), wizardActions.value(index)));
    }
    wizardLayout->addStretch();

    auto* sessions = new QGroupBox(tr("Open Saved Session"), this);
    sessions->setObjectName(QStringLiteral("grpSession"));
    auto* sessionLayout = new QGridLayout(sessions);
    const QStringList recentKeys = RecentSessionKeys();
    for (int index = 0; index < 4; ++index) {
        QAction* action = sessionActions.value(index);
        const QString name = QLatin1String(kLinkNames[index]);
        sessionLayout->addWidget(
            AddLink(sessions, QStringLiteral("lnkSession") + name, captions.at(index), action),
            index, 0);
        auto* more = new QToolButton(sessions);
        more->setObjectName(QStringLiteral("btnRecent") + name);
        more->setText(QStringLiteral("..."));
        more->setPopupMode(QToolButton::MenuButtonPopup);
        auto* recent = new QMenu(more);
        recent->setObjectName(QStringLiteral("pmRecent") + name);
        // The MRU key is the product key, a backslash, then this kind's sub-key; for example,
        // index 1 reads ProductKey + "\QuerySessions".
        const QStringList files =
            TMruList(TAppSettings::ProductKey() + QLatin1Char('\\') + recentKeys.at(index)).Items();
        for (const QString& file : files) {
            QAction* entry = recent->addAction(file);
            entry->setToolTip(file);
            // The file is captured by value so each entry opens its own file. If OnOpenRecent is
            // unset, the entry only closes the dialog.
            ConnectGuarded(entry, &QAction::triggered, this, [this, index, file] {
                accept();
                if (OnOpenRecent) {
                    OnOpenRecent(index, file);
                }
            });
        }
        more->setMenu(recent);
        // The button follows its row's action as it is at construction: it is enabled only if that
        // action exists and is enabled. Later changes to the action do not reach it.
        more->setEnabled(action != nullptr && action->isEnabled());
        // Clicking the main part of the "..." button, rather than its arrow, runs the session
        // action itself, like the link beside it.
        connect(more, &QToolButton::clicked, this, [this, action] {
            accept();
            if (action != nullptr) {
                action->trigger();
            }
        });
        sessionLayout->addWidget(more, index, 1);
    }
    // Row 4 lies past the last link row and takes the spare height, so the four rows stay at the
    // top.
    sessionLayout->setRowStretch(4, 1);

    m_chkNotShow->setObjectName(QStringLiteral("chkNotShow"));
    // Checked means the launch window is not shown, so the box is the inverse of ShowLaunch.
    m_chkNotShow->setChecked(!TAppSettings::ShowLaunch());
    // clicked fires only on user clicks and not on the setChecked call above, so opening the
    // dialog writes no setting.
    ConnectGuarded(m_chkNotShow, &QCheckBox::clicked, this, [this] {
        TAppSettings::SetShowLaunch(!m_chkNotShow->isChecked());
        TAppSettings::Save();
    });
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* groups = new QHBoxLayout;
    groups->addWidget(wizards);
    groups->addWidget(sessions);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkNotShow);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(bottom);
    setFixedSize(634, 452);
    // Centred on the primary screen's available area; with no primary screen the position is left
    // as it is.
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

QStringList TStartTaskDlg::RecentSessionKeys() {
    return {QStringLiteral("TableSessions"), QStringLiteral("QuerySessions"),
            QStringLiteral("AllSessions"), QStringLiteral("SimilarTablesSessions")};
}

// Makes a flat icon-and-text tool button in the group that accepts the dialog and then triggers
// the action. A null or disabled action leaves the button disabled.
QToolButton* TStartTaskDlg::AddLink(QWidget* group, const QString& name, const QString& caption,
                                    QAction* action) {
    auto* link = new QToolButton(group);
    link->setObjectName(name);
    link->setText(caption);
    link->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    link->setIconSize(QSize(32, 32));
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setEnabled(action != nullptr && action->isEnabled());
    connect(link, &QToolButton::clicked, this, [this, action] {
        accept();
        if (action != nullptr) {
            action->trigger();
        }
    });
    return link;
}

} // namespace tarnwick
