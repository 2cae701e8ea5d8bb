/*
 * Reads database rows forward through a script run on a query, handing each field on as a text or
 * typed value with a NULL flag. The constructor ties the script to the query and makes script
 * errors log and raise. SetConnection must come before Open or OpenFirst. Those rebuild the field
 * list and the per-column kind list that FilteredValue indexes. Open runs the whole statement as a
 * script, OpenFirst runs a row-limited one for a sample, and both then count the records.
 * GotoIndex and Next move the one-based m_index together with the query, and Close sets it back to
 * zero.
 */
#include "engine/UUniDBReader.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/UUniScript.h"

namespace tarnwick {

namespace {

// Rows fetched per round trip by a new query until SetFetchRows changes it.
constexpr int kDefaultFetchRows = 50;

/// Whether a stored date text is already in the fixed form: "yyyy-MM-dd
/// HH:mm:ss", or with a fraction of one to seven digits that is not zero
/// (Date/Time Extended values keep their 100-nanosecond digits).
bool IsFixedDateTimeText(const QString& text) {
    // Length 19 is a bare second and length 20 would be a dot with no digits. Lengths 21 to 27
    // carry one to seven fraction digits; a 23-character text, for example, has three.
    const qsizetype size = text.size();
    if (size < 19 || size == 20 || size > 27 || text[4] != QLatin1Char('-') ||
        text[7] != QLatin1Char('-') || text[10] != QLatin1Char(' ') ||
        text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':')) {
        return false;
    }
    // Any nonzero fraction digit clears this flag. An all-zero fraction such as ".000" is refused,
    // so the value is parsed and written to the second.
    bool fractionZero = true;
    for (qsizetype i = 0; i < size; ++i) {
        // The separators were checked above; position 19 is checked on return, where it must be a
        // dot.
        if (i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19) {
            continue;
        }
        if (!text[i].isDigit()) {
            return false;
        }
        // Only the digits from position 20 on, the fraction, can clear the flag.
        fractionZero = fractionZero && (i < 20 || text[i] == QLatin1Char('0'));
    }
    return size == 19 || (text[19] == QLatin1Char('.') && !fractionZero);
}

/// The fixed, locale-free form of a date field. Milliseconds are kept when
/// the value has them; a value without them is written to the second.
QString DateText(const TUniField& field) {
    if ((field.DataType() == TFieldType::ftDateTime ||
         field.DataType() == TFieldType::ftTimeStamp) &&
        field.Storage() == TUniStorage::Text) {
        // Dates mostly arrive in the fixed form already; parsing and
        // formatting them again would cost more than the rest of the value.
        QString text = field.AsString();
        if (IsFixedDateTimeText(text)) {
            return text;
        }
    }
    // Any other date text, and any date not stored as text, is read by the field and formatted
    // again.
    const QDateTime value = field.AsDateTime();
    const QTime time = value.time();
    switch (field.DataType()) {
    case TFieldType::ftDate:
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    case TFieldType::ftTime:
        // A time with 250 milliseconds gives "HH:mm:ss.250"; one with zero milliseconds stops at
        // the second.
        return time.toString(time.msec() != 0 ? QStringLiteral("HH:mm:ss.zzz")
                                              : QStringLiteral("HH:mm:ss"));
    // Date/time, timestamp and any other date kind get the full date and time form.
    default:
        return value.toString(time.msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                               : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

} // namespace

TUniDBReader::TUniDBReader() : m_query(NewQuery()), m_script(std::make_unique<TUniScript>()) {
    m_script->SetDataSet(m_query.get());
    // Every script error is logged twice, to the debug log and to the command-line logger, then
    // raised again so that Execute fails. The error action is left untouched.
    m_script->OnError = [](const TDbError& error, const QString& statement, TErrorAction&) {
        TLog::Global().Debug(QStringLiteral("Script Error: ") + statement + QStringLiteral("\r\n") +
                             error.Message());
        TLog::GetLogger(QStringLiteral("cmdline"))
            .Error(QStringLiteral("Run sql error: ") + statement + QStringLiteral("\r\n") +
                   error.Message());
        throw error;
    };
}

TUniDBReader::~TUniDBReader() = default;

// The query reads untrimmed fixed chars, forward only, 50 rows per fetch, with the current count
// setting, and uses the connection when one is set.
std::unique_ptr<TUniQuery> TUniDBReader::NewQuery() const {
    auto query = std::make_unique<TUniQuery>();
    query->SetTrimFixedChar(false);
    query->SetUniDirectional(true);
    query->SetFetchRows(kDefaultFetchRows);
    query->SetQueryRecCount(m_countBySeparateQuery);
    if (m_connection != nullptr) {
        query->SetConnection(m_connection);
    }
    return query;
}

void TUniDBReader::SetConnection(TUniConnection* connection) {
    m_connection = connection;
    m_query->SetConnection(connection);
    m_script->SetConnection(connection);
    // A new connection turns counting by a separate query back on; Open may turn it off again.
    m_countBySeparateQuery = true;
    m_query->SetQueryRecCount(true);
    // The helper is picked by provider name; OpenFirst uses it to limit rows and CalcRecordCount
    // to decide how to count.
    m_helper = TDBObjectFactory::CreateHelper(connection->ProviderName());
}

void TUniDBReader::SetFetchRows(int rows) {
    m_query->SetFetchRows(rows);
}

int TUniDBReader::GetFetchRows() const {
    return m_query->FetchRows();
}

void TUniDBReader::RequireQuery() const {
    if (m_connection == nullptr) {
        throw TDbError(QStringLiteral("In TUniDBReader.Open, no connection is set"));
    }
}

void TUniDBReader::Open() {
    TLog::Global().Debug(QStringLiteral("TUniDBReader.Open"));
    TLog::Global().Debug(m_sql);
    RequireQuery();
    m_fields.clear();
    // The old query is closed before it is replaced; its fields, which m_fields pointed to, go
    // with it.
    m_query->Close();
    // Every open starts on a fresh query, so nothing of a sample read lingers.
    m_query = NewQuery();
    // The script is pointed at the new query, or it would keep the one just destroyed.
    m_script->SetDataSet(m_query.get());
    const QString lower = m_sql.toLower();
    // A statement text holding "declare " is read with a scrollable query; every other one is read
    // forward only.
    m_query->SetUniDirectional(!lower.contains(QLatin1String("declare ")));
    // Statements containing " pivot" or " unpivot" turn off the layer's separate count query.
    m_countBySeparateQuery =
        !lower.contains(QLatin1String(" pivot")) && !lower.contains(QLatin1String(" unpivot"));
    m_query->SetQueryRecCount(m_countBySeparateQuery);
    m_script->SetSQL(m_sql);
    m_script->Execute();
    // The query stays inactive when no statement of the script returned rows.
    if (!m_query->Active()) {
        throw TDbError(QStringLiteral("In TUniDBReader.Open, the statement returns no rows"),
                       m_sql);
    }
    BindFields();
    CalcRecordCount();
    // Rows are numbered from 1, and the first row is current after opening.
    m_index = 1;
}

void TUniDBReader::OpenFirst(int count) {
    // A query source is opened in full through Open; only table sources get the row limit.
    if (m_sourceType == QLatin1String("Query")) {
        Open();
        return;
    }
    RequireQuery();
    // The limited statement replaces m_sql itself, so it is also what CalcRecordCount counts.
    m_sql = m_helper->LimitRows(m_sql, count);
    TLog::Global().Debug(QStringLiteral("TUniDBReader.OpenFirst"));
    TLog::Global().Debug(m_sql);
    m_fields.clear();
    m_query->Close();
    m_query->SetUniDirectional(true);
    m_query->SetSQL(m_sql);
    try {
        m_query->Open();
    } catch (const TError& error) {
        // Only an error whose trimmed message is exactly "Invalid expression" gets a second open,
        // and a failure of that open is raised. Any other error is logged, and the fields are
        // bound from whatever the query holds.
        if (error.Message().trimmed() != QLatin1String("Invalid expression")) {
            // The sample is a courtesy: the columns below still come from
            // whatever the query could tell.
            TLog::Global().Debug(QStringLiteral("TUniDBReader.OpenFirst: ") + error.Message());
        } else {
            m_query->Open();
        }
    }
    BindFields();
    CalcRecordCount();
}

void TUniDBReader::BindFields() {
    // Column names come from the first query opened and are kept until Close clears them.
    if (m_columnNames.isEmpty()) {
        m_columnNames = m_query->FieldNames();
    }
    m_fields.clear();
    m_kinds.clear();
    for (int i = 0; i < m_query->FieldCount(); ++i) {
        TUniField& field = m_query->Field(i);
        m_fields.push_back(&field);
        // The kind is decided once per column: text first, then date, else other. FilteredValue
        // branches on it for every value.
        m_kinds.push_back(IsTextFieldType(field.DataType())       ? TColumnKind::Text
                          : IsDateTimeFieldType(field.DataType()) ? TColumnKind::Date
                                                                  : TColumnKind::Other);
    }
}

void TUniDBReader::CalcRecordCount() {
    // The layer's own count is used only when there is a helper and it accepts this statement; if
    // reading it fails, the count statement below runs.
    if (m_helper && m_helper->CanCountRecords(*m_connection, m_sql)) {
        try {
            m_recordCount = static_cast<int>(m_query->RecordCount());
            return;
        } catch (const TError&) {
            // counted below
        }
    }
    // The statement is wrapped, so "select a from t" becomes "select count(1) from (select a from
    // t) a".
    const QString countSql =
        QStringLiteral("select count(1) from (") + m_sql + QStringLiteral(") a");
    try {
        // A separate query on the same connection, so the reading query's position is not
        // disturbed.
        TUniQuery counter(m_connection);
        counter.SetSQL(countSql);
        counter.Open();
        m_recordCount = static_cast<int>(counter.Field(0).AsLargeInt());
    } catch (const TError& error) {
        TLog::Global().Debug(QStringLiteral("count query error: ") + countSql +
                             QStringLiteral("\r\n") + error.Message());
        // -1 marks the count as unknown.
        m_recordCount = -1;
    }
}

void TUniDBReader::GotoIndex(int index) {
    TLog::Global().Debug(QStringLiteral("TUniDBReader.GotoIndex, param index: ") +
                         QString::number(index) + QStringLiteral(", self index: ") +
                         QString::number(m_index) + QStringLiteral(", RecNo: ") +
                         QString::number(m_query ? m_query->RecNo() : 0));
    // Asking for row 1 from another row raises unless the query is open and not at its end. The
    // loop below only moves forward, so a lower index leaves the position as it is.
    if (index == 1 && m_index != 1) {
        if (!m_query) {
            throw TError(QStringLiteral("Query is nil"));
        }
        if (!m_query->Active()) {
            throw TError(QStringLiteral("Query is not active"));
        }
        if (m_query->Eof()) {
            throw TError(QStringLiteral("Query is end"));
        }
    }
    // Steps forward until the index is reached or the rows run out; going from 3 to 7 calls Next
    // four times.
    while (m_index < index && HasNext()) {
        Next();
    }
}

bool TUniDBReader::HasNext() {
    return !m_query->Eof();
}

void TUniDBReader::Next() {
    // The counter moves first, so it stays in step with the query's current row.
    ++m_index;
    m_query->Next();
}

QString TUniDBReader::ColumnName(int index) const {
    return m_query->Field(index).FieldName();
}

// Goes through FilteredValue, so it gives the same text the copy path sees.
QString TUniDBReader::Value(int index) const {
    TValue value;
    FilteredValue(index, value);
    return value.Text();
}

void TUniDBReader::FilteredValue(int index, TValue& value) const {
    // The index must be below the bound field count. The field pointer lives only as long as the
    // open query.
    const TUniField& field = *m_fields[static_cast<size_t>(index)];
    const TColumnKind kind = m_kinds[static_cast<size_t>(index)];
    const TUniStorage storage = field.Storage();
    if (storage == TUniStorage::Null) {
        // The flag passed is whether the column is not text, the same typed flag the other
        // branches pass.
        value.SetNull(kind != TColumnKind::Text);
        return;
    }
    switch (kind) {
    case TColumnKind::Date:
        // Dates are always passed as typed text in the fixed form.
        value.SetText(DateText(field), true);
        return;
    case TColumnKind::Text:
    case TColumnKind::Other:
        break;
    }
    // Typed means a column that is neither text nor date. Only such columns hand numbers on as
    // numbers.
    const bool typed = kind == TColumnKind::Other;
    // Booleans stored as integers fall through to AsString, so they keep the layer's text form.
    if (typed && storage == TUniStorage::Integer && field.DataType() != TFieldType::ftBoolean) {
        value.SetInteger(field.AsLargeInt());
    } else if (typed && storage == TUniStorage::Float && field.DataType() != TFieldType::ftSingle) {
        // A Single's text is the shortest form of the float, not of the
        // double it widens to: only doubles travel as their number.
        value.SetReal(field.AsFloat(), field.AsString());
    } else if (storage == TUniStorage::Text) {
        // A text column's UTF-8 goes on as it is: the writer stores UTF-8
        // too, and decoding it here only to encode it there again was a
        // fifth of a conversion's work.
        QByteArrayView utf8;
        // Only a text column whose bytes can be viewed and are valid UTF-8 passes them on as they
        // are. Anything else is read as a string into the value's buffer.
        if (!typed && field.Utf8View(utf8) && IsWellFormedUtf8(utf8)) {
            value.SetUtf8(utf8, false);
        } else {
            field.ReadString(value.TextBuffer(typed));
        }
    } else {
        value.SetText(field.AsString(), typed);
    }
}

void TUniDBReader::Close() {
    // Names are cleared too, so the next BindFields reads them again from the new query.
    m_columnNames.clear();
    m_fields.clear();
    m_kinds.clear();
    m_query->Close();
    m_recordCount = 0;
    m_index = 0;
}

} // namespace tarnwick
