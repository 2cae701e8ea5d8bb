/*
 * Turns a source table's description into one that fits a destination database kind. Map loads the
 * description from the source catalog, gives it the destination schema and table name, and hands
 * it to MapInfo. MapInfo simplifies each default into a plain literal or a current-time form, and
 * when the kinds differ it rewrites boolean defaults as 1 or 0. It then converts the column types
 * through the type map, widens auto-increment decimal columns, empties "null" defaults, and makes
 * auto-increment columns the key of a table that has none.
 */
#include "sql/UTableInfoMapper.h"

#include "core/UBoolText.h"
#include "core/UError.h"
#include "core/ULog.h"
#include "db/UDBDictionary.h"

#include <QDateTime>
#include <QRegularExpression>

namespace tarnwick {

namespace {

// Flag text that does not read as a boolean counts as false.
bool IsTrueFlag(const QString& text) {
    return StrToBoolDef(text, false);
}

/// The text inside one pair of surrounding quotes with the doubled quote
/// inside made single; empty optional when the text is not one such literal.
std::optional<QString> Unquoted(const QString& text, QChar quote) {
    // Example: "'it''s'" gives "it's", while "'a' + 'b'" gives nothing, because a lone quote
    // remains inside once the doubled ones are removed.
    if (text.size() < 2 || !text.startsWith(quote) || !text.endsWith(quote)) {
        return std::nullopt;
    }
    const QString inner = text.mid(1, text.size() - 2);
    const QString doubled = QString(quote) + quote;
    QString single = inner;
    single.replace(doubled, QString(quote));
    // A lone quote inside means two literals, not one.
    QString check = inner;
    check.remove(doubled);
    if (check.contains(quote)) {
        return std::nullopt;
    }
    return single;
}

/// The text without parentheses that wrap all of it: "((0))" gives "0".
QString WithoutWrappingParens(QString text) {
    // Each pass peels one layer and trims. "(a)+(b)" stays whole, because depth returns to zero at
    // the first ")" before the end, so the outer pair does not wrap all of the text.
    while (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        int depth = 0;
        bool wrapsAll = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('(')) {
                ++depth;
            } else if (text.at(i) == QLatin1Char(')')) {
                --depth;
                if (depth == 0 && i != text.size() - 1) {
                    wrapsAll = false;
                    break;
                }
            }
        }
        if (!wrapsAll) {
            break;
        }
        text = text.mid(1, text.size() - 2).trimmed();
    }
    return text;
}

