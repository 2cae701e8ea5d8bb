#pragma once

#include "core/UIniFile.h"

namespace tarnwick {

/// The INI reader of session files: text values are read up to 307,200
/// characters and a longer value is cut to that length, so that a huge value
/// cannot make a session unreadable. Readers open it on the file name
/// expanded to a full path; writers use TIniFile on the name as given.
class TMyIniFile : public TIniFile {
public:
    static constexpr qsizetype kMaxValueLength = 307200;

    /// Loads the file at the full path of the name.
    explicit TMyIniFile(const QString& fileName);

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
};

} // namespace tarnwick
