#pragma once

#include "db/UDBLogon.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QGridLayout;
class QLabel;
class QPushButton;

namespace tarnwick {

class TDBLogonOption;
class TFileNameEdit;
class TSSHConnection;
class TUniConnection;

/// How a logon form is used: a connection test in a settings window, a
/// window of its own, one side of the two-sided logon dialog, or the
/// settings only (no connect button, help button or status).
enum class TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };

/// The logon form of one database kind: the kind's settings, the list of
/// recent databases, and the connect button that logs on with them. This
/// class makes the common controls ("cbbRecentDatabases", "lblConnect",
/// "btnConnect", "btnHelp"); each kind's form adds its own rows of settings.
/// The connection, tunnel and option belong to the side's logon object.
class TDBLogonForm : public QWidget, public TDBLogonFormLink {
    Q_OBJECT
public:
    TFormUseMode FormUseMode() const { return m_formUseMode; }
    void SetFormUseMode(TFormUseMode mode);

    TUniConnection* Connection() const { return m_connection; }
    /// Points the form at the connection and fills it anew (InitForm).
    void SetConnection(TUniConnection* connection) override;
    TSSHConnection* SSHConnection() const { return m_sshConnection; }
    void SetSSHConnection(TSSHConnection* connection) override;
    TDBLogonOption* DBLogonOption() const { return m_option; }
    void SetDBLogonOption(TDBLogonOption* option) override;

    /// Logs on with what the form shows. A refused logon shows "Cannot
    /// Connect." and raises the reason followed by the kind's hint; a
    /// successful one is remembered in the recent list and as the last logon
    /// of the form's role.
    void ConnectClick();
    /// The help topic of the form's database kind.
    void HelpClick();
    /// "Connected." or "Not Connected." for the connection as it is now.
    void ShowConnectState();

    /// "Source" for the source side's connection, "Dest" for the other, empty
    /// when the program has no two sides.
    QString Role() const;
    /// Whether the form logs on to the target side.
    bool IsTarget() const;

protected:
    explicit TDBLogonForm(QWidget* owner);

    /// Adds a row of settings below the recent databases; a label text makes
    /// a label for the control.
    void AddRow(const QString& label, QWidget* control, QWidget* besides = nullptr);

    /// Fills the recent databases and shows the last logon of the role.
    virtual void InitForm();
    /// Opens the connection with the settings already written into it.
    virtual void OpenConnection();
    /// Checks the form before connecting; says what is missing and answers false.
    virtual bool CanConnect() = 0;
    /// Runs before connecting: writes the form into the option, which makes
    /// the database ready; raises when the database cannot be there.
    virtual void PrepareConnect();
    /// Added to the message of a refused logon.
    virtual QString GetFailureHint() const;
    virtual void OptionToForm(TDBLogonOption& option) = 0;
    virtual void FormToOption(TDBLogonOption& option) = 0;

    /// The row of the database file: its edit (named editName) with the
    /// kind's filter and extension, and beside it the "New " button, shown
    /// only on the target side, whose save dialog is named dialogName.
    void AddFileRow(const QString& label, const QString& editName, const QString& dialogName,
                    const QString& dialogTitle, const QString& filter, const QString& defaultExt);
    /// The password row and the row of the "Save Password" and "Use Unicode" boxes.
    void AddPasswordRows();
    /// The settings of those rows from and into the option.
    void OptionToPasswordRows(const TDBLogonOption& option);
    void PasswordRowsToOption(TDBLogonOption& option) const;
    /// The file name as typed, without blanks at its ends.
    QString FileName() const;
    TFileNameEdit& FileEdit() const { return *m_edtFile; }
    /// The "New " button: the save dialog; a chosen name goes into the file
    /// edit. False when cancelled.
    virtual bool NewClick();
    /// A plain message box over the form.
    void ShowMessage(const QString& message);
    TDBLogonOption& Option() const;

private:
    enum class TStatus { Idle, Connecting, Success, Failure };
    void SetStatus(TStatus status);
    void RecentDatabaseChosen(int index);

    TFormUseMode m_formUseMode = TFormUseMode::fumMultiLogon;
    TUniConnection* m_connection = nullptr;    // not owned
    TSSHConnection* m_sshConnection = nullptr; // not owned
    TDBLogonOption* m_option = nullptr;        // not owned
    QLabel* m_lblConnect = nullptr;
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QComboBox* m_cbbRecentDatabases = nullptr;
    QGridLayout* m_fields = nullptr;
    TFileNameEdit* m_edtFile = nullptr;
    QPushButton* m_btnNew = nullptr;
    QFileDialog* m_dlgNewFile = nullptr;
    QLineEdit* m_edtPassword = nullptr;
    QCheckBox* m_chkSavePassword = nullptr;
    QCheckBox* m_chkUseUnicode = nullptr;
    int m_connectWidth = 0;
};

} // namespace tarnwick
