#pragma once

#include "engine/UDBReader.h"

#include <memory>
#include <vector>

namespace tarnwick {

class TDBHelper;
class TUniConnection;
class TUniField;
class TUniQuery;
class TUniScript;

/// The reader of every database source: runs its statement as a script
/// through the database layer, so a query text may hold several statements
/// and the last one that returns rows gives the rows, and reads them forward
/// only.
///
/// Values leave it as texts with a NULL flag: text columns as stored, numbers
/// and Yes/No in the layer's text forms ("True"/"False", numbers with "."),
/// Currency and Decimal as their exact decimal text, dates as "yyyy-MM-dd
/// HH:mm:ss" with ".zzz" only when the value has milliseconds, binary values
/// one character per byte so every byte survives.
class TUniDBReader : public TDBReader {
public:
    TUniDBReader();
    ~TUniDBReader() override;

    void Open() override;
    void Close() override;
    /// A first look at the source: a table is read with its statement limited
    /// to count rows; a query runs as written.
    void OpenFirst(int count) override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    void Next() override;
    QString ColumnName(int index) const override;
    QString Value(int index) const override;
    void FilteredValue(int index, TValue& value) const override;
    QString ClassName() const override { return QStringLiteral("TUniDBReader"); }
    void SetFetchRows(int rows) override;
    int GetFetchRows() const override;

    /// The record count of the open statement, by the layer when the helper
    /// trusts it, else by a count statement; -1 when counting fails.
    virtual void CalcRecordCount();
    /// The connection to read from (not owned); picks the helper of its kind.
    virtual void SetConnection(TUniConnection* connection);

private:
    enum class TColumnKind { Text, Date, Other };

    std::unique_ptr<TUniQuery> NewQuery() const;
    void BindFields();
    void RequireQuery() const;

    TUniConnection* m_connection = nullptr; // not owned
    // Before the query: the constructor's NewQuery() reads it.
    bool m_countBySeparateQuery = true;
    std::unique_ptr<TUniQuery> m_query;
    std::unique_ptr<TUniScript> m_script;
    std::unique_ptr<TDBHelper> m_helper;
    std::vector<TUniField*> m_fields; // the open query's fields, not owned
    std::vector<TColumnKind> m_kinds;
};

} // namespace tarnwick
