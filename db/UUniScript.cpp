/*
 * Runs a multi-statement SQL text one statement at a time on one connection: the script's own,
 * else the bound data set's. Each statement is first set on a private worker query. If it returns
 * rows and a data set is bound, the data set runs it; otherwise the worker runs it. OnError's
 * action decides whether a failure is rethrown, stops the script or is skipped, and AfterExecute
 * can stop the script after any success.
 */
#include "db/UUniScript.h"

#include "core/UError.h"
#include "db/USqlText.h"
#include "db/UUniQuery.h"

namespace tarnwick {

QStringList TUniScript::Statements() const {
    return SplitStatements(m_sql);
}

void TUniScript::Execute() {
    TUniConnection* connection = m_connection;
    if (connection == nullptr && m_dataSet != nullptr) {
        connection = m_dataSet->Connection();
    }
    if (connection == nullptr) {
        throw TDbError(QStringLiteral("No connection is set"));
    }
    TUniQuery worker(connection);
    for (const QString& statement : Statements()) {
        bool returnedRows = false;
        try {
            worker.SetSQL(statement);
            if (m_dataSet != nullptr && worker.ReturnsRows()) {
                // The worker only probed the statement, so it is unprepared before the data set
                // runs the same text.
                worker.UnPrepare();
                m_dataSet->SetConnection(connection);
                m_dataSet->SetSQL(statement);
                m_dataSet->Execute();
                returnedRows = true;
            } else {
                worker.Execute();
            }
        } catch (const TDbError& error) {
            TErrorAction action = TErrorAction::eaFail;
            if (OnError) {
                OnError(error, statement, action);
            }
            if (action == TErrorAction::eaFail) {
                throw;
            }
            if (action == TErrorAction::eaAbort) {
                return;
            }
            continue;
        }
        if (AfterExecute) {
            bool stop = false;
            // A statement run by the data set reports 0 rows, since the worker never executed it.
            AfterExecute(statement, returnedRows ? 0 : worker.RowsAffected(), returnedRows, stop);
            if (stop) {
                return;
            }
        }
    }
}

} // namespace tarnwick
