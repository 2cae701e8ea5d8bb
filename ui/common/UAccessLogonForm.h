#pragma once

#include "ui/common/UDBLogonForm.h"

namespace tarnwick {

/// The logon form of an Access file: the .mdb or .accdb file, the user name
/// and the database password. Registered as "UAccessLogonForm.TAccessLogonForm".
class TAccessLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TAccessLogonForm(QWidget* owner);

protected:
    /// "Please input Access file name." when no file is named.
    bool CanConnect() override;
    QString GetFailureHint() const override;
    void OptionToForm(TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;

private:
    QLineEdit* m_edtUsername = nullptr;
};

} // namespace tarnwick
