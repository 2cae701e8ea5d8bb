/*
 * Shows the debug memory log read-only in a modal dialog filled by a single text editor; the
 * constructor builds the window and loads the text once, and ShowLog runs one on the stack until
 * it closes.
 */
#include "ui/main/ULogViewerForm.h"

#include "core/UDebugHelper.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tarnwick {

TLogViewerForm::TLogViewerForm(QWidget* owner)
    : QDialog(owner), m_memLog(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("LogViewerForm"));
    setWindowTitle(tr("Log"));
    setModal(true);
    resize(584, 362);
    m_memLog->setObjectName(QStringLiteral("memLog"));
    m_memLog->setReadOnly(true);
    m_memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memLog);
    // The memory log ends every line with CR LF; the editor wants plain line breaks.
    QString text = TDebugHelper::GetLogText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_memLog->setPlainText(text);
    // Centres the window on its owner's frame: an owner centred at (500, 400) and this 584 by 362
    // window (centre 291, 180) give the position (209, 220).
    if (owner != nullptr) {
        const QRect area = owner->frameGeometry();
        move(area.center() - rect().center());
    }
}

void TLogViewerForm::ShowLog(QWidget* owner) {
    TLogViewerForm form(owner);
    form.exec();
}

} // namespace tarnwick
