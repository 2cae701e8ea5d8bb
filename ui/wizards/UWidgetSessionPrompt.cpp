/*
 * Implements the session prompt with real dialogs, each parented to the application's active
 * window. They are a Yes/No question box, the save dialog whose file name and batch choice are
 * copied into the answer, and the batch-file dialog of either the given creator or the
 * application's.
 */
#include "ui/wizards/UWidgetSessionPrompt.h"

#include "app/UConvertApp.h"
#include "options/UBatchFileCreator.h"
#include "ui/wizards/USessionSaveDlg.h"

#include <QApplication>
#include <QMessageBox>

namespace tarnwick {

bool TWidgetSessionPrompt::AskYesNo(const QString& question) {
    // Lines are kept with CR LF; a message box breaks lines at LF alone.
    QString text = question;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tarnwick"), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("AskSaveDlg"));
    return box.exec() == QMessageBox::Yes;
}

TSessionPrompt::TSaveAnswer TWidgetSessionPrompt::AskSaveFile(const QString& fileName,
                                                              const QString& filter,
                                                              const QString& defaultExt,
                                                              const QString& label) {
    TSessionSaveDlg dialog(QApplication::activeWindow());
    dialog.Setup(fileName, filter, defaultExt, label);
    TSaveAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    // The file name and batch flag are copied even when the dialog was cancelled, so callers must
    // check accepted.
    answer.fileName = dialog.FileName();
    answer.makeBatch = dialog.MakeBatch();
    return answer;
}

void TWidgetSessionPrompt::ShowBatchDialogFor(const QString& sessionFile) {
    TBatchFileCreator& creator =
        m_creator != nullptr ? *m_creator : TConvertApp::Current().LogonBatchFileCreator();
    creator.ShowDialogFor(sessionFile);
}

} // namespace tarnwick
