#include "ui/wizards/UWizardClasses.h"

#include "ui/wizards/UFieldMapController.h"
#include "ui/wizards/UFieldMapUIPackage.h"
#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

void RegisterSourcePageClasses() {
    TWizardClassRegistry::RegisterPackage(
        QStringLiteral("TFieldMapUIPackage"),
        [](const TWizardClassArgs&) { return std::make_unique<TFieldMapUIPackage>(); });
    TWizardClassRegistry::RegisterController(
        QStringLiteral("TTableFieldMapController"), [](const TWizardClassArgs& args) {
            return std::make_unique<TTableFieldMapController>(
                args.factory.Sessions().FieldMapShowsAll());
        });
}

} // namespace tarnwick
