#pragma once

#include "ui/common/UDBLogonForm.h"

namespace tarnwick {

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
    QString GetFailureHint() const override;
    void OptionToForm(TDBLogonOption& option) override;
    void FormToOption(TDBLogonOption& option) override;
    /// On the target side a chosen new file is created empty at once.
    bool NewClick() override;
};

} // namespace tarnwick
