#pragma once

#include <QString>

namespace tarnwick {

class TUniConnection;

/// Runs a script of SQL statements on one side.
class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;
    /// Runs every statement of the text; true when all succeeded. A failure
    /// raises the error of the statement that failed.
    virtual bool Execute(const QString& text) = 0;
};

/// A script runner on a connection of the database layer. The first failing
/// statement stops the script and raises its error message; on the Access
/// side, a statement that would write is refused by the layer.
class TUniSqlExecutor : public TSqlExecutor {
public:
    TUniSqlExecutor() = default;
    explicit TUniSqlExecutor(TUniConnection* connection) : m_connection(connection) {}

    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; } // not owned

    bool Execute(const QString& text) override;

private:
    TUniConnection* m_connection = nullptr; // not owned
};

} // namespace tarnwick
