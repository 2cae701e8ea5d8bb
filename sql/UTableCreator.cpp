/*
 * Turns a table description into the text of one CREATE TABLE statement and one CREATE INDEX
 * statement per distinct index key, then runs them through a statement runner one statement at a
 * time. Subclasses for each database kind supply the helper, the type lists and the clauses
 * through virtual calls. While BuildSql writes each column, it keeps that column in m_fieldInfo so
 * those calls can read it. Initialize must have created the helper before BuildSql quotes
 * anything, SetTableInfo must come before BuildSql, and SetExecutor must come before any Create
 * call.
 */
#include "sql/UTableCreator.h"

#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/USqlText.h"
#include "db/UUniQuery.h"
#include "sql/UDBImportSettings.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tarnwick {

namespace {

// Every statement line ends with CR LF, and GetSqlText also separates the statements with it.
const QString kCrLf = QStringLiteral("\r\n");

// Flag text that does not read as a boolean counts as false.
bool IsTrueFlag(const QString& text) {
    return StrToBoolDef(text, false);
}

/// The name cut so that the suffix fits within the limit, then the suffix.
QString WithSuffix(const QString& name, const QString& suffix, int maxLength) {
    // Example: name "abcdef", suffix "_2", limit 5: room is 3, giving "abc_2". Room never goes
    // below zero, so a suffix longer than the limit comes out whole after an empty name part.
    const qsizetype room = std::max<qsizetype>(0, maxLength - suffix.size());
    return name.left(room) + suffix;
}

/// The rule for names such as "items.item.name": a part that is the plural
/// of the next one is dropped, and "order-line.line" loses its "-line".
QString ApplyDottedPathRule(const QString& name) {
    // For "items.item.name", "items" is the plural of "item", so everything up to "items." is
    // dropped, giving "item.name". For "order-line.line", the next part starts with the text after
    // the hyphen, so "order-line" becomes "order", giving "order.line". The parts come from the
    // unchanged name while result is edited, and indexOf edits the first occurrence.
    QString result = name;
    const QStringList parts = name.split(QLatin1Char('.'));
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const QString& next = parts.at(i + 1);
        if (!next.isEmpty() && part == next + QLatin1Char('s')) {
            const QString prefix = part + QLatin1Char('.');
            const qsizetype at = result.indexOf(prefix);
            if (at >= 0) {
                result = result.mid(at + prefix.size());
            }
            continue;
        }
        const qsizetype hyphen = part.indexOf(QLatin1Char('-'));
        if (hyphen >= 0) {
            const QString afterHyphen = part.mid(hyphen + 1);
            if (next.startsWith(afterHyphen)) {
                const qsizetype at = result.indexOf(part);
                if (at >= 0) {
                    result.replace(at, part.size(), part.left(hyphen));
                }
            }
        }
    }
    return result;
}

} // namespace

TTableCreator::TTableCreator() = default;

TTableCreator::~TTableCreator() = default;

void TTableCreator::Initialize() {
    // Quote and bad characters are removed from names, and separators become underscores;
    // CheckName reports only the bad and separator characters.
    m_quoteChars = {QStringLiteral("\""), QStringLiteral("["), QStringLiteral("]")};
    m_badChars = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral("'"),
                  QStringLiteral("#"), QStringLiteral("$")};
    m_separatorChars = {QStringLiteral(" "), QStringLiteral("\t"),    QStringLiteral("|"),
                        QStringLiteral("/"), QStringLiteral("."),     QStringLiteral(","),
                        QStringLiteral(";"), QStringLiteral(":"),     QStringLiteral("-"),
                        QStringLiteral("+"), QStringLiteral("<br/>"), QStringLiteral("<br>")};
    // The full-width parentheses, which are also replaced with underscores.
    m_wideParenChars = {QStringLiteral("\uFF08"), QStringLiteral("\uFF09")};
    // CreateHelper and the two Fill calls are virtual; they reach the kind's versions because the
    // kind calls Initialize at the end of its own constructor.
    m_helper = CreateHelper();
    FillTypeChoices();
    FillSizelessTypes();
    // TypeModes takes the kind's default type before the program-wide default below may replace
    // it, so it keeps the kind's own default and the helper's large-text type, both in lower case.
    m_typeModes = {m_defaultType.toLower(), m_helper->GetClobTypeName().toLower()};
    const QString programDefault = TDBImportSettings::DefaultFieldType();
    if (!programDefault.isEmpty()) {
        m_defaultType = programDefault;
    }
}

