#pragma once

// The data definition statements of an Access file opened to be written,
// carried out by the file writer: CREATE and DROP of tables and indexes.
// Each is written at once. Within a transaction of the session only what can
// be undone runs: what CREATE made is dropped again on rollback.

#include "db/access/UAccessEngine.h"

#include <QString>

#include <vector>

namespace tarnwick {

class TAccessDefinitions {
public:
    /// Runs the statement on the engine's file. TDbError when it cannot be
    /// read or written, or, within a transaction, when it drops something.
    void Run(TAccessEngine& engine, const QString& sql, bool inTransaction);
    /// Drops, latest first, the tables and indexes created since the
    /// transaction began.
    void Undo(TAccessEngine& engine);
    /// The transaction ended: what it created stays.
    void Keep() { m_created.clear(); }

private:
    struct TCreated {
        QString table;
        QString index; // empty for a table
    };
    std::vector<TCreated> m_created;
};

} // namespace tarnwick
