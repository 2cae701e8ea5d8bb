#pragma once

#include <QString>

namespace tarnwick {

/// The data type of a field or parameter of the database layer. The names
/// are also data: the table structure lists columns as "name=ftString" in its
/// log description, so the enumerators keep their classic spelling.
enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftFixedChar,
    ftWideString,
    ftLargeint,
    ftOraBlob,
    ftOraClob,
    ftGuid,
    ftTimeStamp,
    ftFMTBcd,
    ftFixedWideChar,
    ftWideMemo,
    ftTimeStampOffset,
    ftLongWord,
    ftShortint,
    ftByte,
    ftExtended,
    ftSingle
};

/// ftString, ftWideString, ftFixedChar, ftFixedWideChar, ftMemo, ftWideMemo,
/// ftFmtMemo, ftOraClob: values that are text.
bool IsTextFieldType(TFieldType type);
/// ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset.
bool IsDateTimeFieldType(TFieldType type);
/// Whole numbers: ftSmallint, ftInteger, ftWord, ftAutoInc, ftLargeint,
/// ftLongWord, ftShortint, ftByte.
bool IsWholeNumberFieldType(TFieldType type);

/// The enumerator's name, "ftString" for TFieldType::ftString.
QString FieldTypeName(TFieldType type);

/// The field type of a name given by FieldTypeName (case-insensitive);
/// ftUnknown for any other text.
TFieldType FieldTypeFromName(const QString& name);

/// The field type a declared column type stands for ("varchar(50)" gives
/// ftString, "INTEGER" ftLargeint, "datetime" ftDateTime). Declared types of
/// both database kinds are understood, Access type words included; an empty
/// or unknown declaration gives ftUnknown.
TFieldType FieldTypeFromDeclaredType(const QString& declaredType);

} // namespace tarnwick
