/*
 * Writes an item's rejected rows to a CSV file through a text writer set to UTF-8 with BOM,
 * owner-only, commas and double quotes. SetReader takes the file name and column names; the file
 * is opened only on the first WriteBadRow. EndCreate closes the file and deletes it when no row
 * was written. Each TError from the writer is caught and logged at Debug.
 */
#include "engine/UBadFileCreator.h"

#include "core/UError.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "engine/UFileWriter.h"
#include "platform/UKnownFolders.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tarnwick {

TBadFileCreator::TBadFileCreator() : m_writer(std::make_unique<TTxtWriter>()) {
    m_writer->SetEncoding(QStringLiteral("UTF-8 + BOM"));
    // Rejected rows are the user's data: for the user's eyes only.
    m_writer->SetOwnerOnly(true);
}

TBadFileCreator::~TBadFileCreator() = default;

void TBadFileCreator::SetReader(TDataReader& reader) {
    m_reader = &reader;
    m_badFileName = reader.BadFileName();
    m_writer->SetDelimiter(QStringLiteral(","));
    m_writer->SetQuoteChar(QStringLiteral("\""));
    // A header row is written only when the reader's tag is non-zero.
    m_writer->SetWriteHeader(reader.ReaderTag() != 0);
    m_columnCount = reader.ColumnCount();
    QStringList names;
    for (int i = 0; i < m_columnCount; ++i) {
        names << reader.ColumnName(i);
    }
    m_writer->SetOutputNames(names);
    m_writer->SetSourceNames(names);
}

void TBadFileCreator::StartCreate() {
    m_hasBadRows = false;
}

void TBadFileCreator::Open() {
    try {
        m_hasBadRows = false;
        // Only a place that takes a file is kept; the probe leaves nothing.
        const bool existed = QFile::exists(m_badFileName);
        QFile probe(m_badFileName);
        // When the name cannot be opened for append, the file moves to the Tarnwick documents
        // folder under the same file name.
        if (!probe.open(QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            m_badFileName = GetDocumentsFolder(QStringLiteral("Tarnwick")) +
                            QFileInfo(m_badFileName).fileName();
        }
        probe.close();
        // The probe may have created an empty file; removing it when none existed before leaves
        // nothing on disk until a row arrives.
        if (!existed) {
            QFile::remove(probe.fileName());
        }
        m_writer->SetFileName(m_badFileName);
        m_writer->BeforeWork();
        m_isOpen = true;
    } catch (const TError& error) {
        TLog::Global().Debug(QStringLiteral("Create bad file error: ") + error.Message());
    }
}

void TBadFileCreator::WriteBadRow(const std::vector<TValue>& row) {
    try {
        if (!m_isOpen) {
            Open();
        }
        // Open may have failed and only logged, or SetReader was never called; the row is then
        // dropped.
        if (!m_isOpen || m_reader == nullptr) {
            return;
        }
        m_writer->NewRow();
        // Values beyond the columns are ignored; e.g. 5 columns and a 3-value row set only indices
        // 0 to 2.
        const int count = std::min(m_columnCount, static_cast<int>(row.size()));
        for (int i = 0; i < count; ++i) {
            m_writer->SetValue(i, row[static_cast<size_t>(i)]);
        }
        m_writer->Write();
        m_hasBadRows = true;
    } catch (const TError& error) {
        TLog::Global().Debug(QStringLiteral("Write bad file error: ") + error.Message());
    }
}

void TBadFileCreator::EndCreate() {
    if (m_isOpen) {
        // Cleared before AfterWork, so a close that throws still leaves the creator closed, and
        // the next WriteBadRow reopens.
        m_isOpen = false;
        try {
            m_writer->AfterWork();
        } catch (const TError& error) {
            TLog::Global().Debug(QStringLiteral("Close bad file error: ") + error.Message());
        }
    }
    if (!m_hasBadRows && !m_badFileName.isEmpty()) {
        QFile::remove(m_badFileName);
    }
}

} // namespace tarnwick
