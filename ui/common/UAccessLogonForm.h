#pragma once

#include "ui/common/UDBLogonForm.h"

class QCheckBox;
class QFileDialog;
class QLineEdit;

namespace tarnwick {

class TFileNameEdit;

/// The logon form of an Access file: the .mdb or .accdb file, the user name
/// and the database password. Registered as "UAccessLogonForm.TAccessLogonForm".
class TAccessLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TAccessLogonForm(QWidget* owner);

protected:
    /// "Please input Access file name." when no file is named.
    bool CanConnect() override;
    /// A missing file in a missing folder raises "Directory "<folder>" not exists.".
    void PrepareConnect() override;
    QString GetFailureHint() const override;
    void OptionToForm(TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    QPushButton* NewButton() const override { return m_btnNew; }

private:
    void NewClick();

    TFileNameEdit* m_edtAccessFile = nullptr;
    QLineEdit* m_edtUsername = nullptr;
    QLineEdit* m_edtPassword = nullptr;
    QCheckBox* m_chkSavePassword = nullptr;
    QCheckBox* m_chkUseUnicode = nullptr;
    QPushButton* m_btnNew = nullptr;
    QFileDialog* m_dlgNewAccessFile = nullptr;
};

} // namespace tarnwick
