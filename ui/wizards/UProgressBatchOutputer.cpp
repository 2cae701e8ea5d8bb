/*
 * Drives the batch progress monitor from a run's item events. RunStart resets it, RunItemCount
 * sets the total and the step, and each item event stores a name or a count and then calls Update.
 */
#include "ui/wizards/UProgressBatchOutputer.h"

#include "engine/UConvertStatus.h"

namespace tarnwick {

void TProgressBatchOutputer::SetControls(QProgressBar* bar, QLabel* statusLabel,
                                         QLabel* percentLabel, QLabel* errorLabel,
                                         const QString& unitName) {
    m_monitor.Setup(bar, statusLabel, percentLabel, errorLabel);
    m_monitor.SetUnitName(unitName);
    m_monitor.SetStep(1);
}

void TProgressBatchOutputer::RunStart() {
    m_monitor.Reset();
    m_monitor.SetStartTick(TConvertStatus::NowTick());
    m_currentSource.clear();
    m_currentDest.clear();
    m_doneItems = 0;
}

void TProgressBatchOutputer::RunItemCount(int count) {
    m_monitor.SetTotal(count);
    // Above 1000 items the step is count divided by 100, rounded up: 2500 gives 25 and 2550 gives
    // 26. For 1000 items or fewer the step is 1.
    m_monitor.SetStep(count > 1000 ? count / 100 + (count % 100 != 0 ? 1 : 0) : 1);
}

void TProgressBatchOutputer::ItemStart(const QString& sourceName) {
    m_currentSource = sourceName;
    m_currentDest.clear();
}

void TProgressBatchOutputer::ItemResult(const QString& result) {
    if (result != QLatin1String("Failed")) {
        ++m_doneItems;
    }
    Update();
}

void TProgressBatchOutputer::ItemRows(int /*count*/) {
    Update();
}

void TProgressBatchOutputer::ItemDest(const QString& destName) {
    m_currentDest = destName;
    Update();
}

// ItemStart clears the destination, so an item moves the bar only once ItemDest has named it;
// until then Update does nothing.
void TProgressBatchOutputer::Update() {
    if (!m_currentSource.isEmpty() && !m_currentDest.isEmpty()) {
        m_monitor.Progress(m_doneItems);
    }
}

void TProgressBatchOutputer::RunTotal(int total) {
    m_monitor.AppendStatus(QStringLiteral("Total Records: ") + QString::number(total));
}

void TProgressBatchOutputer::ShowMessage(const QString& text) {
    m_monitor.ShowError(text);
}

} // namespace tarnwick
