/*
 * Registers with TWizardClassRegistry the creators for summary and output pages, their UI packages
 * and their controllers, each under its class name as a string. Three templates wrap the registry
 * calls so each registration is one line. Pages are made without arguments. Packages and
 * controllers receive TWizardClassArgs, which only the n-item execute controller reads: it takes
 * the unit name from args.type.
 */
#include "ui/wizards/UWizardClasses.h"

#include "ui/wizards/UConvertExecuteController.h"
#include "ui/wizards/UConvertMiscController.h"
#include "ui/wizards/UConvertRowsSelectController.h"
#include "ui/wizards/UGridPreviewController.h"
#include "ui/wizards/UOutputPages.h"
#include "ui/wizards/USummaryPages.h"
#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

namespace {
// Each request gets a new page created by the stored lambda.
template <typename PageT> void Page(const char* name) {
    TWizardClassRegistry::RegisterPage(QLatin1String(name),
                                       [] { return std::make_unique<PageT>(); });
}

template <typename PackageT> void Package(const char* name) {
    TWizardClassRegistry::RegisterPackage(
        QLatin1String(name), [](const TWizardClassArgs&) { return std::make_unique<PackageT>(); });
}

template <typename ControllerT> void Controller(const char* name) {
    TWizardClassRegistry::RegisterController(QLatin1String(name), [](const TWizardClassArgs&) {
        return std::make_unique<ControllerT>();
    });
}

// The plural noun of a set's items: "tables" for a table set.
QString UnitNameOf(const QString& sourceType) {
    // Lowercases the base word and appends 's', so a base word of "Table" gives "tables".
    return TWizardObjectFactory::BaseWord(sourceType).toLower() + QLatin1Char('s');
}
} // namespace

void RegisterSummaryPageClasses() {
    Page<TPreviewSummaryDlg>("TPreviewSummaryDlg");
    Page<TSimpleSummaryDlg>("TSimpleSummaryDlg");
    Page<TOutputDlg>("TOutputDlg");
    Page<TOutputAllDlg>("TOutputAllDlg");
    Package<TGridPreviewUIPackage>("TGridPreviewUIPackage");
    Package<TConvertRowsSelectUIPackage>("TConvertRowsSelectUIPackage");
    Package<TConvertMiscUIPackage>("TConvertMiscUIPackage");
    Package<TConvertExecuteUIPackage>("TConvertExecuteUIPackage");
    Package<TNItemConvertExecuteUIPackage>("TNItemConvertExecuteUIPackage");
    Controller<TGridPreviewController>("TGridPreviewController");
    Controller<TConvertRowsSelectController>("TConvertRowsSelectController");
    Controller<TConvertMiscController>("TConvertMiscController");
    Controller<TConvertSessionExecuteController>("TConvertSessionExecuteController");
    // This controller is registered by hand because its constructor needs the unit name from
    // args.type, which the Controller template does not pass.
    TWizardClassRegistry::RegisterController(
        QStringLiteral("TNItemConvertSessionExecuteController"), [](const TWizardClassArgs& args) {
            return std::make_unique<TNItemConvertSessionExecuteController>(UnitNameOf(args.type));
        });
}

} // namespace tarnwick
