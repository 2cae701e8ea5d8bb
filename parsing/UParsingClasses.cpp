/*
 * Registers the Access and SQLite date parsers with the class registry under their qualified
 * names, so that both can be created by name.
 */
#include "parsing/UParsingClasses.h"

#include "core/URttiUtil.h"
#include "parsing/UAccessDateFormatParser.h"
#include "parsing/USqliteDateFormatParser.h"

namespace tarnwick {

void RegisterParsingClasses() {
    TRttiUtil::Register<TAccessDateFormatParser>(
        QStringLiteral("UAccessDateFormatParser.TAccessDateFormatParser"));
    TRttiUtil::Register<TSqliteDateFormatParser>(
        QStringLiteral("USqliteDateFormatParser.TSqliteDateFormatParser"));
}

} // namespace tarnwick
