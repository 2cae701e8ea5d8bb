#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tarnwick {

/// "Show Log": the debug memory log as it stands when the window opens. It
/// is not refreshed while open; closing it discards it.
class TLogViewerForm : public QDialog {
    Q_OBJECT
public:
    explicit TLogViewerForm(QWidget* owner);

    /// Opens the window modally over its owner.
    static void ShowLog(QWidget* owner);

    QPlainTextEdit* LogMemo() const { return m_memLog; }

private:
    QPlainTextEdit* m_memLog; // owned by the window
};

} // namespace tarnwick
