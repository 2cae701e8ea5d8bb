/*
 * Maps catalog values to the words the engine reports: a column's Access type word and the name of
 * a saved query's kind. It also answers whether a complex column reads as text and whether a query
 * kind gives rows.
 */
#include "db/access/UAccessEngine.h"

namespace tarnwick {

QString TAccessEngine::TypeWord(const TAccessColumnInfo& column) {
    switch (column.type) {
    case TAccessType::Boolean:
        return QStringLiteral("BIT");
    case TAccessType::Byte:
        return QStringLiteral("BYTE");
    case TAccessType::Int:
        return QStringLiteral("SMALLINT");
    case TAccessType::Long:
        // A Long with autoNumber is reported as COUNTER; any other Long is INTEGER.
        return column.autoNumber ? QStringLiteral("COUNTER") : QStringLiteral("INTEGER");
    case TAccessType::BigInt:
        return QStringLiteral("BIGINT");
    case TAccessType::Money:
        return QStringLiteral("CURRENCY");
    case TAccessType::Float:
        return QStringLiteral("REAL");
    case TAccessType::Double:
        return QStringLiteral("DOUBLE");
    case TAccessType::ShortDateTime:
        return QStringLiteral("DATETIME");
    case TAccessType::ExtDateTime:
        return QStringLiteral("DATETIME2");
    case TAccessType::Binary:
        return QStringLiteral("BINARY");
    case TAccessType::Text:
        return QStringLiteral("VARCHAR");
    case TAccessType::Ole:
        return QStringLiteral("LONGBINARY");
    case TAccessType::Memo:
        return QStringLiteral("LONGCHAR");
    case TAccessType::Guid:
        return QStringLiteral("GUID");
    case TAccessType::Numeric:
        return QStringLiteral("DECIMAL");
    case TAccessType::Complex:
        // Multi-value and attachment columns hand SQLite text, so they are reported as LONGCHAR; a
        // version-history column keeps COMPLEX and reads as its integer key.
        return ComplexColumnReadsAsText(column) ? QStringLiteral("LONGCHAR")
                                                : QStringLiteral("COMPLEX");
    case TAccessType::Unknown:
        // Unknown types reach SQLite as BLOBs, hence the same word as OLE.
        return QStringLiteral("LONGBINARY");
    }
    // Reached only for a value outside the enumerators; it falls back to the BLOB word.
    return QStringLiteral("LONGBINARY");
}

bool ComplexColumnReadsAsText(const TAccessColumnInfo& column) {
    // The complexType match is exact and case-sensitive.
    return column.type == TAccessType::Complex &&
           (column.complexType == QLatin1String("MULTI_VALUE") ||
            column.complexType == QLatin1String("ATTACHMENT"));
}

QString AccessQueryKindName(TAccessQueryKind kind) {
    switch (kind) {
    case TAccessQueryKind::Select:
        return QStringLiteral("SELECT");
    case TAccessQueryKind::Union:
        return QStringLiteral("UNION");
    case TAccessQueryKind::Crosstab:
        return QStringLiteral("CROSS_TAB");
    case TAccessQueryKind::Append:
        return QStringLiteral("APPEND");
    case TAccessQueryKind::Update:
        return QStringLiteral("UPDATE");
    case TAccessQueryKind::Delete:
        return QStringLiteral("DELETE");
    case TAccessQueryKind::MakeTable:
        return QStringLiteral("MAKE_TABLE");
    case TAccessQueryKind::DataDefinition:
        return QStringLiteral("DATA_DEFINITION");
    case TAccessQueryKind::PassThrough:
        return QStringLiteral("PASSTHROUGH");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("SELECT");
}

bool AccessQueryReturnsRows(TAccessQueryKind kind) {
    return kind == TAccessQueryKind::Select || kind == TAccessQueryKind::Union ||
           kind == TAccessQueryKind::Crosstab;
}

} // namespace tarnwick
