/*
 * A dialog for choosing the session file. Setup loads the proposed name and clears the last
 * result. Either save button resolves the typed name, records which button was used and closes
 * with accept. Cancel rejects without touching the result.
 */
#include "ui/wizards/USessionSaveDlg.h"

#include "core/UError.h"
#include "options/USessionManager.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/common/UGuardedSlot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

TSessionSaveDlg::TSessionSaveDlg(QWidget* parent)
    : QDialog(parent), m_lblSession(new QLabel(this)), m_edtFile(new TFileNameEdit(this)),
      m_btnOK(new QPushButton(tr("OK"), this)),
      m_btnSaveAndMake(new QPushButton(tr("Save && Make Batch File"), this)),
      m_btnCancel(new QPushButton(tr("Cancel"), this)) {
    setObjectName(QStringLiteral("SessionSaveDlg"));
    setWindowTitle(tr("Save Session"));
    m_lblSession->setObjectName(QStringLiteral("lblSession"));
    m_lblSession->setWordWrap(true);
    m_edtFile->setObjectName(QStringLiteral("edtFile"));
    m_edtFile->setMinimumWidth(480);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    // Only OK is a default button, so Enter in the file edit triggers OK and not the other two
    // buttons.
    m_btnOK->setDefault(true);
    m_btnSaveAndMake->setObjectName(QStringLiteral("btnSaveAndMake"));
    m_btnSaveAndMake->setAutoDefault(false);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnSaveAndMake);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSession);
    layout->addWidget(m_edtFile);
    layout->addStretch();
    layout->addLayout(buttons);

    ConnectGuarded(m_btnOK, &QPushButton::clicked, this, [this] { SaveClick(false); });
    ConnectGuarded(m_btnSaveAndMake, &QPushButton::clicked, this, [this] { SaveClick(true); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSessionSaveDlg::Setup(const QString& fileName, const QString& filter,
                            const QString& defaultExt, const QString& label) {
    m_edtFile->setText(fileName);
    m_edtFile->SetFilter(DialogNameFilter(filter));
    m_edtFile->SetDefaultExt(defaultExt);
    m_lblSession->setText(label);
    // Clearing the result lets the same dialog be set up again without a previous save leaking
    // into FileName or MakeBatch.
    m_fileName.clear();
    m_makeBatch = false;
}

void TSessionSaveDlg::SaveClick(bool makeBatch) {
    try {
        // If resolving the name throws a TError, the dialog stays open with the focus on the edit,
        // and m_fileName keeps its earlier value.
        m_fileName = ResolveSessionFileName(m_edtFile->text(), m_edtFile->DefaultExt());
    } catch (const TError& error) {
        QMessageBox::information(this, QStringLiteral("Tarnwick"), error.Message());
        m_edtFile->setFocus();
        return;
    }
    // The edit then shows the settled name.
    m_edtFile->setText(m_fileName);
    m_makeBatch = makeBatch;
    accept();
}

} // namespace tarnwick
