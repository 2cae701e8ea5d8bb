/*
 * A modal dialog that shows one text in a read-only, unwrapped plain-text memo with both scroll
 * bars; ShowText fills the memo, places the dialog and runs it with exec.
 */
#include "ui/sql/UTextViewerForm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tarnwick {

TTextViewerForm::TTextViewerForm(QWidget* parent)
    : QDialog(parent), m_memLog(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("TextViewerForm"));
    setWindowTitle(tr("Text"));
    m_memLog->setObjectName(QStringLiteral("memLog"));
    m_memLog->setReadOnly(true);
    m_memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_memLog);
    resize(600, 400);
}

void TTextViewerForm::ShowText(const QString& text) {
    m_memLog->setPlainText(text);
    // The first visible top-level QMainWindow is preferred as the window to centre on; the active
    // window is the fallback, and the dialog never centres on itself.
    QWidget* main = QApplication::activeWindow();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QMainWindow") && widget->isVisible()) {
            main = widget;
            break;
        }
    }
    if (main != nullptr && main != this) {
        move(main->geometry().center() - rect().center());
    }
    exec();
}

} // namespace tarnwick
