/*
 * Builds statement texts and value literals for one table structure. SetTableStruct attaches the
 * structure and creates the helper for its database kind. Prepare then works out, for each written
 * column, a unique parameter name, the column's class (date, number or blob), an empty
 * number-format slot and the helper's placeholder expression; the statement builders join these.
 * GetValueLiteral sends each value to a date, boolean, number or text literal. ParseNumber fixes a
 * column's number format from the first value it sees and keeps it until the next Prepare. Names
 * and expressions are indexed like GetColumns, so they go stale when the columns change until
 * Prepare runs again.
 */
#include "sql/USqlCreator.h"

#include "core/UError.h"
#include "core/UKindName.h"
#include "core/ULog.h"
#include "parsing/UDateFormatDetector.h"
#include "sql/UFieldTypeClasses.h"

namespace tarnwick {

namespace {

// Characters kept from a taken name before its counter. 26 plus "_" plus three digits gives 30,
// the same as the longest base name (28 plus "_0").
constexpr qsizetype kParamHeadLength = 26;
constexpr qsizetype kParamBaseLength = 28;

// Line break placed before the values list of an insert and before the where part of an update.
const QString kCrLf = QStringLiteral("\r\n");

// Ignores case only for ASCII pairs; a pair with a character at or above 128 must match exactly.
// So "Key" equals "KEY", but "É" differs from "é".
bool SameTextAscii(const QString& left, const QString& right) {
    if (left.size() != right.size()) {
        return false;
    }
    for (qsizetype i = 0; i < left.size(); ++i) {
        QChar a = left.at(i);
        QChar b = right.at(i);
        if (a.unicode() < 128 && b.unicode() < 128) {
            a = a.toLower();
            b = b.toLower();
        }
        if (a != b) {
            return false;
        }
    }
    return true;
}

// False on empty text, so a lone sign never passes IsIntegerText.
bool IsAllDigits(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Allows one leading sign: "+12" and "-7" pass, "--7" and "" do not.
bool IsIntegerText(const QString& text) {
    const QString digits =
        text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
    return IsAllDigits(digits);
}

/// "'&" is how Access-minded sources escape an ampersand; CR and LF break
/// the one-line values of dates and numbers.
QString OneLine(const QString& value) {
    QString line = value;
    line.replace(QLatin1String("'&"), QLatin1String("&"));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

// Example: "Unit Price/EUR" loses "/EUR", becomes "Unit_Price", then "p_Unit_Price", and is
// returned as "p_Unit_Price_0".
QString BaseParamName(const QString& columnName) {
    QString name = columnName;
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        name.truncate(slash);
    }
    // Only letters, digits and "_" survive, so a marker is always one whole
    // token of the statement, whatever the column is called.
    for (QChar& c : name) {
        // isLetterOrNumber follows Unicode, so accented and other non-ASCII letters are kept as
        // they are.
        if (!c.isLetterOrNumber() && c != QLatin1Char('_')) {
            c = QLatin1Char('_');
        }
    }
    name = QStringLiteral("p_") + name;
    // Cut before the suffix, so a base name never exceeds 30 characters and always ends in "_0".
    if (name.size() > kParamBaseLength) {
        name.truncate(kParamBaseLength);
    }
    return name + QStringLiteral("_0");
}

// A counter is read back only from a name longer than 26 characters whose tail after them is "_"
// and digits. A shorter name is kept whole and gets "_001": "p_a_0" gives "p_a_0_001", and that,
// if also taken, gives "p_a_0_001_001".
QString NextParamNameCandidate(const QString& name) {
    const QString head = name.left(kParamHeadLength);
    qint64 counter = 1;
    if (name.size() > kParamHeadLength) {
        const QString rest = name.mid(kParamHeadLength);
        if (rest.startsWith(QLatin1Char('_')) && IsAllDigits(rest.mid(1))) {
            bool ok = false;
            const qint64 n = rest.mid(1).toLongLong(&ok);
            if (ok) {
                counter = n + 1;
            }
        }
    }
    // rightJustified pads but never cuts, so counters past 999 grow to four or more digits.
    return head + QLatin1Char('_') + QString::number(counter).rightJustified(3, QLatin1Char('0'));
}

bool IsNumericLiteral(const QString& text) {
    // [+-]digits[.digits] or [+-].digits, then an optional exponent, scanned
    // by hand: every decimal value of a copied row passes here.
    qsizetype end = text.size();
    // One line break may close the text, as a pattern's "$" allows.
    if (end > 0 && text[end - 1] == QLatin1Char('\n')) {
        --end;
    }
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype start = i;
        while (i < end && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            ++i;
        }
        return i - start;
    };
    if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        ++i;
    }
    const qsizetype whole = digits();
    if (i < end && text[i] == QLatin1Char('.')) {
        ++i;
        // A point needs digits on at least one side: "5." and ".5" pass, "." and "+." do not.
        if (digits() == 0 && whole == 0) {
            return false;
        }
    } else if (whole == 0) {
        return false;
    }
    // An exponent letter must be followed by digits, after an optional sign, so "1e" and "1e+"
    // fail.
    if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    // Any character left over, such as "," in "1,5" or a trailing space, makes the text
    // non-numeric.
    return i == end;
}

TSqlCreator::TSqlCreator() = default;

TSqlCreator::~TSqlCreator() = default;

// Drops the old helper first, so after a null structure Helper() throws instead of serving the
// previous kind's helper. The new helper's class is looked up by a name built from the structure's
// database kind.
void TSqlCreator::SetTableStruct(TTableStruct* tableStruct) {
    m_tableStruct = tableStruct;
    m_helper.reset();
    if (m_tableStruct != nullptr) {
        m_helper = TRttiUtil::CreateObjectAs<TDBHelper>(
            KindClassName(m_tableStruct->DBType(), QStringLiteral("DBHelper")),
            QStringLiteral("TDBHelper"));
    }
}

// Every Get... accessor passes through here, so each of them throws TSetupError when no structure
// is set.
TTableStruct& TSqlCreator::TableStruct() const {
    if (m_tableStruct == nullptr) {
        throw TSetupError(QStringLiteral("TSqlCreator has no table structure"));
    }
    return *m_tableStruct;
}

// The helper is made only by SetTableStruct, so it is missing exactly when no structure was given.
TDBHelper& TSqlCreator::Helper() const {
    if (!m_helper) {
        throw TSetupError(QStringLiteral("TSqlCreator has no table structure"));
    }
    return *m_helper;
}

// Bounds-checked lookup shared by every per-index method; a bad index becomes a TError naming it.
QString TSqlCreator::ColumnName(int index) const {
    const QStringList& columns = GetColumns();
    if (index < 0 || index >= columns.size()) {
        throw TError(QStringLiteral("TSqlCreator: no written column ") + QString::number(index));
    }
    return columns.at(index);
}

QString TSqlCreator::GetColumnDBType(int index) const {
    return GetFieldDBTypes().Value(ColumnName(index));
}

// Valid only after Prepare has filled the names; the index is the column's index in GetColumns.
QString TSqlCreator::GetParamName(int index) const {
    if (index < 0 || index >= m_paramNames.size()) {
        throw TError(QStringLiteral("TSqlCreator: no parameter ") + QString::number(index) +
                     QStringLiteral("; Prepare makes them"));
    }
    return m_paramNames.at(index);
}

TFieldType TSqlCreator::GetFieldType(int index) const {
    return GetFieldTypes().TryValue(ColumnName(index)).value_or(TFieldType::ftUnknown);
}

QString TSqlCreator::GetFullTableName() const {
    return Helper().GetQualifiedName(GetSchema(), GetTableName());
}

// Order matters: MakeValueExprs reads the parameter names and the blob set built by the two steps
// before it. The date cache and every column's number format are reset, so formats are detected
// afresh from the next values.
void TSqlCreator::Prepare() {
    GetDateParser().ClearCache();
    MakeParamNames();
    MakeColumnClasses();
    m_numberFormats.assign(static_cast<size_t>(GetColumns().size()), TNumberFormat::nfUndefined);
    MakeValueExprs();
}

// Names are compared without regard to case. Columns "A b" and "A_B" give "p_A_b_0" and "p_A_B_0",
// so the second becomes "p_A_B_0_001".
void TSqlCreator::MakeParamNames() {
    m_paramNames.clear();
    for (const QString& column : GetColumns()) {
        QString name = BaseParamName(column);
        while (m_paramNames.contains(name, Qt::CaseInsensitive)) {
            name = NextParamNameCandidate(name);
        }
        m_paramNames.append(name);
    }
}

// Clears every class first, so a later Prepare keeps nothing from an earlier structure.
void TSqlCreator::MakeColumnClasses() {
    m_dateColumns.Clear();
    m_numberColumns.Clear();
    m_blobColumns.Clear();
    m_hasBinaryBlob = false;
    const TTableStruct& table = TableStruct();
    if (table.FieldTypes().IsEmpty()) {
        // Output to a file with no table behind it: the sample decided.
        m_dateColumns.Assign(table.DateFormats().Names());
        // Numeric columns set by SetTypedNumberColumns win over the sample's number columns; no
        // blob columns are set on this path.
        m_numberColumns.Assign(m_typedNumberColumns.IsEmpty() ? table.NumberColumns().Names()
                                                              : m_typedNumberColumns.Names());
        return;
    }
    // With field types, a column falls into at most one class, tested as date, then number, then
    // blob. Any other type is written as text.
    for (int index = 0; index < GetColumns().size(); ++index) {
        const QString& column = GetColumns().at(index);
        const TFieldType type = GetFieldType(index);
        if (IsDateTimeFieldType(type)) {
            m_dateColumns.Add(column);
        } else if (IsNumericFieldType(type)) {
            m_numberColumns.Add(column);
        } else if (IsBlobFieldType(type)) {
            m_blobColumns.Add(column);
            // Once any blob column is binary, the flag stays true for this Prepare.
            m_hasBinaryBlob = m_hasBinaryBlob || IsBinaryBlobFieldType(type);
        }
    }
}

// Blob columns get the helper's blob placeholder; each expression sits at the same index as its
// column and parameter name.
void TSqlCreator::MakeValueExprs() {
    m_valueExprs.clear();
    for (int index = 0; index < GetColumns().size(); ++index) {
        const QString& param = m_paramNames.at(index);
        const QString declaredType = GetColumnDBType(index);
        m_valueExprs.append(IsBlobColumn(GetColumns().at(index))
                                ? Helper().GetBlobParamPlaceholder(param, declaredType)
                                : Helper().GetParamPlaceholder(param, declaredType));
    }
}

// The load type is compared without regard to case; an empty or unknown value gives an insert.
QString TSqlCreator::GetSql() {
    Prepare();
    const QString loadType = GetLoadType().toLower();
    if (loadType == QLatin1String("update")) {
        return GetUpdateSql();
    }
    if (loadType == QLatin1String("upsert")) {
        return GetUpsertSql();
    }
    return GetInsertSql();
}

// Uses the expressions of the last Prepare, which GetSql and GetBatchInsertSql run first; the
// statement ends in a space.
QString TSqlCreator::GetInsertSql() const {
    return QStringLiteral("insert into ") + GetFullTableName() + QStringLiteral(" (") +
           Helper().JoinQuotedNames(GetColumns()) + QStringLiteral(") ") + kCrLf +
           QStringLiteral("  values (") + m_valueExprs.join(QLatin1Char(',')) +
           QStringLiteral(") ");
}

QString TSqlCreator::GetBatchInsertSql() {
    Prepare();
    return GetInsertSql();
}

// Each column becomes name=expression. The column matching the key (ASCII, any case) goes to the
// where part instead of the set list.
QString TSqlCreator::GetUpdateSql() const {
    const QString key = GetUpdateKey();
    if (key.trimmed().isEmpty()) {
        throw TError(QStringLiteral("TSqlCreator.GetUpdateSql: no update key is set for ") +
                     GetFullTableName() +
                     QStringLiteral("; an update without a key would change every row"));
    }
    QStringList setList;
    QString wherePart;
    for (int index = 0; index < GetColumns().size(); ++index) {
        const QString& column = GetColumns().at(index);
        const QString assignment =
            Helper().QuoteName(column) + QLatin1Char('=') + m_valueExprs.at(index);
        // If several columns match the key, the last one forms the where part and none of them is
        // set.
        if (SameTextAscii(column, key)) {
            wherePart = QStringLiteral("where ") + assignment + QLatin1Char(' ');
        } else {
            setList.append(assignment);
        }
    }
    if (wherePart.isEmpty()) {
        throw TError(QStringLiteral("TSqlCreator.GetUpdateSql: the update key ") + key +
                     QStringLiteral(" is not a written column of ") + GetFullTableName() +
                     QStringLiteral("; an update without a key would change every row"));
    }
    // A structure whose only written column is the key leaves nothing to set.
    if (setList.isEmpty()) {
        throw TError(QStringLiteral("TSqlCreator.GetUpdateSql: no column of ") +
                     GetFullTableName() + QStringLiteral(" to update besides the key ") + key);
    }
    return QStringLiteral("update ") + GetFullTableName() + QStringLiteral(" set ") +
           setList.join(QLatin1Char(',')) + kCrLf + wherePart;
}

// The helper decides the statement's form; the callback reads the prepared expressions by column
// index, so Prepare must have run.
QString TSqlCreator::GetUpsertSql() const {
    return Helper().GetUpsertSql(
        GetSchema(), GetTableName(), GetColumns(),
        [this](int index) { return m_valueExprs.at(index); }, GetUpdateKey());
}

// Needs no Prepare: only the qualified table name is used.
QString TSqlCreator::GetTruncateSql() const {
    return QStringLiteral("truncate table ") + GetFullTableName();
}

QString TSqlCreator::GetDeleteSql() const {
    return QStringLiteral("delete from ") + GetFullTableName();
}

// The null-if text is compared untrimmed and ASCII case-insensitively: with a null-if of "NA",
// "na" matches but " NA" does not.
bool TSqlCreator::IsNullIfValue(const QString& columnName, const QString& value) const {
    const std::optional<QString> nullIf = GetNullIfs().TryValue(columnName);
    return nullIf && SameTextAscii(value, *nullIf);
}

// Exact matches against the list; only "N/A" is accepted in any case, which is why callers
// lower-case and trim first.
bool TSqlCreator::IsEmptyValue(const QString& text) {
    static const QStringList noDates{QString(),
                                     QStringLiteral("-"),
                                     QStringLiteral("--"),
                                     QStringLiteral("null"),
                                     QStringLiteral("1899-12-31"),
                                     QStringLiteral("1899-12-31 00:00:00"),
                                     QStringLiteral("1900-01-01"),
                                     QStringLiteral("1900-01-01 00:00:00"),
                                     QStringLiteral("0000-00-00 00:00:00.0"),
                                     QStringLiteral("00-00-0000"),
                                     QStringLiteral("0/0/0 0:0:0.0")};
    return text.isEmpty() || noDates.contains(text) || text.toUpper() == QLatin1String("N/A");
}

// Case-sensitive: "NULL" and " null" are not null words here.
bool TSqlCreator::IsNullWord(const QString& text) {
    return text == QLatin1String("null") || text == QLatin1String("(null)");
}

// Unlike IsEmptyValue, trims the text itself.
bool TSqlCreator::IsEmptyMarker(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == QLatin1String("-") || trimmed == QLatin1String("--") ||
           trimmed.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

// The helper escapes the text; this only adds the quotes.
QString TSqlCreator::TextLiteral(const QString& text) const {
    auto quoted = [this](const QString& part) {
        return QLatin1Char('\'') + Helper().EscapeText(part) + QLatin1Char('\'');
    };
    if (!text.contains(QChar(0))) {
        return quoted(text);
    }
    // A NUL cannot stand inside a quoted text: the engine would end the
    // statement there. It is written as the kind's character function.
    const QString kind = GetDBType().toLower();
    QString joiner;
    // Example: "a", NUL, "b" in SQLite gives 'a'||char(0)||'b', and in Access 'a'&Chr(0)&'b'. A
    // leading NUL yields an empty quoted part first. Any other kind throws TError.
    if (kind == QLatin1String("sqlite")) {
        joiner = QStringLiteral("||char(0)||");
    } else if (kind == QLatin1String("access")) {
        joiner = QStringLiteral("&Chr(0)&");
    } else {
        throw TError(QStringLiteral("TSqlCreator: a text holding a NUL character cannot be "
                                    "written as a literal for ") +
                     GetDBType());
    }
    QStringList parts;
    for (const QString& part : text.split(QChar(0))) {
        parts.append(quoted(part));
    }
    return parts.join(joiner);
}

// Empty-date texts are matched trimmed and lower-cased, so " NULL " and "1900-01-01" give null.
// Conversion still gets the untrimmed line in its own case.
QString TSqlCreator::DateLiteral(int index, const QString& value) {
    const QString line = OneLine(value);
    const QString lowered = line.toLower().trimmed();
    if (IsEmptyValue(lowered)) {
        return QStringLiteral("null");
    }
    // The keyword is compared, as returned, against the lower-cased text, and is written back
    // unquoted.
    QString keyword = Helper().GetCurrentDateKeyword();
    if (!keyword.isEmpty() && lowered == keyword) {
        return keyword;
    }
    // Escaped after the conversion, so that whatever the parser makes of the
    // text it stays one quoted literal.
    return TextLiteral(ConvertDate(ColumnName(index), line));
}

// Booleans are written as 64-bit integers: the parsed text must be an optional sign and digits, so
// "-0" gives 0. Anything the parser does not make into such a text throws TError.
QString TSqlCreator::BooleanLiteral(int index, const QString& value) {
    if (value.isEmpty()) {
        return QStringLiteral("null");
    }
    const QString number = ParseNumber(index, value, QStringLiteral("SQL")).trimmed();
    bool ok = false;
    const qint64 integer = number.toLongLong(&ok);
    if (!IsIntegerText(number) || !ok) {
        throw TError(QLatin1Char('\'') + value + QStringLiteral("' is not a valid integer value"));
    }
    return QString::number(integer);
}

QString TSqlCreator::NumberLiteral(int index, const QString& value) {
    QString line = OneLine(value).trimmed();
    // "(12.5)": the number inside the first parentheses. The null words are
    // tested after that, so "(null)" is null too.
    const qsizetype open = line.indexOf(QLatin1Char('('));
    // Examples: "(12.5)" gives "12.5", "x (7) y" gives "7", and "(3" with no closing parenthesis
    // gives "3".
    if (open >= 0) {
        const qsizetype close = line.indexOf(QLatin1Char(')'), open + 1);
        line = (close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1)).trimmed();
    }
    const QString lowered = line.toLower();
    static const QStringList noNumbers{QString(),
                                       QStringLiteral("null"),
                                       QStringLiteral("n/a"),
                                       QStringLiteral("na"),
                                       QStringLiteral("nan"),
                                       QStringLiteral("-"),
                                       QStringLiteral("--")};
    if (lowered.isEmpty() || noNumbers.contains(lowered)) {
        return QStringLiteral("null");
    }
    // The quoted fallback is the trimmed line, not the parser's output.
    const QString number = ParseNumber(index, line, QStringLiteral("SQL"));
    // Only a plain number goes into the text unquoted; anything else the
    // parser passed on is a text.
    return IsNumericLiteral(number) ? number : TextLiteral(line);
}

// Tests run in order: date column, boolean field type, number column, then text. A column in none
// of these sets is written as quoted text with the "'&" escape undone.
QString TSqlCreator::GetValueLiteral(int index, const QString& value) {
    const QString column = ColumnName(index);
    const QString checked = IsNullIfValue(column, value) ? QStringLiteral("null") : value;
    if (IsDateColumn(column)) {
        return DateLiteral(index, checked);
    }
    if (GetFieldType(index) == TFieldType::ftBoolean) {
        return BooleanLiteral(index, value);
    }
    if (IsNumberColumn(column)) {
        return NumberLiteral(index, checked);
    }
    // A null-if match, or the text "null" in exactly that case, gives an unquoted null for a text
    // column.
    if (checked == QLatin1String("null")) {
        return QStringLiteral("null");
    }
    QString text = checked;
    return TextLiteral(text.replace(QLatin1String("'&"), QLatin1String("&")));
}

// The literal is built before the search, and ReplaceParamMarker adds it without scanning it, so a
// marker-like value is left as it is.
QString TSqlCreator::SubstituteValue(const QString& sql, int index, const QString& value) {
    return ReplaceParamMarker(sql, GetParamName(index), GetValueLiteral(index, value));
}

// Should follow Prepare: the template's parameter indexes are the current parameter names'
// indexes.
TSqlTemplate TSqlCreator::CreateTemplate(const QString& sql) const {
    return TSqlTemplate(sql, m_paramNames);
}

// When the slot count differs from the column count (for example, before Prepare), the vector is
// resized and the existing formats are kept. Each column's format is detected once, from the first
// value seen, and logged. An index out of range throws std::out_of_range from at().
QString TSqlCreator::ParseNumber(int index, const QString& text, const QString& /*target*/) {
    if (m_numberFormats.size() != static_cast<size_t>(GetColumns().size())) {
        m_numberFormats.resize(static_cast<size_t>(GetColumns().size()),
                               TNumberFormat::nfUndefined);
    }
    TNumberFormat& format = m_numberFormats.at(static_cast<size_t>(index));
    if (format == TNumberFormat::nfUndefined) {
        format = m_numberParser.DetectNumberFormat(text);
        TLog::Global().Debug(QStringLiteral("In TSqlCreator.ParseNumber, ") + ColumnName(index) +
                             QStringLiteral(" => ") + NumberFormatName(format));
    }
    return m_numberParser.ConvertNumber(text, format);
}

QString TSqlCreator::ConvertDate(const QString& columnName, const QString& text) {
    return GetDateParser().ConvertDate(text, GetDateFormats().Value(columnName));
}

// A detected format is stored in the structure only if it is not CannotDetect(), so after an
// undetectable value the column is tried again on its next value.
QDateTime TSqlCreator::ParseDateTime(int index, const QString& text) {
    const QString column = ColumnName(index);
    QString format = GetDateFormats().Value(column);
    if (format.isEmpty()) {
        format = GetDateParser().DetectFormat(text);
        if (format != TDateFormatDetector::CannotDetect()) {
            TableStruct().DateFormats().SetValue(column, format);
        }
    }
    return GetDateParser().ParseDateTime(text, format);
}

// Clears the formats of the shared structure, which ConvertDate and ParseDateTime read.
void TSqlCreator::ClearDateFormats() {
    TableStruct().DateFormats().Clear();
}

// The date columns are refreshed at once; the number columns change only on the next Prepare.
void TSqlCreator::ReadSourceSampleForToFile(const TTableStruct::TSampleRows& rows) {
    TableStruct().ReadSourceSampleForToFile(rows);
    m_dateColumns.Assign(GetDateFormats().Names());
}

// Replaces the earlier typed columns and skips non-numeric entries. MakeColumnClasses reads them
// only when the structure has no field types.
void TSqlCreator::SetTypedNumberColumns(const TFieldTypeDictionary& types) {
    m_typedNumberColumns.Clear();
    for (const auto& [name, type] : types.Entries()) {
        if (IsNumericFieldType(type)) {
            m_typedNumberColumns.Add(name);
        }
    }
}

} // namespace tarnwick
