/*
 * Keeps the list of recent SQL files in a TMruList stored under a fixed settings key, adding each
 * file name through AddRecent.
 */
#include "ui/sql/USqlMruList.h"

namespace tarnwick {

TSqlMruList::TSqlMruList() : m_list(QStringLiteral("Software\\Korvanta\\Tarnwick\\SqlFileList")) {}

void TSqlMruList::AddRecent(const QString& fileName) {
    m_list.Add(fileName);
}

} // namespace tarnwick
