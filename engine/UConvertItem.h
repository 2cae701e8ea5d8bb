#pragma once

#include "engine/UBadFileCreator.h"
#include "engine/UDataWriter.h"
#include "engine/UFilterDataReader.h"
#include "sql/UDBTableStruct.h"

#include <memory>

namespace tarnwick {

/// The row selection of an item: "part" takes LoadRows rows after skipping
/// SkipRows; any other type takes every row.
struct TRowsSelect {
    QString loadRowsType;
    int skipRows = 0;
    int loadRows = 0;
};

/// One source-to-destination pair as the item converter sees it: the reader
/// (wrapped for a row range), the writer, the bad-record file, the error
/// limit and the item's place in a many-to-one run. The session fills it
/// from its options for every item, through PrepareSides.
class TConvertItem {
public:
    TConvertItem();
    virtual ~TConvertItem();
    TConvertItem(const TConvertItem&) = delete;
    TConvertItem& operator=(const TConvertItem&) = delete;

    /// Prepares both sides, applies the row selection, gives the writer the
    /// source structure and sample when it wants them, logs the descriptions.
    void Prepare();
    /// The reader is open: the bad-record file learns its columns; a reader
    /// with more columns than the writer is refused.
    void DoAfterDataReaderOpen();

    /// The reader of the rows (a row range over the source's reader when
    /// rows are selected); null before Prepare.
    TDataReader* DataReader() const;
    TDataWriter* DataWriter() const { return m_dataWriter; }
    TBadFileCreator& BadFileCreator() { return m_badFileCreator; }

    bool IsMultiItem() const { return m_isMultiItem; }
    void SetIsMultiItem(bool value) { m_isMultiItem = value; }
    /// Rejected rows an item may have before it stops; 0 means no limit.
    int ErrorsToAllow() const { return m_errorsToAllow; }
    void SetErrorsToAllow(int value) { m_errorsToAllow = value; }
    const TRowsSelect& RowsSelect() const { return m_rowsSelect; }
    void SetRowsSelect(const TRowsSelect& rowsSelect) { m_rowsSelect = rowsSelect; }
    /// A many-to-one run keeps one writer working over its items: only its
    /// last item ends the writer's work.
    void SetManyToOne(bool inManyToOne, bool isLast) {
        m_inManyToOne = inManyToOne;
        m_isLastOfMany = isLast;
    }
    bool EndsWriter() const { return !m_inManyToOne || m_isLastOfMany; }

protected:
    /// The options' part of Prepare: prepare the source and the destination
    /// and hand over their reader, writer and source details with SetSource
    /// and SetDataWriter. Errors fail the item.
    virtual void PrepareSides() = 0;
    /// The source's structure (null when it has none), sample rows, the
    /// number of its chosen columns and of all its columns.
    void SetSource(TDataReader* reader, const TTableStruct* sourceStruct,
                   const TDataWriter::TSampleRows* sampleRows, int selectedColumnCount,
                   int originColumnCount);
    void SetDataWriter(TDataWriter* writer) { m_dataWriter = writer; }

private:
    void ConfigDataReaderWithConvertRowsSelectOptions();

    TDataReader* m_sourceReader = nullptr;                  // not owned
    const TTableStruct* m_sourceStruct = nullptr;           // not owned
    const TDataWriter::TSampleRows* m_sampleRows = nullptr; // not owned
    int m_selectedColumnCount = 0;
    int m_originColumnCount = 0;
    TDataWriter* m_dataWriter = nullptr; // not owned
    std::unique_ptr<TPartRowDataReader> m_partRows;
    TBadFileCreator m_badFileCreator;
    bool m_isMultiItem = false;
    int m_errorsToAllow = 0;
    TRowsSelect m_rowsSelect;
    bool m_inManyToOne = false;
    bool m_isLastOfMany = false;
};

} // namespace tarnwick
