#pragma once

#include "core/UNameValueList.h"
#include "core/URttiUtil.h"
#include "db/UFieldType.h"
#include "parsing/UDateFormatParser.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarnwick {

/// A list of names with lookups that ignore letter case, in the order added.
class TNameSet {
public:
    void Add(const QString& name);
    bool Contains(const QString& name) const { return m_keys.contains(name.toLower()); }
    void Clear();
    bool IsEmpty() const { return m_names.isEmpty(); }
    int Count() const { return static_cast<int>(m_names.size()); }
    const QStringList& Names() const { return m_names; }
    void Assign(const QStringList& names);

private:
    QStringList m_names;
    QHash<QString, int> m_keys; // lower-case name -> index
};

/// Column name -> field type, names compared without regard to case, kept in
/// the order they were added.
class TFieldTypeDictionary {
public:
    void SetValue(const QString& name, TFieldType type);
    std::optional<TFieldType> TryValue(const QString& name) const;
    bool Contains(const QString& name) const { return m_keys.contains(name.toLower()); }
    void Clear();
    bool IsEmpty() const { return m_entries.empty(); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const std::vector<std::pair<QString, TFieldType>>& Entries() const { return m_entries; }

private:
    std::vector<std::pair<QString, TFieldType>> m_entries;
    QHash<QString, int> m_keys; // lower-case name -> index
};

/// The destination table as a writer sees it: the columns written and their
/// order, their field types and declared types, per-column date formats and
/// NULLIF values, the load type and the update key.
class TTableStruct : public TObject {
public:
    /// Sample rows: each row lists its texts by source column index.
    using TSampleRows = QList<QStringList>;

    TTableStruct();
    ~TTableStruct() override;

    TTableStruct(const TTableStruct&) = delete;
    TTableStruct& operator=(const TTableStruct&) = delete;

    QString DBType() const { return m_dbType; }
    /// A new kind gets the date parser of that kind ("Sqlite" gives the
    /// SQLite parser, created by name); an empty kind the plain parser.
    void SetDBType(const QString& kind);

    TNameValueList& DateFormats() { return m_dateFormats; }
    const TNameValueList& DateFormats() const { return m_dateFormats; }
    TNameValueList& NullIfs() { return m_nullIfs; }
    const TNameValueList& NullIfs() const { return m_nullIfs; }
    TNameSet& NumberColumns() { return m_numberColumns; }
    const TNameSet& NumberColumns() const { return m_numberColumns; }
    QStringList& AllFieldNames() { return m_allFieldNames; }
    const QStringList& AllFieldNames() const { return m_allFieldNames; }
    TNameValueList& FieldDBTypes() { return m_fieldDBTypes; }
    const TNameValueList& FieldDBTypes() const { return m_fieldDBTypes; }
    TFieldTypeDictionary& FieldTypes() { return m_fieldTypes; }
    const TFieldTypeDictionary& FieldTypes() const { return m_fieldTypes; }
    const QStringList& Columns() const { return m_columns; }
    /// Columns := a copy of the list.
    void SetColumns(const QStringList& columns) { m_columns = columns; }
    TDateFormatParser& DateParser() const { return *m_dateParser; }

    QString Schema() const { return m_schema; }
    void SetSchema(const QString& schema) { m_schema = schema; }
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& tableName) { m_tableName = tableName; }
    /// "Append", "Replace", "Update" or "Upsert".
    QString LoadType() const { return m_loadType; }
    void SetLoadType(const QString& loadType) { m_loadType = loadType; }
    QString UpdateKey() const { return m_updateKey; }
    void SetUpdateKey(const QString& updateKey) { m_updateKey = updateKey; }

    /// Empties schema, table, key and every list; the load type becomes
    /// "Replace". The kind and its date parser stay.
    void Reset();

    /// name=field type name ("ftString") of each written column.
    QStringList GetColumnTypeNames() const;
    /// The column's field type is a date or time.
    bool IsDateColumn(const QString& name) const;
    /// Some date format asks for detection ("auto detect", any case).
    bool NeedsDateDetection() const;

    /// Detects the format of every "auto detect" date column from the rows.
    void ReadSourceSample(const TSampleRows& rows);
    /// For output to a file with no table behind it: date formats and number
    /// columns from the sample rows.
    void ReadSourceSampleForToFile(const TSampleRows& rows);
    /// Field types of columns that have none, guessed from the sample rows.
    void ReadSourceSampleForFieldTypes(const TSampleRows& rows);

private:
    /// The sample column count, checked against the column's index.
    void CheckColumnIndex(const char* operation, const QString& name, int index,
                          const TSampleRows& rows) const;
    /// The strict date format of a sample column in the kind's notation, or
    /// empty when the column holds no usable date format.
    QString StrictDateFormat(const TSampleRows& rows, int column);

    QString m_dbType;
    TNameValueList m_dateFormats;
    TNameValueList m_nullIfs;
    TNameSet m_numberColumns;
    QStringList m_allFieldNames;
    TNameValueList m_fieldDBTypes;
    TFieldTypeDictionary m_fieldTypes;
    QStringList m_columns;
    std::unique_ptr<TDateFormatParser> m_dateParser;
    QString m_schema;
    QString m_tableName;
    QString m_loadType = QStringLiteral("Replace");
    QString m_updateKey;
};

} // namespace tarnwick
