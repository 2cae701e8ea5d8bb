#include "engine/UUniDBWriter.h"

#include "app/factory/UDBObjectFactory.h"
#include "app/log/ULog.h"
#include "app/log/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UDBWriteExecutor.h"
#include "sql/USqlCreator.h"

#include <utility>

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
    m_rowIndex = 0;
    const QStringList names = FieldNames();
    if (names.isEmpty()) {
        throw TError(QStringLiteral("FieldNames is not init."));
    }
    RefuseReservedTable();
    BeginTransaction();
    try {
        if (WriteMode().toLower() == QLatin1String("replace")) {
            EmptyTable();
        }
        m_strategy = ChooseStrategy();
        std::unique_ptr<TDBWriteExecutor> executor;
        if (m_strategy == QLatin1String("simple_upsert")) {
            executor = std::make_unique<TSimpleUpsertExecutor>();
        } else {
            executor = std::make_unique<TOneByOneExecutor>();
        }
        executor->Setup(SqlCreator(), names);
        executor->SetQuery(m_query.get());
        executor->Prepare();
        m_executor = std::move(executor);
    } catch (...) {
        RollbackOwnTransaction();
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

void TUniDBWriter::BeginTransaction() {
    m_ownsTransaction = false;
    TUniConnection* connection = m_query->Connection();
    if (connection == nullptr ||
        !TDBObjectFactory::CreateHelper(connection->ProviderName())->UseTransactions() ||
        connection->InTransaction()) {
        return;
    }
    connection->StartTransaction();
    m_ownsTransaction = true;
}

void TUniDBWriter::RollbackOwnTransaction() {
    TUniConnection* connection = m_query->Connection();
    if (!std::exchange(m_ownsTransaction, false) || !connection->InTransaction()) {
        return;
    }
    try {
        connection->Rollback();
    } catch (const TError& error) {
        TLog::Global().Error(QStringLiteral("TUniDBWriter, rollback: ") + error.Message());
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

void TUniDBWriter::AfterWork() {
    std::unique_ptr<TDBWriteExecutor> executor = std::move(m_executor);
    if (executor) {
        for (const QString& note : executor->TakeNotes()) {
            AddNote(note);
        }
    }
    try {
        if (executor) {
            executor->Finish();
        }
    } catch (...) {
        RollbackOwnTransaction();
        throw;
    }
    TUniConnection* connection = m_query->Connection();
    if (!std::exchange(m_ownsTransaction, false)) {
        return;
    }
    if (!connection->InTransaction()) {
        throw TWriteGroupError(QStringLiteral("The transaction was rolled back by the database; "
                                              "the rows are not kept."));
    }
    try {
        connection->Commit();
    } catch (const TError& error) {
        // Nothing of the item can be kept; free the write lock before failing.
        if (connection->InTransaction()) {
            try {
                connection->Rollback();
            } catch (const TError& rollbackError) {
                TLog::Global().Error(QStringLiteral("TUniDBWriter, rollback: ") +
                                     rollbackError.Message());
            }
        }
        throw TWriteGroupError(QStringLiteral("Commit failed: ") + error.Message());
    }
}

void TUniDBWriter::AbandonWork() {
    std::unique_ptr<TDBWriteExecutor> executor = std::move(m_executor);
    if (executor) {
        for (const QString& note : executor->TakeNotes()) {
            AddNote(note);
        }
    }
    try {
        if (executor) {
            executor->Finish();
        }
    } catch (const TError& error) {
        TLog::Global().Debug(QStringLiteral("TUniDBWriter.AbandonWork: ") + error.Message());
    }
    RollbackOwnTransaction();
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
