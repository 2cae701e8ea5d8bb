#pragma once

#include "core/UNameValueList.h"
#include "db/UUniDataSet.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace tarnwick {

enum class TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

/// A named parameter of a statement (":name" in the text). Its data type
/// decides how the value is bound: text types as text, integer and Boolean
/// types as integers, Float and Currency as doubles, BCD as exact decimal
/// text, date types as "yyyy-MM-dd HH:mm:ss[.zzz]" texts, binary types as
/// bytes (a text given for a binary type is taken one byte per character).
class TUniParam {
public:
    explicit TUniParam(QString name) : m_name(std::move(name)) {}

    QString Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    QVariant Value() const { return m_value; }
    /// Sets the value, keeping the data type.
    void SetValue(const QVariant& value) { m_value = value; }
    bool IsNull() const { return m_value.isNull(); }
    /// Makes the value NULL, keeping the data type.
    void Clear() { m_value = QVariant(); }

    QString AsString() const { return m_value.toString(); }
    void SetAsString(const QString& value) { Set(TFieldType::ftString, value); }
    void SetAsWideString(const QString& value) { Set(TFieldType::ftWideString, value); }
    void SetAsMemo(const QString& value) { Set(TFieldType::ftMemo, value); }
    void SetAsWideMemo(const QString& value) { Set(TFieldType::ftWideMemo, value); }
    void SetAsInteger(int value) { Set(TFieldType::ftInteger, value); }
    void SetAsLargeInt(qint64 value) { Set(TFieldType::ftLargeint, value); }
    void SetAsFloat(double value) { Set(TFieldType::ftFloat, value); }
    void SetAsCurrency(double value) { Set(TFieldType::ftCurrency, value); }
    void SetAsBoolean(bool value) { Set(TFieldType::ftBoolean, value); }
    void SetAsDateTime(const QDateTime& value) { Set(TFieldType::ftDateTime, value); }
    void SetAsDate(const QDate& value) { Set(TFieldType::ftDate, value); }
    void SetAsTime(const QTime& value) { Set(TFieldType::ftTime, value); }
    void SetAsBlob(const QByteArray& value) { Set(TFieldType::ftBlob, value); }
    void SetAsBytes(const QByteArray& value) { Set(TFieldType::ftVarBytes, value); }

private:
    void Set(TFieldType type, const QVariant& value) {
        m_dataType = type;
        m_value = value;
    }

    QString m_name;
    TFieldType m_dataType = TFieldType::ftUnknown;
    TParamType m_paramType = TParamType::ptUnknown;
    QVariant m_value;
};

/// The parameters of a statement in order of first appearance; names are
/// compared without regard to case and a name used twice is one parameter.
class TUniParams {
public:
    int Count() const { return static_cast<int>(m_params.size()); }
    TUniParam& Items(int index) const;
    TUniParam& operator[](int index) const { return Items(index); }
    /// TDbError "Parameter '" + name + "' not found" when missing.
    TUniParam& ParamByName(const QString& name) const;
    TUniParam* FindParam(const QString& name) const;

    /// Replaces the list by these names; values and types of names that stay are kept.
    void Rebuild(const QStringList& names);

private:
    std::vector<std::unique_ptr<TUniParam>> m_params;
};

/// A statement on a connection. Open runs a statement that returns rows and
/// stands on its first row; Execute runs any statement (one that returns rows
/// is left open like Open). Rows are read forward only, straight from the
/// engine. One query holds one statement; TUniScript runs several.
class TUniQuery : public TUniDataSet {
public:
    TUniQuery();
    explicit TUniQuery(TUniConnection* connection);
    ~TUniQuery() override;

    QString SQL() const { return m_sql; }
    /// Sets the statement text: closes and unprepares, and rebuilds the
    /// parameter list from the ":name" markers of the text.
    void SetSQL(const QString& sql);
    TUniParams& Params() { return m_params; }
    TUniParam& ParamByName(const QString& name) const { return m_params.ParamByName(name); }
    /// Macros: "&name" in the text is replaced by the value of that name
    /// before the statement is prepared.
    TNameValueList& Macros() { return m_macros; }

