// The main window's conversion tasks: the four wizards, their saved
// sessions and the batch-file dialog.
#include "ui/common/UGuardedSlot.h"
#include "ui/main/UMainForm.h"

#include "app/UConvertApp.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "core/UError.h"
#include "options/UBatchFileCreator.h"
#include "options/UConvertTypeOptions.h"
#include "ui/common/UFileNameEdit.h"
#include "ui/wizards/UConvertWizard.h"

#include <QAction>
#include <QFileDialog>

namespace tarnwick {

namespace {
// One conversion task of the main window: its wizard's convert type and its
// session action's file dialog.
struct TTaskKind {
    // Object names of the two menu actions, looked up through Action().
    const char* wizardAction;
    const char* sessionAction;
    // The name passed to TConvertTypeOptions::CreateByName.
    const char* convertType;
    // The default suffix and name filter of the session file dialog.
    const char* extension;
    const char* filter;
};

// An entry's index is the kind that OpenSession and OpenRecentSession receive, so callers' kinds
// follow this order from 0 to 3. Kind indexes this array directly and must be in that range.
constexpr TTaskKind kTaskKinds[] = {
    {"actTableToTable", "actTableToTableSession", "TableToTable", "uld",
     "Import Table Session File (*.uld)|*.uld"},
    {"actQueryToTable", "actQueryToTableSession", "QueryToTable", "ulq",
     "Import Qeury Session File (*.ulq)|*.ulq"},
    {"actTablesToTables", "actTablesToTablesSession", "TableSetToTableSet", "ula",
     "Import All Tables Session File (*.ula)|*.ula"},
    {"actTablesToTable", "actTablesToTableSession", "TableSetToTable", "uls",
     "Import Similar Tables Session File (*.uls)|*.uls"},
};

// Throws TSetupError when the global session factory is missing or is not a
// TDBToDBSessionObjectFactory, so RunWizard never builds a wizard without one.
const TDBToDBSessionObjectFactory& SessionFactory() {
    auto* factory = dynamic_cast<TDBToDBSessionObjectFactory*>(TGlobalStore::SessionFactory());
    if (factory == nullptr) {
        throw TSetupError(QStringLiteral("The session factory of the window is not set up"));
    }
    return *factory;
}
} // namespace

void TMainForm::ConnectWizardActions() {
    for (int kind = 0; kind < static_cast<int>(std::size(kTaskKinds)); ++kind) {
        const TTaskKind& task = kTaskKinds[kind];
        // The wizard lambda holds a reference to an element of the static array, which lasts for
        // the whole program. An empty session file starts a new conversion.
        ConnectGuarded(Action(QLatin1String(task.wizardAction)), &QAction::triggered, this,
                       [this, &task] { RunWizard(QLatin1String(task.convertType), QString()); });
        // The session lambda captures the index, because OpenSession finds its dialog settings by
        // kind.
        ConnectGuarded(Action(QLatin1String(task.sessionAction)), &QAction::triggered, this,
                       [this, kind] { OpenSession(kind); });
    }
    ConnectGuarded(Action(QStringLiteral("actCreateBatchFile")), &QAction::triggered, this, [] {
        // The application object is looked up each time the action fires, not when it is
        // connected. It throws TSetupError if the object is not a TConvertApp.
        auto* app = dynamic_cast<TConvertApp*>(TGlobalStore::CurrentApp());
        if (app == nullptr) {
            throw TSetupError(QStringLiteral("The application object is not set up"));
        }
        app->LogonBatchFileCreator().ShowDialog();
    });
}

// Lists the names in table order, with each task's wizard action and then its session action, and
// ends with actCreateBatchFile, giving nine names.
QStringList TMainForm::WizardActionNames() {
    QStringList names;
    for (const TTaskKind& task : kTaskKinds) {
        names << QLatin1String(task.wizardAction) << QLatin1String(task.sessionAction);
    }
    return names << QStringLiteral("actCreateBatchFile");
}

void TMainForm::RunWizard(const QString& convertType, const QString& sessionFile) {
    std::unique_ptr<TConvertWizard> wizard = TConvertWizard::Create(
        SessionFactory(), TConvertTypeOptions::CreateByName(convertType), this);
    // An empty file name runs a new conversion; otherwise the wizard loads that session file.
    if (sessionFile.isEmpty()) {
        wizard->ExecuteNew();
    } else {
        wizard->ExecuteSession(sessionFile);
    }
    // The wizard is destroyed before the main window is raised and activated, so focus comes back
    // to it.
    wizard.reset();
    raise();
    activateWindow();
}

void TMainForm::OpenSession(int kind) {
    const TTaskKind& task = kTaskKinds[kind];
    // One shared open dialog serves every kind, so its suffix and filter are set again on each
    // call.
    QFileDialog& dialog = *m_dlgOpenForm;
    dialog.setDefaultSuffix(QLatin1String(task.extension));
    dialog.setNameFilter(DialogNameFilter(QLatin1String(task.filter)));
    // Cancelling, or a selection with no files, opens no wizard; only the first selected file is
    // used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    RunWizard(QLatin1String(task.convertType), dialog.selectedFiles().constFirst());
}

void TMainForm::OpenRecentSession(int kind, const QString& fileName) {
    // Skips the file dialog and passes the given file straight to the wizard of that kind.
    RunWizard(QLatin1String(kTaskKinds[kind].convertType), fileName);
}

} // namespace tarnwick
