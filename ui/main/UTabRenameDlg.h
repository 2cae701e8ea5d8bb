#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tarnwick {

/// "Rename Tab Name": shows a tab's caption and asks for a new one. OK sets
/// Accepted, Cancel clears it; both close the dialog.
class TTabRenameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTabRenameDlg(QWidget* owner);

    /// Fills the current name and the edit with the caption.
    void SetCurrentName(const QString& caption);
    /// The edit's text as typed.
    QString NewName() const;
    /// Closed with OK.
    bool Accepted() const { return m_accepted; }

private:
    QLabel* m_lblCurrentName; // owned by the dialog
    QLineEdit* m_edtNewName;  // owned by the dialog
    bool m_accepted = false;
};

} // namespace tarnwick
