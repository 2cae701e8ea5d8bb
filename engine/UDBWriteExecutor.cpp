/*
 * Turns each row's values into database writes in one of two ways. TOneByOneExecutor prepares one
 * parameterised statement in Prepare and records, per column, its parameter index, bind class,
 * NULLIF text and whether stored text stays text. SetValue then binds each value, WriteRow runs
 * the statement and Finish unprepares it. TSimpleUpsertExecutor instead fills two SQL templates
 * per row with literals from ValueLiteral, runs the update, and inserts when no row changed. Notes
 * about values stored in another form are kept once per column and kind and logged as they arise.
 */
#include "engine/UDBWriteExecutor.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UExactDecimal.h"
#include "core/ULog.h"
#include "core/ULogger.h"
#include "core/USqliteRules.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "sql/UFieldTypeClasses.h"
#include "sql/USqlCreator.h"

#include <cmath>

namespace tarnwick {

namespace {

// Joins the SQL text and the error message in every error raised here.
const QString kCrLf = QStringLiteral("\r\n");

/// The first words of a row-error message: at most this many rows keep a
/// trace of their date values for the log.
constexpr int kDateTraceRows = 20;

// The match ignores case, so "TRUE" and "True" count; nothing is trimmed, so " true" does not.
bool IsTrueWord(const QString& text) {
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool IsFalseWord(const QString& text) {
    return text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
}

/// The part of "(12)" between the first "(" and the next ")".
QString InsideParentheses(const QString& text) {
    // With no "(" the text comes back whole; "(12" with no ")" gives "12"; "(12) x" gives "12".
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0) {
        return text;
    }
    const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
    return close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
}

bool IsFloatFieldType(TFieldType type) {
    return type == TFieldType::ftFloat || type == TFieldType::ftSingle ||
           type == TFieldType::ftExtended;
}

// These types bind their bytes rather than text; OraBlob is grouped with the plain blobs.
bool IsBinaryFieldType(TFieldType type) {
    return type == TFieldType::ftBlob || type == TFieldType::ftGraphic ||
           type == TFieldType::ftBytes || type == TFieldType::ftVarBytes ||
           type == TFieldType::ftOraBlob;
}

} // namespace

void TDBWriteExecutor::Setup(TSqlCreator& sqlCreator, const QStringList& fieldNames) {
    // Only a pointer to the creator is kept, so it must stay alive while Prepare and the row calls
    // run.
    m_sqlCreator = &sqlCreator;
    m_fieldNames = fieldNames;
}

TUniQuery& TDBWriteExecutor::Query() const {
    // Every method that reaches the database goes through here, so a call before SetQuery raises a
    // setup error instead of using a null query.
    if (m_query == nullptr) {
        throw TSetupError(QStringLiteral("In TDBWriteExecutor, no query is set"));
    }
    return *m_query;
}

TOneByOneExecutor::TOneByOneExecutor() = default;

TOneByOneExecutor::~TOneByOneExecutor() = default;

void TOneByOneExecutor::SetQuery(TUniQuery* query) {
    TDBWriteExecutor::SetQuery(query);
    // The helper is chosen by the connection's provider name; Prepare asks it whether rows run
    // inside transactions, which WriteRow needs in order to recognise a group rollback.
    m_helper = TDBObjectFactory::CreateHelper(query->Connection()->ProviderName());
}

void TOneByOneExecutor::Prepare() {
    TUniQuery& query = Query();
    TUniConnection& connection = *query.Connection();
    m_dateTrace.clear();
    m_providerName = connection.ProviderName().toLower();
    // The writer (or the item around it) holds the transaction; a row that
    // finds it gone was lost with its group.
    m_useTransactions = m_helper->UseTransactions();
    // Any earlier preparation is released and automatic preparing is turned off, so the new SQL is
    // prepared exactly once, below.
    if (query.Prepared()) {
        query.UnPrepare();
    }
    query.SetAutoPrepare(false);
    QString sql;
    try {
        sql = SqlCreator().GetSql();
        query.SetSQL(sql);
        // One prepared statement serves every row, large values included:
        // the layer binds them without re-preparing.
        query.Prepare();
        const int count = static_cast<int>(FieldNames().size());
        // The per-column vectors are rebuilt in column order, so index i in each belongs to
        // FieldNames()[i]; clearing m_noted lets each column be noted again after a new Prepare.
        m_params.clear();
        m_classes.clear();
        m_nullIfs.clear();
        m_keepsText.clear();
        m_noted.clear();
        for (int i = 0; i < count; ++i) {
            // The parameter is looked up by name, then its position is found by comparing
            // addresses with the query's parameter list; SetValue binds by that position.
            const TUniParam& param = query.ParamByName(SqlCreator().GetParamName(i));
            int index = 0;
            while (&query.Params()[index] != &param) {
                ++index;
            }
            const TFieldType type = SqlCreator().GetFieldType(i);
            // Text is the fallback for any type not matched below.
            TBindClass bindClass = TBindClass::Text;
            if (IsWholeNumberFieldType(type)) {
                bindClass = TBindClass::Integer;
            } else if (type == TFieldType::ftBoolean) {
                bindClass = TBindClass::Boolean;
            } else if (type == TFieldType::ftCurrency || type == TFieldType::ftBCD ||
                       type == TFieldType::ftFMTBcd) {
                bindClass = TBindClass::Decimal;
            } else if (IsFloatFieldType(type)) {
                bindClass = TBindClass::Float;
            } else if (IsDateTimeFieldType(type)) {
                bindClass = TBindClass::DateTime;
            } else if (IsBinaryFieldType(type)) {
                bindClass = TBindClass::Binary;
            }
            m_params.push_back(index);
            m_classes.push_back(bindClass);
            // An empty optional means the column has no NULLIF text.
            m_nullIfs.push_back(SqlCreator().GetNullIfs().TryValue(FieldNames().at(i)));
            // A column of TEXT or BLOB affinity keeps a text that looks like a number.
            const TSqliteAffinity affinity = SqliteAffinity(SqlCreator().GetColumnDBType(i));
            // Other providers always count as keeping text; for SQLite only TEXT or BLOB affinity
            // does, and BindDecimal adds a note for the other columns.
            m_keepsText.push_back(m_providerName != QLatin1String("sqlite") ||
                                  affinity == TSqliteAffinity::Text ||
                                  affinity == TSqliteAffinity::Blob);
        }
    } catch (const TError& error) {
        // Any failure while building, preparing or mapping is rethrown as a database error with
        // the SQL in front of the message.
        throw TDbError(sql + kCrLf + error.Message(), sql);
    }
}

QString TOneByOneExecutor::NumberText(int column, const QString& text) {
    QString number = text.trimmed();
    // Example: " (12.5) " is trimmed, the parentheses are dropped to give "12.5", that goes to
    // ParseNumber, and its result is trimmed again.
    if (number.contains(QLatin1Char('('))) {
        number = InsideParentheses(number).trimmed();
    }
    return SqlCreator().ParseNumber(column, number, QStringLiteral("DB")).trimmed();
}

void TOneByOneExecutor::SetValue(int row, int column, const TValue& value) {
    TUniQuery& query = Query();
    // The column must be one that Prepare mapped; the vectors are indexed without a check.
    const int param = m_params[static_cast<size_t>(column)];
    const TBindClass bindClass = m_classes[static_cast<size_t>(column)];
    // A NULL read binds NULL before any other rule, so neither NULLIF nor the date trace sees it.
    if (value.isNull) {
        query.BindNull(param);
        return;
    }
    const std::optional<QString>& nullIf = m_nullIfs[static_cast<size_t>(column)];
    // The NULLIF comparison ignores case but uses the untrimmed text: NULLIF "NA" matches "na" but
    // not " NA".
    if (nullIf && value.Text().compare(*nullIf, Qt::CaseInsensitive) == 0) {
        query.BindNull(param);
        return;
    }
    // Only rows below 20 add their date values; since WriteRow clears the trace after each row, it
    // holds only the current row's dates.
    if (bindClass == TBindClass::DateTime && row < kDateTraceRows) {
        m_dateTrace += FieldNames().at(column) + QStringLiteral("=>\"") + value.Text() +
                       QStringLiteral("\"    ");
    }
    try {
        if (bindClass == TBindClass::Text) {
            // Text goes in exactly as read: "", "null" and blanks stay.
            if (const QByteArray* utf8 = value.Utf8()) {
                query.BindUtf8(param, *utf8);
            } else {
                query.BindText(param, value.Text());
            }
        } else if (bindClass == TBindClass::Binary) {
            // Binary values travel one character per byte.
            query.BindBytes(param, value.Text().toLatin1());
        } else if (!value.typed && (TSqlCreator::IsNullWord(value.Text()) ||
                                    (bindClass != TBindClass::DateTime &&
                                     TSqlCreator::IsEmptyMarker(value.Text())))) {
            query.BindNull(param);
        } else {
            BindTyped(column, bindClass, value);
        }
    } catch (const TError& error) {
        throw TError(QStringLiteral("TOneByOneExecutor.SetValue ") + FieldNames().at(column) +
                     kCrLf + error.Message());
    }
}

void TOneByOneExecutor::BindTyped(int column, TBindClass bindClass, const TValue& value) {
    TUniQuery& query = Query();
    const int param = m_params[static_cast<size_t>(column)];
    // A typed value arrives in the reader's fixed form, a stored number as
    // the number itself; only texts read from text columns need the number
    // and date parsers.
    switch (bindClass) {
    case TBindClass::Integer: {
        // A stored integer is bound as is, never through a double, so 2^53+1 stays exact.
        if (value.number == TValue::TNumber::Integer) {
            query.BindInteger(param, value.integer);
            return;
        }
        const QString number = value.typed ? value.Text() : NumberText(column, value.Text());
        bool ok = false;
        // Example: "42" binds 42, "true" binds 1, a fraction such as "3.5" that IsNumericLiteral
        // accepts binds as text, and "abc" throws.
        const qint64 integer = number.toLongLong(&ok);
        if (ok) {
            query.BindInteger(param, integer);
        } else if (IsTrueWord(number) || IsFalseWord(number)) {
            query.BindInteger(param, IsTrueWord(number) ? 1 : 0);
        } else if (IsNumericLiteral(number)) {
            // A fraction in an integer column: the column's affinity keeps it.
            query.BindText(param, number);
        } else {
            throw TError(QLatin1Char('\'') + value.Text() +
                         QStringLiteral("' is not a valid integer value"));
        }
        return;
    }
    case TBindClass::Boolean: {
        // Numbers bind 1 for any non-zero value and 0 for zero, so 2.5 gives 1.
        if (value.number == TValue::TNumber::Integer) {
            query.BindInteger(param, value.integer != 0 ? 1 : 0);
            return;
        }
        if (value.number == TValue::TNumber::Real) {
            query.BindInteger(param, value.real != 0 ? 1 : 0);
            return;
        }
        const QString text = value.Text().trimmed();
        // Blank text and "N/A" in any case bind NULL.
        if (text.isEmpty() || text.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0) {
            query.BindNull(param);
            return;
        }
        // The words first: they are what Yes/No columns deliver, and no number.
        if (IsTrueWord(text) || IsFalseWord(text)) {
            query.BindInteger(param, IsTrueWord(text) ? 1 : 0);
            return;
        }
        bool ok = false;
        // Any other text binds 1 only when it parses to a non-zero number; unparsable text such as
        // "yes" binds 0 instead of failing.
        const double number = text.toDouble(&ok);
        query.BindInteger(param, ok && number != 0 ? 1 : 0);
        return;
    }
    case TBindClass::Float: {
        if (value.number == TValue::TNumber::Real) {
            BindDouble(column, value.real);
            return;
        }
        if (value.number == TValue::TNumber::Integer) {
            query.BindFloat(param, static_cast<double>(value.integer));
            return;
        }
        const QString number = value.typed ? value.Text() : NumberText(column, value.Text());
        bool ok = false;
        const double real = number.toDouble(&ok); // always the C locale
        if (!ok) {
            throw TError(QLatin1Char('\'') + value.Text() +
                         QStringLiteral("' is not a valid floating point value"));
        }
        BindDouble(column, real);
        return;
    }
    case TBindClass::Decimal: {
        // Stored integers and reals skip the exact path; only text goes through DecimalStorage.
        if (value.number == TValue::TNumber::Integer) {
            query.BindInteger(param, value.integer);
            return;
        }
        if (value.number == TValue::TNumber::Real) {
            BindDouble(column, value.real);
            return;
        }
        // The parsed text decides the storage, while the text as read is kept for the error
        // message.
        BindDecimal(column, value.typed ? value.Text() : NumberText(column, value.Text()),
                    value.Text());
        return;
    }
    case TBindClass::DateTime: {
        // A typed date reaches neither the empty-value check nor ConvertDate.
        if (value.typed) {
            query.BindText(param, value.Text());
            return;
        }
        const QString text = value.Text().trimmed();
        // Empty-value texts are matched in lower case after trimming; any other text is converted
        // by the creator for this column's name.
        if (TSqlCreator::IsEmptyValue(text.toLower())) {
            query.BindNull(param);
            return;
        }
        query.BindText(param, SqlCreator().ConvertDate(FieldNames().at(column), text));
        return;
    }
    // SetValue binds Binary and Text itself and never passes them here; these cases only bind the
    // text.
    case TBindClass::Binary:
    case TBindClass::Text:
        query.BindText(param, value.Text());
        return;
    }
}

void TOneByOneExecutor::BindDouble(int column, double value) {
    TUniQuery& query = Query();
    const int param = m_params[static_cast<size_t>(column)];
    // Example: 1.5 binds as a float; NaN binds "NaN", +inf "Infinity" and -inf "-Infinity", and
    // the column gets a single note.
    if (std::isfinite(value)) {
        query.BindFloat(param, value);
        return;
    }
    // SQLite stores a NaN as NULL: the value would be lost without a word.
    query.BindText(param, std::isnan(value) ? QStringLiteral("NaN")
                          : value > 0       ? QStringLiteral("Infinity")
                                            : QStringLiteral("-Infinity"));
    NoteOnce(column, QStringLiteral("nan"),
             QStringLiteral("Column \"") + FieldNames().at(column) +
                 QStringLiteral("\" holds NaN or infinite values: they are stored as the texts "
                                "\"NaN\", \"Infinity\" and \"-Infinity\", since a REAL cannot hold "
                                "them."));
}

void TOneByOneExecutor::BindDecimal(int column, const QString& text, const QString& original) {
    TUniQuery& query = Query();
    const int param = m_params[static_cast<size_t>(column)];
    const std::optional<TDecimalStorage> storage = DecimalStorage(text);
    // DecimalStorage answers nothing for text that is no decimal, which fails the row with the
    // text as read in the message.
    if (!storage) {
        throw TError(QLatin1Char('\'') + original +
                     QStringLiteral("' is not a valid decimal value"));
    }
    switch (storage->kind) {
    case TDecimalStorage::TKind::Integer:
        query.BindInteger(param, storage->integer);
        return;
    case TDecimalStorage::TKind::Real:
        query.BindFloat(param, storage->real);
        return;
    case TDecimalStorage::TKind::Text:
        query.BindText(param, storage->text);
        // The note is only due where Prepare found that the column does not keep text, so the
        // stored text may be rounded.
        if (!m_keepsText[static_cast<size_t>(column)]) {
            NoteOnce(column, QStringLiteral("decimal"),
                     QStringLiteral("Column \"") + FieldNames().at(column) +
                         QStringLiteral("\" is declared \"") +
                         SqlCreator().GetColumnDBType(column) +
                         QStringLiteral("\", whose numeric affinity rounds decimals of more "
                                        "than 15 significant digits (such as ") +
                         storage->text +
                         QStringLiteral(") to the nearest double; a table created by the copy "
                                        "keeps them exact."));
        }
        return;
    }
}

void TOneByOneExecutor::NoteOnce(int column, const QString& kind, const QString& note) {
    // Example: kind "nan" on column 3 gives the key "nan/3", so later NaNs in that column add no
    // note until Prepare clears the keys.
    const QString key = kind + QLatin1Char('/') + QString::number(column);
    if (!m_noted.contains(key)) {
        m_noted.insert(key);
        // Notes wait in m_notes for TakeNotes and are also logged at Info as they arrive.
        m_notes.append(note);
        TLog::Global().Info(note);
    }
}

void TOneByOneExecutor::WriteRow(int row) {
    // The row index is stored first, so the error path and RowIndex refer to the failing row.
    m_rowIndex = row;
    TUniQuery& query = Query();
    try {
        query.ExecuteBound();
    } catch (const TError& error) {
        // The date trace is logged for early rows only and cleared, so the next row starts empty.
        if (m_rowIndex <= kDateTraceRows && !m_dateTrace.isEmpty()) {
            TLog::Global().Error(QStringLiteral("In TUniDBWriter.Write, All Date: ") + m_dateTrace);
            m_dateTrace.clear();
        }
        // Some failures (a full disk, a lost lock) make the database roll the
        // whole transaction back: the rows before this one are gone too.
        if (m_useTransactions && !query.Connection()->InTransaction()) {
            throw TWriteGroupError(query.SQL() + kCrLf + error.Message() + kCrLf +
                                       QStringLiteral("The transaction was rolled back; the "
                                                      "item's rows are not kept."),
                                   query.SQL());
        }
        throw TDbError(query.SQL() + kCrLf + error.Message(), query.SQL());
    }
    m_dateTrace.clear();
}

void TOneByOneExecutor::Finish() {
    m_dateTrace.clear();
    // With m_params cleared SetValue has no mapping, so Prepare must run again before further
    // rows.
    m_params.clear();
    Query().UnPrepare();
}

void TSimpleUpsertExecutor::Prepare() {
    // The creator is prepared before the templates are built from its update and insert SQL.
    SqlCreator().Prepare();
    m_update = SqlCreator().CreateTemplate(SqlCreator().GetUpdateSql());
    m_insert = SqlCreator().CreateTemplate(SqlCreator().GetInsertSql());
}

void TSimpleUpsertExecutor::NewRow() {
    // Both templates get NewRow together, which keeps them on the same row.
    m_update.NewRow();
    m_insert.NewRow();
}

void TSimpleUpsertExecutor::SetValue(int /*row*/, int column, const TValue& value) {
    // One literal serves both statements, so the update and the insert write the same value.
    const QString literal = ValueLiteral(SqlCreator(), column, value);
    m_update.SetValue(column, literal);
    m_insert.SetValue(column, literal);
}

void TSimpleUpsertExecutor::Run(const QString& sql) {
    TUniQuery& query = Query();
    // A failure comes back as TDbError with the SQL in front, so a failing row shows the exact
    // statement.
    try {
        query.SetSQL(sql);
        query.Execute();
    } catch (const TError& error) {
        throw TDbError(sql + kCrLf + error.Message(), sql);
    }
}

void TSimpleUpsertExecutor::WriteRow(int row) {
    m_rowIndex = row;
    // The texts are taken and the templates reset before anything runs, so they are ready for the
    // next row even when Run throws.
    const QString update = m_update.Text();
    const QString insert = m_insert.Text();
    NewRow();
    Run(update);
    // An update that changed no row means the key is not there yet, so the same values are
    // inserted: a first run inserts every row, and a repeat run updates them.
    if (Query().RowsAffected() == 0) {
        Run(insert);
    }
}

QString ValueLiteral(TSqlCreator& creator, int column, const TValue& value) {
    // The checks run in this order: a NULL read, the column's NULLIF text, typed dates, the null
    // word, and the creator's literal last.
    if (value.isNull) {
        return QStringLiteral("null");
    }
    const QString& name = creator.GetColumns().at(column);
    if (creator.IsNullIfValue(name, value.Text())) {
        return QStringLiteral("null");
    }
    const bool dateColumn = creator.IsDateColumn(name);
    if (value.typed && dateColumn) {
        // The reader's fixed date form needs no parsing and is never a "no date" text.
        return QLatin1Char('\'') + value.Text() + QLatin1Char('\'');
    }
    // Example: an untyped "null" going into a plain text column becomes the quoted text 'null'; in
    // a number, date or Yes/No column it falls through to GetValueLiteral.
    if (!value.typed && TSqlCreator::IsNullWord(value.Text()) && !dateColumn &&
        !creator.IsNumberColumn(name) && creator.GetFieldType(column) != TFieldType::ftBoolean) {
        return QLatin1Char('\'') + value.Text() + QLatin1Char('\'');
    }
    return creator.GetValueLiteral(column, value.Text());
}

} // namespace tarnwick
