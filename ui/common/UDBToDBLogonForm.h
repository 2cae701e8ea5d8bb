#pragma once

#include "ui/common/UDBLogonForm.h"

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTabWidget;

namespace tarnwick {

class TDBLogon;

/// The logon dialog of the main window: the source's logon form on the first
/// page, the target's on the second, each logging on by its own connect
/// button. "Ok" closes the dialog only when both sides are connected. The
/// logon objects keep their forms: the dialog borrows them while it lives.
///
/// The main window creates it once, with the two sides' logons, and shows it
/// on every logon:
///     TDBToDBLogonForm dialog(sourceFactory.GetLogon(), targetFactory.GetLogon(), this);
///     if (dialog.Execute()) { ... both sides are connected ... }
class TDBToDBLogonForm : public QDialog {
    Q_OBJECT
public:
    TDBToDBLogonForm(TDBLogon& source, TDBLogon& target, QWidget* parent);
    /// Gives the two forms back to their logon objects.
    ~TDBToDBLogonForm() override;

    /// Shows the dialog modally; true when both sides are connected.
    bool Execute();

    TDBLogonForm& SourceForm() const { return *m_sourceForm; }
    TDBLogonForm& TargetForm() const { return *m_targetForm; }

    /// "Ok": closes the dialog when both sides are connected; otherwise turns
    /// to the page of the side that is not and says so.
    void ConnectClick();
    /// The help topic of the form on the page shown.
    void HelpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDBLogonForm* Embed(TDBLogon& logon, const QString& pageName, const QString& captionSuffix);

    TDBLogon& m_source;
    TDBLogon& m_target;
    QTabWidget* m_pgcDB = nullptr;
    QPointer<TDBLogonForm> m_sourceForm;
    QPointer<TDBLogonForm> m_targetForm;
};

} // namespace tarnwick
