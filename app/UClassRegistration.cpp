#include "app/UClassRegistration.h"

#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"

namespace tarnwick {

void RegisterProgramClasses() {
    RegisterDbClasses();
    RegisterParsingClasses();
}

} // namespace tarnwick
