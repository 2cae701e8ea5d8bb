#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnwick {

/// "Database Information": the type and version of each side that is
/// connected, under "[Source DB]" and "[Target DB]"; "Copy" puts the text on
/// the clipboard.
class TDBInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDBInfoDlg(QWidget* owner);

    /// Fills the memo from the application's sides, as they are now.
    void Fill();
    QPlainTextEdit* InfoMemo() const { return m_memInfo; }

    /// Shows the dialog modally, filled.
    static void ShowInfo(QWidget* owner);

private:
    void Copy();

    QPlainTextEdit* m_memInfo; // owned by the dialog
    QPlainTextEdit* m_memHide; // owned by the dialog
};

} // namespace tarnwick
