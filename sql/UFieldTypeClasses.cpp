/*
 * Sorts field types into classes with switch statements: numeric types, binary large objects, text
 * large objects, and any large object as the union of the last two. Any type not listed in a
 * switch returns false.
 */
#include "sql/UFieldTypeClasses.h"

namespace tarnwick {

bool IsNumericFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
    case TFieldType::ftShortint:
        return true;
    // Every other type, ftMemo for one, is not numeric.
    default:
        return false;
    }
}

bool IsBinaryBlobFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftVarBytes:
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftOraBlob:
        return true;
    default:
        return false;
    }
}

bool IsTextBlobFieldType(TFieldType type) {
    switch (type) {
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftOraClob:
    case TFieldType::ftWideMemo:
        return true;
    default:
        return false;
    }
}

// ftBlob and ftMemo both count; a type in neither list, such as ftInteger, does not.
bool IsBlobFieldType(TFieldType type) {
    return IsBinaryBlobFieldType(type) || IsTextBlobFieldType(type);
}

} // namespace tarnwick
