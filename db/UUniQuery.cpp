/*
 * Runs one SQLite statement per query object. SetSQL stores the text and rebuilds the named
 * parameter list. EnsureStatement expands macros, has the session turn the text into its SQLite
 * form, and prepares it once. Run then binds the parameters' values and steps once: it either
 * records the changed-row count or builds fields and leaves the result open for FetchNext and the
 * column readers. A per-row path (MarkersOf, the Bind calls, ExecuteBound) binds values straight
 * onto the prepared statement without going through TUniParam values. The prepared statement
 * survives Close only after Prepare or with AutoPrepare on.
 */
#include "db/UUniQuery.h"

#include "core/UError.h"
#include "db/USqlText.h"
#include "db/UUniConnection.h"
#include "db/UUniProvider.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <sqlite3.h>

#include <cstring>

namespace tarnwick {

namespace {

/// One step of a statement: SQLITE_ROW or SQLITE_DONE, else the
/// connection's error with the statement (the statement is reset first).
int StepStatement(sqlite3_stmt* statement, sqlite3* db, const QString& sql) {
    // The message is read before sqlite3_reset, so the error reported is the one from this step.
    // The reset lets the statement be stepped again from the start.
    const int status = sqlite3_step(statement);
    if (status != SQLITE_ROW && status != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_reset(statement);
        throw TDbError(message, sql);
    }
    return status;
}

/// Whole numbers, Yes/No included: bound and read as integers.
bool IsIntegerType(TFieldType type) {
    // Booleans count here, so they are bound as the integers 0 and 1.
    return IsWholeNumberFieldType(type) || type == TFieldType::ftBoolean;
}

bool IsTextType(TFieldType type) {
    // GUID values are bound as text like the string types.
    return IsTextFieldType(type) || type == TFieldType::ftGuid;
}

bool IsFloatType(TFieldType type) {
    // Currency is bound as a double; BCD is not in this set and goes in as text in BindParam.
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency ||
           type == TFieldType::ftExtended || type == TFieldType::ftSingle;
}

bool IsBinaryType(TFieldType type) {
    return type == TFieldType::ftBlob || type == TFieldType::ftBytes ||
           type == TFieldType::ftVarBytes || type == TFieldType::ftGraphic ||
           type == TFieldType::ftOraBlob;
}

/// Unicode connections hand out wide text fields.
TFieldType WideType(TFieldType type) {
    // Only the three narrow text types change; every other type passes through unchanged.
    switch (type) {
    case TFieldType::ftString:
        return TFieldType::ftWideString;
    case TFieldType::ftFixedChar:
        return TFieldType::ftFixedWideChar;
    case TFieldType::ftMemo:
        return TFieldType::ftWideMemo;
    default:
        return type;
    }
}

// The value's variant type decides the form; the field type only narrows a QDateTime to its date
// or its time part.
QString DateText(TFieldType type, const QVariant& value) {
    // The millisecond suffix is added only when msec is non-zero, so whole seconds print without
    // ".000".
    const QString millis = QStringLiteral(".zzz");
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz")
                                              : QStringLiteral("HH:mm:ss"));
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (type == TFieldType::ftDate) {
            return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
        }
        if (type == TFieldType::ftTime) {
            return dateTime.time().toString(QStringLiteral("HH:mm:ss") +
                                            (dateTime.time().msec() != 0 ? millis : QString()));
        }
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss") +
                                 (dateTime.time().msec() != 0 ? millis : QString()));
    }
    default:
        // Any other variant, such as a string already holding a date text, goes in as its toString
        // form.
        return value.toString();
    }
}

