/*
 * Builds the part of a logon form that every database kind shares (a grid of setting rows, the
 * recent-databases list, a status label and the connect and help buttons) and runs the logon
 * itself. A kind's form adds its rows in its constructor through AddRow, AddFileRow and
 * AddPasswordRows, and moves values between those rows and the option in OptionToForm and
 * FormToOption. The connection, tunnel and option are set from outside, and Option() throws until
 * all three are set; since SetConnection fills the form at once, the option and tunnel must be set
 * before it. ConnectClick runs CanConnect, PrepareConnect, FormToOption, WriteToConnections and
 * OpenConnection, then remembers a successful logon and shows the outcome in the status label.
 */
#include "ui/common/UDBLogonForm.h"

#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UDBLogonOption.h"
#include "db/UUniConnection.h"
#include "platform/UKnownFolders.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/common/UGuardedSlot.h"
#include "ui/common/UHelp.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tarnwick {

namespace {
/// Restores the normal cursor on every way out of a connect.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted so that one override cursor is never restored twice.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};
} // namespace

TDBLogonForm::TDBLogonForm(QWidget* owner) : QWidget(owner) {
    auto* layout = new QVBoxLayout(this);
    m_fields = new QGridLayout;
    // Column 0 holds the labels, column 1 the controls and column 2 a side button; only the
    // controls' column takes extra width.
    m_fields->setColumnStretch(1, 1);
    layout->addLayout(m_fields);
    m_cbbRecentDatabases = new QComboBox(this);
    m_cbbRecentDatabases->setObjectName(QStringLiteral("cbbRecentDatabases"));
    m_cbbRecentDatabases->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbbRecentDatabases->setMinimumContentsLength(32);
    AddRow(tr("Recent Databases:"), m_cbbRecentDatabases);
    // Rows that a kind's form adds later go into m_fields, which sits above this stretch, so the
    // buttons stay at the bottom.
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    m_lblConnect = new QLabel(this);
    m_lblConnect->setObjectName(QStringLiteral("lblConnect"));
    m_btnConnect = new QPushButton(tr("Connect"), this);
    m_btnConnect->setObjectName(QStringLiteral("btnConnect"));
    m_btnHelp = new QPushButton(tr("Help"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Without this, Enter inside a dialog could press Help instead of Connect.
    m_btnHelp->setAutoDefault(false);
    buttons->addWidget(m_lblConnect, 1);
    buttons->addWidget(m_btnConnect);
    buttons->addWidget(m_btnHelp);
    layout->addLayout(buttons);
    // The width of the button while it says "Connect", restored by SetFormUseMode after a switch
    // away from "Test Connection".
    m_connectWidth = m_btnConnect->sizeHint().width();

    ConnectGuarded(m_btnConnect, &QPushButton::clicked, this, [this] { ConnectClick(); });
    ConnectGuarded(m_btnHelp, &QPushButton::clicked, this, &TDBLogonForm::HelpClick);
    ConnectGuarded(m_cbbRecentDatabases, &QComboBox::activated, this,
                   &TDBLogonForm::RecentDatabaseChosen);
    // Applies the default fumMultiLogon, so the texts and visibility are set even if the mode is
    // never changed; with no connection yet the status reads "Not Connected.".
    SetFormUseMode(m_formUseMode);
}

void TDBLogonForm::AddRow(const QString& label, QWidget* control, QWidget* besides) {
    // The next free row, so rows appear top to bottom in the order they are added; an empty label
    // leaves column 0 of that row blank.
    const int row = m_fields->rowCount();
    if (!label.isEmpty()) {
        auto* text = new QLabel(label, this);
        // The label's shortcut key moves the focus to the control.
        text->setBuddy(control);
        m_fields->addWidget(text, row, 0);
    }
    m_fields->addWidget(control, row, 1);
    if (besides != nullptr) {
        m_fields->addWidget(besides, row, 2);
    }
}

void TDBLogonForm::SetFormUseMode(TFormUseMode mode) {
    m_formUseMode = mode;
    const bool buttons = mode != TFormUseMode::fumSwitchLogon;
    m_btnConnect->setVisible(buttons);
    m_btnHelp->setVisible(buttons);
    m_lblConnect->setVisible(buttons);
    if (mode == TFormUseMode::fumConfig) {
        m_btnConnect->setText(tr("Test Connection"));
        // The minimum width is measured from the longer text, plus 16 pixels.
        m_btnConnect->setMinimumWidth(m_btnConnect->sizeHint().width() + 16);
    } else {
        m_btnConnect->setText(tr("Connect"));
        m_btnConnect->setMinimumWidth(m_connectWidth);
    }
    if (mode == TFormUseMode::fumSingleLogon) {
        setWindowTitle(tr("Logon - Tarnwick"));
    }
    // The status texts depend on the mode (config shows nothing while idle and "Successful!" on
    // success), so the label is refreshed.
    ShowConnectState();
}

void TDBLogonForm::SetConnection(TUniConnection* connection) {
    m_connection = connection;
    // InitForm calls Option(), which throws unless the option and the SSH connection have already
    // been set.
    InitForm();
    ShowConnectState();
}

void TDBLogonForm::SetSSHConnection(TSSHConnection* connection) {
    m_sshConnection = connection;
}

void TDBLogonForm::SetDBLogonOption(TDBLogonOption* option) {
    m_option = option;
}

TDBLogonOption& TDBLogonForm::Option() const {
    // A connect uses all three, so a form missing any of them is refused as a whole.
    if (m_option == nullptr || m_connection == nullptr || m_sshConnection == nullptr) {
        throw TSetupError(QStringLiteral("The logon form '") + objectName() +
                          QStringLiteral("' has no logon to show"));
    }
    return *m_option;
}

QString TDBLogonForm::Role() const {
    const TDBObjectFactory* source = TGlobalStore::SourceDBFactory();
    const TDBObjectFactory* target = TGlobalStore::TargetDBFactory();
    // An empty role when either side has no factory or both sides share one factory.
    if (source == nullptr || target == nullptr || source == target) {
        return {};
    }
    // Any connection other than the source factory's counts as "Dest", including one that belongs
    // to neither side.
    return &source->Connection() == m_connection ? QStringLiteral("Source")
                                                 : QStringLiteral("Dest");
}

bool TDBLogonForm::IsTarget() const {
    const TDBObjectFactory* target = TGlobalStore::TargetDBFactory();
    return target != nullptr && m_connection != nullptr && &target->Connection() == m_connection;
}

void TDBLogonForm::InitForm() {
    TDBLogonOption& option = Option();
    const QStringList recent = option.GetRecentLogons();
    m_cbbRecentDatabases->clear();
    m_cbbRecentDatabases->addItems(recent);
    if (!recent.isEmpty()) {
        // A last logon that is not in the list gives -1, and the first entry is shown instead; for
        // example, with the recent list ["a", "b"], last logon "b" picks index 1 and last logon
        // "c" picks 0. An empty list leaves the rows as they are.
        const int last = recent.indexOf(option.GetLastLogon(Role()));
        RecentDatabaseChosen(last < 0 ? 0 : last);
    }
    m_btnNew->setVisible(IsTarget());
}

void TDBLogonForm::RecentDatabaseChosen(int index) {
    // Out-of-range indexes are ignored, so this also serves as a plain setter for InitForm.
    if (index < 0 || index >= m_cbbRecentDatabases->count()) {
        return;
    }
    m_cbbRecentDatabases->setCurrentIndex(index);
    TDBLogonOption& option = Option();
    // Loads the option saved under the entry's text, then shows it in the kind's rows.
    option.LoadFromRegistry(m_cbbRecentDatabases->itemText(index));
    OptionToForm(option);
}

void TDBLogonForm::ConnectClick() {
    // CanConnect shows its own message; the status label is left untouched.
    if (!CanConnect()) {
        return;
    }
    TDBLogonOption& option = Option();
    // Restored by its destructor, so the cursor comes back even when a step below throws.
    TWaitCursor waitCursor;
    SetStatus(TStatus::Connecting);
    // Paints "Connecting ..." at once, because the connect below blocks the event loop.
    m_lblConnect->repaint();
    try {
        // A failure here is rethrown as it is, without the kind's hint, and the label goes back to
        // the connection's current state instead of "Cannot Connect.".
        PrepareConnect();
    } catch (...) {
        // The database could not be made ready: nothing was tried yet.
        ShowConnectState();
        throw;
    }
    try {
        FormToOption(option);
        option.WriteToConnections(*m_connection, *m_sshConnection);
        OpenConnection();
        if (m_connection->Connected()) {
            // Only a logon that succeeded is saved and recorded as the last logon of this form's
            // role.
            const QString key = option.GetLogonKey(*m_connection);
            option.SaveToRegistry(key);
            option.SetLastLogon(key, Role());
            TLog::Global().Debug(option.Describe());
        }
        // A Connect that returns without connecting and without throwing still shows "Cannot
        // Connect.".
        SetStatus(m_connection->Connected() ? TStatus::Success : TStatus::Failure);
    } catch (const std::exception& error) {
        SetStatus(TStatus::Failure);
        // Every std::exception becomes a TError whose message is followed by the kind's hint, for
        // example the Access form's request to close the file.
        throw TError(ExceptionMessage(error) + GetFailureHint());
    }
    // Only a form shown on its own closes itself after a success; config and multi-logon forms
    // stay open.
    if (m_formUseMode == TFormUseMode::fumSingleLogon && m_connection->Connected()) {
        close();
    }
}

void TDBLogonForm::OpenConnection() {
    // The tunnel is opened first so that the connection can go through it.
    if (Option().UseSSH()) {
        OpenLogonTunnel(*m_connection, *m_sshConnection);
    }
    m_connection->Connect();
}

void TDBLogonForm::PrepareConnect() {
    TDBLogonOption& option = Option();
    FormToOption(option);
    option.PrepareConnect(*m_connection, IsTarget());
}

QString TDBLogonForm::GetFailureHint() const {
    return {};
}

void TDBLogonForm::HelpClick() {
    // The provider name is lowercased and "sql server" becomes "mssql"; for example, "SQL Server"
    // gives "logon/mssql_logon.html". With no connection the name is empty, which gives
    // "logon/_logon.html".
    QString provider = m_connection != nullptr ? m_connection->ProviderName().toLower() : QString();
    if (provider == QLatin1String("sql server")) {
        provider = QStringLiteral("mssql");
    }
    ShowHelpTopic(this, QStringLiteral("logon/") + provider + QStringLiteral("_logon.html"));
}

void TDBLogonForm::ShowConnectState() {
    const bool connected = m_connection != nullptr && m_connection->Connected();
    SetStatus(connected ? TStatus::Success : TStatus::Idle);
}

void TDBLogonForm::SetStatus(TStatus status) {
    const bool config = m_formUseMode == TFormUseMode::fumConfig;
    QString text;
    QString colour;
    switch (status) {
    case TStatus::Idle:
        text = config ? QString() : tr("Not Connected.");
        break;
    case TStatus::Connecting:
        text = tr("Connecting ...");
        break;
    case TStatus::Success:
        text = config ? tr("Successful!") : tr("Connected.");
        colour = QStringLiteral("green");
        break;
    case TStatus::Failure:
        text = tr("Cannot Connect.");
        colour = QStringLiteral("red");
        break;
    }
    m_lblConnect->setText(text);
    // With no colour the style sheet is cleared, so an earlier red or green does not carry over.
    m_lblConnect->setStyleSheet(colour.isEmpty() ? QString()
                                                 : QStringLiteral("color: ") + colour + u';');
}

void TDBLogonForm::AddFileRow(const QString& label, const QString& editName,
                              const QString& dialogName, const QString& dialogTitle,
                              const QString& filter, const QString& defaultExt) {
    m_edtFile = new TFileNameEdit(this);
    m_edtFile->setObjectName(editName);
    m_edtFile->SetFilter(filter);
    m_edtFile->SetDefaultExt(defaultExt);
    m_btnNew = new QPushButton(tr("New "), this);
    m_btnNew->setObjectName(QStringLiteral("btnNew"));
    m_btnNew->setAutoDefault(false);
    AddRow(label, m_edtFile, m_btnNew);

    m_dlgNewFile = new QFileDialog(this, dialogTitle);
    m_dlgNewFile->setObjectName(dialogName);
    // The same dialog on every desktop, and one the window tests can drive.
    m_dlgNewFile->setOption(QFileDialog::DontUseNativeDialog);
    // A save dialog lets the user type the name of a file that does not exist yet.
    m_dlgNewFile->setAcceptMode(QFileDialog::AcceptSave);
    // An existing file is opened as it is, never replaced.
    m_dlgNewFile->setOption(QFileDialog::DontConfirmOverwrite);
    m_dlgNewFile->setNameFilter(filter);
    m_dlgNewFile->setDefaultSuffix(defaultExt);
    ConnectGuarded(m_btnNew, &QPushButton::clicked, this, [this] { NewClick(); });
}

void TDBLogonForm::AddPasswordRows() {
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
    // Checked by default until OptionToPasswordRows shows an option's stored value.
    m_chkUseUnicode->setChecked(true);
    boxesLayout->addWidget(m_chkSavePassword);
    boxesLayout->addWidget(m_chkUseUnicode);
    boxesLayout->addStretch(1);
    AddRow(QString(), boxes);
}

void TDBLogonForm::OptionToPasswordRows(const TDBLogonOption& option) {
    // The option holds this setting as text ("True" or "False", written by PasswordRowsToOption);
    // text that StrToBoolDef cannot read counts as false.
    m_chkUseUnicode->setChecked(StrToBoolDef(option.UseUnicode(), false));
    m_edtPassword->setText(option.Password());
    m_chkSavePassword->setChecked(option.SavePassword());
}

void TDBLogonForm::PasswordRowsToOption(TDBLogonOption& option) const {
    option.SetUseUnicode(m_chkUseUnicode->isChecked() ? QStringLiteral("True")
                                                      : QStringLiteral("False"));
    // A password is taken as typed: blanks at its ends are part of it.
    option.SetPassword(m_edtPassword->text());
    option.SetSavePassword(m_chkSavePassword->isChecked());
}

QString TDBLogonForm::FileName() const {
    return m_edtFile->text().trimmed();
}

bool TDBLogonForm::NewClick() {
    // A new file goes beside the one named, or into the user's documents.
    const QString current = FileName();
    // Set again before every run, so the dialog follows whatever file is named at the time of the
    // click.
    m_dlgNewFile->setDirectory(current.isEmpty() ? KnownFolders().Documents()
                                                 : QFileInfo(current).absolutePath());
    // Cancelling or choosing nothing leaves the file edit unchanged.
    if (m_dlgNewFile->exec() != QDialog::Accepted || m_dlgNewFile->selectedFiles().isEmpty()) {
        return false;
    }
    // The chosen path is shown with the platform's own separators.
    m_edtFile->setText(QDir::toNativeSeparators(m_dlgNewFile->selectedFiles().constFirst()));
    return true;
}

void TDBLogonForm::ShowMessage(const QString& message) {
    QMessageBox::information(this, QStringLiteral("Tarnwick"), message);
}

} // namespace tarnwick
