#include "ui/wizards/UWizardClasses.h"

namespace tarnwick {

void RegisterSetPageClasses() {}

} // namespace tarnwick
