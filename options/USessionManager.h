#pragma once

#include <QString>

#include <memory>

namespace tarnwick {

class TConvertSession;

/// What saving a session asks of a user; the windows library supplies it.
class TSessionPrompt {
public:
    /// What the save dialog answered.
    struct TSaveAnswer {
        bool accepted = false;
        QString fileName;
        /// "Save && Make Batch File" was pressed.
        bool makeBatch = false;
    };

    virtual ~TSessionPrompt() = default;
    /// A Yes/No question; true on Yes.
    virtual bool AskYesNo(const QString& question) = 0;
    /// The save dialog, given the proposed file, the filter, the default
    /// extension and its label. The dialog checks its name with
    /// ResolveSessionFileName before it closes.
    virtual TSaveAnswer AskSaveFile(const QString& fileName, const QString& filter,
                                    const QString& defaultExt, const QString& label) = 0;
    /// The batch-file dialog for a saved session file.
    virtual void ShowBatchDialogFor(const QString& sessionFile) = 0;
};

/// The prompt of the window road (not owned); without one (a run without a
/// window) a prompt that asks nobody: No, Cancel, no dialog.
TSessionPrompt& SessionPrompt();
void SetSessionPrompt(std::unique_ptr<TSessionPrompt> prompt);

/// Asks whether a changed session should be saved and saves it where the
/// user says, optionally followed by its batch file.
class TSessionManager {
public:
    /// Asks through the prompt installed at the time of each question.
    TSessionManager() = default;
    /// Asks through this prompt (not owned).
    explicit TSessionManager(TSessionPrompt& prompt) : m_prompt(&prompt) {}

    /// True when the session should be saved now: it is not blank, it is
    /// new or differs from its file, and the user says Yes.
    bool AskSaveIfChanged(const TConvertSession& session);
    /// Shows the save dialog and saves; true when the file exists afterwards.
    bool SaveSession(TConvertSession& session);

private:
    TSessionPrompt& Prompt() const { return m_prompt != nullptr ? *m_prompt : SessionPrompt(); }

    TSessionPrompt* m_prompt = nullptr; // not owned; null: the installed one
};

/// The file a save dialog's name stands for: a bare name goes, blanks made
/// "_", into the "Tarnwick" folder of the documents folder; a name without
/// an extension gets "." + the default one; a missing file is created with
/// one empty line. Raises "Please choose/enter Sessoin file." for an empty
/// name and "Can not create Session file \"<name>\": <reason>, please
/// select another file." when the file cannot be made.
QString ResolveSessionFileName(const QString& name, const QString& defaultExt);

} // namespace tarnwick
