/*
 * Keeps or undoes one item's work on its destination as a single transaction. The constructor
 * begins one only on a connected connection whose helper uses transactions. Commit, Rollback or
 * the destructor then end it at most once, because m_active is cleared before the connection is
 * touched. A joined or skipped transaction leaves m_active false, so all three do nothing.
 */
#include "engine/UItemTransaction.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "engine/UDBWriteExecutor.h"

namespace tarnwick {

TItemTransaction::TItemTransaction(TUniConnection* connection, TOpen open) {
    if (connection == nullptr || !connection->Connected() ||
        !TDBObjectFactory::CreateHelper(connection->ProviderName())->UseTransactions()) {
        return;
    }
    if (connection->InTransaction()) {
        // Joining leaves m_connection null and m_active false, so the owner of the open
        // transaction is the one that ends it.
        if (open == TOpen::JoinOpen) {
            return;
        }
        // Work left open on the connection (a statement of the SQL window)
        // would otherwise be committed with the item's rows.
        TLog::Global().Info(QStringLiteral("TItemTransaction: a transaction left open on the "
                                           "destination is rolled back before the item"));
        connection->Rollback();
    }
    connection->StartTransaction();
    m_connection = connection;
    m_active = true;
}

TItemTransaction::~TItemTransaction() {
    if (m_active) {
        Rollback();
    }
}

void TItemTransaction::Commit() {
    if (!m_active) {
        return;
    }
    // Cleared first, so that a commit that throws is not rolled back a second time by the
    // destructor.
    m_active = false;
    if (!m_connection->InTransaction()) {
        throw TWriteGroupError(QStringLiteral("The transaction was rolled back by the database; "
                                              "nothing of the item is kept."));
    }
    try {
        m_connection->Commit();
    } catch (const TError& error) {
        // The rollback runs only when the failed commit left the transaction open; a rollback
        // failure is only logged, so the commit's error is the one thrown.
        if (m_connection->InTransaction()) {
            try {
                m_connection->Rollback();
            } catch (const TError& rollbackError) {
                TLog::Global().Error(QStringLiteral("TItemTransaction, rollback: ") +
                                     rollbackError.Message());
            }
        }
        throw TWriteGroupError(QStringLiteral("Commit failed: ") + error.Message());
    }
}

void TItemTransaction::Rollback() {
    if (!m_active) {
        return;
    }
    m_active = false;
    if (!m_connection->InTransaction()) {
        return;
    }
    try {
        m_connection->Rollback();
    } catch (const TError& error) {
        TLog::Global().Error(QStringLiteral("TItemTransaction, rollback: ") + error.Message());
    }
}

} // namespace tarnwick
