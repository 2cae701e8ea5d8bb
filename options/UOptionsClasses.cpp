/*
 * Registers each option class under a "Unit.Class" name, so that code holding only that text can
 * create an object of the class by name.
 */
#include "options/UOptionsClasses.h"

#include "core/URttiUtil.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapColumnOptions.h"
#include "options/UQuerySourceOptions.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"

namespace tarnwick {

// Registers seven classes. The strings are the names that lookups search for, so changing one here
// means that name no longer finds its class. The item-map column classes get separate source and
// destination entries.
void RegisterOptionsClasses() {
    TRttiUtil::Register<TTableSourceOptions>(
        QStringLiteral("UTableSourceOptions.TTableSourceOptions"));
    TRttiUtil::Register<TQuerySourceOptions>(
        QStringLiteral("UQuerySourceOptions.TQuerySourceOptions"));
    TRttiUtil::Register<TSchemaChoiceOptions>(
        QStringLiteral("USchemaChoiceOptions.TSchemaChoiceOptions"));
    TRttiUtil::Register<TTableDestOptions>(QStringLiteral("UTableDestOptions.TTableDestOptions"));
    TRttiUtil::Register<TSchemaContainOptions>(
        QStringLiteral("USchemaContainOptions.TSchemaContainOptions"));
    TRttiUtil::Register<TTableItemMapSourceColumnOptions>(
        QStringLiteral("UTableItemMapSourceColumnOptions.TTableItemMapSourceColumnOptions"));
    TRttiUtil::Register<TTableItemMapDestColumnOptions>(
        QStringLiteral("UTableItemMapDestColumnOptions.TTableItemMapDestColumnOptions"));
}

} // namespace tarnwick
