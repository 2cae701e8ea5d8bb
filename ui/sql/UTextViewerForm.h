#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnwick {

/// "Text": a read-only memo with both scroll bars that shows one long value
/// (a memo field's text, a binary field's bytes in hexadecimal).
class TTextViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TTextViewerForm(QWidget* parent = nullptr);

    QPlainTextEdit* LogMemo() const { return m_memLog; }
    /// Shows the text modally, centred on the program's main window.
    void ShowText(const QString& text);

private:
    QPlainTextEdit* m_memLog; // owned by the dialog
};

} // namespace tarnwick