void TTableCreator::BeforeCreate() {}

void TTableCreator::AfterCreate() {}

QString TTableCreator::GetFullTableName() const {
    // Throws through RequireTableInfo when no description is set.
    const TTableInfo& info = RequireTableInfo();
    return m_helper->GetQualifiedName(info.Schema(), info.TableName());
}

QString TTableCreator::TranslateType(const QString& type) const {
    return type;
}

QString TTableCreator::GetTableOptions() const {
    return {};
}

bool TTableCreator::IndexNameHasTableName() const {
    return true;
}

void TTableCreator::SetExecutor(TStatementRunner executor) {
    m_executor = std::move(executor);
}

int TTableCreator::MaxTableNameLength() const {
    return 255;
}

int TTableCreator::MaxFieldNameLength() const {
    return 255;
}

QString TTableCreator::AdjustName(const QString& name) const {
    return name;
}

bool TTableCreator::CanAutoIncrement() const {
    return false;
}

bool TTableCreator::CanDefaultValue() const {
    return true;
}

bool TTableCreator::CanNotNull() const {
    return true;
}

bool TTableCreator::CanIndexes() const {
    return true;
}

bool TTableCreator::AcceptsAutoIncrement(int /*keyColumnCount*/) const {
    // Reads the column that BuildSql placed in m_fieldInfo; only kinds that override this use the
    // key count.
    return m_fieldInfo.autoIncrement;
}

const TTableInfo& TTableCreator::RequireTableInfo() const {
    if (m_tableInfo == nullptr) {
        throw TSetupError(QStringLiteral("TTableCreator has no table description"));
    }
    return *m_tableInfo;
}

// Every occurrence of each listed character is removed from the copy taken by value.
QString TTableCreator::RemoveQuotesAndBadChars(QString name) const {
    for (const QString& c : m_quoteChars) {
        name.remove(c);
    }
    for (const QString& c : m_badChars) {
        name.remove(c);
    }
    return name;
}

QString TTableCreator::ReplaceSeparators(QString name) const {
    // The line-break tags go first, while their "/" is still there.
    for (const QString& tag : {QStringLiteral("<br/>"), QStringLiteral("<br>")}) {
        name.replace(tag, QStringLiteral("_"));
    }
    for (const QString& c : m_separatorChars) {
        name.replace(c, QStringLiteral("_"));
    }
    for (const QString& c : m_wideParenChars) {
        name.replace(c, QStringLiteral("_"));
    }
    return name;
}

QString TTableCreator::CleanTableName(const QString& name) const {
    // Trimming comes first, so spaces at the edges are dropped rather than turned into
    // underscores; AdjustName runs last, on the cut name.
    QString cleaned = ReplaceSeparators(RemoveQuotesAndBadChars(name.trimmed()));
    if (cleaned.size() > MaxTableNameLength()) {
        cleaned.truncate(MaxTableNameLength());
    }
    return AdjustName(cleaned);
}

QString TTableCreator::CleanFieldName(const QString& name) const {
    // The dotted-path rule needs the dots, so it runs before ReplaceSeparators turns them into
    // underscores: "items.item.name" ends as "item_name".
    QString cleaned =
        ReplaceSeparators(ApplyDottedPathRule(RemoveQuotesAndBadChars(name.trimmed())));
    if (cleaned.size() > MaxFieldNameLength()) {
        cleaned.truncate(MaxFieldNameLength());
    }
    return AdjustName(cleaned);
}

QString TTableCreator::CheckName(const QString& label, const QString& name, int maxLength) const {
    // A name that is too long gets only the length message; characters are checked only in names
    // within the limit.
    if (name.size() > maxLength) {
        return label + QStringLiteral(" length can not > ") + QString::number(maxLength) +
               QLatin1Char('.');
    }
    QString found;
    // Quote characters are not reported here, though the clean functions remove them; each
    // offending character is listed, followed by a space.
    for (const QStringList* list : {&m_badChars, &m_separatorChars}) {
        for (const QString& c : *list) {
            if (name.contains(c)) {
                found += c + QLatin1Char(' ');
            }
        }
    }
    if (found.isEmpty()) {
        return {};
    }
    return label + QStringLiteral(" can not contain char \" ") + found + QStringLiteral(" \".");
}

