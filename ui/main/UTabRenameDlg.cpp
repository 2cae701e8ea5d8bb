/*
 * A fixed-size dialog shows the current caption as plain text above an edit that is prefilled with
 * it. OK and Cancel record the outcome in m_accepted before closing, so callers can read Accepted
 * after exec returns. SetCurrentName resets that flag, which lets one dialog be reused for several
 * renames.
 */
#include "ui/main/UTabRenameDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

TTabRenameDlg::TTabRenameDlg(QWidget* owner)
    : QDialog(owner), m_lblCurrentName(new QLabel(this)), m_edtNewName(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TabRenameDlg"));
    setWindowTitle(tr("Rename Tab Name"));
    m_lblCurrentName->setObjectName(QStringLiteral("lblCurrentName"));
    // Plain text makes a caption that contains markup show literally.
    m_lblCurrentName->setTextFormat(Qt::PlainText);
    m_edtNewName->setObjectName(QStringLiteral("edtNewName"));
    m_edtNewName->setMinimumWidth(260);

    auto* form = new QFormLayout;
    form->addRow(tr("Current Tab name: "), m_lblCurrentName);
    form->addRow(tr("New Tab name: "), m_edtNewName);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The flag is set before accept() so it is already true when exec returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_accepted = true;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_accepted = false;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The size comes from the finished layout, so this must stay after every widget and row is
    // added.
    setFixedSize(sizeHint());
}

void TTabRenameDlg::SetCurrentName(const QString& caption) {
    m_lblCurrentName->setText(caption);
    m_edtNewName->setText(caption);
    // Escape and the window's close button reject without touching the flag. Resetting it here
    // keeps an earlier OK from counting for the next rename.
    m_accepted = false;
}

QString TTabRenameDlg::NewName() const {
    return m_edtNewName->text();
}

} // namespace tarnwick
