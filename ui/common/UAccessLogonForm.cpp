#include "ui/common/UAccessLogonForm.h"

#include "db/UAccessDBLogonOption.h"
#include "ui/common/UFileNameEdit.h"

#include <QLineEdit>

namespace tarnwick {

namespace {
TAccessDBLogonOption& AccessOption(TDBLogonOption& option) {
    return dynamic_cast<TAccessDBLogonOption&>(option);
}
} // namespace

TAccessLogonForm::TAccessLogonForm(QWidget* owner) : TDBLogonForm(owner) {
    setObjectName(QStringLiteral("AccessLogonForm"));
    AddFileRow(tr("Access File:"), QStringLiteral("edtAccessFile"),
               QStringLiteral("dlgNewAccessFile"), tr("New Access File"),
               QStringLiteral("Access files (*.mdb *.accdb)"), QStringLiteral("mdb"));
    m_edtUsername = new QLineEdit(this);
    m_edtUsername->setObjectName(QStringLiteral("edtUsername"));
    AddRow(tr("User Name:"), m_edtUsername);
    AddPasswordRows();
}

bool TAccessLogonForm::CanConnect() {
    if (FileName().isEmpty()) {
        ShowMessage(tr("Please input Access file name."));
        FileEdit().setFocus();
        return false;
    }
    // Access files are read by the program's own engine, which reads both
    // .mdb and .accdb: no driver needs to be installed for either.
    return true;
}

QString TAccessLogonForm::GetFailureHint() const {
    return QStringLiteral("  Please close Access file \"") + FileName() +
           QStringLiteral("\" if it opened in other program.");
}

void TAccessLogonForm::OptionToForm(TDBLogonOption& option) {
    TAccessDBLogonOption& access = AccessOption(option);
    m_edtUsername->setText(access.Username());
    FileEdit().setText(access.Database());
    OptionToPasswordRows(option);
}

void TAccessLogonForm::FormToOption(TDBLogonOption& option) {
    TAccessDBLogonOption& access = AccessOption(option);
    access.SetUsername(m_edtUsername->text().trimmed());
    access.SetDatabase(FileName());
    // Logged on by hand in the window: the tree and the SQL windows may change the file.
    access.SetWritable(true);
    PasswordRowsToOption(option);
}

} // namespace tarnwick