QString TTableCreator::CheckTableName(const QString& name) const {
    return CheckName(QStringLiteral("Table Name"), name, MaxTableNameLength());
}

QString TTableCreator::CheckFieldName(const QString& name) const {
    return CheckName(QStringLiteral("Field Name"), name, MaxFieldNameLength());
}

QString TTableCreator::CheckIndexName(const QString& name) const {
    // Index names share the field-name length limit.
    return CheckName(QStringLiteral("Index Name"), name, MaxFieldNameLength());
}

void TTableCreator::BuildSql() {
    const TTableInfo& info = RequireTableInfo();
    // The table is refused before any text is built, so CreateSql still holds the previous build's
    // text.
    if (info.FieldNames().isEmpty()) {
        throw TError(QStringLiteral("TTableCreator.BuildSql: the table ") + info.TableName() +
                     QStringLiteral(" has no columns"));
    }
    const int maxLength = MaxFieldNameLength();

    // Not-null comes from the keys and from the description's own flags (a
    // Required column of Access). A unique index does not make its column
    // not-null: both kinds let a unique column hold several NULLs.
    auto isKey = [&info](const QString& column) {
        return IsTrueFlag(info.PrimaryKeys().Value(column));
    };

    // Written names, made unique. Each keeps the source column it came from,
    // so a name that was cut or given a suffix keeps its type and flags.
    m_columnNames.clear();
    QStringList sourceNames;
    QHash<QString, QString> writtenNameOf; // lower-case source name -> written name
    for (const QString& source : info.FieldNames()) {
        // Example with a limit of 5: "Amount1" and "Amount2" both cut to "Amoun". The second
        // collides case-insensitively and becomes WithSuffix("Amoun", "_2", 5) = "Amo_2"; if that
        // is taken too, counting goes on from 3.
        QString name = source.left(maxLength);
        if (m_columnNames.contains(name, Qt::CaseInsensitive)) {
            const QString base = name;
            for (int counter = 2;; ++counter) {
                name = WithSuffix(base, QLatin1Char('_') + QString::number(counter), maxLength);
                if (!m_columnNames.contains(name, Qt::CaseInsensitive)) {
                    break;
                }
            }
        }
        m_columnNames.append(name);
        sourceNames.append(source);
        // The key is the lower-case source name, so foreign keys and indexes find the written name
        // whatever the case of their column names.
        writtenNameOf.insert(source.toLower(), name);
    }
    int keyCount = 0;
    for (const QString& source : sourceNames) {
        // The count covers all columns before any column is written, since AcceptsAutoIncrement
        // needs the table's key count from the first column on.
        keyCount += isKey(source) ? 1 : 0;
    }

    m_createSql =
        QStringLiteral("create table ") + GetFullTableName() + QStringLiteral(" (") + kCrLf;
    QString keyList;
    bool keyWrittenWithColumn = false;
    for (qsizetype i = 0; i < m_columnNames.size(); ++i) {
        const QString& source = sourceNames.at(i);
        // Reset for each column, because the virtual clause calls read m_fieldInfo and must see
        // only this column's values.
        m_fieldInfo = TFieldInfo();
        m_fieldInfo.name = m_columnNames.at(i);
        m_fieldInfo.type = info.FieldDBTypes().Value(source).trimmed();
        m_fieldInfo.primaryKey = isKey(source);
        m_fieldInfo.notNull = m_fieldInfo.primaryKey || IsTrueFlag(info.NotNulls().Value(source));
        m_fieldInfo.autoIncrement = IsTrueFlag(info.AutoIncrements().Value(source));
        m_fieldInfo.defaultValue = info.DefaultValues().Value(source).trimmed();

        // A column without a type gets the default type. Either one passes through TranslateType
        // before validation, so IsValidColumnType checks the translated text.
        const QString type =
            TranslateType(m_fieldInfo.type.isEmpty() ? m_defaultType : m_fieldInfo.type);
        if (!IsValidColumnType(type)) {
            throw TError(QStringLiteral("TTableCreator.BuildSql: the type \"") + type +
                         QStringLiteral("\" of column ") + m_fieldInfo.name +
                         QStringLiteral(" is no column type"));
        }
        m_fieldInfo.type = type;
        QString line = m_helper->QuoteName(m_fieldInfo.name) + QLatin1Char(' ') + type;
        // An empty default writes no clause; this includes a "null" default that the mapper
        // emptied.
        if (!m_fieldInfo.defaultValue.isEmpty()) {
            line += GetDefaultClause();
        }
        if (m_fieldInfo.notNull) {
            line += QStringLiteral(" not null ");
        }
        if (m_fieldInfo.autoIncrement) {
            if (AcceptsAutoIncrement(keyCount)) {
                const QString clause = GetAutoIncrementClause();
                line += clause;
                // A non-empty auto-increment clause counts as the key's declaration, so the
                // table-level PRIMARY KEY constraint is left out below. An empty clause leaves the
                // flag as it was.
                keyWrittenWithColumn = keyWrittenWithColumn || !clause.isEmpty();
            } else {
                TLog::Global().Debug(QStringLiteral("TTableCreator.BuildSql: ") + m_fieldInfo.name +
                                     QStringLiteral(" is no single integer key; it does not "
                                                    "auto-increment"));
            }
        }
        // Each column line ends with a comma; the key constraint follows that comma, or else the
        // last comma is chopped below.
        m_createSql += line + QLatin1Char(',') + kCrLf;
        if (m_fieldInfo.primaryKey) {
            keyList += m_helper->QuoteName(m_fieldInfo.name) + QLatin1Char(',');
        }
    }
    if (!keyList.isEmpty() && !keyWrittenWithColumn) {
        keyList.chop(1);
        QString constraint = info.TableName();
        constraint.remove(QLatin1Char(' '));
        constraint.replace(QLatin1Char('-'), QLatin1Char('_'));
        // Example: table "Order Lines-old" gives "pk_OrderLines_old", cut to the field-name limit.
        constraint = (QStringLiteral("pk_") + constraint).left(maxLength);
        m_createSql += QStringLiteral("CONSTRAINT ") + m_helper->QuoteName(constraint) +
                       QStringLiteral(" PRIMARY KEY(") + keyList + QLatin1Char(')');
    } else {
        // Trimming drops the trailing CR LF, so the last character is the comma to chop; the
        // foreign keys and the closing parenthesis then begin on their own lines.
        m_createSql = m_createSql.trimmed();
        if (m_createSql.endsWith(QLatin1Char(','))) {
            m_createSql.chop(1);
        }
    }
    for (const TRelationship& key : info.ForeignKeys()) {
        QStringList columns;
        QStringList referenced;
        // Columns are paired up to the shorter of the two lists. A local column is written under
        // its written name, or as given when it is not among the description's columns; referenced
        // columns are only cut to the limit.
        for (qsizetype i = 0; i < key.columns.size() && i < key.referencedColumns.size(); ++i) {
            columns << m_helper->QuoteName(
                writtenNameOf.value(key.columns.at(i).toLower(), key.columns.at(i)));
            referenced << m_helper->QuoteName(key.referencedColumns.at(i).left(maxLength));
        }
        m_createSql += QLatin1Char(',') + kCrLf + QStringLiteral("FOREIGN KEY(") +
                       columns.join(QLatin1Char(',')) + QStringLiteral(") REFERENCES ") +
                       m_helper->QuoteName(key.referencedTable) + QLatin1Char('(') +
                       referenced.join(QLatin1Char(',')) + QLatin1Char(')') +
                       (key.cascadeUpdates ? QStringLiteral(" ON UPDATE CASCADE") : QString()) +
                       (key.cascadeDeletes ? QStringLiteral(" ON DELETE CASCADE") : QString());
    }
    // The closing parenthesis stands on its own line, followed by the kind's table options, which
    // are empty in the base class.
    m_createSql += kCrLf + QLatin1Char(')') + GetTableOptions();

    // Indexes are built last, from the same written-name map, so they name the columns exactly as
    // the table statement does.
    BuildIndexSqls(writtenNameOf);
}