void BindText(sqlite3_stmt* statement, int index, const QString& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the local QByteArray may go away when this
    // returns.
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text64(statement, index, utf8.constData(),
                        static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void BindBytes(sqlite3_stmt* statement, int index, const QByteArray& bytes) {
    // A zero-length value must stay a zero-length blob, not NULL.
    sqlite3_bind_blob64(statement, index, bytes.isNull() ? "" : bytes.constData(),
                        static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
}

// Fallback used when the parameter's declared type gives no rule: the variant's runtime type picks
// the storage class.
void BindByValue(sqlite3_stmt* statement, int index, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    // Unsigned 64-bit values are bound as doubles, as the floating types are.
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case QMetaType::QByteArray:
        BindBytes(statement, index, value.toByteArray());
        return;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        // A date value with no field type is formatted as ftDateTime. A QDate gives "yyyy-MM-dd",
        // a QTime "HH:mm:ss", and a QDateTime the full stamp.
        BindText(statement, index, DateText(TFieldType::ftDateTime, value));
        return;
    default:
        BindText(statement, index, value.toString());
        return;
    }
}

// The parameter's DataType picks the binding first and the variant's type second. A null value
// binds as SQL NULL whatever the type.
void BindParam(sqlite3_stmt* statement, int index, const TUniParam& param) {
    const QVariant value = param.Value();
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const TFieldType type = param.DataType();
    // Text given for a numeric, Boolean or binary type is converted below rather than bound as
    // text.
    const bool isText = value.typeId() == QMetaType::QString;
    if (IsBinaryType(type)) {
        // Text for a binary type becomes Latin-1 bytes, one byte per character.
        BindBytes(statement, index, isText ? value.toString().toLatin1() : value.toByteArray());
    } else if (IsDateTimeFieldType(type)) {
        BindText(statement, index, DateText(type, value));
    } else if (type == TFieldType::ftBoolean) {
        // Numeric text binds 1 when non-zero, so "2" gives 1 and "0.0" gives 0. Any other text
        // gives 1 only for "true" in any case, so "yes" gives 0.
        if (isText) {
            const QString text = value.toString().trimmed();
            bool ok = false;
            const double number = text.toDouble(&ok);
            sqlite3_bind_int(
                statement, index,
                ok ? (number != 0 ? 1 : 0)
                   : (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? 1 : 0));
        } else {
            sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
        }
    } else if (IsIntegerType(type) && isText) {
        // A text that is no number goes in as it is; the column's affinity decides.
        bool ok = false;
        // " 42 " is trimmed and binds the integer 42; "4.5" fails toLongLong and goes in as the
        // text "4.5".
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            sqlite3_bind_int64(statement, index, number);
        } else {
            BindText(statement, index, value.toString());
        }
    } else if (IsIntegerType(type)) {
        sqlite3_bind_int64(statement, index, value.toLongLong());
    } else if (IsFloatType(type) && isText) {
        bool ok = false;
        // " 1e3 " converts and binds 1000.0; "abc" fails and is bound as text.
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            sqlite3_bind_double(statement, index, number);
        } else {
            BindText(statement, index, value.toString());
        }
    } else if (IsFloatType(type)) {
        sqlite3_bind_double(statement, index, value.toDouble());
    } else if (IsTextType(type) || type == TFieldType::ftBCD || type == TFieldType::ftFMTBcd) {
        BindText(statement, index, value.toString());
    } else {
        // ftUnknown and every type not matched above fall back to the variant's own type.
        BindByValue(statement, index, value);
    }
}

// Maps a value's storage class to a field type; NULL and text both give ftString.
TFieldType TypeOfStorage(int storage) {
    switch (storage) {
    case SQLITE_INTEGER:
        return TFieldType::ftLargeint;
    case SQLITE_FLOAT:
        return TFieldType::ftFloat;
    case SQLITE_BLOB:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}

} // namespace

// Out-of-range indexes throw TDbError instead of reading past the vector.
TUniParam& TUniParams::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw TDbError(QStringLiteral("Parameter index out of range: %1").arg(index));
    }
    return *m_params[static_cast<size_t>(index)];
}

