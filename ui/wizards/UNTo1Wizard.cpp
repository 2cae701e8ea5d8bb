/*
 * Keeps the single-table wizard's flow but replaces its source pages with one source-set page,
 * renames the steps, and marks the session's destination as fed by many sources.
 */
#include "ui/wizards/UNTo1Wizard.h"

#include "engine/UConvertSession.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestOptions.h"
#include "options/UDestSetOptions.h"
#include "options/USessionModels.h"
#include "ui/wizards/UWizardDlg.h"

namespace tarnwick {

void TNTo1Wizard::CreateSourcePages() {
    TWizardDlg& source = AddPage(ConvertType().SourceType(), QStringLiteral("SourceSet"));
    // Next on the set page runs SetSourceNext.
    source.OnNext = [this] { SetSourceNext(); };
}

QList<std::pair<QString, QString>> TNTo1Wizard::FillStepNames() const {
    return {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
            {QStringLiteral("Target"), QStringLiteral("Set Target")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNTo1Wizard::PrepareSession() {
    // The flag goes on the destination options of the session's destination set, which every
    // source of the run writes into.
    Session().Models().DestSet().DestOptions().SetInManyToOne(true);
}

} // namespace tarnwick
