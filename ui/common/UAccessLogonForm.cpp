#include "ui/common/UAccessLogonForm.h"

#include "db/UAccessDBLogonOption.h"
#include "db/UUniConnection.h"
#include "ui/common/UFileNameEdit.h"
#include "util/UBoolText.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tarnwick {

namespace {
const QString kAccessFilter = QStringLiteral("Access files (*.mdb *.accdb)");

TAccessDBLogonOption& AccessOption(TDBLogonOption& option) {
    return dynamic_cast<TAccessDBLogonOption&>(option);
}
} // namespace

TAccessLogonForm::TAccessLogonForm(QWidget* owner) : TDBLogonForm(owner) {
    setObjectName(QStringLiteral("AccessLogonForm"));
    m_edtAccessFile = new TFileNameEdit(this);
    m_edtAccessFile->setObjectName(QStringLiteral("edtAccessFile"));
    m_edtAccessFile->SetFilter(kAccessFilter);
    m_edtAccessFile->SetDefaultExt(QStringLiteral("mdb"));
    m_btnNew = new QPushButton(tr("New "), this);
    m_btnNew->setObjectName(QStringLiteral("btnNew"));
    m_btnNew->setAutoDefault(false);
    AddRow(tr("Access File:"), m_edtAccessFile, m_btnNew);

    m_edtUsername = new QLineEdit(this);
    m_edtUsername->setObjectName(QStringLiteral("edtUsername"));
    AddRow(tr("User Name:"), m_edtUsername);
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    AddRow(tr("Password:"), m_edtPassword);

    auto* boxes = new QWidget(this);
    auto* boxesLayout = new QHBoxLayout(boxes);
    boxesLayout->setContentsMargins(0, 0, 0, 0);
    m_chkSavePassword = new QCheckBox(tr("Save Password"), boxes);
    m_chkSavePassword->setObjectName(QStringLiteral("chkSavePassword"));
    m_chkUseUnicode = new QCheckBox(tr("Use Unicode"), boxes);
    m_chkUseUnicode->setObjectName(QStringLiteral("chkUseUnicode"));
    m_chkUseUnicode->setChecked(true);
    boxesLayout->addWidget(m_chkSavePassword);
    boxesLayout->addWidget(m_chkUseUnicode);
    boxesLayout->addStretch(1);
    AddRow(QString(), boxes);

    m_dlgNewAccessFile = NewFileDialog(QStringLiteral("dlgNewAccessFile"), tr("New Access File"),
                                       kAccessFilter, QStringLiteral("mdb"));
    connect(m_btnNew, &QPushButton::clicked, this, &TAccessLogonForm::NewClick);
}

bool TAccessLogonForm::CanConnect() {
    if (m_edtAccessFile->text().trimmed().isEmpty()) {
        ShowMessage(tr("Please input Access file name."));
        m_edtAccessFile->setFocus();
        return false;
    }
    // Access files are read by the program's own engine, which reads both
    // .mdb and .accdb: no driver needs to be installed for either.
    return true;
}

void TAccessLogonForm::PrepareConnect() {
    TDBLogonOption& option = Option();
    FormToOption(option);
    option.PrepareConnect(*Connection(), IsTarget());
}

QString TAccessLogonForm::GetFailureHint() const {
    return QStringLiteral("  Please close Access file \"") + m_edtAccessFile->text().trimmed() +
           QStringLiteral("\" if it opened in other program.");
}

void TAccessLogonForm::OptionToForm(TDBLogonOption& option) {
    TAccessDBLogonOption& access = AccessOption(option);
    m_edtUsername->setText(access.Username());
    m_edtAccessFile->setText(access.Database());
    m_chkUseUnicode->setChecked(StrToBoolDef(access.UseUnicode(), false));
    m_edtPassword->setText(access.Password());
    m_chkSavePassword->setChecked(access.SavePassword());
}

void TAccessLogonForm::FormToOption(TDBLogonOption& option) {
    TAccessDBLogonOption& access = AccessOption(option);
    access.SetUsername(m_edtUsername->text().trimmed());
    access.SetDatabase(m_edtAccessFile->text().trimmed());
    access.SetUseUnicode(m_chkUseUnicode->isChecked() ? QStringLiteral("True")
                                                      : QStringLiteral("False"));
    // A password is taken as typed: blanks at its ends are part of it.
    access.SetPassword(m_edtPassword->text());
    access.SetSavePassword(m_chkSavePassword->isChecked());
}

void TAccessLogonForm::NewClick() {
    ChooseNewFile(*m_dlgNewAccessFile, *m_edtAccessFile);
}

} // namespace tarnwick
