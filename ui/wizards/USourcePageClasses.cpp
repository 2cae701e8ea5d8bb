#include "ui/wizards/UWizardClasses.h"

namespace tarnwick {

void RegisterSourcePageClasses() {}

} // namespace tarnwick
