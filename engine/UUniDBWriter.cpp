/*
 * Writes rows into a database table through a strategy object chosen by name, inside a
 * transaction. BeforeWork checks the columns and the table name, opens a transaction in join-open
 * mode, empties the table in Replace mode and prepares the executor. NewRow, SetValue and Write
 * then pass each row to the executor under a running row index. AfterWork or AbandonWork finish
 * the executor, then commit or roll back, and the executor's notes are moved into the writer's own
 * before it is freed.
 */
#include "engine/UUniDBWriter.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UDBWriteExecutor.h"
#include "engine/UItemTransaction.h"
#include "sql/USqlCreator.h"

namespace tarnwick {

TUniDBWriter::TUniDBWriter() : m_query(std::make_unique<TUniQuery>()) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(TUniConnection* connection) {
    m_query->SetConnection(connection);
}

QString TUniDBWriter::ChooseStrategy() const {
    return QStringLiteral("one_by_one");
}

void TUniDBWriter::BeforeWork() {
    // The row index starts again at 0 for every run.
    m_rowIndex = 0;
    const QStringList names = FieldNames();
    if (names.isEmpty()) {
        throw TError(QStringLiteral("FieldNames is not init."));
    }
    RefuseReservedTable();
    m_transaction = std::make_unique<TItemTransaction>(m_query->Connection(),
                                                       TItemTransaction::TOpen::JoinOpen);
    try {
        if (WriteMode().toLower() == QLatin1String("replace")) {
            EmptyTable();
        }
        m_strategy = ChooseStrategy();
        std::unique_ptr<TDBWriteExecutor> executor;
        // Only "simple_upsert" gets its own executor; every other name, "one_by_one" included,
        // uses the one-by-one executor.
        if (m_strategy == QLatin1String("simple_upsert")) {
            executor = std::make_unique<TSimpleUpsertExecutor>();
        } else {
            executor = std::make_unique<TOneByOneExecutor>();
        }
        // Setup, then the query, then Prepare: the executor is prepared with both its columns and
        // its query known.
        executor->Setup(SqlCreator(), names);
        executor->SetQuery(m_query.get());
        executor->Prepare();
        // The executor is kept only once it is prepared, so a failure leaves IsWorking false.
        m_executor = std::move(executor);
    } catch (...) {
        // Dropping the transaction here undoes the emptying when preparing fails.
        m_transaction.reset();
        throw;
    }
}

void TUniDBWriter::RefuseReservedTable() const {
    TUniConnection* connection = m_query->Connection();
    const QString table = SqlCreator().GetTableName();
    if (connection != nullptr &&
        TDBObjectFactory::CreateHelper(connection->ProviderName())->IsReservedName(table)) {
        throw TError(QStringLiteral("The table name \"") + table +
                     QStringLiteral("\" is reserved by the database for its own use: no rows are "
                                    "written into it. Choose another destination table."));
    }
}

void TUniDBWriter::EmptyTable() {
    // Not every kind has "truncate table" (SQLite has none): the delete
    // statement stands in without a word about the first failure.
    try {
        m_query->SetSQL(SqlCreator().GetTruncateSql());
        m_query->Execute();
        return;
    } catch (const TError&) {
    }
    const QString deleteSql = SqlCreator().GetDeleteSql();
    try {
        m_query->SetSQL(deleteSql);
        m_query->Execute();
    } catch (const TError& error) {
        // The delete's failure is raised with the statement text before the database's message.
        throw TDbError(deleteSql + QStringLiteral("\r\n") + error.Message(), deleteSql);
    }
}

QStringList TUniDBWriter::TakeNotes() {
    QStringList notes = TDBWriter::TakeNotes();
    if (m_executor) {
        notes += m_executor->TakeNotes();
    }
    return notes;
}

void TUniDBWriter::EndExecutor() {
    // Moved out first, so the writer no longer holds the executor even when Finish raises.
    std::unique_ptr<TDBWriteExecutor> executor = std::move(m_executor);
    if (executor) {
        for (const QString& note : executor->TakeNotes()) {
            AddNote(note);
        }
        executor->Finish();
    }
}

void TUniDBWriter::AfterWork() {
    // A transaction not committed here is rolled back when it goes.
    std::unique_ptr<TItemTransaction> transaction = std::move(m_transaction);
    // The executor finishes before the commit, so whatever it writes at the end is inside the
    // transaction.
    EndExecutor();
    if (transaction) {
        transaction->Commit();
    }
}

void TUniDBWriter::AbandonWork() {
    std::unique_ptr<TItemTransaction> transaction = std::move(m_transaction);
    // A failure while finishing is only logged, so the rollback still runs.
    try {
        EndExecutor();
    } catch (const TError& error) {
        TLog::Global().Debug(QStringLiteral("TUniDBWriter.AbandonWork: ") + error.Message());
    }
    if (transaction) {
        transaction->Rollback();
    }
}

void TUniDBWriter::NewRow() {
    m_executor->NewRow();
}

void TUniDBWriter::SetValue(int column, const TValue& value) {
    m_executor->SetValue(m_rowIndex, column, value);
}

void TUniDBWriter::Write() {
    m_executor->WriteRow(m_rowIndex);
    ++m_rowIndex;
}

QString TUniDBWriter::Describe() const {
    return TableStruct() == nullptr
               ? QString()
               : QStringLiteral("To Table: ") + SqlCreator().GetFullTableName();
}

} // namespace tarnwick
