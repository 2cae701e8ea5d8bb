#pragma once

#include "engine/UOutputer.h"
#include "ui/wizards/UGUIProgressMonitor.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;

namespace tarnwick {

/// The convert page's outputer: output lines go to the page's memo (and the
/// conversion log file), an item's progress to its bar and labels, its end
/// to the status line and the memo, and what went wrong to the error label.
/// It never touches a database, so the window may pump events while it runs.
class TProgressConvertOutputer : public TConvertOutputer {
public:
    TProgressConvertOutputer() = default;

    /// The page's controls (not owned), given before each run.
    void SetControls(QProgressBar* bar, QLabel* statusLabel, QPlainTextEdit* memo,
                     QLabel* percentLabel, QLabel* errorLabel);
    TGUIProgressMonitor& Monitor() { return m_monitor; }

    /// A new line of the memo, then the log file.
    void OutputLine(const QString& text) override;
    /// Empties the memo and resets the display.
    void Clear() override;

    void OnError(TConvertStatus& status) override;
    /// Nothing: the end of the item shows the stop reason.
    void OnStopReason(TConvertStatus& status) override;
    /// Total and step of the item; the display at 0.
    void OnStart(TConvertStatus& status) override;
    void OnEnd(TConvertStatus& status) override;
    void OnProgress(TConvertStatus& status) override;

private:
    TGUIProgressMonitor m_monitor;
    QPlainTextEdit* m_memo = nullptr; // not owned
};

} // namespace tarnwick
