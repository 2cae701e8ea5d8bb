#pragma once

// The items of a command-line run and how each ended, gathered while the
// sessions run, for the summary the run ends with: a few lines on standard
// error for people, one JSON object on standard output for programs.

#include "engine/UBatchOutputer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarnwick {

class TConvertStatus;

class TRunSummary : public TBatchOutputer {
public:
    struct TItem {
        QString source;
        QString target;
        /// "Succeeded", "Partly" (rows kept, some rejected) or "Failed".
        QString status;
        int rows = 0;
        int rejected = 0;
        QString badRecordFile;
        QString error;
    };

    /// The status of the item under way of the session about to run (not
    /// owned): its rejected rows and bad-record file.
    void FollowStatus(const TConvertStatus* status) { m_status = status; }
    /// A run that was stopped before its end.
    void NoteStopped() { m_stopped = true; }

    void ItemStart(const QString& sourceName) override;
    void ItemResult(const QString& result) override;
    void ItemRows(int count) override;
    void ItemDest(const QString& destName) override;
    void ItemError(const QString& message) override;
    void RunStart() override {}
    void RunItemCount(int) override {}
    void RunTotal(int) override {}
    void ShowMessage(const QString&) override {}

    const std::vector<TItem>& Items() const { return m_items; }
    /// Takes in the items and the stop of another run's Json.
    void Merge(const QByteArray& json);
    /// The lines for standard error: the totals, the time taken, then a line
    /// an item that did not succeed, with its names, counts and reason.
    QStringList Lines(double seconds) const;
    /// One JSON object: the items, the totals, the time and the exit status.
    QByteArray Json(double seconds, int exitStatus) const;

private:
    const TConvertStatus* m_status = nullptr; // not owned
    std::vector<TItem> m_items;
    TItem m_current;
    bool m_stopped = false;
};

} // namespace tarnwick
