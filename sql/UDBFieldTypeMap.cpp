/*
 * Converts a declared column type between database kinds in three steps. The selected source table
 * turns the lower-case base name into a generic name, the selected destination table turns that
 * into the destination's type name, and size rules then fix or drop the written size.
 * SetSourceDBType and SetDestDBType must each select a table before ConvertType returns anything
 * but empty text. The four tables are built once in the constructor and only pointed at
 * afterwards. Every generic name the source tables produce has an entry in both destination
 * tables, and both list "other".
 */
#include "sql/UDBFieldTypeMap.h"

#include "core/UKindName.h"
#include "core/ULog.h"

#include <initializer_list>
#include <utility>

namespace tarnwick {

namespace {

using TRows = std::initializer_list<std::pair<const char*, const char*>>;

// Builds a lookup table from Latin-1 literal pairs, in the order given.
TNameValueList TableOf(TRows rows) {
    TNameValueList table;
    for (const auto& [name, value] : rows) {
        table.Add(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    return table;
}

/// The integer between "(" and ")" of a size suffix; 0 when there is none.
int SizeOf(const QString& suffix) {
    // Example: "(300)" gives 300; "(max)" and "(10,2)" fail toInt and give 0, as does a text
    // without both brackets.
    const qsizetype open = suffix.indexOf(QLatin1Char('('));
    const qsizetype close = suffix.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0) {
        return 0;
    }
    bool ok = false;
    const int size = suffix.mid(open + 1, close - open - 1).toInt(&ok);
    return ok ? size : 0;
}

// Matches the whole destination text, so only a bare name such as "nvarchar" counts;
// "nvarchar(50)" does not.
bool IsSizeRuleType(const QString& type) {
    static const QStringList types{QStringLiteral("varchar"),  QStringLiteral("varchar2"),
                                   QStringLiteral("nvarchar"), QStringLiteral("nvarchar2"),
                                   QStringLiteral("char"),     QStringLiteral("nchar")};
    return types.contains(type);
}

} // namespace

// The keys are lower-case because ConvertType looks up a lowered base name.
TDBFieldTypeMap::TDBFieldTypeMap()
    : m_accessSource(TableOf({{"varchar", "nvarchar"},
                              {"longchar", "nclob"},
                              {"byte", "int"},
                              {"integer", "bigint"},
                              {"counter", "bigint"},
                              {"real", "real"},
                              {"double", "double"},
                              {"numeric", "exact_decimal"},
                              {"currency", "exact_money"},
                              {"guid", "varchar"},
                              {"datetime", "datetime"},
                              {"date", "date"},
                              {"time", "time"},
                              {"timestamp", "timestamp"},
                              {"bit", "bit"},
                              {"longbinary", "blob"},
                              {"binary", "raw"}})),
      m_sqliteSource(TableOf({{"integer", "bigint"},
                              {"int", "bigint"},
                              {"tinyint", "int"},
                              {"numeric", "numeric"},
                              {"real", "real"},
                              {"float", "float"},
                              {"decimal", "decimal"},
                              {"nvarchar", "nvarchar"},
                              {"nchar", "nchar"},
                              {"varchar", "varchar"},
                              {"char", "char"},
                              {"date", "date"},
                              {"datetime", "datetime"},
                              {"text", "clob"},
                              {"ntext", "nclob"},
                              {"clob", "clob"},
                              {"blob", "blob"},
                              {"boolean", "bit"},
                              {"bit", "bit"}})),
      m_accessDest(TableOf({{"char", "varchar"},
                            {"nchar", "varchar"},
                            {"varchar", "varchar"},
                            {"nvarchar", "varchar"},
                            {"blob", "longbinary"},
                            {"clob", "longchar"},
                            {"nclob", "longchar"},
                            {"raw", "binary"},
                            {"bigint", "integer"},
                            {"int", "integer"},
                            {"bit", "bit"},
                            {"xml", "longchar"},
                            {"date", "date"},
                            {"time", "time"},
                            {"datetime", "datetime"},
                            {"timestamp", "timestamp"},
                            {"real", "real"},
                            {"double", "double"},
                            {"decimal", "numeric"},
                            {"float", "numeric"},
                            {"numeric", "numeric"},
                            {"money", "currency"},
                            {"exact_decimal", "numeric"},
                            {"exact_money", "currency"},
                            {"other", "varchar"}})),
      m_sqliteDest(TableOf({{"char", "char"},
                            {"nchar", "nchar"},
                            {"varchar", "varchar"},
                            {"nvarchar", "nvarchar"},
                            {"blob", "blob"},
                            {"clob", "clob"},
                            {"nclob", "ntext"},
                            {"raw", "bit varying"},
                            {"bigint", "integer"},
                            {"int", "integer"},
                            {"bit", "boolean"},
                            {"xml", "xml"},
                            {"date", "date"},
                            {"time", "datetime"},
                            {"datetime", "datetime"},
                            {"timestamp", "datetime"},
                            {"real", "real"},
                            {"double", "real"},
                            {"decimal", "numeric"},
                            {"float", "real"},
                            {"numeric", "numeric"},
                            {"money", "numeric"},
                            {"exact_decimal", "decimal_blob"},
                            {"exact_money", "currency_blob"},
                            {"other", "varchar"}})) {}

QString TDBFieldTypeMap::CanonicalKind(const QString& kind) {
    // The kind is lowered so the comparisons with "access", "sqlite" and "dbf" match whatever case
    // KindFromProviderName returns.
    return KindFromProviderName(kind).toLower();
}

const TNameValueList* TDBFieldTypeMap::SourceTableOf(const QString& canonicalKind) const {
    // A DBF source declares its columns as SQLite does.
    if (canonicalKind == QLatin1String("sqlite") || canonicalKind == QLatin1String("dbf")) {
        return &m_sqliteSource;
    }
    if (canonicalKind == QLatin1String("access")) {
        return &m_accessSource;
    }
    // Any other kind has no source table.
    return nullptr;
}

const TNameValueList* TDBFieldTypeMap::DestTableOf(const QString& canonicalKind) const {
    if (canonicalKind == QLatin1String("sqlite")) {
        return &m_sqliteDest;
    }
    if (canonicalKind == QLatin1String("access")) {
        return &m_accessDest;
    }
    // DBF has no destination table, so as a destination it gets null like any unknown kind.
    return nullptr;
}

void TDBFieldTypeMap::SetSourceDBType(const QString& kind) {
    // The kind name is stored even when the kind has no table and the previous table stays
    // selected; ConvertTypes and the log use these names.
    m_sourceKind = kind;
    m_sourceCanonical = CanonicalKind(kind);
    if (const TNameValueList* table = SourceTableOf(m_sourceCanonical)) {
        m_sourceTable = table;
    }
}

void TDBFieldTypeMap::SetDestDBType(const QString& kind) {
    m_destKind = kind;
    m_destCanonical = CanonicalKind(kind);
    if (const TNameValueList* table = DestTableOf(m_destCanonical)) {
        m_destTable = table;
    }
}

QString TDBFieldTypeMap::ConvertType(const QString& typeText) const {
    if (m_sourceTable == nullptr || m_destTable == nullptr) {
        return {};
    }
    // Example: "varchar(50)" gives base "varchar". A "(max)" size keeps the whole text as the
    // base, which no table lists, so such a type maps through "other".
    QString base = typeText.toLower().trimmed();
    if (base.contains(QLatin1Char('(')) && !base.contains(QLatin1String("(max)"))) {
        base = base.left(base.indexOf(QLatin1Char('('))).trimmed();
    }
    // The size as written: "varchar(50)" gives "(50)". A type written in
    // capitals does not hold its lower-case base and keeps no size.
    const qsizetype at = base.isEmpty() ? -1 : typeText.indexOf(base);
    QString suffix = at < 0 ? QString() : typeText.mid(at + base.size());

    QString generic;
    // A base that the source table does not list maps through "other": a SQLite "uuid" becomes
    // Access "varchar", and the size rule below then makes it "varchar(255)".
    if (!m_sourceTable->Contains(base)) {
        generic = QStringLiteral("other");
    } else if (m_sourceCanonical == QLatin1String("sqlite") &&
               typeText.contains(QLatin1String("varchar"))) {
        // A long SQLite text becomes a large object; a short one keeps its
        // size on the destination's plain text type.
        if (SizeOf(suffix) > 255) {
            // SQLite "varchar(300)" to Access becomes "clob", then "longchar", and loses its size.
            // At 255 or below, generic stays empty, which no destination table lists, so the
            // "other" lookup gives Access "varchar" and the size is kept.
            generic = QStringLiteral("clob");
            suffix.clear();
        }
    } else {
        generic = m_sourceTable->Value(base);
    }

    // An empty generic name gives an empty dest, and the "other" entry replaces it.
    QString dest = m_destTable->Value(generic);
    if (dest.isEmpty()) {
        dest = m_destTable->Value(QStringLiteral("other"));
    }
    // "(,)" carries no size and is dropped; "(0)" becomes "(255)", so Access "varchar(0)" gives
    // SQLite "nvarchar(255)".
    if (suffix == QLatin1String("(,)")) {
        suffix.clear();
    } else if (suffix == QLatin1String("(0)")) {
        suffix = QStringLiteral("(255)");
    }
    dest = (dest + suffix).trimmed();

    // A bare text type gets the default size: Access "VARCHAR(50)" keeps no suffix, maps to
    // "nvarchar", and ends as "nvarchar(255)".
    if (IsSizeRuleType(dest)) {
        dest += QStringLiteral("(255)");
    } else {
        const qsizetype open = dest.indexOf(QLatin1Char('('));
        const qsizetype close = dest.indexOf(QLatin1Char(')'), open + 1);
        // Only a varchar-family type with a bracketed size is checked; a "MAX" size in any case
        // counts as valid with size 0.
        const bool sizedText = dest.contains(QLatin1String("varchar")) && open >= 0 && close >= 0;
        int size = 0;
        bool sizeIsValid = true;
        if (sizedText) {
            const QString inner = dest.mid(open + 1, close - open - 1);
            if (inner.compare(QLatin1String("MAX"), Qt::CaseInsensitive) != 0) {
                size = inner.toInt(&sizeIsValid);
            }
        }
        if (sizedText && !sizeIsValid) {
            // Example: "nvarchar(abc)" fails toInt and becomes "nvarchar(255)".
            dest = dest.left(open) + QStringLiteral("(255)");
        } else if (m_destCanonical == QLatin1String("access")) {
            // Access loses precision and scale: SQLite "decimal(10,2)" becomes "numeric(10,2)" and
            // then plain "numeric".
            if (dest.contains(QLatin1String("numeric"))) {
                dest = QStringLiteral("numeric");
            } else if (sizedText && size > 255) {
                // SQLite "char(300)" becomes Access "varchar(300)"; its size is over 255, so it
                // becomes "longchar".
                dest = QStringLiteral("longchar");
            }
        }
    }
    TLog::Global().Info(QStringLiteral("TDBFieldTypeMap.ConvertType: ") + m_sourceKind +
                        QLatin1Char(' ') + typeText + QStringLiteral(" => ") + m_destKind +
                        QLatin1Char(' ') + dest);
    return dest;
}

TNameValueList TDBFieldTypeMap::ConvertTypes(const TNameValueList& types) const {
    // The kind names are compared as set, not in canonical form, so two spellings of one kind
    // still convert every type; if a side is unselected, every converted type is empty.
    if (m_sourceKind == m_destKind) {
        return types;
    }
    TNameValueList converted;
    for (const auto& [name, type] : types.Entries()) {
        converted.Add(name, ConvertType(type));
    }
    return converted;
}

} // namespace tarnwick
