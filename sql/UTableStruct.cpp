/*
 * Implements the name containers that ignore letter case and the destination-table description,
 * whose sampling methods read rows of source text to fill in date formats, number columns and
 * field types. TNameSet and TFieldTypeDictionary each pair an ordered store with a hash from
 * lower-cased name to position, so lookups ignore case while insertion order and the first
 * spelling are kept. TTableStruct owns a date parser chosen by its database kind, so SetDBType
 * should come before sampling for detection to use that kind's parser. The three sampling methods
 * match columns by position: sample column i is taken as Columns()[i].
 */
#include "sql/UTableStruct.h"

#include "core/UError.h"
#include "core/UKindName.h"
#include "sql/UFieldTypeClasses.h"

#include <QLocale>

namespace tarnwick {

namespace {

// Compared ignoring case, so a format written "Auto Detect" also asks for detection.
const QString kAutoDetect = QStringLiteral("auto detect");

bool IsNotAvailable(const QString& value) {
    return value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0;
}

/// Whether every non-empty value other than "N/A" of the sample column passes
/// the test, and at least one was tested.
template <typename TestT>
bool AllSampleValuesAre(const TTableStruct::TSampleRows& rows, int column, TestT test) {
    // Stays false until some value passes, so a column that is blank, all "N/A" or missing from
    // every row gives false rather than a vacuous true.
    bool tested = false;
    for (const QStringList& row : rows) {
        // Rows too short to hold the column are skipped rather than counted as failures.
        if (column >= row.size()) {
            continue;
        }
        const QString& value = row.at(column);
        if (value.isEmpty() || IsNotAvailable(value)) {
            continue;
        }
        if (!test(value)) {
            return false;
        }
        tested = true;
    }
    return tested;
}

// Independent of the user's locale: "1.5" passes while "1,5" fails.
bool IsPlainNumber(const QString& value) {
    bool ok = false;
    value.toDouble(&ok); // QString reads with "." whatever the user's locale
    return ok;
}

bool IsInt32(const QString& value) {
    bool ok = false;
    // toInt fails beyond the 32-bit range, so "3000000000" is not an int here and falls through to
    // the float test.
    value.trimmed().toInt(&ok);
    return ok;
}

bool IsLocalFloatOrInt64(const QString& value) {
    const QString trimmed = value.trimmed();
    bool ok = false;
    // Reads with the user's locale first, so with a comma separator "1,5" passes; when that fails,
    // a plain 64-bit integer read is tried.
    QLocale().toDouble(trimmed, &ok);
    if (!ok) {
        trimmed.toLongLong(&ok);
    }
    return ok;
}

} // namespace

void TNameSet::Add(const QString& name) {
    // The lower-cased name is the key and the first spelling is the one kept, so Add("ID") then
    // Add("id") leaves the single name "ID".
    const QString key = name.toLower();
    if (m_keys.contains(key)) {
        return;
    }
    // The index is recorded before the append, so it equals the position the name takes in
    // m_names.
    m_keys.insert(key, static_cast<int>(m_names.size()));
    m_names.append(name);
}

void TNameSet::Clear() {
    m_names.clear();
    m_keys.clear();
}

void TNameSet::Assign(const QStringList& names) {
    Clear();
    for (const QString& name : names) {
        Add(name);
    }
}

void TFieldTypeDictionary::SetValue(const QString& name, TFieldType type) {
    const QString key = name.toLower();
    const auto found = m_keys.constFind(key);
    if (found != m_keys.constEnd()) {
        // An existing name keeps its position and first spelling; only its type is replaced.
        m_entries[static_cast<size_t>(found.value())].second = type;
        return;
    }
    m_keys.insert(key, static_cast<int>(m_entries.size()));
    m_entries.emplace_back(name, type);
}

std::optional<TFieldType> TFieldTypeDictionary::TryValue(const QString& name) const {
    const auto found = m_keys.constFind(name.toLower());
    if (found == m_keys.constEnd()) {
        return std::nullopt;
    }
    return m_entries[static_cast<size_t>(found.value())].second;
}

void TFieldTypeDictionary::Clear() {
    m_entries.clear();
    m_keys.clear();
}

// Starts with the plain parser so DateParser() can be used before any kind is set.
TTableStruct::TTableStruct() : m_dateParser(std::make_unique<TDateFormatParser>()) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::SetDBType(const QString& kind) {
    // Setting the same kind again does not rebuild the parser.
    if (kind == m_dbType) {
        return;
    }
    // The parser is built before m_dbType changes, so if creating it by the derived class name
    // throws, the kind and parser are left as they were.
    std::unique_ptr<TDateFormatParser> parser =
        kind.isEmpty() ? std::make_unique<TDateFormatParser>()
                       : TRttiUtil::CreateObjectAs<TDateFormatParser>(
                             KindClassName(kind, QStringLiteral("DateFormatParser")),
                             QStringLiteral("TDateFormatParser"));
    m_dbType = kind;
    m_dateParser = std::move(parser);
}

void TTableStruct::Reset() {
    m_schema.clear();
    m_tableName.clear();
    m_updateKey.clear();
    m_loadType = QStringLiteral("Replace");
    m_dateFormats.Clear();
    m_nullIfs.Clear();
    m_numberColumns.Clear();
    m_allFieldNames.clear();
    m_fieldDBTypes.Clear();
    m_fieldTypes.Clear();
    m_columns.clear();
}

QStringList TTableStruct::GetColumnTypeNames() const {
    QStringList names;
    for (const QString& column : m_columns) {
        // A column with no type is listed as ftUnknown rather than skipped, giving one entry per
        // column.
        names.append(column + QLatin1Char('=') +
                     FieldTypeName(m_fieldTypes.TryValue(column).value_or(TFieldType::ftUnknown)));
    }
    return names;
}

bool TTableStruct::IsDateColumn(const QString& name) const {
    const std::optional<TFieldType> type = m_fieldTypes.TryValue(name);
    return type && IsDateTimeFieldType(*type);
}

bool TTableStruct::NeedsDateDetection() const {
    for (const auto& [name, format] : m_dateFormats.Entries()) {
        if (format.compare(kAutoDetect, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void TTableStruct::CheckColumnIndex(const char* operation, const QString& name, int index,
                                    const TSampleRows& rows) const {
    // An empty source gives no sample: there is nothing to be out of range of.
    if (rows.isEmpty()) {
        return;
    }
    // Only the first row's width is checked: with 3 texts in it, index 3 throws because the last
    // valid index is 2.
    const int count = static_cast<int>(rows.first().size());
    if (index > count - 1) {
        throw TError(QStringLiteral("TTableStruct.") + QLatin1String(operation) +
                     QStringLiteral(", FieldName: ") + name + QStringLiteral(" FieldIndex: ") +
                     QString::number(index) + QStringLiteral(" > ") +
                     QStringLiteral(" Source Column Count: ") + QString::number(count) +
                     QStringLiteral(" - 1"));
    }
}

void TTableStruct::ReadSourceSample(const TSampleRows& rows) {
    // Walks a copy of the entries, so SetValue below rewrites the list without disturbing the
    // loop.
    const std::vector<TNameValueList::TEntry> entries = m_dateFormats.Entries();
    for (const auto& [name, format] : entries) {
        if (format.compare(kAutoDetect, Qt::CaseInsensitive) != 0) {
            continue;
        }
        // A date column that is not written needs no format.
        int index = -1;
        // The date-format name is matched to a written column ignoring case; that column's
        // position is its sample index.
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            continue;
        }
        CheckColumnIndex("ReadSourceSample", name, index, rows);
        // The detected format replaces "auto detect" for that column.
        m_dateFormats.SetValue(name, m_dateParser->DetectColumnFormat(rows, index));
    }
}

QString TTableStruct::StrictDateFormat(const TSampleRows& rows, int column) {
    const QString format = m_dateParser->StrictDetectColumnFormat(rows, column);
    const QString upper = format.toUpper();
    // Undetectable columns, any format naming EXCEL, and the compact digit formats yyyymm and
    // yymmdd give empty, so such values fall through to the number tests instead of being taken as
    // dates.
    if (upper == QLatin1String("CANNOT DETECT") || upper.contains(QLatin1String("EXCEL")) ||
        format == QLatin1String("yyyymm") || format == QLatin1String("yymmdd")) {
        return {};
    }
    // Otherwise the detected format is translated into the notation of the current kind's parser.
    return m_dateParser->TranslateFormat(format);
}

void TTableStruct::ReadSourceSampleForToFile(const TSampleRows& rows) {
    // Both lists are rebuilt from the sample alone, so formats and number columns set earlier are
    // dropped.
    m_dateFormats.Clear();
    m_numberColumns.Clear();
    for (int index = 0; index < m_columns.size(); ++index) {
        const QString& name = m_columns.at(index);
        CheckColumnIndex("ReadSourceSampleForToFile", name, index, rows);
        const QString format = StrictDateFormat(rows, index);
        if (!format.isEmpty()) {
            m_dateFormats.SetValue(name, format);
        } else if (AllSampleValuesAre(rows, index, IsPlainNumber)) {
            m_numberColumns.Add(name);
        }
    }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& rows) {
    for (const QString& name : m_columns) {
        if (!m_fieldTypes.Contains(name)) {
            // Every written column gets a type, ftString unless it already has one, even when no
            // sample rows follow.
            m_fieldTypes.SetValue(name, TFieldType::ftString);
        }
    }
    if (rows.isEmpty()) {
        return;
    }
    for (int index = 0; index < m_columns.size(); ++index) {
        const QString& name = m_columns.at(index);
        CheckColumnIndex("ReadSourceSampleForFieldTypes", name, index, rows);
        bool longText = false;
        for (const QStringList& row : rows) {
            // One text of 256 characters or more makes the column ftMemo with no date or number
            // test.
            if (index < row.size() && row.at(index).size() >= 256) {
                longText = true;
                break;
            }
        }
        if (longText) {
            m_fieldTypes.SetValue(name, TFieldType::ftMemo);
            continue;
        }
        const QString format = StrictDateFormat(rows, index);
        if (!format.isEmpty()) {
            // A format with fractional seconds ("ff") gives ftTimeStamp; any other gives
            // ftDateTime.
            m_fieldTypes.SetValue(name, format.contains(QLatin1String("ff"))
                                            ? TFieldType::ftTimeStamp
                                            : TFieldType::ftDateTime);
        } else if (AllSampleValuesAre(rows, index, IsInt32)) {
            m_fieldTypes.SetValue(name, TFieldType::ftInteger);
        } else if (AllSampleValuesAre(rows, index, IsLocalFloatOrInt64)) {
            m_fieldTypes.SetValue(name, TFieldType::ftFloat);
        }
    }
}

} // namespace tarnwick