/// "#1/2/2003 04:05:06#" (month first, as Access writes its literals).
std::optional<QString> AccessDateLiteral(const QString& text) {
    // At least three characters, so there is something between the two '#' marks.
    if (text.size() < 3 || !text.startsWith(QLatin1Char('#')) || !text.endsWith(QLatin1Char('#'))) {
        return std::nullopt;
    }
    const QString inner = text.mid(1, text.size() - 2).trimmed();
    // Date-and-time forms are tried in order and give "yyyy-MM-dd HH:mm:ss"; a bare date gives
    // "yyyy-MM-dd"; anything else gives no value, which the caller turns into an empty default.
    for (const char* format : {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy h:mm:ss AP"}) {
        const QDateTime value = QDateTime::fromString(inner, QLatin1String(format));
        if (value.isValid()) {
            return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    }
    const QDate date = QDate::fromString(inner, QStringLiteral("M/d/yyyy"));
    if (date.isValid()) {
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return std::nullopt;
}

/// The general rules: the inside of parentheses, the part before a "::"
/// cast (nothing for a sequence), the text after "N", one pair of single
/// quotes removed.
QString SimplifyByGeneralRules(const QString& value) {
    QString text = value;
    // The "()" check leaves a call without arguments to the next step. Example:
    // "nextval('seq_id'::regclass)" keeps "'seq_id'::regclass" from inside the parentheses, and
    // the "::" step then empties it because it holds "seq".
    if (!text.contains(QLatin1String("()")) && text.contains(QLatin1Char('(')) &&
        text.contains(QLatin1Char(')'))) {
        const qsizetype open = text.indexOf(QLatin1Char('('));
        const qsizetype close = text.indexOf(QLatin1Char(')'), open + 1);
        text = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    }
    if (text.contains(QLatin1Char('('))) {
        text = text.mid(text.indexOf(QLatin1Char('(')) + 1);
    }
    if (text.contains(QLatin1String("::"))) {
        // Example: "'abc'::character varying" keeps "'abc'" before the cast, and the quote step
        // below then gives "abc".
        text = text.contains(QLatin1String("seq")) ? QString()
                                                   : text.left(text.indexOf(QLatin1String("::")));
    }
    if (text.contains(QLatin1String("N'"))) {
        // Everything up to and including the first "N" is dropped, so the quote step can unwrap
        // what follows.
        text = text.mid(text.indexOf(QLatin1Char('N')) + 1);
    }
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) &&
        text.endsWith(QLatin1Char('\''))) {
        text = text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
    }
    return text;
}

QString SimplifyKnownForms(const QString& value, const QString& sourceKind) {
    QString text = value.trimmed();
    // For an Access source, a leading "=" is dropped before the forms are tried.
    if (sourceKind == QLatin1String("access") && text.startsWith(QLatin1Char('='))) {
        text = text.mid(1).trimmed();
    }
    const QString core = WithoutWrappingParens(text);
    // Keywords are matched after the wrapping parentheses are removed and come back in upper case,
    // so "(current_date)" gives "CURRENT_DATE".
    if (IsCurrentTimeDefault(core)) {
        return core.toUpper();
    }
    // A call of a function: only the current date and time have a
    // destination form; any other would become a meaningless text.
    static const QRegularExpression call(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\((.*)\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // Example: "(getdate())" loses its parentheses to become "getdate()", matches as a call, and
    // comes back empty, so the column gets no default.
    const QRegularExpressionMatch match = call.match(core);
    if (match.hasMatch()) {
        const QString function = match.captured(1).toLower();
        const bool noArguments = match.captured(2).trimmed().isEmpty();
        // Access computes these in local time; SQLite's CURRENT_TIMESTAMP is UTC.
        if (noArguments && function == QLatin1String("now")) {
            return QStringLiteral("Now()");
        }
        if (noArguments && function == QLatin1String("date")) {
            return QStringLiteral("Date()");
        }
        if (noArguments && function == QLatin1String("time")) {
            return QStringLiteral("Time()");
        }
        return {};
    }
    // Quoted literals are taken from the unwrapped text, so "('abc')" gives "abc".
    if (const auto single = Unquoted(core, QLatin1Char('\''))) {
        return *single;
    }
    if (core.startsWith(QLatin1String("N'"))) {
        if (const auto national = Unquoted(core.mid(1), QLatin1Char('\''))) {
            return *national;
        }
    }
    // Double-quoted text and '#' dates are literals only for an Access source; an unreadable '#'
    // date becomes empty.
    if (sourceKind == QLatin1String("access")) {
        if (const auto text2 = Unquoted(core, QLatin1Char('"'))) {
            return *text2;
        }
        if (core.startsWith(QLatin1Char('#'))) {
            return AccessDateLiteral(core).value_or(QString());
        }
    }
    // The general rules get the text with its wrapping parentheses still on. Example: "((0))" is
    // neither a call nor a literal; there, the inside of the first pair gives "(0", and the cut
    // after the remaining "(" gives "0".
    return SimplifyByGeneralRules(text);
}

void LogDefaultChange(const char* operation, const QString& before, const QString& after) {
    // Logs only an actual change.
    if (before != after) {
        TLog::Global().Debug(QStringLiteral("TTableInfoMapper.") + QLatin1String(operation) +
                             QStringLiteral(": ") + before + QStringLiteral(" => ") + after);
    }
}

} // namespace

bool IsLocalTimeDefault(const QString& value) {
    return value.compare(QLatin1String("Now()"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("Date()"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("Time()"), Qt::CaseInsensitive) == 0;
}

bool IsCurrentTimeDefault(const QString& value) {
    return value.compare(QLatin1String("CURRENT_TIMESTAMP"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("CURRENT_DATE"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("CURRENT_TIME"), Qt::CaseInsensitive) == 0;
}

QString SimplifyDefaultValue(const QString& value, const QString& sourceCanonicalKind) {
    // The result is a plain literal, an upper-case current-time keyword, Now(), Date() or Time(),
    // or empty when no form applies.
    const QString simplified = SimplifyKnownForms(value, sourceCanonicalKind);
    LogDefaultChange("SimplifyDefaultValue", value, simplified);
    return simplified;
}

std::unique_ptr<TTableInfo>
TTableInfoMapper::Map(const QString& sourceKind, const QString& sourceSchema,
                      const QString& destTable, const QString& destSchema, const QString& destKind,
                      const QString& sourceTable) {
    TLog::Global().Debug(QStringLiteral("TTableInfoMapper.Map: ") + sourceKind + QLatin1Char(' ') +
                         sourceSchema + QLatin1Char('.') + sourceTable + QStringLiteral(" to ") +
                         destKind + QLatin1Char(' ') + destSchema + QLatin1Char('.') + destTable);
    // Throws before any lookup when no source catalog is set.
    if (m_sourceCatalog == nullptr) {
        throw TSetupError(QStringLiteral("TTableInfoMapper has no source catalog"));
    }
    std::unique_ptr<TTableInfo> info = m_sourceCatalog->GetTableInfo(sourceSchema, sourceTable);
    // The description is loaded under its source names and then renamed, so the creator writes the
    // destination names the caller gave.
    info->SetSchema(destSchema);
    info->SetTableName(destTable);
    MapInfo(*info, sourceKind, destKind);
    return info;
}

void TTableInfoMapper::MapInfo(TTableInfo& info, const QString& sourceKind,
                               const QString& destKind) {
    const QString sourceCanonical = TDBFieldTypeMap::CanonicalKind(sourceKind);
    const QString destCanonical = TDBFieldTypeMap::CanonicalKind(destKind);
    // Each rewrite below that depends on kindsDiffer runs only when the canonical forms of the two
    // kinds differ.
    const bool kindsDiffer = sourceCanonical != destCanonical;

    // Default values by the source kind.
    for (const QString& column : info.FieldNames()) {
        const QString original = info.DefaultValues().Value(column);
        if (original.isEmpty()) {
            continue;
        }
        QString value = SimplifyDefaultValue(original, sourceCanonical);
        // Read before ConvertTypes runs below, so these are still the source's type names.
        const QString type = info.FieldDBTypes().Value(column).toLower();
        // Current-time and local-time defaults are left as they are, even on a boolean column.
        if (kindsDiffer && (type == QLatin1String("boolean") || type == QLatin1String("bit")) &&
            !IsCurrentTimeDefault(value) && !IsLocalTimeDefault(value)) {
            // Yes/No words and "t"/"f" as the numbers every kind reads.
            const QString lower = original.toLower();
            // For a SQLite source, the original text counts as true when it holds a 't' anywhere,
            // so "'t'" and "true" give 1 and "'f'" gives 0. Other sources use TryStrToBool on the
            // simplified value; when it reads nothing, "yes" or "on" in any case give 1 and any
            // other text gives 0.
            const bool isTrue =
                sourceCanonical == QLatin1String("sqlite")
                    ? lower.contains(QLatin1Char('t'))
                    : TryStrToBool(value).value_or(
                          value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
                          value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0);
            const QString number = isTrue ? QStringLiteral("1") : QStringLiteral("0");
            LogDefaultChange("ConvertDefaultValuesBySourceDBType", value, number);
            value = number;
        }
        info.DefaultValues().SetValue(column, value);
    }

    m_typeMap.SetSourceDBType(sourceKind);
    m_typeMap.SetDestDBType(destKind);
    // The map's kinds are set from this call's pair before converting, replacing whatever an
    // earlier call set.
    info.FieldDBTypes() = m_typeMap.ConvertTypes(info.FieldDBTypes());

    if (kindsDiffer) {
        for (const auto& [column, flag] : info.AutoIncrements().Entries()) {
            const QString type = info.FieldDBTypes().Value(column);
            // These are compared after conversion, so they are destination type names: an
            // auto-increment column mapped to numeric(18,0) or decimal_blob(18,0) becomes bigint.
            if (IsTrueFlag(flag) && (type == QLatin1String("numeric(18,0)") ||
                                     type == QLatin1String("decimal_blob(18,0)"))) {
                info.FieldDBTypes().SetValue(column, QStringLiteral("bigint"));
            }
        }
        for (qsizetype i = info.FieldNames().size() - 1; i >= 0; --i) {
            const QString& column = info.FieldNames().at(i);
            const QString value = info.DefaultValues().Value(column);
            // Only a default that is exactly "null", in any case, is rewritten.
            if (value.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) {
                continue;
            }
            // Example: a "NULL" default becomes "0" on a type containing "int", such as "bigint",
            // and empty on any other type, for which BuildSql then writes no default clause.
            const QString replaced =
                info.FieldDBTypes().Value(column).contains(QLatin1String("int"))
                    ? QStringLiteral("0")
                    : QString();
            LogDefaultChange("ConvertDefaultValuesByDestDBType", value, replaced);
            info.DefaultValues().SetValue(column, replaced);
        }
    }

    // An auto-increment column is the key of a table that has none; a table
    // with its own key keeps it, as adding a column to it would let the
    // old key's values repeat.
    bool hasKey = false;
    for (const auto& [column, flag] : info.PrimaryKeys().Entries()) {
        // Any column whose key flag reads as true gives the table a key.
        hasKey = hasKey || IsTrueFlag(flag);
    }
    if (!hasKey) {
        for (const auto& [column, flag] : info.AutoIncrements().Entries()) {
            if (IsTrueFlag(flag)) {
                // With no key, every auto-increment column gets the key flag "-1", not only the
                // first.
                info.PrimaryKeys().SetValue(column, QStringLiteral("-1"));
            }
        }
    }
}

} // namespace tarnwick
