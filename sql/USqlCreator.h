#pragma once

#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "parsing/UNumberFormatParser.h"
#include "sql/USqlTemplate.h"
#include "sql/UTableStruct.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tarnwick {

/// Turns a table structure into statement texts (insert, update, upsert,
/// truncate, delete) with one named parameter per written column, and into
/// SQL literals of values for writers that work with text. Keeps the number
/// format found for each column for the rest of a run.
class TSqlCreator : public TObject {
public:
    TSqlCreator();
    ~TSqlCreator() override;

    TSqlCreator(const TSqlCreator&) = delete;
    TSqlCreator& operator=(const TSqlCreator&) = delete;

    /// The table described (not owned); creates the helper of its kind.
    /// Comes before every other operation.
    void SetTableStruct(TTableStruct* tableStruct);
    TTableStruct& TableStruct() const;
    TDBHelper& Helper() const;

    QString GetDBType() const { return TableStruct().DBType(); }
    QString GetSchema() const { return TableStruct().Schema(); }
    QString GetTableName() const { return TableStruct().TableName(); }
    QString GetLoadType() const { return TableStruct().LoadType(); }
    QString GetUpdateKey() const { return TableStruct().UpdateKey(); }
    const QStringList& GetColumns() const { return TableStruct().Columns(); }
    const TNameValueList& GetFieldDBTypes() const { return TableStruct().FieldDBTypes(); }
    const TNameValueList& GetDateFormats() const { return TableStruct().DateFormats(); }
    const TNameValueList& GetNullIfs() const { return TableStruct().NullIfs(); }
    const TFieldTypeDictionary& GetFieldTypes() const { return TableStruct().FieldTypes(); }
    TDateFormatParser& GetDateParser() const { return TableStruct().DateParser(); }

    /// The declared type of the written column at the index.
    QString GetColumnDBType(int index) const;
    QString GetParamName(int index) const;
    const QStringList& ParamNames() const { return m_paramNames; }
    /// ftUnknown when the column has no field type.
    TFieldType GetFieldType(int index) const;
    /// The quoted, qualified table name.
    QString GetFullTableName() const;

    /// Recomputes parameter names, column classes, number formats and value
    /// expressions from the structure.
    void Prepare();

    /// Prepare, then the statement of the load type: update, upsert, or
    /// insert for every other load type.
    QString GetSql();
    QString GetInsertSql() const;
    QString GetBatchInsertSql();
    /// Refuses (TError) a structure whose update key is empty or not among
    /// the written columns: without a where part every row would change.
    QString GetUpdateSql() const;
    QString GetUpsertSql() const;
    QString GetTruncateSql() const;
    QString GetDeleteSql() const;

    /// The SQL literal of a value for the column at the index: null, an
    /// unquoted number, or a quoted, escaped text or date.
    QString GetValueLiteral(int index, const QString& value);
    /// The statement with the column's parameter marker replaced by the
    /// literal of the value. Only whole markers outside quoted texts are
    /// replaced, so literals put in earlier are never searched again.
    virtual QString SubstituteValue(const QString& sql, int index, const QString& value);
    /// A template of the statement whose markers are this creator's
    /// parameters, for building one statement per row without searching
    /// values: SetValue(index, GetValueLiteral(index, value)).
    TSqlTemplate CreateTemplate(const QString& sql) const;

    bool IsNullIfValue(const QString& columnName, const QString& value) const;
    /// The texts that stand for no date (the callers trim and lower-case).
    static bool IsEmptyValue(const QString& text);
    /// "null" or "(null)" exactly: a NULL whatever the column.
    static bool IsNullWord(const QString& text);
    /// A number text that stands for no number: empty, "-", "--" or "N/A"
    /// (any case) once trimmed.
    static bool IsEmptyMarker(const QString& text);
    bool IsDateColumn(const QString& name) const { return m_dateColumns.Contains(name); }
    bool IsNumberColumn(const QString& name) const { return m_numberColumns.Contains(name); }
    bool IsBlobColumn(const QString& name) const { return m_blobColumns.Contains(name); }
    bool HasBlobColumns() const { return !m_blobColumns.IsEmpty(); }
    bool HasBinaryBlob() const { return m_hasBinaryBlob; }
    const TNameSet& DateColumns() const { return m_dateColumns; }
    const TNameSet& NumberColumns() const { return m_numberColumns; }
    const TNameSet& BlobColumns() const { return m_blobColumns; }
    const QStringList& ValueExprs() const { return m_valueExprs; }

    /// The number text normalised, read in the format the column's first
    /// value fixed. Target "SQL" (statement text) or "DB" (parameter value):
    /// both give the same plain text here.
    QString ParseNumber(int index, const QString& text, const QString& target);
    /// The date text in the destination's form, by the column's date format.
    QString ConvertDate(const QString& columnName, const QString& text);
    /// The date-time the text stands for; a column without a format gets the
    /// format of this text, kept for its later values.
    QDateTime ParseDateTime(int index, const QString& text);
    void ClearDateFormats();

    /// Preparation of the SQL-file writer: date formats and number columns
    /// from sample rows.
    void ReadSourceSampleForToFile(const TTableStruct::TSampleRows& rows);
    /// The numeric columns of a type dictionary, named by the caller.
    void SetTypedNumberColumns(const TFieldTypeDictionary& types);

private:
    void MakeParamNames();
    void MakeColumnClasses();
    void MakeValueExprs();
    QString ColumnName(int index) const;
    QString TextLiteral(const QString& text) const;
    QString DateLiteral(int index, const QString& value);
    QString BooleanLiteral(int index, const QString& value);
    QString NumberLiteral(int index, const QString& value);

    bool m_hasBinaryBlob = false;
    QStringList m_paramNames;
    TNameSet m_dateColumns;
    TNameSet m_numberColumns;
    TNameSet m_blobColumns;
    QStringList m_valueExprs;
    TNumberFormatParser m_numberParser;
    std::vector<TNumberFormat> m_numberFormats;
    TNameSet m_typedNumberColumns;
    TTableStruct* m_tableStruct = nullptr; // not owned
    std::unique_ptr<TDBHelper> m_helper;
};

/// The parameter name of a column: every character that is not a letter,
/// digit or "_" becomes "_", line breaks go, only the part before a "/"
/// counts; "p_" before, at most 28 characters, then "_0".
QString BaseParamName(const QString& columnName);

/// The next name to try when a parameter name is taken: its first 26
/// characters, "_" and a counter of three digits or more.
QString NextParamNameCandidate(const QString& name);

/// Whether the text is a plain decimal number ("-12", "3.5", "1e-7") that
/// may stand unquoted in a statement.
bool IsNumericLiteral(const QString& text);

} // namespace tarnwick
