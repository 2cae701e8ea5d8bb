#pragma once

#include "options/UBatchFileCreator.h"

#include <QDialog>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace tarnwick {

class TFileNameEdit;

/// What "Create && Schedule Task" opens: the scheduled-task list, given the
/// batch file. The main window sets it; without it the button is not shown.
using TScheduleTaskHandler = std::function<void(QWidget* parent, const QString& batchFile)>;
void SetScheduleTaskHandler(TScheduleTaskHandler handler);

/// The three names of a batch file ("edtSessionFile", "edtLogFile",
/// "edtBatchFile") and what its buttons do: "OK" checks and writes the batch
/// file and shows it, "Create && Schedule Task" writes it when it can and
/// opens the scheduled tasks with it, Cancel closes. It has no layout of its
/// own: a derived dialog places the rows.
class TBatchFileCreateDlg : public QDialog, public TBatchFileDialog {
    Q_OBJECT
public:
    explicit TBatchFileCreateDlg(QWidget* parent);

    /// Shows the options' names, then the dialog, modally.
    void Execute(TBatchOptions& options) override;

protected:
    /// Fills what a derived dialog adds from the options before showing.
    virtual void ShowOptions(TBatchOptions& options);
    /// The rows of the derived dialog go above the names; the buttons below.
    void BuildLayout(QGridLayout* rowsAbove);

    TFileNameEdit* m_edtSessionFile; // owned by the dialog
    TFileNameEdit* m_edtLogFile;     // owned by the dialog
    TFileNameEdit* m_edtBatchFile;   // owned by the dialog

private:
    /// The names into the options; false (the message shown) when they do not pass.
    bool TakeNames();
    void OKClick();
    void ScheduleClick();

    QPushButton* m_btnOK;               // owned by the dialog
    QPushButton* m_btnSchedule;         // owned by the dialog
    QPushButton* m_btnCancel;           // owned by the dialog
    TBatchOptions* m_options = nullptr; // not owned; set while shown
};

/// "Create Batch File": the batch file's names, and the logons the session
/// file will receive, each side's kind and parameters with the password
/// masked.
class TLogonBatchFileCreateDlg : public TBatchFileCreateDlg {
    Q_OBJECT
public:
    explicit TLogonBatchFileCreateDlg(QWidget* parent);

protected:
    void ShowOptions(TBatchOptions& options) override;

private:
    QLabel* m_lblSourceKind;   // owned by the dialog
    QLabel* m_lblSourceParams; // owned by the dialog
    QLabel* m_lblTargetKind;   // owned by the dialog
    QLabel* m_lblTargetParams; // owned by the dialog
};

/// Makes TBatchFileCreator show TLogonBatchFileCreateDlg over the active window.
void InstallBatchFileDialog();

} // namespace tarnwick
