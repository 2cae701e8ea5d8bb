#pragma once

// The one way pages go back into an existing Access file: all of them to a
// hidden copy beside the file, read back, checked, flushed to the disk and
// renamed over the file. Whenever the process stops, the file is the old one
// or the new one, never a mixture.

#include "db/access/UAccessPageWriter.h"

#include <QString>

#include <functional>

namespace tarnwick {

/// Replaces the file with the pages. check gets the copy's name once every
/// page reads back as written and throws when the copy is not what it
/// should be; the file is then untouched and the copy removed. TIoError
/// when the folder cannot be written or the disk fails.
void CommitAccessPages(const QString& fileName, TAccessPageFile& pages,
                       const std::function<void(const QString&)>& check);

} // namespace tarnwick
