#pragma once

#include "engine/UUniDBWriter.h"

namespace tarnwick {

/// The writer of a SQLite destination. SQLite reuses one prepared statement
/// faster than any batching could, so every write mode writes a row per
/// statement (upserts with SQLite's own upsert statement).
class TSqliteWriter : public TUniDBWriter {
public:
    QString ChooseStrategy() const override { return QStringLiteral("one_by_one"); }
    QString ClassName() const override { return QStringLiteral("TSqliteWriter"); }
};

} // namespace tarnwick
