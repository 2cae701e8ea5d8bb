#include "engine/UUniDBWriter.h"

#include "app/log/ULog.h"
#include "app/log/ULogger.h"
#include "db/UUniQuery.h"
#include "engine/UDBWriteExecutor.h"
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
    m_rowIndex = 0;
    const QStringList names = FieldNames();
    if (names.isEmpty()) {
        throw TError(QStringLiteral("FieldNames is not init."));
    }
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

void TUniDBWriter::AfterWork() {
    std::unique_ptr<TDBWriteExecutor> executor = std::move(m_executor);
    if (executor) {
        executor->Finish();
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
