#pragma once

#include <QString>

namespace tarnwick {

class TUniConnection;
class TVirtualTable;

/// Copies every row of an in-memory table into a database table with the
/// same column names, in one transaction of its own (or the caller's, when
/// one is open). Nothing is kept when a row fails.
class TUniLoader {
public:
    TUniLoader() = default;
    explicit TUniLoader(TUniConnection* connection) : m_connection(connection) {}

    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; } // not owned
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& tableName) { m_tableName = tableName; }

    /// Inserts the rows; TDbError naming the failing row's number (1-based).
    void LoadFromDataSet(const TVirtualTable& table);

private:
    TUniConnection* m_connection = nullptr; // not owned
    QString m_tableName;
};

} // namespace tarnwick
