/*
 * Defines the convert wizard that uses one source page before the shared target, summary and
 * convert pages. It adds the source page, names the four steps, binds each part of the UI package
 * to its page, and checks the target page before moving on to the summary.
 */
#include "ui/wizards/U1To1Wizard.h"

#include "options/UConvertTypeOptions.h"
#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UConvertSessionViewConfiguration.h"
#include "ui/wizards/UConvertUIPackage.h"
#include "ui/wizards/UWizardDlg.h"

namespace tarnwick {

T1To1Wizard::T1To1Wizard(const TDBToDBSessionObjectFactory& sessions,
                         std::unique_ptr<TConvertTypeOptions> convertType, QWidget* parent)
    : TConvertWizard(sessions, std::move(convertType), parent) {}

void T1To1Wizard::CreateSourcePages() {
    TWizardDlg& source = AddPage(ConvertType().SourceType(), QStringLiteral("Source"));
    // Next on the only source page goes through the base class's single-source step.
    source.OnNext = [this] { SingleSourceNext(); };
}

QList<std::pair<QString, QString>> T1To1Wizard::FillStepNames() const {
    // Each pair holds a page key and its step caption, listed in the order the wizard walks
    // through them.
    return {{QStringLiteral("Source"), QStringLiteral("Open Source")},
            {QStringLiteral("Target"), QStringLiteral("Set Target")},
            {QStringLiteral("Summary"), QStringLiteral("Summary")},
            {QStringLiteral("Convert"), QStringLiteral("Convert Data")}};
}

// The source area binds to the first page, which is the source page added by CreateSourcePages.
void T1To1Wizard::BindPackages() {
    TConvertUIPackage& package = Package();
    package.SourceArea().Bind(*Pages().first());
    package.DestArea().Bind(TargetPage());
    package.FieldMap().Bind(TargetPage());
    package.RowsSelect().Bind(SummaryPage());
    package.Misc().Bind(SummaryPage());
    package.Preview().Bind(SummaryPage());
    package.Execute().Bind(ConvertPage());
}

void T1To1Wizard::TargetNext() {
    TConvertSessionViewConfiguration& configuration = Configuration();
    // The field mapping is validated only after the target settings pass, because && stops at the
    // first failure.
    if (configuration.DestSetController().ValidateAll() &&
        configuration.FieldMapController().ValidateAll()) {
        // The mapping is committed before the summary page is shown.
        configuration.FieldMapController().Commit();
        ShowSummaryPage();
    }
}

} // namespace tarnwick
