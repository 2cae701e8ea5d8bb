/*
 * Decides when a conversion session needs saving and drives the save dialog through an abstract
 * prompt. A process-wide prompt can be installed. Until one is, a fallback answers No and Cancel,
 * so windowless runs never save or show dialogs. TSessionManager compares a session with a fresh
 * load of its own file before asking, and SaveSession writes where the dialog says, optionally
 * opening the batch dialog. ResolveSessionFileName turns a typed name into a full path and creates
 * the file if needed.
 */
#include "options/USessionManager.h"

#include "core/UError.h"
#include "engine/UConvertSession.h"
#include "options/UDestSetOptions.h"
#include "options/USessionModels.h"
#include "platform/UKnownFolders.h"

#include <QFile>
#include <QFileInfo>

namespace tarnwick {

namespace {
// A session with a file is never blank. One without a file is blank when it has no destination
// description or no items, so an untouched new session triggers no question.
bool IsBlank(const TConvertSession& session) {
    if (!session.FileName().isEmpty()) {
        return false;
    }
    return session.Models().DestSet().ItemDescription().isEmpty() || session.ItemCount() == 0;
}

// A session without a file is named by its description in questions and labels.
QString NameOrDescription(const TConvertSession& session) {
    return session.FileName().isEmpty() ? session.Describe() : session.FileName();
}

/// Nobody to ask: nothing is saved and no dialog shows.
class TUnattendedSessionPrompt : public TSessionPrompt {
public:
    bool AskYesNo(const QString& /*question*/) override { return false; }
    TSaveAnswer AskSaveFile(const QString& /*fileName*/, const QString& /*filter*/,
                            const QString& /*defaultExt*/, const QString& /*label*/) override {
        return {};
    }
    void ShowBatchDialogFor(const QString& /*sessionFile*/) override {}
};

// The installed prompt lives in a function-local static, so it exists on first use and
// SetSessionPrompt replaces (and destroys) the previous one.
std::unique_ptr<TSessionPrompt>& InstalledPrompt() {
    static std::unique_ptr<TSessionPrompt> prompt;
    return prompt;
}
} // namespace

TSessionPrompt& SessionPrompt() {
    static TUnattendedSessionPrompt unattended;
    // The installed prompt wins; otherwise the static fallback, which lives for the whole run, is
    // returned.
    TSessionPrompt* prompt = InstalledPrompt().get();
    return prompt != nullptr ? *prompt : unattended;
}

void SetSessionPrompt(std::unique_ptr<TSessionPrompt> prompt) {
    InstalledPrompt() = std::move(prompt);
}

bool TSessionManager::AskSaveIfChanged(const TConvertSession& session) {
    if (IsBlank(session)) {
        return false;
    }
    if (!session.FileName().isEmpty()) {
        // A clone loaded from the session's own file stands for the saved state. When it equals
        // the in-memory session, nothing changed and the user is not asked.
        const std::unique_ptr<TConvertSession> saved = session.Clone();
        saved->Models().LoadFromFile(session.FileName(), session.SectionName());
        if (saved->Equals(session)) {
            return false;
        }
    }
    return Prompt().AskYesNo(QStringLiteral("Save changed session now?\r\n") +
                             NameOrDescription(session));
}

bool TSessionManager::SaveSession(TConvertSession& session) {
    QString label = NameOrDescription(session);
    // Line breaks in a description become two spaces, so the dialog label stays on one line.
    label.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    const TSessionPrompt::TSaveAnswer answer =
        Prompt().AskSaveFile(session.FileName(), session.FileFilter(), session.DefaultExt(),
                             QStringLiteral("Save Session (") + label + QLatin1Char(')'));
    // On Cancel the result only tells whether the session's current file already exists; nothing
    // was written.
    if (!answer.accepted) {
        return QFileInfo::exists(session.FileName());
    }
    session.SaveToFile(answer.fileName);
    // Success means the file exists after the save, and the batch dialog only opens for a file
    // that is there.
    const bool exists = QFileInfo::exists(answer.fileName);
    if (exists && answer.makeBatch) {
        Prompt().ShowBatchDialogFor(answer.fileName);
    }
    return exists;
}

QString ResolveSessionFileName(const QString& name, const QString& defaultExt) {
    QString fileName = name.trimmed();
    if (fileName.isEmpty()) {
        throw TError(QStringLiteral("Please choose/enter Sessoin file."));
    }
    // A name without '/' counts as bare. For example, "my session" becomes "my_session" appended
    // to the path returned for the "Tarnwick" documents folder.
    if (!fileName.contains(QLatin1Char('/'))) {
        fileName.replace(QLatin1Char(' '), QLatin1Char('_'));
        fileName = GetDocumentsFolder(QStringLiteral("Tarnwick")) + fileName;
    }
    // An extension is added only when the file part has none: with defaultExt "ses", "a" becomes
    // "a.ses" but "a.txt" is kept.
    if (QFileInfo(fileName).suffix().isEmpty()) {
        fileName += QLatin1Char('.') + defaultExt;
    }
    // Writing one newline proves the file can be created now, before the dialog closes. An
    // existing file is left untouched.
    if (!QFileInfo::exists(fileName)) {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write("\n") < 0) {
            throw TError(QStringLiteral("Can not create Session file \"") + fileName +
                         QStringLiteral("\": ") + file.errorString() +
                         QStringLiteral(", please select another file."));
        }
    }
    return fileName;
}

} // namespace tarnwick
