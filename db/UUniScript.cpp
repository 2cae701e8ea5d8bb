#include "db/UUniScript.h"

#include "db/USqlText.h"
#include "db/UUniQuery.h"
#include "util/UError.h"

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
        try {
            worker.SetSQL(statement);
            if (m_dataSet != nullptr && worker.ReturnsRows()) {
                worker.UnPrepare();
                m_dataSet->SetConnection(connection);
                m_dataSet->SetSQL(statement);
                m_dataSet->Execute();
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
        }
    }
}

} // namespace tarnwick
