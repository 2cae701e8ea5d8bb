#pragma once

#include "engine/UDataWriter.h"

#include <memory>

namespace tarnwick {

class TSqlCreator;

/// A writer into a database table described by a table structure (not
/// owned, set by the destination options), with the SQL creator that turns
/// the structure into statements.
class TDBWriter : public TDataWriter {
public:
    TDBWriter();
    ~TDBWriter() override;

    TTableStruct* TableStruct() const { return m_tableStruct; }
    /// Also hands the structure to the SQL creator.
    void SetTableStruct(TTableStruct* tableStruct);
    TSqlCreator& SqlCreator() const { return *m_sqlCreator; }
    /// "Append", "Replace", "Update" or "Upsert".
    QString WriteMode() const;

    /// The structure's written columns.
    QStringList FieldNames() const override;
    bool NeedInitBySourceTableStruct() const override { return false; }
    /// Some date column's format is "auto detect".
    bool NeedReadSourceSample() const override;
    void ReadSourceSample(const TSampleRows& rows) override;

protected:
    TTableStruct& RequireTableStruct() const;

private:
    TTableStruct* m_tableStruct = nullptr; // not owned
    std::unique_ptr<TSqlCreator> m_sqlCreator;
};

} // namespace tarnwick