TUniParam& TUniParams::ParamByName(const QString& name) const {
    if (TUniParam* param = FindParam(name)) {
        return *param;
    }
    throw TDbError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Linear search ignoring case; the first match wins.
TUniParam* TUniParams::FindParam(const QString& name) const {
    for (const auto& param : m_params) {
        if (param->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return param.get();
        }
    }
    return nullptr;
}

// Builds the list in the order of names. An existing parameter whose name matches in any case is
// moved over with its value and type, and a new parameter is made for each other name.
void TUniParams::Rebuild(const QStringList& names) {
    std::vector<std::unique_ptr<TUniParam>> rebuilt;
    for (const QString& name : names) {
        std::unique_ptr<TUniParam> kept;
        for (auto& param : m_params) {
            // The null check skips entries already moved out for an earlier name.
            if (param && param->Name().compare(name, Qt::CaseInsensitive) == 0) {
                kept = std::move(param);
                break;
            }
        }
        rebuilt.push_back(kept ? std::move(kept) : std::make_unique<TUniParam>(name));
    }
    // Old parameters not taken are destroyed here, so pointers to them held in the marker caches
    // are stale until those caches are rebuilt.
    m_params = std::move(rebuilt);
}

void TUniQuery::TStatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

TUniQuery::TUniQuery() = default;

TUniQuery::TUniQuery(TUniConnection* connection) {
    SetConnection(connection);
}

TUniQuery::~TUniQuery() = default;

void TUniQuery::SetSQL(const QString& sql) {
    // Close rewinds any open result before UnPrepare finalizes the statement built from the old
    // text.
    Close();
    UnPrepare();
    m_sql = sql;
    // Values and types of parameters whose names survive into the new text are kept.
    m_params.Rebuild(ParamNamesOf(sql));
    m_markerParamsFound = false;
    // These caches hold indexes and pointers for the old parameter list and statement.
    m_paramMarkers.clear();
}

// Setting m_prepared makes Close and Run keep the statement instead of finalizing it after each
// use.
void TUniQuery::Prepare() {
    EnsureStatement();
    m_prepared = true;
}

void TUniQuery::UnPrepare() {
    if (Active()) {
        Close();
    }
    m_statement.reset();
    m_prepared = false;
}

void TUniQuery::Open() {
    Run(true);
}

void TUniQuery::Execute() {
    Run(false);
}

bool TUniQuery::SessionRunsStatement() {
    // Only asked while nothing is prepared; once a statement is prepared, the query always steps
    // it itself.
    return !m_statement &&
           RequireConnection().Session().RunsOwnStatement(ApplyMacros(m_sql, m_macros));
}

bool TUniQuery::ReturnsRows() {
    // A statement the session carries out itself gives no rows.
    if (SessionRunsStatement()) {
        return false;
    }
    // The statement prepared here stays in m_statement until the next Close, which drops it unless
    // Prepare was called or AutoPrepare is on.
    EnsureStatement();
    return sqlite3_column_count(m_statement.get()) > 0;
}

void TUniQuery::Close() {
    if (m_statement) {
        // The reset rewinds the cursor so the next Run starts from the first row.
        sqlite3_reset(m_statement.get());
        if (!m_prepared && !m_autoPrepare) {
            // Finalizing here means the next Open prepares again, so macro changes take effect
            // only on unprepared queries.
            m_statement.reset();
        }
    }
    // -1 marks the count as not taken yet.
    m_recordCount = -1;
    TUniDataSet::Close();
}

qint64 TUniQuery::RecordCount() {
    if (!Active() || !m_statement) {
        return 0;
    }
    if (m_recordCount >= 0) {
        return m_recordCount;
    }
    // A second statement counts, so the rows the caller reads stay in place.
    TStatementPtr counter;
    try {
        // The newline before the closing parenthesis keeps a trailing "--" comment in the text
        // from swallowing it.
        counter =
            PrepareStatement(QStringLiteral("select count(*) from (\n%1\n)").arg(m_sqliteText));
    } catch (const TDbError&) {
        counter.reset();
    }
    if (counter) {
        // The counter has the same markers, so the same parameter values are bound.
        BindParams(counter.get());
        if (sqlite3_step(counter.get()) != SQLITE_ROW) {
            ThrowEngineError();
        }
        m_recordCount = sqlite3_column_int64(counter.get(), 0);
        return m_recordCount;
    }
    // Statements that cannot be a sub-query (PRAGMA and the like) are walked.
    TStatementPtr walker = PrepareStatement(m_sqliteText);
    BindParams(walker.get());
    qint64 rows = 0;
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(walker.get())) == SQLITE_ROW) {
        ++rows;
    }
    if (status != SQLITE_DONE) {
        ThrowEngineError();
    }
    m_recordCount = rows;
    return m_recordCount;
}

