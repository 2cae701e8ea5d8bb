/*
 * Picks the write strategy of an Access destination from its write mode, compared
 * case-insensitively.
 */
#include "engine/UAccessWriter.h"

namespace tarnwick {

QString TAccessWriter::ChooseStrategy() const {
    return WriteMode().toLower() == QLatin1String("upsert") ? QStringLiteral("simple_upsert")
                                                            : QStringLiteral("one_by_one");
}

} // namespace tarnwick
