/*
 * Shows a run's progress on a page's bar and labels; any of these may be null and is then skipped.
 * SetTotal fixes the bar's range and forgets the last shown step. Progress throttles by step and
 * fills the bar, the percentage and the status line. Finish shows the final count without
 * throttling, and Reset clears the display.
 */
#include "ui/wizards/UGUIProgressMonitor.h"

#include "engine/UConvertStatus.h"
#include "engine/UOutputer.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace tarnwick {

namespace {
// Status and error texts also become the tooltip, so a text too long for the label can still be
// read in full.
void SetLabel(QLabel* label, const QString& text, bool withHint) {
    if (label == nullptr) {
        return;
    }
    label->setText(text);
    if (withHint) {
        label->setToolTip(text);
    }
    label->update();
}
} // namespace

void TGUIProgressMonitor::Setup(QProgressBar* bar, QLabel* statusLabel, QLabel* percentLabel,
                                QLabel* errorLabel) {
    m_bar = bar;
    m_statusLabel = statusLabel;
    m_percentLabel = percentLabel;
    m_errorLabel = errorLabel;
    if (m_errorLabel != nullptr) {
        QPalette palette = m_errorLabel->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        m_errorLabel->setPalette(palette);
    }
    SetUnitName(QStringLiteral("records"));
    Reset();
}

// A total of -1 gives range 0..0 until the first position, after which SetBarPosition widens the
// range to one past each position. A negative total other than -1 also gives 0..0. Clearing
// m_shownStep lets the next count show.
void TGUIProgressMonitor::SetTotal(int total) {
    m_totalUnknown = total == -1;
    if (m_bar != nullptr) {
        m_bar->setRange(0, m_totalUnknown ? 0 : std::max(0, total));
    }
    m_total = total;
    m_shownStep = -1;
}

void TGUIProgressMonitor::SetBarPosition(int position) {
    if (m_bar == nullptr) {
        return;
    }
    if (m_totalUnknown) {
        m_bar->setRange(0, position + 1);
    }
    m_bar->setValue(std::clamp(position, 0, m_bar->maximum()));
    m_bar->update();
}

// Called only while the total is positive. Example: 250 of 1000 shows "25 %".
void TGUIProgressMonitor::ShowPercent(int count) {
    SetLabel(m_percentLabel, QString::asprintf("%.0f %%", double(count) * 100.0 / double(m_total)),
             false);
}

// Example with a step of 100 and step 1 last shown: 250 shows (step 2), 260 does not, and 300
// shows as a multiple. The remaining time scales elapsed time by the share done: 10 elapsed at 250
// of 1000 gives 10 / 0.25 - 10 = 30.
void TGUIProgressMonitor::Progress(int count) {
    const int step = Step();
    if (count % step != 0 && count / step <= m_shownStep) {
        return;
    }
    m_shownStep = count / step;
    SetBarPosition(count);
    QString totalText;
    if (m_total <= 0) {
        totalText = QStringLiteral("> ") + QString::number(count);
    } else {
        ShowPercent(count);
        totalText = QString::number(m_total);
    }
    const double elapsed = TConvertStatus::NowTick() - StartTick();
    const double remaining =
        (count == 0 || m_total <= 0) ? 0 : elapsed / (double(count) / double(m_total)) - elapsed;
    const QString unit = UnitName();
    ShowStatus(QString::number(count) + QLatin1Char(' ') + unit + QStringLiteral(" / ") +
               totalText + QLatin1Char(' ') + unit + QStringLiteral("    Elapsed: ") +
               FormatDuration(elapsed, false) + QStringLiteral("    Remaining: ") +
               FormatDuration(remaining, false));
}

// Skips the step check, so the last count always reaches the bar and the percentage.
void TGUIProgressMonitor::Finish(int count) {
    SetBarPosition(count);
    if (m_total > 0) {
        ShowPercent(count);
    }
}

void TGUIProgressMonitor::Reset() {
    if (m_bar != nullptr) {
        m_bar->setValue(0);
        m_bar->update();
    }
    m_shownStep = -1;
    SetLabel(m_statusLabel, QString(), true);
    SetLabel(m_percentLabel, QString(), false);
    SetLabel(m_errorLabel, QString(), true);
}

void TGUIProgressMonitor::ShowStatus(const QString& text) {
    SetLabel(m_statusLabel, text, true);
}

void TGUIProgressMonitor::ShowError(const QString& text) {
    SetLabel(m_errorLabel, text, true);
}

void TGUIProgressMonitor::AppendStatus(const QString& text) {
    if (m_statusLabel != nullptr) {
        ShowStatus(m_statusLabel->text() + QStringLiteral("    ") + text);
    }
}

} // namespace tarnwick
