/*
 * Registers creation functions for the source and target wizard pages, UI packages and controllers
 * with TWizardClassRegistry under their class names, so that they can later be made from a name
 * alone. The helper templates pick the form of each function. Page takes no arguments, Package and
 * Controller ignore the creation arguments, and the "OfType" forms pass TWizardClassArgs on to
 * classes whose parts depend on the wizard type. RegisterSourcePageClasses has to run before the
 * registry is asked for any of these names.
 */
#include "ui/wizards/UWizardClasses.h"

#include "ui/wizards/UFieldMapController.h"
#include "ui/wizards/UFieldMapUIPackage.h"
#include "ui/wizards/USourceControllers.h"
#include "ui/wizards/USourcePagePackages.h"
#include "ui/wizards/USourcePages.h"
#include "ui/wizards/UTargetControllers.h"
#include "ui/wizards/UTargetPagePackages.h"
#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

namespace {
// Each registered name is the class name itself, e.g. "TOpenTableDlg" for TOpenTableDlg.
template <typename ClassT> void Page(const char* name) {
    TWizardClassRegistry::RegisterPage(QLatin1String(name),
                                       [] { return std::make_unique<ClassT>(); });
}

/// A package or controller made without the creation arguments.
template <typename ClassT> void Package(const char* name) {
    TWizardClassRegistry::RegisterPackage(
        QLatin1String(name), [](const TWizardClassArgs&) { return std::make_unique<ClassT>(); });
}
template <typename ClassT> void Controller(const char* name) {
    TWizardClassRegistry::RegisterController(
        QLatin1String(name), [](const TWizardClassArgs&) { return std::make_unique<ClassT>(); });
}

/// One made from the creation arguments (its parts depend on the type).
template <typename ClassT> void PackageOfType(const char* name) {
    TWizardClassRegistry::RegisterPackage(QLatin1String(name), [](const TWizardClassArgs& args) {
        return std::make_unique<ClassT>(args);
    });
}
template <typename ClassT> void ControllerOfType(const char* name) {
    TWizardClassRegistry::RegisterController(QLatin1String(name), [](const TWizardClassArgs& args) {
        return std::make_unique<ClassT>(args);
    });
}
} // namespace

void RegisterSourcePageClasses() {
    Page<TOpenTableDlg>("TOpenTableDlg");
    Page<TOpenQueryDlg>("TOpenQueryDlg");
    Page<TSetTableDlg>("TSetTableDlg");

    // This package and the two "OfType" controllers need the arguments because they build their
    // inner parts through args.factory from args.type.
    PackageOfType<TShowDataSourceUIPackage>("TShowDataSourceUIPackage");
    Package<TTableSourceUIPackage>("TTableSourceUIPackage");
    Package<TSourceSchemaUIPackage>("TSourceSchemaUIPackage");
    Package<TSourceTableUIPackage>("TSourceTableUIPackage");
    Package<TQuerySourceUIPackage>("TQuerySourceUIPackage");
    Package<TSourceQueryUIPackage>("TSourceQueryUIPackage");
    Package<TTableDestUIPackage>("TTableDestUIPackage");
    Package<TDestSchemaUIPackage>("TDestSchemaUIPackage");
    Package<TDestTableUIPackage>("TDestTableUIPackage");
    Package<TFieldMapUIPackage>("TFieldMapUIPackage");

    ControllerOfType<T1ItemSourceSetController>("T1ItemSourceSetController");
    ControllerOfType<TShowDataSourceController>("TShowDataSourceController");
    Controller<TTableSourceController>("TTableSourceController");
    Controller<TSourceSchemaController>("TSourceSchemaController");
    Controller<TSourceTableController>("TSourceTableController");
    Controller<TQuerySourceController>("TQuerySourceController");
    Controller<TSourceQueryController>("TSourceQueryController");
    // The target-side controllers are registered here as well, next to the source ones.
    ControllerOfType<T1ItemDestSetController>("T1ItemDestSetController");
    Controller<TTableDestController>("TTableDestController");
    Controller<TDestSchemaController>("TDestSchemaController");
    Controller<TDestTableController>("TDestTableController");
    // This one is registered by hand because its constructor takes the sessions' FieldMapShowsAll
    // setting, read from the factory each time a controller is made, not once at registration.
    TWizardClassRegistry::RegisterController(QStringLiteral("TTableFieldMapController"),
                                             [](const TWizardClassArgs& args) {
                                                 return std::make_unique<TTableFieldMapController>(
                                                     args.factory.Sessions().FieldMapShowsAll());
                                             });
}

} // namespace tarnwick
