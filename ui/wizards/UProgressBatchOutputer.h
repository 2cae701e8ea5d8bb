#pragma once

#include "engine/UBatchOutputer.h"
#include "ui/wizards/UGUIProgressMonitor.h"

namespace tarnwick {

/// The second progress area of a many-item run: the bar counts the items
/// done (a failed one is not counted), once per item when its destination
/// name arrives, and the status ends with the run's total rows.
class TProgressBatchOutputer : public TBatchOutputer {
public:
    TProgressBatchOutputer() = default;

    /// The page's batch controls (not owned) and what the items are ("tables").
    void SetControls(QProgressBar* bar, QLabel* statusLabel, QLabel* percentLabel,
                     QLabel* errorLabel, const QString& unitName);
    TGUIProgressMonitor& Monitor() { return m_monitor; }
    int DoneItems() const { return m_doneItems; }

    void ItemStart(const QString& sourceName) override;
    void ItemResult(const QString& result) override;
    void ItemRows(int count) override;
    void ItemDest(const QString& destName) override;
    void RunStart() override;
    void RunItemCount(int count) override;
    void RunTotal(int total) override;
    void ShowMessage(const QString& text) override;

private:
    void Update();

    TGUIProgressMonitor m_monitor;
    QString m_currentSource;
    QString m_currentDest;
    int m_doneItems = 0;
};

} // namespace tarnwick
