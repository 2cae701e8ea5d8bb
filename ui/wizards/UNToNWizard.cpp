/*
 * Builds the many-tables wizard on top of the convert wizard: one source page of the convert
 * type's source kind, an item map page made from the registry by name, and the binding of each UI
 * package to its page. Navigation runs from the target page to the item map to the summary. Each
 * Next validates its controllers and moves on only when they all pass.
 */
#include "ui/wizards/UNToNWizard.h"

#include "options/UConvertTypeOptions.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UConvertSessionViewConfiguration.h"
#include "ui/wizards/UConvertUIPackage.h"
#include "ui/wizards/UWizardDlg.h"
#include "ui/wizards/UWizardObjectFactory.h"

#include <QPushButton>

namespace tarnwick {

TNToNWizard::TNToNWizard(const TDBToDBSessionObjectFactory& sessions,
                         std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent)
    : TConvertWizard(sessions, std::move(convertType), parent) {}

void TNToNWizard::CreateSourcePages() {
    TWizardDlg& source = AddPage(ConvertType().SourceType(), QStringLiteral("SourceSet"));
    source.OnNext = [this] { SetSourceNext(); };
}

void TNToNWizard::CreateExtraPages() {
    // The item map page is the wizard's own, not a page of an item type.
    m_itemMapPage = &AddPage(TWizardClassRegistry::CreatePage(QStringLiteral("TItemMapDlg")));
    m_itemMapPage->OnNext = [this] { ItemMapNext(); };
}

QList<std::pair<QString, QString>> TNToNWizard::FillStepNames() const {
    return {{QStringLiteral("Open Source"), QStringLiteral("Open Source Set")},
            {QStringLiteral("Target"), QStringLiteral("Set Target Set")},
            {QStringLiteral("Map"), QStringLiteral("Map Items")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

void TNToNWizard::BindPackages() {
    TConvertUIPackage& package = Package();
    package.SourceArea().Bind(*Pages().first());
    package.DestArea().Bind(TargetPage());
    package.FieldMap().Bind(TargetPage());
    package.ItemMap().Bind(*m_itemMapPage);
    package.RowsSelect().Bind(SummaryPage());
    package.Misc().Bind(SummaryPage());
    package.Execute().Bind(ConvertPage());
}

void TNToNWizard::PreparePackage() {
    ConvertPage().ViewButton().setText(QStringLiteral("View Last"));
}

void TNToNWizard::TargetNext() {
    TConvertSessionViewConfiguration& configuration = Configuration();
    // Because && stops at the first failure, the field map is checked only when the destination
    // set passes and is committed only when both do; otherwise the target page stays.
    if (configuration.DestSetController().ValidateAll() &&
        configuration.FieldMapController().ValidateAll()) {
        configuration.FieldMapController().Commit();
        ShowPage(*m_itemMapPage);
    }
}

void TNToNWizard::ItemMapNext() {
    if (Configuration().ItemMapController().ValidateAll()) {
        ShowSummaryPage();
    }
}

} // namespace tarnwick