bool TUniQuery::FetchNext() {
    // Returns false at the end of the result and throws on any other status; it does not reset the
    // statement.
    const int status = sqlite3_step(m_statement.get());
    if (status == SQLITE_ROW) {
        return true;
    }
    if (status != SQLITE_DONE) {
        ThrowEngineError();
    }
    return false;
}

TUniStorage TUniQuery::StorageAt(int index) const {
    // The storage class is that of the current row's value and may differ from row to row in one
    // column.
    switch (sqlite3_column_type(m_statement.get(), index)) {
    case SQLITE_INTEGER:
        return TUniStorage::Integer;
    case SQLITE_FLOAT:
        return TUniStorage::Float;
    case SQLITE_TEXT:
        return TUniStorage::Text;
    case SQLITE_BLOB:
        return TUniStorage::Blob;
    default:
        return TUniStorage::Null;
    }
}

qint64 TUniQuery::IntegerAt(int index) const {
    return sqlite3_column_int64(m_statement.get(), index);
}

double TUniQuery::FloatAt(int index) const {
    return sqlite3_column_double(m_statement.get(), index);
}

QString TUniQuery::TextAt(int index) const {
    // sqlite3_column_text comes before sqlite3_column_bytes, so the byte count is that of the
    // UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), index));
    const int size = sqlite3_column_bytes(m_statement.get(), index);
    return QString::fromUtf8(text, size);
}

// Decodes into the caller's string: it is sized to the decoder's worst case and truncated to what
// was written, so a string kept across rows can reuse its capacity.
void TUniQuery::TextInto(int index, QString& text) const {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), index));
    const int size = sqlite3_column_bytes(m_statement.get(), index);
    QStringDecoder decoder(QStringDecoder::Utf8);
    text.resize(decoder.requiredSpace(size));
    const QChar* end = decoder.appendToBuffer(text.data(), QByteArrayView(utf8, size));
    text.truncate(end - text.constData());
}

bool TUniQuery::Utf8At(int index, QByteArrayView& bytes) const {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), index));
    // The view points into SQLite's memory and is valid only until the next step or reset of the
    // statement.
    bytes = QByteArrayView(utf8, sqlite3_column_bytes(m_statement.get(), index));
    return true;
}

QByteArray TUniQuery::BlobAt(int index) const {
    const void* data = sqlite3_column_blob(m_statement.get(), index);
    const int size = sqlite3_column_bytes(m_statement.get(), index);
    // A zero-length blob gives an empty but non-null QByteArray; NULL is told apart through
    // StorageAt.
    return size > 0 ? QByteArray(static_cast<const char*>(data), size) : QByteArray("");
}

void TUniQuery::ConnectionClosing() {
    // The base Close is used, so no reset runs. The statement is finalized whatever m_prepared
    // says, because it belongs to the closing connection.
    TUniDataSet::Close();
    m_statement.reset();
    m_prepared = false;
    m_recordCount = -1;
}

