#include "ui/common/USqliteLogonForm.h"

#include "db/USqliteDBLogonOption.h"
#include "db/UUniConnection.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/common/UTarnwickApplication.h"
#include "util/UBoolText.h"
#include "util/UError.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace tarnwick {

namespace {
const QString kSqliteFilter = QStringLiteral("SQLite DB Files (*.db *.db3 *.sqlite)");

TSqliteDBLogonOption& SqliteOption(TDBLogonOption& option) {
    return dynamic_cast<TSqliteDBLogonOption&>(option);
}
} // namespace

TSqliteLogonForm::TSqliteLogonForm(QWidget* owner) : TDBLogonForm(owner) {
    setObjectName(QStringLiteral("SqliteLogonForm"));
    m_edtSqliteFile = new TFileNameEdit(this);
    m_edtSqliteFile->setObjectName(QStringLiteral("edtSqliteFile"));
    m_edtSqliteFile->SetFilter(kSqliteFilter);
    m_edtSqliteFile->SetDefaultExt(QStringLiteral("db"));
    m_btnNew = new QPushButton(tr("New "), this);
    m_btnNew->setObjectName(QStringLiteral("btnNew"));
    m_btnNew->setAutoDefault(false);
    AddRow(tr("SQLite File:"), m_edtSqliteFile, m_btnNew);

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

    m_dlgNewSqliteFile = NewFileDialog(QStringLiteral("dlgNewSqliteFile"), tr("New SQLite File"),
                                       kSqliteFilter, QStringLiteral("db"));
    connect(m_btnNew, &QPushButton::clicked, this, [this] {
        try {
            NewClick();
        } catch (const std::exception& error) {
            ReportUnhandled(error);
        }
    });
}

void TSqliteLogonForm::OpenConnection() {
    TUniConnection& connection = *Connection();
    TNameValueList& options = connection.SpecificOptions();
    if (connection.Password().trimmed().isEmpty()) {
        options.SetValue(QStringLiteral("EncryptionAlgorithm"), QStringLiteral("leDefault"));
        options.SetValue(QStringLiteral("EncryptionKey"), QString());
        connection.Connect();
        return;
    }
    std::optional<TError> lastFailure;
    for (const char* algorithm :
         {"leTripleDES", "leBlowfish", "leAES128", "leAES192", "leAES256", "leCast128", "leRC4"}) {
        options.SetValue(QStringLiteral("EncryptionAlgorithm"), QString::fromLatin1(algorithm));
        options.SetValue(QStringLiteral("EncryptionKey"), connection.Password());
        try {
            connection.Connect();
            return;
        } catch (const TError& error) {
            lastFailure = error;
        }
    }
    throw *lastFailure;
}

bool TSqliteLogonForm::CanConnect() {
    if (m_edtSqliteFile->text().trimmed().isEmpty()) {
        ShowMessage(tr("Please input Sqlite file name."));
        m_edtSqliteFile->setFocus();
        return false;
    }
    return true;
}

void TSqliteLogonForm::PrepareConnect() {
    TDBLogonOption& option = Option();
    FormToOption(option);
    option.PrepareConnect(*Connection(), IsTarget());
}

QString TSqliteLogonForm::GetFailureHint() const {
    return QStringLiteral("  Sqlite file: ") + m_edtSqliteFile->text().trimmed();
}

void TSqliteLogonForm::OptionToForm(TDBLogonOption& option) {
    TSqliteDBLogonOption& sqlite = SqliteOption(option);
    m_edtSqliteFile->setText(sqlite.Database());
    m_chkUseUnicode->setChecked(StrToBoolDef(sqlite.UseUnicode(), false));
    m_edtPassword->setText(sqlite.Password());
    m_chkSavePassword->setChecked(sqlite.SavePassword());
}

void TSqliteLogonForm::FormToOption(TDBLogonOption& option) {
    TSqliteDBLogonOption& sqlite = SqliteOption(option);
    sqlite.SetDatabase(m_edtSqliteFile->text().trimmed());
    sqlite.SetUseUnicode(m_chkUseUnicode->isChecked() ? QStringLiteral("True")
                                                      : QStringLiteral("False"));
    // A password is taken as typed: blanks at its ends are part of it.
    sqlite.SetPassword(m_edtPassword->text());
    sqlite.SetSavePassword(m_chkSavePassword->isChecked());
}

void TSqliteLogonForm::NewClick() {
    if (ChooseNewFile(*m_dlgNewSqliteFile, *m_edtSqliteFile)) {
        PrepareConnect();
    }
}

} // namespace tarnwick
