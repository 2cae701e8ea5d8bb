/*
 * Shows the report service's answer, trimmed, as plain text in a read-only browser window with a
 * single Close button.
 */
#include "ui/diag/UWebBrowserForm.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QTextBrowser>

namespace tarnwick {

TWebBrowserForm::TWebBrowserForm(const QString& answer, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WebBrowserForm"));
    setWindowTitle(tr("Web Browser"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("wbAnswer"));
    // Links are neither followed inside the window nor opened outside it.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setPlainText(answer.trimmed());
    layout->addWidget(browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace tarnwick
