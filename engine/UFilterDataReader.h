#pragma once

#include "engine/UDataReader.h"

#include <QList>

#include <memory>

namespace tarnwick {

/// A reader over another reader (not owned) that forwards everything to it;
/// subclasses show only part of the inner reader.
class TFilterDataReader : public TDataReader {
public:
    explicit TFilterDataReader(TDataReader& inner) : m_inner(&inner) {}

    TDataReader& Inner() const { return *m_inner; }

    int CurrentIndex() const override { return m_inner->CurrentIndex(); }
    QString PositionText() const override;
    int ReaderTag() const override { return m_inner->ReaderTag(); }
    void Open() override { m_inner->Open(); }
    void Close() override { m_inner->Close(); }
    void OpenForCount() override { m_inner->OpenForCount(); }
    void OpenFirst(int count) override { m_inner->OpenFirst(count); }
    void GotoIndex(int index) override { m_inner->GotoIndex(index); }
    bool HasNext() override { return m_inner->HasNext(); }
    void Next() override { m_inner->Next(); }
    QString ColumnName(int index) const override { return m_inner->ColumnName(index); }
    QString Value(int index) const override { return m_inner->Value(index); }
    void FilteredValue(int index, TValue& value) const override {
        m_inner->FilteredValue(index, value);
    }
    int TotalRows() const override { return m_inner->TotalRows(); }
    int ColumnCount() const override { return m_inner->ColumnCount(); }
    bool TotalUnknown() const override { return m_inner->TotalUnknown(); }
    QString Describe() const override { return m_inner->Describe(); }
    QString BadFileName() const override { return m_inner->BadFileName(); }
    QString ClassName() const override { return QStringLiteral("TFilterDataReader"); }

private:
    TDataReader* m_inner; // not owned
};

/// Shows chosen columns of the inner reader in a chosen order: output column
/// i is inner column ColumnMap[i]; -1 is a column with no name and no value.
class TPartColumnDataReader : public TFilterDataReader {
public:
    TPartColumnDataReader(TDataReader& inner, QList<int> columnMap);

    const QList<int>& ColumnMap() const { return m_columnMap; }
    /// The map as text: the positions joined by ",".
    QString ColumnMapText() const;

    QString ColumnName(int index) const override;
    QString Value(int index) const override;
    void FilteredValue(int index, TValue& value) const override;
    int ColumnCount() const override { return static_cast<int>(m_columnMap.size()); }
    QString ClassName() const override { return QStringLiteral("TPartColumnDataReader"); }

private:
    QList<int> m_columnMap;
};

/// Shows a range of the inner reader's rows: at most MaxRows rows from the
/// 1-based inner row FirstRow on. Positions are counted within the range.
/// Over a reader whose total is unknown the total stays unknown and the
/// range ends by itself after MaxRows rows.
class TPartRowDataReader : public TFilterDataReader {
public:
    TPartRowDataReader(TDataReader& inner, int firstRow, int maxRows);

    int FirstRow() const { return m_firstRow; }
    int MaxRows() const { return m_maxRows; }

    int CurrentIndex() const override;
    void GotoIndex(int index) override;
    bool HasNext() override;
    int TotalRows() const override;
    QString ClassName() const override { return QStringLiteral("TPartRowDataReader"); }

private:
    int m_firstRow;
    int m_maxRows;
};

/// Holds the one column-choosing reader a source hands out.
class TPartColumnDataReaderAdapter {
public:
    /// Frees the reader held before and returns a new one over inner.
    TPartColumnDataReader& Wrap(TDataReader& inner, const QList<int>& columnMap);

private:
    std::unique_ptr<TPartColumnDataReader> m_reader;
};

} // namespace tarnwick