TUniQuery::TStatementPtr TUniQuery::PrepareStatement(const QString& sqliteText) const {
    TUniSession& session = RequireConnection().Session();
    const QByteArray utf8 = sqliteText.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int status = sqlite3_prepare_v2(session.Handle(), utf8.constData(),
                                          static_cast<int>(utf8.size()), &raw, &tail);
    // Wrapped at once so the statement is finalized if any check below throws.
    TStatementPtr statement(raw);
    if (status != SQLITE_OK) {
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(session.Handle())), m_sql);
    }
    // A text of only blanks or comments prepares with SQLITE_OK but gives a null statement.
    if (!statement) {
        throw TDbError(QStringLiteral("The statement is empty"), m_sql);
    }
    // Anything after the first statement but blanks and comments would be
    // silently ignored by the engine; a query runs exactly one statement.
    const char* end = utf8.constData() + utf8.size();
    // Each remaining piece is prepared in turn. A real statement or an error means more than
    // blanks and comments followed.
    while (tail != nullptr && tail < end) {
        sqlite3_stmt* extra = nullptr;
        const char* nextTail = nullptr;
        const int extraStatus = sqlite3_prepare_v2(session.Handle(), tail,
                                                   static_cast<int>(end - tail), &extra, &nextTail);
        TStatementPtr extraStatement(extra);
        if (extraStatement || extraStatus != SQLITE_OK) {
            throw TDbError(
                QStringLiteral("A query runs one statement; use a script to run several"), m_sql);
        }
        // No progress means the tail cannot advance further.
        if (nextTail == tail) {
            break;
        }
        tail = nextTail;
    }
    return statement;
}

// Returns at once when prepared. Otherwise it expands macros, lets the session translate the text,
// prepares it and has the session check it. m_statement is set only after all of these succeed, so
// a failure leaves the query unprepared.
void TUniQuery::EnsureStatement() {
    if (m_statement) {
        return;
    }
    TUniSession& session = RequireConnection().Session();
    const QString text = ApplyMacros(m_sql, m_macros);
    TSessionStatement prepared = session.StatementText(text);
    m_sqliteText = std::move(prepared.sql);
    m_columnTypes = std::move(prepared.columnTypes);
    TStatementPtr statement = PrepareStatement(m_sqliteText);
    session.CheckPrepared(statement.get(), text);
    m_statement = std::move(statement);
    // The marker caches belonged to the previous statement.
    m_markerParamsFound = false;
    m_paramMarkers.clear();
}

void TUniQuery::BindParams(sqlite3_stmt* statement) const {
    // Clearing first makes a marker with no matching parameter bind as NULL instead of keeping an
    // earlier value.
    sqlite3_clear_bindings(statement);
    const int count = sqlite3_bind_parameter_count(statement);
    // Only the query's own statement uses the cached lookup; RecordCount's counter and walker look
    // names up each time.
    const bool own = statement == m_statement.get();
    if (own && !m_markerParamsFound) {
        // Marker indexes start at 1, so count+1 slots are made and slot 0 stays unused.
        m_markerParams.assign(static_cast<size_t>(count) + 1, nullptr);
        for (int index = 1; index <= count; ++index) {
            const char* marker = sqlite3_bind_parameter_name(statement, index);
            if (marker != nullptr) {
                m_markerParams[static_cast<size_t>(index)] =
                    m_params.FindParam(QString::fromUtf8(marker + 1));
            }
        }
        m_markerParamsFound = true;
    }
    for (int index = 1; index <= count; ++index) {
        const TUniParam* param = nullptr;
        if (own) {
            param = m_markerParams[static_cast<size_t>(index)];
        } else if (const char* marker = sqlite3_bind_parameter_name(statement, index)) {
            param = m_params.FindParam(QString::fromUtf8(marker + 1));
        }
        // Unnamed "?" markers and names with no parameter stay NULL after the clear.
        if (param != nullptr) {
            BindParam(statement, index, *param);
        }
    }
}

