/*
 * Shows the update dialog and decides when the start-up notice runs. NoticeDue reads the product
 * settings "NotNotifyUpdate" and "CheckUpdateDate" and writes them when missing. TUpdateNotifier
 * asks NoticeDue, starts a TUpdateCheck on the check address, and from its callback stores the
 * check date and opens a modal dialog. Notice mode opens it only for a newer version; check mode
 * always does. The dialog's checkbox writes "NotNotifyUpdate" as soon as it is toggled.
 */
#include "ui/main/UNotifyUpdateDlg.h"

#include "app/UAppSettings.h"
#include "platform/USettingsStore.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UAppLinks.h"
#include "ui/main/UUpdateCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tarnwick {

namespace {
const QString kNotNotifyUpdate = QStringLiteral("NotNotifyUpdate");
const QString kCheckUpdateDate = QStringLiteral("CheckUpdateDate");
const QString kDateFormat = QStringLiteral("yyyyMMdd");

// The address is escaped in both the href and the visible text, so quotes or angle brackets in the
// setting stay inside the attribute and the text.
QString LinkHtml(const QString& address) {
    const QString escaped = address.toHtmlEscaped();
    return QStringLiteral("<a href=\"") + escaped + QStringLiteral("\">") + escaped +
           QStringLiteral("</a>");
}
} // namespace

TNotifyUpdateDlg::TNotifyUpdateDlg(QWidget* owner, TMode mode, const QString& latestVersion)
    : QDialog(owner), m_chkNotRemind(new QCheckBox(tr("Do not remind me again"), this)) {
    setObjectName(QStringLiteral("NotifyUpdateDlg"));
    setWindowTitle(mode == TMode::Check ? tr("Check Update") : tr("Upgrade Notify"));
    auto* layout = new QVBoxLayout(this);
    // There are three labels, named lblLine1 to lblLine3: the message, the hint and the link.
    for (int index = 0; index < 3; ++index) {
        m_lines[index] = new QLabel(this);
        m_lines[index]->setObjectName(QStringLiteral("lblLine%1").arg(index + 1));
        // Only the link line is rich text, and its address is a setting: the
        // version from the network is shown as plain text.
        m_lines[index]->setTextFormat(index == 2 ? Qt::RichText : Qt::PlainText);
        layout->addWidget(m_lines[index]);
    }
    // Clicking the link, or activating it by keyboard, opens the address in the system browser.
    m_lines[2]->setOpenExternalLinks(true);
    m_lines[2]->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);

    const QString current = TBuildVersion::Short();
    const QString site = HomepageAddress();
    // StartNotice shows the dialog only for a newer version, so the "latest version" text appears
    // only in check mode.
    if (TUpdateCheck::IsNewer(latestVersion, current)) {
        m_lines[0]->setText(tr("Updates are available for Tarnwick, version ") + latestVersion);
        m_lines[1]->setText(tr("Please download and install latest version from "));
    } else {
        m_lines[0]->setText(tr("This is the latest version (") + current + tr(") of ") +
                            QStringLiteral("Tarnwick"));
        m_lines[1]->setText(tr("You can see update news on this page: "));
    }
    // Without a configured site there is no page to point to.
    m_lines[1]->setVisible(!site.isEmpty());
    m_lines[2]->setVisible(!site.isEmpty());
    m_lines[2]->setText(LinkHtml(site));

    m_chkNotRemind->setObjectName(QStringLiteral("chkNotRemind"));
    // The box is set from the setting before the toggled handler is connected, so this initial
    // setChecked writes nothing back.
    m_chkNotRemind->setChecked(TAppSettings::ReadProductBool(kNotNotifyUpdate));
    ConnectGuarded(m_chkNotRemind, &QCheckBox::toggled, this, [](bool checked) {
        // Writes "-1" when checked and "0" when cleared, at once rather than when the dialog
        // closes.
        Settings().WriteString(TAppSettings::ProductKey(), kNotNotifyUpdate,
                               checked ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkNotRemind);
    bottom->addStretch();
    bottom->addWidget(close);
    layout->addStretch();
    layout->addLayout(bottom);
    // The size is at least 460 by 163 and grows to the size hint if the content needs more. The
    // fixed size stops resizing.
    setFixedSize(QSize(460, 163).expandedTo(sizeHint()));
    if (QScreen* screen = QApplication::primaryScreen()) {
        // The dialog is centred on the primary screen's available area, not on the owner.
        move(screen->availableGeometry().center() - rect().center());
    }
}

QLabel* TNotifyUpdateDlg::Line(int index) const {
    return m_lines[index];
}

bool TNotifyUpdateDlg::NoticeDue(const QDate& today) {
    TSettingsStore& store = Settings();
    const QString key = TAppSettings::ProductKey();
    // Creates the product key before the first read or write.
    store.CreateKey(key);
    bool firstRun = false;
    // A missing value marks a first run: it is written as "False", and the notice is due whatever
    // the date.
    if (!store.ValueExists(key, kNotNotifyUpdate)) {
        store.WriteString(key, kNotNotifyUpdate, QStringLiteral("False"));
        firstRun = true;
    }
    if (TAppSettings::ReadProductBool(kNotNotifyUpdate)) {
        return false;
    }
    const auto stored = store.ReadString(key, kCheckUpdateDate);
    // A stored string that does not parse gives an invalid date, which makes the notice due.
    QDate last = stored ? QDate::fromString(*stored, kDateFormat) : QDate();
    // A missing date is stored as today, so daysTo gives 0 and the notice is due only on a first
    // run.
    if (!stored) {
        StoreCheckDate(today);
        last = today;
    }
    // A date stored two days ago gives 2 > 1, so the notice is due; one day ago gives 1, so it is
    // not.
    return firstRun || !last.isValid() || last.daysTo(today) > 1;
}

void TNotifyUpdateDlg::StoreCheckDate(const QDate& today) {
    Settings().WriteString(TAppSettings::ProductKey(), kCheckUpdateDate,
                           today.toString(kDateFormat));
}

TUpdateNotifier::TUpdateNotifier(QWidget* owner)
    : m_owner(owner), m_check(std::make_unique<TUpdateCheck>()) {}

TUpdateNotifier::~TUpdateNotifier() = default;

void TUpdateNotifier::StartNotice() {
    // When the notice is not due, no network check is started.
    if (!TNotifyUpdateDlg::NoticeDue(QDate::currentDate())) {
        return;
    }
    m_check->Start(UpdateCheckAddress(), [this](const QString& latest) {
        // The date is stored whenever an answer arrives, newer or not, so the next start waits
        // again.
        TNotifyUpdateDlg::StoreCheckDate(QDate::currentDate());
        if (TUpdateCheck::IsNewer(latest, TBuildVersion::Short())) {
            Show(TNotifyUpdateDlg::TMode::Notice, latest);
        }
    });
}

void TUpdateNotifier::CheckNow() {
    m_check->Start(UpdateCheckAddress(), [this](const QString& latest) {
        // The dialog is modal, so the date is stored only after the user closes it.
        Show(TNotifyUpdateDlg::TMode::Check, latest);
        TNotifyUpdateDlg::StoreCheckDate(QDate::currentDate());
    });
}

void TUpdateNotifier::Show(TNotifyUpdateDlg::TMode mode, const QString& latest) {
    // The dialog lives on the stack and is destroyed when exec returns.
    TNotifyUpdateDlg dialog(m_owner, mode, latest);
    dialog.exec();
}

} // namespace tarnwick
