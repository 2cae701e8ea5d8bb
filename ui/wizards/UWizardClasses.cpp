/*
 * Registers the wizard's packages and controllers by class name, once per process: the null
 * item-map package and the null controllers here, then each page family's own classes.
 */
#include "ui/wizards/UWizardClasses.h"

#include "ui/wizards/UControllerRoles.h"
#include "ui/wizards/UUIPackage.h"
#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

void RegisterWizardClasses() {
    // The flag is set before registering, and any later call returns at once, so these names are
    // registered only once.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    TWizardClassRegistry::RegisterPackage(
        QStringLiteral("TNullItemMapUIPackage"), [](const TWizardClassArgs&) {
            return std::make_unique<TNullUIPackage>(QStringLiteral("TNullItemMapUIPackage"));
        });
    TWizardClassRegistry::RegisterController(
        QStringLiteral("TNullItemMapController"),
        [](const TWizardClassArgs&) { return std::make_unique<TNullItemMapController>(); });
    TWizardClassRegistry::RegisterController(
        QStringLiteral("TNullFieldMapController"),
        [](const TWizardClassArgs&) { return std::make_unique<TNullFieldMapController>(); });
    RegisterSourcePageClasses();
    RegisterSetPageClasses();
    RegisterSummaryPageClasses();
}

} // namespace tarnwick
