#pragma once

#include "engine/UDBWriter.h"

#include <memory>

namespace tarnwick {

class TDBWriteExecutor;
class TItemTransaction;
class TUniConnection;
class TUniQuery;

/// The writer of a database destination: empties the table in "Replace"
/// mode, picks a write strategy by name and hands it every row. The
/// strategy lives from BeforeWork to AfterWork, so in a many-to-one run the
/// first item's strategy serves every item.
///
/// The emptying and every row are one transaction: when no transaction is
/// open on the connection (the session's item holds one around the writer's
/// work) BeforeWork begins one, AfterWork commits it and AbandonWork rolls it
/// back, so the table is either the whole new one or as it was.
class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;

    /// The destination connection (not owned).
    void SetConnection(TUniConnection* connection);
    int RowIndex() const { return m_rowIndex; }
    /// The strategy chosen by the last BeforeWork.
    QString Strategy() const { return m_strategy; }

    /// Raises "FieldNames is not init." without columns; begins the
    /// transaction, empties the table in "Replace" mode; creates and prepares
    /// the strategy.
    void BeforeWork() override;
    /// Finishes the strategy and frees it; commits the writer's own
    /// transaction (TWriteGroupError when that fails: nothing is kept).
    void AfterWork() override;
    /// Frees the strategy and rolls the writer's own transaction back.
    void AbandonWork() override;
    void NewRow() override;
    void SetValue(int column, const TValue& value) override;
    /// Writes the row; the row index moves on only when the row was written.
    void Write() override;
    /// "To Table: " + the quoted, qualified table name.
    QString Describe() const override;
    bool IsWorking() const override { return m_executor != nullptr; }
    /// The strategy's notes and the writer's own.
    QStringList TakeNotes() override;

    /// The strategy's name: "one_by_one" unless a kind knows better.
    virtual QString ChooseStrategy() const;

private:
    void EmptyTable();
    /// The database's own tables (SQLite's "sqlite_" ones) are never written.
    void RefuseReservedTable() const;
    /// Frees the strategy after its notes and its Finish.
    void EndExecutor();

    std::unique_ptr<TUniQuery> m_query;
    std::unique_ptr<TDBWriteExecutor> m_executor;
    int m_rowIndex = 0;
    QString m_strategy;
    std::unique_ptr<TItemTransaction> m_transaction;
};

} // namespace tarnwick
