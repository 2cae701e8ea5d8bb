/*
 * Shows a modal message window: a word-wrapped plain-text message above a read-only SQL view.
 * NewSqlView builds the QScintilla view with an SQL lexer, the system fixed font, no wrapping and
 * no margins; this form then switches it to word wrap. SetContent fills both parts and ShowMessage
 * fills them and runs the dialog; Message and Sql read them back.
 */
#include "ui/main/USqlMessageForm.h"
#include "ui/main/UScintillaHeaders.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnwick {

QsciScintilla* NewSqlView(QWidget* owner, const QString& objectName) {
    auto* editor = new QsciScintilla(owner);
    editor->setObjectName(objectName);
    auto* lexer = new QsciLexerSQL(editor);
    lexer->setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->setLexer(lexer);
    editor->setReadOnly(true);
    editor->setWrapMode(QsciScintilla::WrapNone);
    // The horizontal scroll bar follows the longest line shown.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTH, 1);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1);
    // Margins 0 and 1 are given zero width, so no line-number or symbol column is shown.
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    return editor;
}

QString PlainLines(QString text) {
    // Turns CRLF pairs into LF, so "a\r\nb" becomes "a\nb"; a lone carriage return is kept.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

TSqlMessageForm::TSqlMessageForm(QWidget* owner)
    : QDialog(owner), m_txtMessage(new QLabel(this)),
      m_edtSql(NewSqlView(this, QStringLiteral("edtSql"))) {
    setObjectName(QStringLiteral("SqlMessageForm"));
    setWindowTitle(tr("Sql Message"));
    setModal(true);
    resize(511, 331);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    // Plain text shows a message containing "<" exactly as given.
    m_txtMessage->setTextFormat(Qt::PlainText);
    m_txtMessage->setWordWrap(true);
    // A message window shows its statements whole, without scrolling sideways.
    m_edtSql->setWrapMode(QsciScintilla::WrapWord);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_txtMessage);
    layout->addWidget(m_edtSql, 1);
    layout->addWidget(buttons);

    // Walks up the parent chain to the top-level widget and centres on its frame. With no owner,
    // the dialog keeps its default position.
    QWidget* mainWindow = owner;
    while (mainWindow != nullptr && mainWindow->parentWidget() != nullptr) {
        mainWindow = mainWindow->parentWidget();
    }
    if (mainWindow != nullptr) {
        move(mainWindow->frameGeometry().center() - rect().center());
    }
}

void TSqlMessageForm::SetContent(const QString& message, const QString& sql, bool red) {
    m_txtMessage->setText(message);
    QPalette palette = m_txtMessage->palette();
    // With red set the message is drawn in red, otherwise in black, and the palette is reset on
    // every call.
    palette.setColor(QPalette::WindowText, red ? Qt::red : Qt::black);
    m_txtMessage->setPalette(palette);
    m_edtSql->setText(PlainLines(sql));
}

void TSqlMessageForm::ShowMessage(const QString& message, const QString& sql, bool red) {
    SetContent(message, sql, red);
    // Blocks until the dialog is closed.
    exec();
}

QString TSqlMessageForm::Message() const {
    return m_txtMessage->text();
}

QString TSqlMessageForm::Sql() const {
    return m_edtSql->text();
}

} // namespace tarnwick
