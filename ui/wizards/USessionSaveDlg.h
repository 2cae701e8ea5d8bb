#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarnwick {

class TFileNameEdit;

/// "Save Session": the session file to save to, with OK, "Save && Make
/// Batch File" and Cancel. Either save button first settles the name (a bare
/// name goes into the documents folder "Tarnwick", the kind's extension is
/// added, a missing file is created); a name that cannot be used is reported
/// and the dialog stays open on it.
class TSessionSaveDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSessionSaveDlg(QWidget* parent);

    /// The proposed file, the kind's filter ("description|patterns") and
    /// extension, and the label text.
    void Setup(const QString& fileName, const QString& filter, const QString& defaultExt,
               const QString& label);
    /// The settled file, after a save button.
    QString FileName() const { return m_fileName; }
    /// "Save && Make Batch File" closed the dialog.
    bool MakeBatch() const { return m_makeBatch; }

private:
    void SaveClick(bool makeBatch);

    QLabel* m_lblSession;          // owned by the dialog
    TFileNameEdit* m_edtFile;      // owned by the dialog
    QPushButton* m_btnOK;          // owned by the dialog
    QPushButton* m_btnSaveAndMake; // owned by the dialog
    QPushButton* m_btnCancel;      // owned by the dialog
    QString m_fileName;
    bool m_makeBatch = false;
};

} // namespace tarnwick
