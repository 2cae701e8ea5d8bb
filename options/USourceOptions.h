#pragma once

#include "options/UDataConvertModel.h"

#include <QList>

#include <memory>

namespace tarnwick {

class TDataReader;
class TDBTableStruct;
class TPartColumnDataReaderAdapter;
class TUniConnection;
class TUniDBReader;

/// One source of a conversion: what is read (a table or a query, in the
/// subclasses), which of its columns are chosen, and the first rows and
/// column names of the last sample read.
class TSourceOptions : public TDataConvertModel {
public:
    /// Rows a sample read takes at most.
    static constexpr int kSampleRowCount = 10;
    using TSampleRows = QList<QStringList>;

    TSourceOptions();
    ~TSourceOptions() override;

    /// "SetType1To1"; "SetTypeNTo1" or "SetTypeNToN" inside a many-item set.
    QString SetType() const { return m_setType; }
    void SetSetType(const QString& value) { m_setType = value; }
    QString ItemName() const { return m_itemName; }
    QString DisplayName() const { return m_displayName; }
    bool MapColumns() const { return m_mapColumns; }
    void SetMapColumns(bool value) { m_mapColumns = value; }
    /// Positions (0-based) of the chosen columns in OriginColumns, in reading order.
    const QList<int>& SelectedIndexes() const { return m_selectedIndexes; }
    /// Names of the chosen columns, in the same order.
    const QStringList& SelectedNames() const { return m_selectedNames; }
    /// All column names of the source, from the last sample read.
    const QStringList& OriginColumns() const { return m_originColumns; }
    /// Up to kSampleRowCount rows of value texts, from the last sample read.
    const TSampleRows& SampleRows() const { return m_sampleRows; }
    /// The source's structure (names, field types and declared types).
    TDBTableStruct& TableStruct() const { return *m_tableStruct; }

    /// "Columns" (positions + 1), "SelectedColumnNames" (both joined by "|")
    /// and "MapColumns".
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    /// Reads the sample.
    void AfterLoad() override;
    QString DebugInfo() const override;

    /// The structure's written columns become the selected names.
    virtual void UpdateTableStruct();
    /// The names in OriginColumns at the selected positions.
    virtual QStringList GetSelectedNames() const;
    /// Empties the selection when a selected position lies beyond the columns.
    virtual void DropStaleSelection();
    virtual bool CanSelectByName() const { return true; }
    /// The reader of the rows of an item, configured by PrepareConvert: the
    /// source's reader when every column is chosen, else a reader of the
    /// chosen columns over it.
    virtual TDataReader& DataReader();
    /// Points the reader at the chosen columns of the source.
    virtual void ConfigureReader() = 0;
    /// Work before a conversion prepares. Base: nothing.
    virtual void BeforePrepare();
    /// Position of the name in OriginColumns, or -1.
    virtual int IndexOfColumn(const QString& name) const;
    virtual void RefreshTableStruct();
    virtual QString GetDescription() const = 0;
    virtual QString GetItemName() const = 0;
    virtual void SetItemName(const QString& name) = 0;
    /// The statement that reads every column of the source.
    virtual QString GetReadAllSql() const = 0;

    /// Reads the column names and the first rows of the source.
    void ReadSample();
    /// Before each item's rows are read: the sample, a selection that still
    /// fits the columns (all columns when none is chosen), the structure and
    /// the reader of the chosen columns.
    void PrepareConvert();
    void SelectAllColumns();
    int SelectedColumnCount() const { return static_cast<int>(m_selectedIndexes.size()); }
    int OriginColumnCount() const { return static_cast<int>(m_originColumns.size()); }
    bool IsColumnSelected(int position) const { return m_selectedIndexes.contains(position); }
    void ClearSelection();
    void AddSelected(int position, const QString& name);
    /// With selected names: the positions recomputed from them (-1 for a
    /// name that is no longer a column).
    void RebuildIndexes();
    /// Whether every column is chosen.
    bool AllSelected() const;

protected:
    void SetItemAndDisplayName(const QString& name);
    /// The source connection and the structure bound to the source catalog.
    static TUniConnection& SourceConnection();
    TDBTableStruct& BoundTableStruct();
    /// The source's reader, made on first use by the source side's convert factory.
    TUniDBReader& Reader();

    QStringList m_selectedNames;

private:
    QString m_setType = QStringLiteral("SetType1To1");
    QString m_itemName;
    QString m_displayName;
    bool m_mapColumns = false;
    QList<int> m_selectedIndexes;
    QStringList m_originColumns;
    TSampleRows m_sampleRows;
    std::unique_ptr<TDBTableStruct> m_tableStruct;
    std::unique_ptr<TUniDBReader> m_reader;
    std::unique_ptr<TPartColumnDataReaderAdapter> m_partColumnAdapter;
};

} // namespace tarnwick
