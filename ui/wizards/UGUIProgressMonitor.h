#pragma once

#include "engine/UProgressMonitor.h"

class QLabel;
class QProgressBar;

namespace tarnwick {

/// A progress display on a page's bar and labels: the bar follows the
/// count, the percentage label the share of the total, the status label the
/// count, total, elapsed and remaining time, the error label (blue) what went
/// wrong. Changes are painted at the window's next pump, at most 20 ms away
/// during a run (see TMessagePump), so a burst of changes costs one paint.
class TGUIProgressMonitor : public TProgressMonitor {
public:
    TGUIProgressMonitor() = default;

    /// The page's controls (not owned); the unit becomes "records" and the
    /// display is reset.
    void Setup(QProgressBar* bar, QLabel* statusLabel, QLabel* percentLabel, QLabel* errorLabel);

    int Total() const { return m_total; }
    bool TotalUnknown() const { return m_totalUnknown; }

    /// -1: the total is unknown and the bar grows with the count.
    void SetTotal(int total) override;
    /// Shown when the count is a multiple of the step, or when it passed one
    /// since the count last shown (the run reports on a time budget, so its
    /// counts seldom fall on a multiple).
    void Progress(int count) override;
    void Finish(int count) override;
    void Reset() override;
    void ShowError(const QString& text) override;
    void ShowStatus(const QString& text) override;
    /// The status label's text, four blanks and the text.
    void AppendStatus(const QString& text);

private:
    void SetBarPosition(int position);
    void ShowPercent(int count);

    QProgressBar* m_bar = nullptr;    // not owned
    QLabel* m_statusLabel = nullptr;  // not owned
    QLabel* m_percentLabel = nullptr; // not owned
    QLabel* m_errorLabel = nullptr;   // not owned
    int m_total = 0;
    bool m_totalUnknown = false;
    /// The step the last shown count fell in; -1 when none was shown.
    int m_shownStep = -1;
};

} // namespace tarnwick
