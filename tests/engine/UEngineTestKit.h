#pragma once

// Small real parts for engine tests: an in-memory reader, an item that hands
// a reader and a writer to the converter, and SQLite destinations.

#include "core/UError.h"
#include "db/USqliteDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertItem.h"
#include "engine/USqliteWriter.h"
#include "sql/UDBTableStruct.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace tarnwick::test {

using TCell = std::optional<QString>;
using TRows = std::vector<std::vector<TCell>>;

/// Rows from memory, read as text columns; a cell can be made to fail.
class TRowsReader : public TDataReader {
public:
    TRowsReader(QStringList names, TRows rows)
        : m_names(std::move(names)), m_rows(std::move(rows)) {}

    /// The total the reader reports; the row count unless set (-1: unknown).
    void SetReportedTotal(int total) { m_reportedTotal = total; }
    /// Reading this (1-based row, column) raises.
    void FailAt(int row, int column) {
        m_failRow = row;
        m_failColumn = column;
    }
    /// Asking whether there is a next row raises once the reader stands on this row.
    void BreakAt(int row) { m_breakRow = row; }

    void Open() override { m_index = 1; }
    void Close() override { m_index = 0; }
    void GotoIndex(int index) override {
        while (m_index < index && HasNext()) {
            Next();
        }
    }
    bool HasNext() override {
        if (m_index == m_breakRow) {
            throw TError(QStringLiteral("the source went away"));
        }
        return m_index >= 1 && m_index <= static_cast<int>(m_rows.size());
    }
    void Next() override { ++m_index; }
    QString ColumnName(int index) const override { return m_names.at(index); }
    QString Value(int index) const override { return Cell(index).value_or(QString()); }
    void FilteredValue(int index, TValue& value) const override {
        if (m_index == m_failRow && index == m_failColumn) {
            throw TError(QStringLiteral("cannot read"));
        }
        const TCell& cell = Cell(index);
        if (cell) {
            value.SetText(*cell, false);
        } else {
            value.SetNull(false);
        }
    }
    int TotalRows() const override {
        return m_reportedTotal ? *m_reportedTotal : static_cast<int>(m_rows.size());
    }
    int ColumnCount() const override { return static_cast<int>(m_names.size()); }
    QString Describe() const override { return QStringLiteral("From Table: memory"); }
    QString BadFileName() const override { return BadFileNameFor(QStringLiteral("memory")); }
    QString ClassName() const override { return QStringLiteral("TRowsReader"); }

private:
    const TCell& Cell(int index) const {
        return m_rows.at(static_cast<size_t>(m_index - 1)).at(static_cast<size_t>(index));
    }

    QStringList m_names;
    TRows m_rows;
    std::optional<int> m_reportedTotal;
    int m_failRow = -1;
    int m_failColumn = -1;
    int m_breakRow = -1;
};

/// An item over a given reader and writer, with optional row selection.
class TTestItem : public TConvertItem {
public:
    TTestItem(TDataReader& reader, TDataWriter& writer) : m_reader(reader), m_writer(writer) {}

protected:
    void PrepareSides() override {
        SetSource(&m_reader, nullptr, nullptr, m_reader.ColumnCount(), m_reader.ColumnCount());
        SetDataWriter(&m_writer);
    }

private:
    TDataReader& m_reader;
    TDataWriter& m_writer;
};

/// A fresh SQLite file with one table, its structure and a writer on it.
class TSqliteDest {
public:
    /// Runs the statements (the table's creation first) on a new file; the
    /// structure is filled from the table unless its name is empty.
    explicit TSqliteDest(const QStringList& statements, const QString& table = QStringLiteral("t"));

    TUniConnection& Connection() { return m_connection; }
    TDBTableStruct& TableStruct() { return m_struct; }
    TSqliteWriter& Writer() { return m_writer; }
    QString FileName() const { return m_dir.filePath(QStringLiteral("dest.db")); }
    void SetLoadType(const QString& loadType, const QString& updateKey = QString());

    /// Each row of the statement as "typeof:value|typeof:value", values as quote() gives them.
    QStringList Rows(const QString& sql);

private:
    QTemporaryDir m_dir;
    TUniConnection m_connection;
    TSqliteDBDictionary m_catalog;
    TDBTableStruct m_struct;
    TSqliteWriter m_writer;
};

/// Runs one statement on the connection.
void Exec(TUniConnection& connection, const QString& sql);

} // namespace tarnwick::test
