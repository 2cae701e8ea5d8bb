#pragma once

#include "core/UError.h"
#include "engine/UDataReader.h"
#include "sql/USqlTemplate.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarnwick {

class TDBHelper;
class TSqlCreator;
class TUniQuery;

/// A write that failed as a group, not as a row: a commit, or a transaction
/// the database rolled back by itself. Every uncommitted row of the group is
/// lost, so the item fails instead of counting one rejected row.
class TWriteGroupError : public TDbError {
public:
    using TDbError::TDbError;
};

/// The strategy by which a database writer turns each row's values into
/// statements on the destination connection. Calling order: SetQuery,
/// Prepare, per row NewRow / SetValue per column / WriteRow(0, 1, 2 ...),
/// then Finish.
class TDBWriteExecutor {
public:
    TDBWriteExecutor() = default;
    virtual ~TDBWriteExecutor() = default;
    TDBWriteExecutor(const TDBWriteExecutor&) = delete;
    TDBWriteExecutor& operator=(const TDBWriteExecutor&) = delete;

    /// What the writer hands over before Prepare (none of it owned).
    void Setup(TSqlCreator& sqlCreator, const QStringList& fieldNames);

    virtual void Prepare() = 0;
    /// Ends the work; the rows stay in the writer's transaction.
    virtual void Finish() = 0;
    virtual void WriteRow(int row) = 0;
    virtual void SetValue(int row, int column, const TValue& value) = 0;
    virtual void NewRow() {}
    virtual void SetQuery(TUniQuery* query) { m_query = query; }

    int RowIndex() const { return m_rowIndex; }
    /// The notes of the values this strategy stored in another form, since
    /// the last call.
    QStringList TakeNotes() { return std::exchange(m_notes, {}); }

protected:
    TUniQuery& Query() const;
    TSqlCreator& SqlCreator() const { return *m_sqlCreator; }
    const QStringList& FieldNames() const { return m_fieldNames; }

    int m_rowIndex = -1;
    QStringList m_notes;

private:
    TUniQuery* m_query = nullptr;        // not owned
    TSqlCreator* m_sqlCreator = nullptr; // not owned
    QStringList m_fieldNames;
};

/// One prepared statement (insert, update or upsert by the write mode) run
/// once per row with the row's values bound as parameters, inside the
/// writer's transaction. A failing row is skipped without undoing the others;
/// a failure that made the database roll the whole transaction back fails
/// the item (TWriteGroupError).
///
/// Binding by the destination column's field type:
/// - integers (and 64-bit integers) as 64-bit integers, never through a double;
/// - Yes/No as 1/0; Float and Single as doubles read without the user's locale;
///   NaN and the infinities, which a REAL does not keep, as the texts "NaN",
///   "Infinity" and "-Infinity" (a note per column says so);
/// - Currency and Decimal exactly (TDecimalStorage): an INTEGER when whole and
///   within 64 bits, a REAL when the double gives the same decimal back, else
///   the text of the exact decimal (a note per column says so when the
///   column's numeric affinity will round that text);
/// - dates as the destination's date text; binary values byte for byte;
///   text exactly as read.
/// The words "null" and "(null)", the blank markers of numbers and the texts
/// that stand for no date turn a value into NULL only when it was read from a
/// text column and goes into a typed column; a column's NULLIF text applies
/// to every value. A NULL read stays NULL.
class TOneByOneExecutor : public TDBWriteExecutor {
public:
    TOneByOneExecutor();
    ~TOneByOneExecutor() override;

    void SetQuery(TUniQuery* query) override;
    void Prepare() override;
    void Finish() override;
    void WriteRow(int row) override;
    void SetValue(int row, int column, const TValue& value) override;

private:
    enum class TBindClass { Integer, Boolean, Float, Decimal, DateTime, Binary, Text };

    void BindTyped(int column, TBindClass bindClass, const TValue& value);
    /// A double, or the text form of a NaN or an infinity.
    void BindDouble(int column, double value);
    void BindDecimal(int column, const QString& text, const QString& original);
    /// Adds the note once per column and kind.
    void NoteOnce(int column, const QString& kind, const QString& note);
    QString NumberText(int column, const QString& text);

    std::unique_ptr<TDBHelper> m_helper;
    QString m_providerName;
    bool m_useTransactions = false;
    std::vector<int> m_params; // per column, the index of its parameter in the query
    std::vector<TBindClass> m_classes;
    std::vector<std::optional<QString>> m_nullIfs;
    /// Per column: a text stored there stays a text (no numeric affinity).
    std::vector<bool> m_keepsText;
    QSet<QString> m_noted;
    QString m_dateTrace;
};

/// Per row an update of the row with the same key and, when it changed no
/// row, an insert: two statements built with the row's value literals. For
/// destinations without an upsert statement of their own.
class TSimpleUpsertExecutor : public TDBWriteExecutor {
public:
    void Prepare() override;
    void Finish() override {}
    void NewRow() override;
    void WriteRow(int row) override;
    void SetValue(int row, int column, const TValue& value) override;

private:
    void Run(const QString& sql);

    TSqlTemplate m_update;
    TSqlTemplate m_insert;
};

/// The SQL literal of a value for a column of the creator's table: NULL for
/// a NULL, typed dates quoted as read, a text column's "null" word kept as
/// the text it is; everything else as the creator writes it.
QString ValueLiteral(TSqlCreator& creator, int column, const TValue& value);

} // namespace tarnwick
