#pragma once

#include "platform/UMruList.h"

namespace tarnwick {

/// The recent SQL files, kept under "Software\Korvanta\Tarnwick\SqlFileList".
class TSqlMruList {
public:
    TSqlMruList();

    /// Puts the file first in the list.
    void AddRecent(const QString& fileName);
    QStringList Items() const { return m_list.Items(); }

private:
    TMruList m_list;
};

} // namespace tarnwick
