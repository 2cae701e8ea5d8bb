#pragma once

// Where the target of a linked Access table is read from.

#include <QString>

namespace tarnwick {

/// The file a linked table reads: its stored target when that exists, else
/// the file of the same name (in any case) beside the linking file, which is
/// where targets end up when files are copied from another machine; that
/// move is logged at Info. TDbError naming both places when neither exists.
QString LocateLinkedFile(const QString& linkingFile, const QString& table,
                         const QString& storedTarget);

} // namespace tarnwick
