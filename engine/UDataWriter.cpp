/*
 * Builds the writer's diagnostic text from its class name and description.
 */
#include "engine/UDataWriter.h"

namespace tarnwick {

QString TDataWriter::DebugInfo() const {
    return QStringLiteral("DataWriter class ") + ClassName() + QStringLiteral("\r\n Desc: ") +
           Describe();
}

} // namespace tarnwick
