#pragma once

// The one way pages go back into an existing Access file: all of them to a
// hidden copy beside the file, read back, checked, flushed to the disk and
// renamed over the file. Whenever the process stops, the file is the old one
// or the new one, never a mixture. One writer at a time does so, under a
// lock file beside the file.

#include "db/access/UAccessPageWriter.h"

#include <QLockFile>
#include <QString>

#include <functional>

namespace tarnwick {

/// One statement at a time: refuses a file Access has open (its lock file,
/// .ldb or .laccdb, is beside it), holds a lock of its own beside the file
/// so that two writers of this program take turns, and clears the copies of
/// writers that were killed. TDbError when the file cannot be written now.
class TAccessWriteLock {
public:
    explicit TAccessWriteLock(const QString& fileName);

private:
    QLockFile m_lock;
};

/// Replaces the file with the pages. check gets the copy's name once every
/// page reads back as written and throws when the copy is not what it
/// should be; the file is then untouched and the copy removed. TIoError
/// when the folder cannot be written or the disk fails.
void CommitAccessPages(const QString& fileName, TAccessPageFile& pages,
                       const std::function<void(const QString&)>& check);

} // namespace tarnwick
