#pragma once

#include "engine/UDataWriter.h"
#include "sql/UTableStruct.h"

#include <QFile>

#include <memory>

namespace tarnwick {

/// A writer into a file: its name (with date place-holders), its encoding
/// and the names and types of its columns.
class TFileWriter : public TDataWriter {
public:
    QString SourceTableName() const { return m_sourceTableName; }
    /// "ANSI", "UTF-8", "UTF-8 + BOM", "Unicode" or "Unicode Big Endian".
    QString Encoding() const { return m_encoding; }
    void SetEncoding(const QString& encoding) { m_encoding = encoding; }
    QString FileNamePattern() const { return m_fileNamePattern; }
    QString FileName() const { return m_fileName; }
    /// The pattern with "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#"
    /// (any case) replaced by the parts of one reading of the local time.
    void SetFileName(const QString& pattern);
    void SetOutputNames(const QStringList& names) { m_outputNames = names; }
    void SetSourceNames(const QStringList& names) { m_sourceNames = names; }
    const QStringList& SourceNames() const { return m_sourceNames; }

    QStringList FieldNames() const override { return m_outputNames; }
    QString Describe() const override { return QStringLiteral("To File: ") + m_fileName; }
    void InitBySourceTableStruct(const TTableStruct& sourceStruct) override;

protected:
    const TFieldTypeDictionary& ColumnTypes() const { return m_columnTypes; }

private:
    QString m_sourceTableName;
    TFieldTypeDictionary m_columnTypes;
    QString m_encoding = QStringLiteral("UTF-8");
    QString m_fileNamePattern;
    QString m_fileName;
    QStringList m_outputNames;
    QStringList m_sourceNames;
};

/// A file writer that owns its open file: folders are created, an existing
/// file is kept as FileName + ".bak", and the text is written in the encoding
/// after its byte-order mark.
class TFlatFileWriter : public TFileWriter {
public:
    TFlatFileWriter();
    ~TFlatFileWriter() override;

    void AfterWork() override;
    bool IsWorking() const override { return m_file != nullptr; }
    /// Files that hold a user's rows are readable by their owner only.
    void SetOwnerOnly(bool value) { m_ownerOnly = value; }

protected:
    /// Opens FileName anew, the former file of that name (when it holds
    /// anything) kept as FileName + ".bak"; TIoError when it cannot.
    void OpenFile();
    void WriteText(const QString& text);

private:
    std::unique_ptr<QFile> m_file;
    bool m_ownerOnly = false;
};

/// Delimited text rows: every value quoted (quotes doubled, line breaks
/// flattened to blanks), the delimiter between values, CR LF after a row.
class TTxtWriter : public TFlatFileWriter {
public:
    void SetDelimiter(const QString& delimiter) { m_delimiter = delimiter; }
    void SetQuoteChar(const QString& quoteChar) { m_quoteChar = quoteChar; }
    void SetWriteHeader(bool value) { m_writeHeader = value; }
    void SetTrailingDelimiter(bool value) { m_trailingDelimiter = value; }
    void SetQuoteAll(bool value) { m_quoteAll = value; }
    void SetFlattenLineBreaks(bool value) { m_flattenLineBreaks = value; }

    /// Opens the file and writes the header line when asked.
    void BeforeWork() override;
    void NewRow() override { m_line.clear(); }
    void SetValue(int column, const TValue& value) override;
    void Write() override;
    QString ClassName() const override { return QStringLiteral("TTxtWriter"); }

private:
    QString m_line;
    QString m_delimiter = QStringLiteral(",");
    QString m_quoteChar = QStringLiteral("\"");
    bool m_writeHeader = false;
    bool m_trailingDelimiter = false;
    bool m_quoteAll = true;
    bool m_flattenLineBreaks = true;
};

} // namespace tarnwick
