/*
 * A modal dialog that puts the source side's and the target side's logon forms on two tabs and
 * closes with Ok only once both connections are connected. The forms belong to the TDBLogon
 * objects: the constructor moves them into tab pages and the destructor detaches them again.
 * Execute reports whether both sides are connected, not how the dialog was closed.
 */
#include "ui/common/UDBToDBLogonForm.h"

#include "core/UError.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"
#include "ui/common/UDBLogonForm.h"
#include "ui/common/UGuardedSlot.h"

#include <QBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace tarnwick {

TDBToDBLogonForm::TDBToDBLogonForm(TDBLogon& source, TDBLogon& target, QWidget* parent)
    : QDialog(parent), m_source(source), m_target(target) {
    setObjectName(QStringLiteral("DBToDBLogonForm"));
    setWindowTitle(tr("Tarnwick Logon"));
    auto* layout = new QVBoxLayout(this);
    m_pgcDB = new QTabWidget(this);
    m_pgcDB->setObjectName(QStringLiteral("pgcDB"));
    layout->addWidget(m_pgcDB, 1);
    // Source is always tab 0 and target tab 1; ConnectClick and HelpClick rely on this order.
    m_sourceForm = Embed(source, QStringLiteral("tsSource"), tr(" (Source)"));
    m_targetForm = Embed(target, QStringLiteral("tsDest"), tr(" (Target)"));

    auto* buttons = new QHBoxLayout;
    auto* btConnect = new QPushButton(tr("Ok"), this);
    btConnect->setObjectName(QStringLiteral("btConnect"));
    auto* btCancel = new QPushButton(tr("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* btnHelp = new QPushButton(tr("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton* button : {btConnect, btCancel, btnHelp}) {
        button->setAutoDefault(false);
    }
    buttons->addStretch(1);
    buttons->addWidget(btConnect);
    buttons->addWidget(btCancel);
    buttons->addWidget(btnHelp);
    layout->addLayout(buttons);

    ConnectGuarded(btConnect, &QPushButton::clicked, this, &TDBToDBLogonForm::ConnectClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectGuarded(btnHelp, &QPushButton::clicked, this, &TDBToDBLogonForm::HelpClick);
}

TDBToDBLogonForm::~TDBToDBLogonForm() {
    // The logon objects own their forms: they must outlive this dialog.
    for (TDBLogonForm* form : {m_sourceForm.data(), m_targetForm.data()}) {
        // A form that is no longer there is skipped.
        if (form != nullptr) {
            form->hide();
            // Detaching it keeps Qt from deleting the form together with the page.
            form->setParent(nullptr);
        }
    }
}

TDBLogonForm* TDBToDBLogonForm::Embed(TDBLogon& logon, const QString& pageName,
                                      const QString& captionSuffix) {
    // A logon whose form is not a TDBLogonForm stops the dialog with a TSetupError.
    auto* form = dynamic_cast<TDBLogonForm*>(&logon.GetLogonForm());
    if (form == nullptr) {
        throw TSetupError(QStringLiteral("The logon form of ") + logon.KindName() +
                          QStringLiteral(" is not a window"));
    }
    auto* page = new QWidget(m_pgcDB);
    page->setObjectName(pageName);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    form->setParent(page);
    // Multi-logon mode keeps each page's own connect and help buttons and status label visible.
    form->SetFormUseMode(TFormUseMode::fumMultiLogon);
    pageLayout->addWidget(form);
    form->show();
    // For example, provider "Access" on the source side gives the tab caption "Access (Source)".
    m_pgcDB->addTab(page, logon.Connection().ProviderName() + captionSuffix);
    return form;
}

bool TDBToDBLogonForm::Execute() {
    exec();
    // The result of exec is ignored: Cancel pressed after both sides have connected still answers
    // true.
    return m_source.Connection().Connected() && m_target.Connection().Connected();
}

void TDBToDBLogonForm::ConnectClick() {
    // The source is checked first, and the tab of the side still missing is brought to the front.
    if (!m_source.Connection().Connected()) {
        m_pgcDB->setCurrentIndex(0);
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("Please log on to source ") +
                                     m_source.Connection().ProviderName());
    } else if (!m_target.Connection().Connected()) {
        m_pgcDB->setCurrentIndex(1);
        QMessageBox::information(this, QStringLiteral("Tarnwick"),
                                 tr("Please log on to target ") +
                                     m_target.Connection().ProviderName());
    } else {
        accept();
    }
}

void TDBToDBLogonForm::HelpClick() {
    (m_pgcDB->currentIndex() == 0 ? m_sourceForm : m_targetForm)->HelpClick();
}

void TDBToDBLogonForm::showEvent(QShowEvent* event) {
    // Connections may have changed while the dialog was hidden, so both status labels are
    // refreshed each time it is shown.
    RunGuarded([this] {
        m_sourceForm->ShowConnectState();
        m_targetForm->ShowConnectState();
    });
    QDialog::showEvent(event);
}

} // namespace tarnwick