    /// Options the callers set. The engine always reads forward only and
    /// fetches rows one by one as they are asked for, so UniDirectional and
    /// FetchRows change nothing here; QueryRecCount off still gives a true
    /// RecordCount (a count is taken when asked for).
    bool UniDirectional() const { return m_uniDirectional; }
    void SetUniDirectional(bool value) { m_uniDirectional = value; }
    int FetchRows() const { return m_fetchRows; }
    void SetFetchRows(int value) { m_fetchRows = value; }
    bool QueryRecCount() const { return m_queryRecCount; }
    void SetQueryRecCount(bool value) { m_queryRecCount = value; }
    /// With AutoPrepare off the statement is prepared on each Open/Execute
    /// unless Prepare was called; with it on it stays prepared.
    bool AutoPrepare() const { return m_autoPrepare; }
    void SetAutoPrepare(bool value) { m_autoPrepare = value; }

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return m_prepared; }

    void Open() override;
    void Execute();
    void ExecSQL() { Execute(); }
    void Close() override;
    /// Rows changed by the last statement that did not return rows.
    qint64 RowsAffected() const { return m_rowsAffected; }
    /// Whether the statement returns rows (prepares it).
    bool ReturnsRows();

    /// A statement run once per row binds its values here, straight onto the
    /// prepared statement, and runs with ExecuteBound: no variant, no copy of
    /// a parameter list, and text encoded into a buffer the parameter keeps.
    /// `param` is the parameter's index in Params(); a value stays bound
    /// until it is bound again or Execute/Open binds the parameters' values.
    void BindNull(int param);
    void BindInteger(int param, qint64 value);
    void BindFloat(int param, double value);
    void BindText(int param, QStringView text);
    /// Text that is already UTF-8, bound as it is.
    void BindUtf8(int param, QByteArrayView utf8);
    void BindBytes(int param, QByteArrayView bytes);
    /// Runs the statement (one that returns no rows) with the values bound above.
    void ExecuteBound();

    /// The total number of rows of the open result (counted once, when first
    /// asked); 0 when closed.
    qint64 RecordCount() override;

protected:
    bool FetchNext() override;
    TUniStorage StorageAt(int index) const override;
    qint64 IntegerAt(int index) const override;
    double FloatAt(int index) const override;
    QString TextAt(int index) const override;
    void TextInto(int index, QString& text) const override;
    bool Utf8At(int index, QByteArrayView& bytes) const override;
    QByteArray BlobAt(int index) const override;
    void ConnectionClosing() override;

private:
    struct TStatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using TStatementPtr = std::unique_ptr<sqlite3_stmt, TStatementDeleter>;

    TStatementPtr PrepareStatement(const QString& sqliteText) const;
    void EnsureStatement();
    void BindParams(sqlite3_stmt* statement) const;
    /// The markers of parameter `param` in the prepared statement.
    const std::vector<int>& MarkersOf(int param);
    void CheckBind(int status) const;
    void Run(bool requireRows);
    /// Whether the session carries the statement out itself instead of
    /// preparing it (an Access file's data definition).
    bool SessionRunsStatement();
    void BuildFields();
    [[noreturn]] void ThrowEngineError() const;

    QString m_sql;
    QString m_sqliteText;
    QStringList m_columnTypes; // the session's types of undeclared result columns
    TUniParams m_params;
    TNameValueList m_macros;
    bool m_uniDirectional = false;
    int m_fetchRows = 25;
    bool m_queryRecCount = false;
    bool m_autoPrepare = false;
    bool m_prepared = false;
    TStatementPtr m_statement;
    // The parameter of each marker of m_statement, found once per statement:
    // a statement run for every row must not look its names up every time.
    mutable std::vector<const TUniParam*> m_markerParams;
    mutable bool m_markerParamsFound = false;
    // The reverse for the Bind calls, and the UTF-8 each text parameter is
    // bound from (kept until the next bind, as SQLite reads it in place).
    std::vector<std::vector<int>> m_paramMarkers;
    std::vector<QByteArray> m_boundText;
    qint64 m_rowsAffected = 0;
    qint64 m_recordCount = -1;
};

} // namespace tarnwick