void TTableCreator::BuildIndexSqls(const QHash<QString, QString>& writtenNameOf) {
    const TTableInfo& info = RequireTableInfo();
    m_indexSqls.clear();
    // The primary key's own index: an index of the same key repeats it.
    std::vector<TIndexColumn> keyColumns;
    for (const TIndexInfo& index : info.Indexes()) {
        if (index.primaryKey) {
            keyColumns = index.columns;
        }
    }
    if (keyColumns.empty()) {
        // Without a primary-key index, the key comes from the key flags in column order, with each
        // column ascending.
        for (const QString& column : info.FieldNames()) {
            if (IsTrueFlag(info.PrimaryKeys().Value(column))) {
                keyColumns.push_back({column, false});
            }
        }
    }
    const auto sameKey = [](const std::vector<TIndexColumn>& left,
                            const std::vector<TIndexColumn>& right) {
        // The four-iterator form also compares lengths, so two keys match only with the same
        // columns in the same order and direction; names are compared case-insensitively.
        return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                          [](const TIndexColumn& a, const TIndexColumn& b) {
                              return a.descending == b.descending &&
                                     a.name.compare(b.name, Qt::CaseInsensitive) == 0;
                          });
    };
    // One index per distinct key, unique when any index of that key is: Access
    // keeps a relationship's index beside an index of the same column.
    std::vector<TIndexInfo> distinct;
    for (const TIndexInfo& index : info.Indexes()) {
        // Skipped: the primary key's own index, an index without columns, an index on the key's
        // columns, and (below) an index naming a column absent from the description's columns.
        if (index.primaryKey || index.columns.empty() || sameKey(index.columns, keyColumns)) {
            continue;
        }
        const bool written = std::all_of(index.columns.begin(), index.columns.end(),
                                         [&](const TIndexColumn& column) {
                                             return writtenNameOf.contains(column.name.toLower());
                                         });
        if (!written) {
            continue;
        }
        // A repeat of a key already kept is merged into the first index, which keeps its own name
        // and becomes unique when either index is.
        const auto same =
            std::find_if(distinct.begin(), distinct.end(), [&](const TIndexInfo& other) {
                return sameKey(other.columns, index.columns);
            });
        if (same != distinct.end()) {
            same->unique = same->unique || index.unique;
            TLog::Global().Debug(QStringLiteral("TTableCreator.BuildSql: the index ") + index.name +
                                 QStringLiteral(" has the key of ") + same->name +
                                 QStringLiteral("; one index is built"));
            continue;
        }
        distinct.push_back(index);
    }
    QStringList usedIndexNames;
    for (const TIndexInfo& index : distinct) {
        QStringList quoted;
        for (const TIndexColumn& column : index.columns) {
            quoted.append(m_helper->QuoteName(writtenNameOf.value(column.name.toLower())) +
                          (column.descending ? QStringLiteral(" DESC") : QString()));
        }
        // Names given earlier to this table's indexes go into used, so a later index cannot take
        // one of them.
        const QString name = IndexName(index.name, usedIndexNames);
        usedIndexNames.append(name);
        m_indexSqls.append(QStringLiteral("create ") +
                           (index.unique ? QStringLiteral("unique ") : QString()) +
                           QStringLiteral("index ") + m_helper->QuoteName(name) +
                           QStringLiteral(" on ") + GetFullTableName() + QStringLiteral(" (") +
                           quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
}

QString TTableCreator::IndexName(const QString& indexName, const QStringList& used) {
    const TTableInfo& info = RequireTableInfo();
    QString name = indexName;
    // Where index names share one name space with tables, an index named
    // like its table would collide with it, and two tables' indexes of one
    // name with each other: the table's name goes with the index's.
    if (!IndexNameHasTableName() && (!name.endsWith(info.TableName(), Qt::CaseInsensitive) ||
                                     name.compare(info.TableName(), Qt::CaseInsensitive) == 0)) {
        name += QLatin1Char('_') + info.TableName();
    }
    // The name is cut to the field-name limit before the helper's UsableName form; the suffixed
    // candidates below are cut to the same limit by WithSuffix.
    name = m_helper->UsableName(name.left(MaxFieldNameLength()));
    const auto taken = [&](const QString& candidate) {
        const auto same = [&](const QString& other) {
            return m_helper->SameName(other, candidate);
        };
        // A name is taken when the helper finds it the same as a name used for this table, a name
        // given to SetTakenNames, or the table's own name.
        return std::any_of(used.begin(), used.end(), same) ||
               std::any_of(m_takenNames.begin(), m_takenNames.end(), same) ||
               same(info.TableName());
    };
    if (!taken(name)) {
        return name;
    }
    QString candidate;
    // Counting starts at 2 and goes on until a name is free; each try cuts the base name so the
    // suffix fits.
    for (int counter = 2;; ++counter) {
        candidate =
            WithSuffix(name, QLatin1Char('_') + QString::number(counter), MaxFieldNameLength());
        if (!taken(candidate)) {
            break;
        }
    }
    // Only a renamed index leaves a note; TakeNotes hands the notes over and clears them.
    m_notes.append(QStringLiteral("The index \"") + indexName +
                   QStringLiteral("\" of the table \"") + info.TableName() +
                   QStringLiteral("\" is created as \"") + candidate +
                   QStringLiteral("\": the name \"") + name +
                   QStringLiteral("\" is taken by another index or table."));
    return candidate;
}

bool TTableCreator::RunStatement(const QString& sql) const {
    // The count is checked before the runner, so text with more or fewer than one statement is
    // refused even when no runner is set.
    RequireSingleStatement(sql);
    if (!m_executor) {
        throw TSetupError(QStringLiteral("TTableCreator has no executor"));
    }
    TLog::Global().Debug(QStringLiteral("TTableCreator: ") + sql);
    // The runner's result is returned as it is; if the runner throws, the exception reaches the
    // caller.
    return m_executor(sql);
}

bool TTableCreator::CreateTableOnly() {
    BuildSql();
    // BeforeCreate runs after BuildSql, so a hook sees the finished statements; if the statement
    // throws, AfterCreate does not run.
    BeforeCreate();
    const bool created = RunStatement(m_createSql);
    AfterCreate();
    return created;
}

void TTableCreator::CreateIndexes() {
    // Each statement's result is ignored; a statement that throws stops the remaining ones.
    for (const QString& sql : m_indexSqls) {
        RunStatement(sql);
    }
}

bool TTableCreator::CreateTableAndIndexes() {
    BuildSql();
    BeforeCreate();
    const bool created = RunStatement(m_createSql);
    // Indexes run only when the table statement reports success; AfterCreate runs either way
    // unless a statement throws.
    if (created) {
        CreateIndexes();
    }
    AfterCreate();
    return created;
}

QString TTableCreator::GetSqlText() const {
    // Reflects the last BuildSql; before any build the text is a single CR LF.
    QString text = m_createSql + kCrLf;
    for (const QString& sql : m_indexSqls) {
        text += sql + kCrLf;
    }
    return text;
}

TTableCreator::TStatementRunner StatementRunnerFor(TUniConnection& connection) {
    // The connection is captured by reference and must outlive the runner. The runner returns true
    // whenever Execute returns, so a failure that Execute does not throw goes unreported.
    return [&connection](const QString& sql) {
        TUniQuery query(&connection);
        query.SetSQL(sql);
        query.Execute();
        return true;
    };
}

void RequireSingleStatement(const QString& sql) {
    // A count of zero is refused, just as a count above one is.
    const qsizetype count = SplitStatements(sql).size();
    if (count != 1) {
        throw TDbError(QStringLiteral("A table statement must be exactly one statement; this "
                                      "text holds ") +
                           QString::number(count) + QStringLiteral(" and is refused"),
                       sql);
    }
}

bool IsValidColumnType(const QString& type) {
    // Accepted: identifier words joined by single spaces, then optionally a size in parentheses (a
    // number or MAX in any case) with an optional scale after a comma. "numeric(18,2)" and
    // "varchar(max)" pass; "varchar(10) not null", two spaces between words, and any quote or
    // semicolon are refused.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*( [A-Za-z_][A-Za-z0-9_]*)*"
                       "(\\(\\s*([0-9]+|[Mm][Aa][Xx])\\s*(,\\s*[0-9]+\\s*)?\\))?$"));
    return pattern.match(type).hasMatch();
}

} // namespace tarnwick
