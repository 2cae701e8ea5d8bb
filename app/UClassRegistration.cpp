#include "app/UClassRegistration.h"

#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlClasses.h"

namespace tarnwick {

void RegisterProgramClasses() {
    RegisterDbClasses();
    RegisterParsingClasses();
    RegisterSqlClasses();
}

} // namespace tarnwick
