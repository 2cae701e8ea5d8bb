#pragma once

#include "options/USessionManager.h"

namespace tarnwick {

class TBatchFileCreator;

/// What saving a session asks, in windows: a Yes/No message box, the "Save
/// Session" dialog and the batch-file dialog.
class TWidgetSessionPrompt : public TSessionPrompt {
public:
    /// The batch files come from the application's creator.
    TWidgetSessionPrompt() = default;
    /// The batch files come from this creator (not owned).
    explicit TWidgetSessionPrompt(TBatchFileCreator& creator) : m_creator(&creator) {}

    bool AskYesNo(const QString& question) override;
    TSaveAnswer AskSaveFile(const QString& fileName, const QString& filter,
                            const QString& defaultExt, const QString& label) override;
    void ShowBatchDialogFor(const QString& sessionFile) override;

private:
    TBatchFileCreator* m_creator = nullptr; // not owned; null: the application's
};

} // namespace tarnwick
