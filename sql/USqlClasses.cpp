/*
 * Registers the Access and SQLite table creator classes under their unit-qualified names, so that
 * the class registry can create them by name.
 */
#include "sql/USqlClasses.h"

#include "core/URttiUtil.h"
#include "sql/UAccessTableCreator.h"
#include "sql/USqliteTableCreator.h"

namespace tarnwick {

void RegisterSqlClasses() {
    TRttiUtil::Register<TAccessTableCreator>(
        QStringLiteral("UAccessTableCreator.TAccessTableCreator"));
    TRttiUtil::Register<TSqliteTableCreator>(
        QStringLiteral("USqliteTableCreator.TSqliteTableCreator"));
}

} // namespace tarnwick
