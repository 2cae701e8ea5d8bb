#pragma once

#include <QString>

namespace tarnwick {

/// Follows the items of a run: the executor hands each item's source name,
/// result ("Success", "Partly" or "Failed"), converted rows (not for a
/// failed item) and destination name, in that order, after the item, and
/// frames the run with its start, item count and total rows.
class TBatchOutputer {
public:
    TBatchOutputer() = default;
    virtual ~TBatchOutputer() = default;
    TBatchOutputer(const TBatchOutputer&) = delete;
    TBatchOutputer& operator=(const TBatchOutputer&) = delete;

    virtual void ItemStart(const QString& sourceName) = 0;
    virtual void ItemResult(const QString& result) = 0;
    virtual void ItemRows(int count) = 0;
    virtual void ItemDest(const QString& destName) = 0;
    /// Why the item failed or was rolled back, before its ItemDest; none
    /// for an item that succeeded.
    virtual void ItemError(const QString& /*message*/) {}
    virtual void RunStart() = 0;
    virtual void RunItemCount(int count) = 0;
    virtual void RunTotal(int total) = 0;
    virtual void ShowMessage(const QString& text) = 0;
};

} // namespace tarnwick
