/*
 * Converts between field types and text in three ways: a field type to its enumerator name, an
 * enumerator name back to a field type, and a declared column type to a field type. Two constant
 * tables back these conversions, and each lookup scans its table from the top. kFieldTypeNames
 * serves both name directions. FieldTypeFromDeclaredType first normalises the declaration and
 * tries kDeclaredTypes, then falls back to SQLite's affinity. Three predicates sort the field
 * types into text, date/time and whole-number groups.
 */
#include "db/UFieldType.h"

#include "core/USqliteRules.h"

#include <array>
#include <utility>

namespace tarnwick {

namespace {

using TNamedType = std::pair<TFieldType, const char*>;

// Every enumerator appears here once, with its spelling. A new enumerator needs a row here too;
// without one, FieldTypeName returns "ftUnknown" for it and FieldTypeFromName never yields it.
constexpr std::array kFieldTypeNames{
    TNamedType{TFieldType::ftUnknown, "ftUnknown"},
    TNamedType{TFieldType::ftString, "ftString"},
    TNamedType{TFieldType::ftSmallint, "ftSmallint"},
    TNamedType{TFieldType::ftInteger, "ftInteger"},
    TNamedType{TFieldType::ftWord, "ftWord"},
    TNamedType{TFieldType::ftBoolean, "ftBoolean"},
    TNamedType{TFieldType::ftFloat, "ftFloat"},
    TNamedType{TFieldType::ftCurrency, "ftCurrency"},
    TNamedType{TFieldType::ftBCD, "ftBCD"},
    TNamedType{TFieldType::ftDate, "ftDate"},
    TNamedType{TFieldType::ftTime, "ftTime"},
    TNamedType{TFieldType::ftDateTime, "ftDateTime"},
    TNamedType{TFieldType::ftBytes, "ftBytes"},
    TNamedType{TFieldType::ftVarBytes, "ftVarBytes"},
    TNamedType{TFieldType::ftAutoInc, "ftAutoInc"},
    TNamedType{TFieldType::ftBlob, "ftBlob"},
    TNamedType{TFieldType::ftMemo, "ftMemo"},
    TNamedType{TFieldType::ftGraphic, "ftGraphic"},
    TNamedType{TFieldType::ftFmtMemo, "ftFmtMemo"},
    TNamedType{TFieldType::ftFixedChar, "ftFixedChar"},
    TNamedType{TFieldType::ftWideString, "ftWideString"},
    TNamedType{TFieldType::ftLargeint, "ftLargeint"},
    TNamedType{TFieldType::ftOraBlob, "ftOraBlob"},
    TNamedType{TFieldType::ftOraClob, "ftOraClob"},
    TNamedType{TFieldType::ftGuid, "ftGuid"},
    TNamedType{TFieldType::ftTimeStamp, "ftTimeStamp"},
    TNamedType{TFieldType::ftFMTBcd, "ftFMTBcd"},
    TNamedType{TFieldType::ftFixedWideChar, "ftFixedWideChar"},
    TNamedType{TFieldType::ftWideMemo, "ftWideMemo"},
    TNamedType{TFieldType::ftTimeStampOffset, "ftTimeStampOffset"},
    TNamedType{TFieldType::ftLongWord, "ftLongWord"},
    TNamedType{TFieldType::ftShortint, "ftShortint"},
    TNamedType{TFieldType::ftByte, "ftByte"},
    TNamedType{TFieldType::ftExtended, "ftExtended"},
    TNamedType{TFieldType::ftSingle, "ftSingle"},
};

// Declared base names, lower case, checked in order; the first entry whose
// name equals the base name wins. Access type words (counter, longchar,
// longbinary, currency, bit, guid) sit beside the SQLite spellings because
// the Access engine declares its virtual-table columns with them.
using TDeclared = std::pair<const char*, TFieldType>;
// A match must equal the whole base name, so "int" never catches "integer" or "int4". No name
// appears twice in this table, so a new entry only changes results if it repeats an existing name.
// The multi-word entries such as "double precision" match only because the base name has its inner
// spaces collapsed first.
constexpr std::array kDeclaredTypes{
    TDeclared{"integer", TFieldType::ftLargeint},
    TDeclared{"bigint", TFieldType::ftLargeint},
    TDeclared{"int8", TFieldType::ftLargeint},
    TDeclared{"counter", TFieldType::ftAutoInc},
    TDeclared{"autoincrement", TFieldType::ftAutoInc},
    TDeclared{"long", TFieldType::ftInteger},
    TDeclared{"int", TFieldType::ftInteger},
    TDeclared{"int4", TFieldType::ftInteger},
    TDeclared{"mediumint", TFieldType::ftInteger},
    TDeclared{"smallint", TFieldType::ftSmallint},
    TDeclared{"int2", TFieldType::ftSmallint},
    TDeclared{"tinyint", TFieldType::ftSmallint},
    TDeclared{"byte", TFieldType::ftByte},
    TDeclared{"bit", TFieldType::ftBoolean},
    TDeclared{"boolean", TFieldType::ftBoolean},
    TDeclared{"bool", TFieldType::ftBoolean},
    TDeclared{"yesno", TFieldType::ftBoolean},
    TDeclared{"real", TFieldType::ftFloat},
    TDeclared{"single", TFieldType::ftSingle},
    TDeclared{"float", TFieldType::ftFloat},
    TDeclared{"double", TFieldType::ftFloat},
    TDeclared{"double precision", TFieldType::ftFloat},
    TDeclared{"currency", TFieldType::ftCurrency},
    TDeclared{"money", TFieldType::ftCurrency},
    // SQLite gives these no affinity, so an exact decimal kept as text stays so.
    TDeclared{"currency_blob", TFieldType::ftCurrency},
    TDeclared{"decimal_blob", TFieldType::ftFMTBcd},
    TDeclared{"numeric", TFieldType::ftFMTBcd},
    TDeclared{"decimal", TFieldType::ftFMTBcd},
    TDeclared{"number", TFieldType::ftFMTBcd},
    TDeclared{"date", TFieldType::ftDate},
    TDeclared{"time", TFieldType::ftTime},
    TDeclared{"datetime", TFieldType::ftDateTime},
    TDeclared{"datetime2", TFieldType::ftDateTime},
    TDeclared{"timestamp", TFieldType::ftTimeStamp},
    TDeclared{"char", TFieldType::ftFixedChar},
    TDeclared{"character", TFieldType::ftFixedChar},
    TDeclared{"nchar", TFieldType::ftFixedWideChar},
    TDeclared{"varchar", TFieldType::ftString},
    TDeclared{"varchar2", TFieldType::ftString},
    TDeclared{"character varying", TFieldType::ftString},
    TDeclared{"string", TFieldType::ftString},
    TDeclared{"text", TFieldType::ftMemo},
    TDeclared{"nvarchar", TFieldType::ftWideString},
    TDeclared{"nvarchar2", TFieldType::ftWideString},
    TDeclared{"vargraphic", TFieldType::ftWideString},
    TDeclared{"clob", TFieldType::ftMemo},
    TDeclared{"memo", TFieldType::ftMemo},
    TDeclared{"longchar", TFieldType::ftWideMemo},
    TDeclared{"longtext", TFieldType::ftMemo},
    TDeclared{"ntext", TFieldType::ftWideMemo},
    TDeclared{"nclob", TFieldType::ftWideMemo},
    TDeclared{"xml", TFieldType::ftWideMemo},
    TDeclared{"guid", TFieldType::ftGuid},
    TDeclared{"uniqueidentifier", TFieldType::ftGuid},
    TDeclared{"blob", TFieldType::ftBlob},
    TDeclared{"longbinary", TFieldType::ftBlob},
    TDeclared{"image", TFieldType::ftBlob},
    TDeclared{"ole object", TFieldType::ftBlob},
    TDeclared{"bit varying", TFieldType::ftVarBytes},
    TDeclared{"binary", TFieldType::ftVarBytes},
    TDeclared{"varbinary", TFieldType::ftVarBytes},
    TDeclared{"bytes", TFieldType::ftVarBytes},
};

} // namespace

// Scans the table for the value. A value with no row, such as an integer cast into the enum, gives
// "ftUnknown".
QString FieldTypeName(TFieldType type) {
    for (const auto& [value, name] : kFieldTypeNames) {
        if (value == type) {
            return QString::fromLatin1(name);
        }
    }
    return QStringLiteral("ftUnknown");
}

// The match ignores case, so "FTSTRING" gives ftString. Empty text, "ftUnknown" and any unmatched
// text all give ftUnknown.
TFieldType FieldTypeFromName(const QString& name) {
    for (const auto& [value, text] : kFieldTypeNames) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return TFieldType::ftUnknown;
}

TFieldType FieldTypeFromDeclaredType(const QString& declaredType) {
    // Trace for " VARCHAR(50) ": it is trimmed and lowered to "varchar(50)", then cut at '(' to
    // "varchar", which the table maps to ftString.
    QString base = declaredType.trimmed().toLower();
    const qsizetype open = base.indexOf(QLatin1Char('('));
    if (open >= 0) {
        // Everything from the first '(' on is dropped. "integer unsigned(10)" therefore becomes
        // "integer unsigned" before the unsigned word is removed.
        base = base.left(open).trimmed();
    }
    // Inner runs of whitespace collapse to one space, so "double   precision" matches the table
    // entry "double precision".
    base = base.simplified();
    // Removes the word " unsigned" wherever it follows a space, so "int unsigned" is looked up as
    // "int" and gives ftInteger. A declaration that starts with "unsigned" keeps the word.
    base.remove(QLatin1String(" unsigned"));
    for (const auto& [name, type] : kDeclaredTypes) {
        if (base == QLatin1String(name)) {
            return type;
        }
    }
    // SQLite accepts any declaration and gives it an affinity; no declaration
    // says nothing of its values.
    if (base.isEmpty()) {
        return TFieldType::ftUnknown;
    }
    // The affinity of the base decides the type. Numeric affinity maps to no single field type
    // here, so it ends in ftUnknown.
    switch (SqliteAffinity(base)) {
    case TSqliteAffinity::Integer:
        return TFieldType::ftLargeint;
    case TSqliteAffinity::Text:
        return TFieldType::ftMemo;
    case TSqliteAffinity::Blob:
        return TFieldType::ftBlob;
    case TSqliteAffinity::Real:
        return TFieldType::ftFloat;
    case TSqliteAffinity::Numeric:
        break;
    }
    return TFieldType::ftUnknown;
}

// ftGuid is not counted as text here, and neither are the binary types.
bool IsTextFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftFixedWideChar:
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftOraClob:
        return true;
    default:
        return false;
    }
}

// ftDate and ftTime are included along with the combined date-and-time types.
bool IsDateTimeFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
    case TFieldType::ftTimeStampOffset:
        return true;
    default:
        return false;
    }
}

// ftBoolean, ftBCD and ftFMTBcd are not counted as whole numbers, even though their values can be
// integral.
bool IsWholeNumberFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
        return true;
    default:
        return false;
    }
}

} // namespace tarnwick
