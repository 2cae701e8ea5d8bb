/*
 * Modal dialog that shows the source and target database descriptions, taken from the application
 * object, in a read-only memo on a single tab, with a toolbar to close it or copy the text.
 * ShowInfo is the usual entry point: it builds the dialog, calls Fill to read the current
 * descriptions, then runs it modally.
 */
#include "ui/main/UDBInfoDlg.h"

#include "app/UDBConvertApp.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tarnwick {

TDBInfoDlg::TDBInfoDlg(QWidget* owner)
    : QDialog(owner), m_memInfo(new QPlainTextEdit), m_memHide(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("DBInfoDlg"));
    setWindowTitle(tr("Database Information"));
    setFixedSize(658, 348);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcInfo"));
    m_memInfo->setObjectName(QStringLiteral("memInfo"));
    m_memInfo->setReadOnly(true);
    m_memInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With no wrapping and both scroll bars always shown, long description lines stay on one line.
    m_memInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pages->addTab(m_memInfo, tr(" Info"));
    m_memHide->setObjectName(QStringLiteral("memHide"));
    m_memHide->hide();

    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tlbInfo"));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* close = tools->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                      tr("Close"), this, &QDialog::accept);
    close->setObjectName(QStringLiteral("btnClose"));
    QAction* copy = tools->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                     tr("Copy"), this, &TDBInfoDlg::Copy);
    copy->setObjectName(QStringLiteral("btnCopy"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(tools);
    if (QScreen* screen = QApplication::primaryScreen()) {
        // Puts the dialog's centre on the centre of the primary screen's available area; the fixed
        // size set above means rect() is already known here.
        move(screen->availableGeometry().center() - rect().center());
    }
}

void TDBInfoDlg::Fill() {
    m_memInfo->clear();
    const TDBConvertApp& app = TDBConvertApp::Current();
    // The text is taken by value so it can be rewritten; an empty description skips that side,
    // heading included.
    const auto add = [this](const QString& heading, QString text) {
        if (text.isEmpty()) {
            return;
        }
        // Line ends are normalized to "\n" first. With only a source connected the memo holds
        // "[Source DB]", its text and one blank line.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_memInfo->appendPlainText(heading);
        m_memInfo->appendPlainText(text);
        m_memInfo->appendPlainText(QString());
    };
    add(QStringLiteral("[Source DB]"), app.GetSourceDBInfo());
    add(QStringLiteral("[Target DB]"), app.GetTargetDBInfo());
}

void TDBInfoDlg::ShowInfo(QWidget* owner) {
    // The dialog lives on the stack, so it is destroyed once exec returns.
    TDBInfoDlg dialog(owner);
    dialog.Fill();
    dialog.exec();
}

void TDBInfoDlg::Copy() {
    // The text passes through the hidden memo before it reaches the clipboard.
    m_memHide->setPlainText(m_memInfo->toPlainText());
    QApplication::clipboard()->setText(m_memHide->toPlainText());
}

} // namespace tarnwick
