/*
 * Wraps a reader to show part of it, and forwards everything else to the inner reader.
 * TPartColumnDataReader maps each output column to an inner column, with -1 as an empty column.
 * TPartRowDataReader shifts positions so that a window of inner rows reads as rows 1 onward.
 */
#include "engine/UFilterDataReader.h"

#include <algorithm>

namespace tarnwick {

QString TFilterDataReader::PositionText() const {
    return QStringLiteral(" Row ") + QString::number(CurrentIndex());
}

TPartColumnDataReader::TPartColumnDataReader(TDataReader& inner, QList<int> columnMap)
    : TFilterDataReader(inner), m_columnMap(std::move(columnMap)) {}

QString TPartColumnDataReader::ColumnMapText() const {
    QStringList parts;
    for (int column : m_columnMap) {
        parts << QString::number(column);
    }
    return parts.join(QLatin1Char(','));
}

// at() requires the index to lie within the map. A -1 entry gives an empty name and an empty
// value.
QString TPartColumnDataReader::ColumnName(int index) const {
    const int column = m_columnMap.at(index);
    return column < 0 ? QString() : Inner().ColumnName(column);
}

QString TPartColumnDataReader::Value(int index) const {
    const int column = m_columnMap.at(index);
    return column < 0 ? QString() : Inner().Value(column);
}

void TPartColumnDataReader::FilteredValue(int index, TValue& value) const {
    const int column = m_columnMap.at(index);
    if (column < 0) {
        // An unmapped column is an empty, non-NULL, untyped text, not a NULL.
        value.SetText(QString(), false);
        return;
    }
    Inner().FilteredValue(column, value);
}

TPartRowDataReader::TPartRowDataReader(TDataReader& inner, int firstRow, int maxRows)
    : TFilterDataReader(inner), m_firstRow(firstRow), m_maxRows(maxRows) {}

// Example: with FirstRow 11, inner row 11 is position 1 and inner row 15 is position 5.
int TPartRowDataReader::CurrentIndex() const {
    return Inner().CurrentIndex() - m_firstRow + 1;
}

void TPartRowDataReader::GotoIndex(int index) {
    Inner().GotoIndex(index + m_firstRow - 1);
}

bool TPartRowDataReader::HasNext() {
    // With MaxRows 5, positions 1 to 5 pass, and at position 6 HasNext is false whatever the inner
    // reader holds.
    return CurrentIndex() <= m_maxRows && Inner().HasNext();
}

int TPartRowDataReader::TotalRows() const {
    const int inner = Inner().TotalRows();
    if (inner < 0) {
        return -1;
    }
    // Example: 100 inner rows, FirstRow 98 and MaxRows 5 give min(3, 5) = 3. FirstRow 120 gives
    // -19, which is clamped to 0.
    return std::max(0, std::min(inner + 1 - m_firstRow, m_maxRows));
}

TPartColumnDataReader& TPartColumnDataReaderAdapter::Wrap(TDataReader& inner,
                                                          const QList<int>& columnMap) {
    // The previous reader is freed before the new one is built, so any reference from an earlier
    // Wrap dangles afterwards.
    m_reader.reset();
    m_reader = std::make_unique<TPartColumnDataReader>(inner, columnMap);
    return *m_reader;
}

} // namespace tarnwick
