/*
 * Implements SQLite's naming and affinity rules as plain string functions that keep no state.
 */
#include "core/USqliteRules.h"

namespace tarnwick {

// The tests run in SQLite's order and the first match wins: "FLOATING POINT" contains "int" and is
// Integer, "" or "  " is Blob, and "DECIMAL" falls through to Numeric.
TSqliteAffinity SqliteAffinity(const QString& declaredType) {
    const QString type = declaredType.toLower();
    if (type.contains(QLatin1String("int"))) {
        return TSqliteAffinity::Integer;
    }
    if (type.contains(QLatin1String("char")) || type.contains(QLatin1String("clob")) ||
        type.contains(QLatin1String("text"))) {
        return TSqliteAffinity::Text;
    }
    if (type.trimmed().isEmpty() || type.contains(QLatin1String("blob"))) {
        return TSqliteAffinity::Blob;
    }
    if (type.contains(QLatin1String("real")) || type.contains(QLatin1String("floa")) ||
        type.contains(QLatin1String("doub"))) {
        return TSqliteAffinity::Real;
    }
    return TSqliteAffinity::Numeric;
}

bool SqliteSameName(const QString& left, const QString& right) {
    if (left.size() != right.size()) {
        return false;
    }
    const auto fold = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (fold(left.at(i).unicode()) != fold(right.at(i).unicode())) {
            return false;
        }
    }
    return true;
}

bool IsSqliteReservedName(const QString& name) {
    // left(7) of a shorter name is shorter than "sqlite_", so SqliteSameName fails on size;
    // "SQLITE_master" folds to a match.
    return SqliteSameName(name.left(7), QStringLiteral("sqlite_"));
}

} // namespace tarnwick
