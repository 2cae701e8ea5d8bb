#pragma once

#include "options/USourceOptions.h"
#include "options/USourceSchemaOptions.h"

namespace tarnwick {

/// A source query: a statement run on the source; its item is "Data".
class TQuerySourceOptions : public TSourceOptions {
public:
    /// Descriptions show the whole statement up to this length.
    static constexpr int kDescriptionLength = 85;

    TQuerySourceOptions();

    TSourceQueryOptions& QueryOptions() { return m_queryOptions; }
    const TSourceQueryOptions& QueryOptions() const { return m_queryOptions; }

    /// The column keys, then "Sql".
    void SaveToFile(const QString& fileName, const QString& section) override;
    void LoadFromFile(const QString& fileName, const QString& section) override;
    bool Equals(const TDataConvertModel& other) const override;
    QString DebugInfo() const override;
    QString ClassName() const override { return QStringLiteral("TQuerySourceOptions"); }

    /// Names and field types of the structure from running the statement.
    void UpdateTableStruct() override;
    /// The statement when shorter than 85 characters, else its first 80 + " ...".
    QString GetDescription() const override;
    QString GetItemName() const override;
    /// A query's item is always "Data": the name is not taken.
    void SetItemName(const QString& name) override;
    /// The trimmed statement without one trailing ";".
    QString GetReadAllSql() const override;
    /// A "Query" reader of the statement; the chosen columns are taken from
    /// its rows by the base's column reader.
    void ConfigureReader() override;

private:
    TSourceQueryOptions m_queryOptions;
};

} // namespace tarnwick
