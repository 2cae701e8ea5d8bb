/*
 * Calls the registration functions of the database, engine, parsing and SQL libraries, in that
 * order.
 */
#include "app/UClassRegistration.h"

#include "db/UDbClasses.h"
#include "engine/UEngineClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlClasses.h"

namespace tarnwick {

void RegisterProgramClasses() {
    RegisterDbClasses();
    RegisterEngineClasses();
    RegisterParsingClasses();
    RegisterSqlClasses();
}

} // namespace tarnwick