void TUniQuery::Run(bool requireRows) {
    if (Active()) {
        Close();
    }
    // Asked before EnsureStatement, since SessionRunsStatement is false once a statement is
    // prepared.
    const bool ownStatement = SessionRunsStatement();
    sqlite3_stmt* statement = nullptr;
    if (!ownStatement) {
        EnsureStatement();
        statement = m_statement.get();
        // Rewinds a statement left partway through an earlier result.
        sqlite3_reset(statement);
        BindParams(statement);
    }
    const bool returnsRows = statement && sqlite3_column_count(statement) > 0;
    // A session-run statement has no statement here, so Open on it throws before anything runs.
    if (requireRows && !returnsRows) {
        throw TDbError(
            QStringLiteral("The statement returns no rows; execute it instead of opening it"),
            m_sql);
    }
    if (ownStatement) {
        m_rowsAffected =
            RequireConnection().Session().RunOwnStatement(ApplyMacros(m_sql, m_macros));
        return;
    }
    // The connection the statement was prepared on: a session may have
    // opened its database again since.
    sqlite3* handle = sqlite3_db_handle(statement);
    const sqlite3_int64 changesBefore = sqlite3_total_changes64(handle);
    const int status = StepStatement(statement, handle, m_sql);
    if (!returnsRows) {
        // The engine's count is that of the last insert, update or delete;
        // a statement that changed no row (a CREATE, a DROP) must not report
        // the rows of an earlier one.
        m_rowsAffected =
            sqlite3_total_changes64(handle) != changesBefore ? sqlite3_changes64(handle) : 0;
        // The reset ends the run, so the statement can be stepped again on the next call.
        sqlite3_reset(statement);
        if (!m_prepared && !m_autoPrepare) {
            m_statement.reset();
        }
        return;
    }
    m_rowsAffected = 0;
    m_recordCount = -1;
    // Fields are built after the first step, so TypeOfStorage can read the first row's storage
    // classes.
    BuildFields();
    // Passes whether the first step already produced a row.
    SetOpened(status == SQLITE_ROW);
}

// Builds the reverse map once per statement. Because names match without regard to case, one
// parameter's list can hold several marker indexes.
const std::vector<int>& TUniQuery::MarkersOf(int param) {
    EnsureStatement();
    if (m_paramMarkers.empty()) {
        sqlite3_stmt* statement = m_statement.get();
        m_paramMarkers.resize(static_cast<size_t>(m_params.Count()));
        // m_boundText is sized here too, so the text binds can index it by parameter.
        m_boundText.resize(static_cast<size_t>(m_params.Count()));
        for (int index = 1; index <= sqlite3_bind_parameter_count(statement); ++index) {
            const char* marker = sqlite3_bind_parameter_name(statement, index);
            if (marker == nullptr) {
                continue;
            }
            const QString name = QString::fromUtf8(marker + 1);
            for (int i = 0; i < m_params.Count(); ++i) {
                if (m_params[i].Name().compare(name, Qt::CaseInsensitive) == 0) {
                    m_paramMarkers[static_cast<size_t>(i)].push_back(index);
                    break;
                }
            }
        }
    }
    // Checked after the build, since the valid range is the parameter count.
    if (param < 0 || param >= static_cast<int>(m_paramMarkers.size())) {
        throw TDbError(QStringLiteral("Parameter index out of range: %1").arg(param));
    }
    return m_paramMarkers[static_cast<size_t>(param)];
}

void TUniQuery::CheckBind(int status) const {
    if (status != SQLITE_OK) {
        ThrowEngineError();
    }
}

void TUniQuery::BindNull(int param) {
    for (const int marker : MarkersOf(param)) {
        CheckBind(sqlite3_bind_null(m_statement.get(), marker));
    }
}

void TUniQuery::BindInteger(int param, qint64 value) {
    for (const int marker : MarkersOf(param)) {
        CheckBind(sqlite3_bind_int64(m_statement.get(), marker, value));
    }
}

void TUniQuery::BindFloat(int param, double value) {
    for (const int marker : MarkersOf(param)) {
        CheckBind(sqlite3_bind_double(m_statement.get(), marker, value));
    }
}

// SQLITE_STATIC makes SQLite read m_boundText[param] in place, so that buffer must not change
// until the parameter is bound again.
void TUniQuery::BindText(int param, QStringView text) {
    const std::vector<int>& markers = MarkersOf(param);
    QByteArray& utf8 = m_boundText[static_cast<size_t>(param)];
    // Encoded into the parameter's own buffer, which keeps its capacity from
    // row to row; SQLite reads it in place until the next bind.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is an upper bound; truncate trims the buffer to the bytes actually written.
    utf8.resize(encoder.requiredSpace(text.size()));
    char* end = encoder.appendToBuffer(utf8.data(), text);
    utf8.truncate(end - utf8.constData());
    if (encoder.hasError()) {
        // A lone surrogate: written as the layer writes every other text.
        utf8 = text.toUtf8();
    }
    for (const int marker : markers) {
        CheckBind(sqlite3_bind_text64(m_statement.get(), marker, utf8.constData(),
                                      static_cast<sqlite3_uint64>(utf8.size()), SQLITE_STATIC,
                                      SQLITE_UTF8));
    }
}

