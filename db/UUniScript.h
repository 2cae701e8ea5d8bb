#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tarnwick {

class TDbError;
class TUniConnection;
class TUniQuery;

/// What a script does after a statement failed.
enum class TErrorAction {
    eaFail,    // raise the error: the script stops (the default)
    eaAbort,   // stop quietly
    eaContinue // go on with the next statement
};

/// Runs a text of several statements separated by ";". A statement that
/// returns rows runs in the bound data set (when there is one), so the last
/// such statement leaves its rows there; the others run on their own.
class TUniScript {
public:
    using TErrorEvent =
        std::function<void(const TDbError& error, const QString& statement, TErrorAction& action)>;
    /// After a statement ran: the rows it changed (0 for one that returned
    /// rows) and whether it left rows open in the data set; setting stop ends
    /// the script before the next statement.
    using TAfterExecuteEvent = std::function<void(const QString& statement, qint64 rowsAffected,
                                                  bool returnedRows, bool& stop)>;

    TUniScript() = default;
    explicit TUniScript(TUniConnection* connection) : m_connection(connection) {}

    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; } // not owned
    TUniQuery* DataSet() const { return m_dataSet; }
    /// The query that receives row-returning statements (not owned); its
    /// connection is used when the script has none.
    void SetDataSet(TUniQuery* dataSet) { m_dataSet = dataSet; }

    QString SQL() const { return m_sql; }
    void SetSQL(const QString& sql) { m_sql = sql; }
    /// The statements Execute will run, in order.
    QStringList Statements() const;

    /// Runs every statement; a failure goes to OnError (or is raised).
    void Execute();

    /// Called with each failure; may set the action or raise its own error.
    TErrorEvent OnError;
    /// Called after each statement that succeeded.
    TAfterExecuteEvent AfterExecute;

private:
    TUniConnection* m_connection = nullptr; // not owned
    TUniQuery* m_dataSet = nullptr;         // not owned
    QString m_sql;
};

} // namespace tarnwick
