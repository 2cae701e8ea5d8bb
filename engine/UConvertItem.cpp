/*
 * Prepares one conversion item before its rows are copied. Prepare calls the subclass's
 * PrepareSides to set the reader, writer and source details, and checks that both a reader and a
 * writer are set. It then wraps the source reader in a row-range reader when the selection type is
 * "part". Last, it hands the writer the source structure and sample rows, but only when the writer
 * asks for them. DataReader returns the wrapper when there is one, so DoAfterDataReaderOpen,
 * called once the reader is open, checks the columns of the selected range.
 */
#include "engine/UConvertItem.h"

#include "core/UError.h"
#include "core/ULog.h"
#include "core/ULogger.h"

namespace tarnwick {

namespace {

void Step(const QString& name) {
    TLog::Global().Debug(name);
}

} // namespace

TConvertItem::TConvertItem() = default;

TConvertItem::~TConvertItem() = default;

TDataReader* TConvertItem::DataReader() const {
    // m_partRows is reset on every SetSource and Prepare, so a wrapper is only ever returned
    // together with the reader it was built over.
    return m_partRows ? m_partRows.get() : m_sourceReader;
}

void TConvertItem::SetSource(TDataReader* reader, const TTableStruct* sourceStruct,
                             const TDataWriter::TSampleRows* sampleRows, int selectedColumnCount,
                             int originColumnCount) {
    // Any wrapper was built over the previous reader, so it is dropped before that reader is
    // replaced.
    m_partRows.reset();
    m_sourceReader = reader;
    m_sourceStruct = sourceStruct;
    m_sampleRows = sampleRows;
    m_selectedColumnCount = selectedColumnCount;
    m_originColumnCount = originColumnCount;
}

void TConvertItem::Prepare() {
    // Dropped before PrepareSides, so an old wrapper is not used when preparing this item throws.
    m_partRows.reset();
    TLog::GetLogger(QStringLiteral("cmdline")).Debug(QStringLiteral("TConvertItem.Prepare"));
    PrepareSides();
    // The check comes after PrepareSides because only the subclass sets the reader and the writer.
    if (m_sourceReader == nullptr || m_dataWriter == nullptr) {
        throw TSetupError(QStringLiteral("In TConvertItem.Prepare, no reader or writer is set"));
    }
    Step(QStringLiteral("ConfigDataReaderWithConvertRowsSelectOptions"));
    ConfigDataReaderWithConvertRowsSelectOptions();
    if (m_dataWriter->NeedInitBySourceTableStruct() && m_sourceStruct != nullptr) {
        Step(QStringLiteral("FDataWriter.InitBySourceTableStruct"));
        m_dataWriter->InitBySourceTableStruct(*m_sourceStruct);
    }
    if (m_dataWriter->NeedReadSourceSample() && m_sampleRows != nullptr) {
        Step(QStringLiteral("FDataWriter.ReadSourceSample"));
        m_dataWriter->ReadSourceSample(*m_sampleRows);
    }
    TLog::Global().Debug(DataReader()->DebugInfo());
    TLog::Global().Debug(m_dataWriter->DebugInfo());
}

void TConvertItem::ConfigDataReaderWithConvertRowsSelectOptions() {
    // The comparison ignores case, so "Part" also selects a range. Any other value, including an
    // empty one, keeps the full source reader.
    if (m_rowsSelect.loadRowsType.compare(QLatin1String("part"), Qt::CaseInsensitive) != 0) {
        return;
    }
    const int skip = m_rowsSelect.skipRows;
    const int total = m_sourceReader->TotalRows();
    // Example: skip 5 with total 5 gives 5 < 6 and throws, while total 6 passes. A total of 0 or
    // less skips this check.
    if (total > 0 && total < skip + 1) {
        throw TError(QStringLiteral("Error: Skip rows (") + QString::number(skip) +
                     QStringLiteral(") >= Total rows (") + QString::number(total) +
                     QLatin1Char(')'));
    }
    // The range starts at skip + 1: skip 3 starts at row 4 and takes loadRows rows.
    m_partRows =
        std::make_unique<TPartRowDataReader>(*m_sourceReader, skip + 1, m_rowsSelect.loadRows);
}

void TConvertItem::DoAfterDataReaderOpen() {
    // Precondition: Prepare has run. Before that, DataReader may return null.
    TDataReader& reader = *DataReader();
    m_badFileCreator.SetReader(reader);
    const int readCount = reader.ColumnCount();
    const int writeCount = m_dataWriter->WriteColumnCount();
    // Equal counts pass; 5 read columns against 4 write columns throws. The message adds the
    // selected and original column counts, so a reader can see whether column selection caused the
    // mismatch.
    if (readCount > writeCount) {
        throw TError(QStringLiteral("ReadColumnCount: %1 > WriteColumnCount: %2, "
                                    "SourceOptions.SelectedColumnCount: %3, "
                                    "SourceOptions.OriginColumnCount: %4. ")
                         .arg(readCount)
                         .arg(writeCount)
                         .arg(m_selectedColumnCount)
                         .arg(m_originColumnCount));
    }
}

} // namespace tarnwick
