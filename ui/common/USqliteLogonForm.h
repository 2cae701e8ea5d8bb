#pragma once

#include "ui/common/UDBLogonForm.h"

class QCheckBox;
class QFileDialog;
class QLineEdit;

namespace tarnwick {

class TFileNameEdit;

/// The logon form of a SQLite file: the database file and its password.
/// Registered as "USqliteLogonForm.TSqliteLogonForm".
class TSqliteLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TSqliteLogonForm(QWidget* owner);

protected:
    /// Connects with no encryption when no password is given; otherwise with
    /// each encryption in turn until one opens the file, raising the last
    /// failure when none does.
    void OpenConnection() override;
    /// "Please input Sqlite file name." when no file is named.
    bool CanConnect() override;
    /// On the target side a missing file is created empty.
    void PrepareConnect() override;
    QString GetFailureHint() const override;
    void OptionToForm(TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    QPushButton* NewButton() const override { return m_btnNew; }

private:
    void NewClick();

    TFileNameEdit* m_edtSqliteFile = nullptr;
    QLineEdit* m_edtPassword = nullptr;
    QCheckBox* m_chkSavePassword = nullptr;
    QCheckBox* m_chkUseUnicode = nullptr;
    QPushButton* m_btnNew = nullptr;
    QFileDialog* m_dlgNewSqliteFile = nullptr;
};

} // namespace tarnwick
