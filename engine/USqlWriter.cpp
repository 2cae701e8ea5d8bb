/*
 * Turns each row into one SQL statement and appends its text to a file instead of running it.
 * SetTableStruct and InitBySourceTableStruct give the creator the destination structure and the
 * source's field types. BeforeWork opens the file, writes the delete statement in Replace mode and
 * builds the statement template, which NewRow, SetValue and Write then fill and flush row by row.
 */
#include "engine/USqlWriter.h"

#include "engine/UDBWriteExecutor.h"
#include "sql/USqlCreator.h"

namespace tarnwick {

TSqlWriter::TSqlWriter() : m_sqlCreator(std::make_unique<TSqlCreator>()) {}

TSqlWriter::~TSqlWriter() = default;

void TSqlWriter::SetTableStruct(TTableStruct* tableStruct) {
    m_sqlCreator->SetTableStruct(tableStruct);
    SetOutputNames(tableStruct->Columns());
}

void TSqlWriter::InitBySourceTableStruct(const TTableStruct& sourceStruct) {
    TFlatFileWriter::InitBySourceTableStruct(sourceStruct);
    m_sqlCreator->SetTypedNumberColumns(sourceStruct.FieldTypes());
}

void TSqlWriter::ReadSourceSample(const TSampleRows& rows) {
    m_sqlCreator->ReadSourceSampleForToFile(rows);
}

void TSqlWriter::BeforeWork() {
    OpenFile();
    // The mode is compared in lower case, so "Replace" and "REPLACE" both put the delete statement
    // first.
    if (m_sqlCreator->GetLoadType().toLower() == QLatin1String("replace")) {
        WriteText(m_sqlCreator->GetDeleteSql() + QStringLiteral(";\r\n"));
    }
    const QString sql = m_sqlCreator->GetSql() + QStringLiteral(";\r\n");
    m_statement = m_sqlCreator->CreateTemplate(sql);
}

void TSqlWriter::NewRow() {
    m_statement.NewRow();
}

void TSqlWriter::SetValue(int column, const TValue& value) {
    // The creator turns the value into a literal for that column, and the template stores it in
    // the column's slot.
    m_statement.SetValue(column, ValueLiteral(*m_sqlCreator, column, value));
}

void TSqlWriter::Write() {
    WriteText(m_statement.Text());
}

} // namespace tarnwick
