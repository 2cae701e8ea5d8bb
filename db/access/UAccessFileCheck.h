#pragma once

// A careful reader's look at a whole Access file (Jet 4, ACE): every page a
// table holds is of the kind its usage maps and definition say and held by
// one owner alone, no page in use is offered as free, data pages keep their
// rows apart and count only truly free bytes as free space, every row and
// long value can be read and is reached once, the definition counts the
// rows, and every index holds one entry a row, in order, with the key made
// from the row's values. The writer's tests run it after each change, and
// so does the writer itself in builds with assertions.

#include <QString>

#include <vector>

namespace tarnwick {

class TAccessFilePages;

/// What is wrong with the file's pages, one text a fault; none for a sound
/// file. TDbError when the file cannot be read as an Access file at all.
std::vector<QString> CheckAccessFile(TAccessFilePages& pages);
std::vector<QString> CheckAccessFile(const QString& fileName);

} // namespace tarnwick
