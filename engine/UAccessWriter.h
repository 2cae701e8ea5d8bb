#pragma once

#include "engine/UUniDBWriter.h"

namespace tarnwick {

/// The writer of an Access destination; Access has no upsert statement, so
/// "Upsert" updates and, when no row changed, inserts. (The database layer
/// opens Access files for reading only and refuses the writes.)
class TAccessWriter : public TUniDBWriter {
public:
    QString ChooseStrategy() const override;
    QString ClassName() const override { return QStringLiteral("TAccessWriter"); }
};

} // namespace tarnwick
