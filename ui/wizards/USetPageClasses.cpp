/*
 * Registers the set pages, UI packages and controllers of the many-item wizards with the wizard
 * class registry, each under its class name. The small templates choose the factory form. Pages
 * are made with no arguments. Package and Controller pass the TWizardClassArgs to the constructor,
 * and the Plain forms ignore them. Lookups such as CreatePage("TItemMapDlg") depend on these exact
 * strings.
 */
#include "ui/wizards/UWizardClasses.h"

#include "ui/wizards/UItemMapColumnControllers.h"
#include "ui/wizards/UNItemDestSetController.h"
#include "ui/wizards/UNItemSourceSetController.h"
#include "ui/wizards/UNToNItemMapController.h"
#include "ui/wizards/USetPages.h"
#include "ui/wizards/UWizardObjectFactory.h"

namespace tarnwick {

namespace {
template <typename PageT> void Page(const char* name) {
    // The factory captures nothing and builds a new page on each call.
    TWizardClassRegistry::RegisterPage(QLatin1String(name),
                                       [] { return std::make_unique<PageT>(); });
}

// A package or controller made with the factory and the type it serves.
template <typename PackageT> void Package(const char* name) {
    TWizardClassRegistry::RegisterPackage(QLatin1String(name), [](const TWizardClassArgs& args) {
        return std::make_unique<PackageT>(args);
    });
}

template <typename PackageT> void PlainPackage(const char* name) {
    TWizardClassRegistry::RegisterPackage(
        QLatin1String(name), [](const TWizardClassArgs&) { return std::make_unique<PackageT>(); });
}

template <typename ControllerT> void Controller(const char* name) {
    TWizardClassRegistry::RegisterController(QLatin1String(name), [](const TWizardClassArgs& args) {
        return std::make_unique<ControllerT>(args);
    });
}

template <typename ControllerT> void PlainController(const char* name) {
    TWizardClassRegistry::RegisterController(QLatin1String(name), [](const TWizardClassArgs&) {
        return std::make_unique<ControllerT>();
    });
}
} // namespace

// Which template a type uses follows from its constructor. The Plain forms are for types built
// without arguments, such as TItemMapUIPackage, and would not compile for a type that needs
// TWizardClassArgs.
void RegisterSetPageClasses() {
    Page<TSelectSourceDBSchemaDlg>("TSelectSourceDBSchemaDlg");
    Page<TSelectDestDBSchemaDlg>("TSelectDestDBSchemaDlg");
    Page<TItemMapDlg>("TItemMapDlg");

    Package<TNItemSourceSetUIPackage>("TNItemSourceSetUIPackage");
    Package<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
    PlainPackage<TSourceItemsUIPackage>("TSourceItemsUIPackage");
    Package<TNItemDestSetUIPackage>("TNItemDestSetUIPackage");
    Package<TSchemaContainUIPackage>("TSchemaContainUIPackage");
    PlainPackage<TDestBatchDBUIPackage>("TDestBatchDBUIPackage");
    PlainPackage<TItemMapUIPackage>("TItemMapUIPackage");

    Controller<TNItemSourceSetController>("TNItemSourceSetController");
    Controller<TSchemaChoiceController>("TSchemaChoiceController");
    PlainController<TSourceItemsController>("TSourceItemsController");
    Controller<TNItemDestSetController>("TNItemDestSetController");
    Controller<TSchemaContainController>("TSchemaContainController");
    PlainController<TDestBatchDBController>("TDestBatchDBController");
    // This name matches the value that TNToNItemMapController::ClassName returns.
    Controller<TNToNItemMapController>("TNToNItemMapController");
    PlainController<TTableItemMapSourceColumnController>("TTableItemMapSourceColumnController");
    PlainController<TTableItemMapDestColumnController>("TTableItemMapDestColumnController");
    Controller<TTableItemMapFiledsConfigColumnController>(
        "TTableItemMapFiledsConfigColumnController");
}

} // namespace tarnwick
