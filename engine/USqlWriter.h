#pragma once

#include "engine/UFileWriter.h"
#include "sql/USqlTemplate.h"

#include <memory>

namespace tarnwick {

class TSqlCreator;

/// Saves the statements of a write mode into a SQL file instead of running
/// them: a "delete from" first in "Replace" mode, then one statement per row
/// with the row's value literals, each ended by ";" and CR LF.
class TSqlWriter : public TFlatFileWriter {
public:
    TSqlWriter();
    ~TSqlWriter() override;

    /// The destination structure (not owned); its written columns are the output names.
    void SetTableStruct(TTableStruct* tableStruct);
    TSqlCreator& SqlCreator() const { return *m_sqlCreator; }

    void InitBySourceTableStruct(const TTableStruct& sourceStruct) override;
    bool NeedReadSourceSample() const override { return true; }
    void ReadSourceSample(const TSampleRows& rows) override;
    void BeforeWork() override;
    void NewRow() override;
    void SetValue(int column, const TValue& value) override;
    void Write() override;
    QString ClassName() const override { return QStringLiteral("TSqlWriter"); }

private:
    std::unique_ptr<TSqlCreator> m_sqlCreator;
    TSqlTemplate m_statement;
};

} // namespace tarnwick