void TUniQuery::BindUtf8(int param, QByteArrayView utf8) {
    const std::vector<int>& markers = MarkersOf(param);
    // Copied into the parameter's kept buffer, as BindText does, so the
    // caller's bytes may change before the statement runs.
    QByteArray& bound = m_boundText[static_cast<size_t>(param)];
    bound.resize(utf8.size());
    // An empty view may have no data pointer, so the copy is skipped.
    if (!utf8.isEmpty()) {
        std::memcpy(bound.data(), utf8.data(), static_cast<size_t>(utf8.size()));
    }
    for (const int marker : markers) {
        CheckBind(sqlite3_bind_text64(m_statement.get(), marker, bound.constData(),
                                      static_cast<sqlite3_uint64>(bound.size()), SQLITE_STATIC,
                                      SQLITE_UTF8));
    }
}

// SQLITE_TRANSIENT copies the bytes, so no kept buffer is needed here.
void TUniQuery::BindBytes(int param, QByteArrayView bytes) {
    for (const int marker : MarkersOf(param)) {
        // A zero-length value must stay a zero-length blob, not NULL.
        CheckBind(sqlite3_bind_blob64(m_statement.get(), marker,
                                      bytes.isEmpty() ? "" : bytes.data(),
                                      static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT));
    }
}

// BindParams is not called, so only values from the Bind calls, or left from the last Run, are
// used. sqlite3_reset keeps the bindings, so the next row can rebind just what changes.
void TUniQuery::ExecuteBound() {
    if (Active()) {
        Close();
    }
    EnsureStatement();
    sqlite3_stmt* statement = m_statement.get();
    StepStatement(statement, sqlite3_db_handle(statement), m_sql);
    // Taken straight from sqlite3_changes64, without Run's check against earlier statements.
    m_rowsAffected = sqlite3_changes64(sqlite3_db_handle(statement));
    sqlite3_reset(statement);
}

void TUniQuery::BuildFields() {
    sqlite3_stmt* statement = m_statement.get();
    const TUniConnection& connection = RequireConnection();
    const TUniSession& session = connection.Session();
    const bool wide = connection.UseUnicode();
    std::vector<std::unique_ptr<TUniField>> fields;
    const int count = sqlite3_column_count(statement);
    for (int index = 0; index < count; ++index) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, index));
        const char* declared = sqlite3_column_decltype(statement, index);
        // The table column's declared type comes first. Otherwise the session's recorded type for
        // that position is used, else an empty text.
        const QString declaredType = declared != nullptr            ? QString::fromUtf8(declared)
                                     : index < m_columnTypes.size() ? m_columnTypes.at(index)
                                                                    : QString();
        TFieldType type = session.FieldTypeOf(declaredType);
        if (type == TFieldType::ftUnknown) {
            // Expressions have no declared type: the first value decides.
            type = TypeOfStorage(sqlite3_column_type(statement, index));
        }
        if (wide) {
            // With Unicode on, ftString becomes ftWideString, ftFixedChar becomes ftFixedWideChar
            // and ftMemo becomes ftWideMemo.
            type = WideType(type);
        }
        fields.push_back(std::make_unique<TUniField>(*this, index, name, type, declaredType));
    }
    SetFields(std::move(fields));
}

void TUniQuery::ThrowEngineError() const {
    // The statement's own connection is used when there is one, since the session may have opened
    // its database again.
    sqlite3* handle =
        m_statement ? sqlite3_db_handle(m_statement.get()) : RequireConnection().Session().Handle();
    throw TDbError(QString::fromUtf8(sqlite3_errmsg(handle)), m_sql);
}

} // namespace tarnwick
