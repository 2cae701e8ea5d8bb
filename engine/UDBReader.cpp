/*
 * Builds the reader's one-line description and bad-record file name from its table or query
 * settings.
 */
#include "engine/UDBReader.h"

namespace tarnwick {

QString TDBReader::Describe() const {
    if (m_sourceType != QLatin1String("Table")) {
        // A statement over 256 characters keeps its first 40 and last 20 characters around a gap
        // marker.
        const QString sql = m_sql.size() > 256
                                ? m_sql.left(40) + QStringLiteral("   ......   ") + m_sql.right(20)
                                : m_sql;
        return QStringLiteral("From Query: ") + sql;
    }
    if (!m_schema.isEmpty()) {
        return QStringLiteral("From Table: ") + m_schema + QLatin1Char('.') + m_tableName;
    }
    return QStringLiteral("From Table: ") + m_tableName;
}

QString TDBReader::BadFileName() const {
    return BadFileNameFor(m_tableName);
}

} // namespace tarnwick
