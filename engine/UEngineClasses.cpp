/*
 * Registers the two writer kinds with TRttiUtil, each under a name made of its unit and class
 * names.
 */
#include "engine/UEngineClasses.h"

#include "core/URttiUtil.h"
#include "engine/UAccessWriter.h"
#include "engine/USqliteWriter.h"

namespace tarnwick {

void RegisterEngineClasses() {
    TRttiUtil::Register<TAccessWriter>(QStringLiteral("UAccessWriter.TAccessWriter"));
    TRttiUtil::Register<TSqliteWriter>(QStringLiteral("USqliteWriter.TSqliteWriter"));
}

} // namespace tarnwick
