/*
 * Shared vocabulary and quoting helpers for turning Access SQL into SQLite SQL. Fixed word sets
 * name the reserved words, the verbs that would write, the Access aggregates and the functions run
 * by the engine; each is a function-local static built on first use. Identifiers and string
 * literals are quoted in SQLite's style. Access table names map to engine table names and back,
 * with names that SQLite reserves given a leading '!'.
 */
#include "db/access/UAccessSqlLexicon.h"

#include "core/USqliteRules.h"

namespace tarnwick::accesssql {

// Entries are upper case and QSet lookup is case-sensitive, so a word must be upper-cased before
// it is tested.
const QSet<QString>& ReservedWords() {
    static const QSet<QString> words = {
        QStringLiteral("SELECT"),     QStringLiteral("FROM"),     QStringLiteral("WHERE"),
        QStringLiteral("ORDER"),      QStringLiteral("GROUP"),    QStringLiteral("BY"),
        QStringLiteral("HAVING"),     QStringLiteral("AND"),      QStringLiteral("OR"),
        QStringLiteral("NOT"),        QStringLiteral("AS"),       QStringLiteral("ON"),
        QStringLiteral("JOIN"),       QStringLiteral("INNER"),    QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),      QStringLiteral("UNION"),    QStringLiteral("IS"),
        QStringLiteral("NULL"),       QStringLiteral("LIKE"),     QStringLiteral("IN"),
        QStringLiteral("BETWEEN"),    QStringLiteral("ASC"),      QStringLiteral("DESC"),
        QStringLiteral("TOP"),        QStringLiteral("DISTINCT"), QStringLiteral("ALL"),
        QStringLiteral("INTO"),       QStringLiteral("MOD"),      QStringLiteral("TRUE"),
        QStringLiteral("FALSE"),      QStringLiteral("PERCENT"),  QStringLiteral("TRANSFORM"),
        QStringLiteral("PIVOT"),      QStringLiteral("WITH"),     QStringLiteral("OUTER"),
        QStringLiteral("PARAMETERS"), QStringLiteral("EXISTS"),   QStringLiteral("XOR"),
        QStringLiteral("EQV"),        QStringLiteral("IMP"),      QStringLiteral("FULL"),
        QStringLiteral("DISTINCTROW")};
    return words;
}

// Statements that would change the database; they are refused by name.
const QSet<QString>& WritingVerbs() {
    static const QSet<QString> verbs = {
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
        QStringLiteral("CREATE"), QStringLiteral("DROP"),    QStringLiteral("ALTER"),
        QStringLiteral("ATTACH"), QStringLiteral("DETACH"),  QStringLiteral("REPLACE"),
        QStringLiteral("VACUUM"), QStringLiteral("REINDEX"), QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"), QStringLiteral("PRAGMA"),  QStringLiteral("ANALYZE")};
    return verbs;
}

// Doubles every embedded double quote, so a"b becomes "a""b".
QString QuoteName(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A name that SQLite reserves gets a leading '!'; any other name is used as it is.
QString EngineTableName(const QString& accessName) {
    return IsSqliteReservedName(accessName) ? QLatin1Char('!') + accessName : accessName;
}

// The inverse of EngineTableName. A reserved engine name cannot be one of its results, so it gives
// nullopt. Otherwise one leading '!' is stripped, and the name is kept only if mapping it forward
// gives engineName exactly. "!Orders", where Orders is not reserved, maps forward to "Orders", so
// it gives nullopt.
std::optional<QString> AccessTableName(const QString& engineName) {
    if (IsSqliteReservedName(engineName)) {
        return std::nullopt;
    }
    const QString name = engineName.startsWith(QLatin1Char('!')) ? engineName.mid(1) : engineName;
    return EngineTableName(name) == engineName ? std::optional<QString>(name) : std::nullopt;
}

// A written alias wins. Otherwise a renamed table is aliased back to its Access name, so that
// columns qualified by that name still resolve.
QString TableReference(const QString& accessName, const QString& alias) {
    const QString engineName = EngineTableName(accessName);
    if (!alias.isEmpty()) {
        return QuoteName(engineName) + QStringLiteral(" AS ") + QuoteName(alias);
    }
    return engineName == accessName
               ? QuoteName(engineName)
               : QuoteName(engineName) + QStringLiteral(" AS ") + QuoteName(accessName);
}

// Doubles every embedded single quote, so O'Brien becomes 'O''Brien'.
QString QuoteString(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Access aggregates; the first five mean the same in SQLite.
const QSet<QString>& Aggregates() {
    static const QSet<QString> names = {
        QStringLiteral("COUNT"), QStringLiteral("SUM"),   QStringLiteral("MIN"),
        QStringLiteral("MAX"),   QStringLiteral("AVG"),   QStringLiteral("FIRST"),
        QStringLiteral("LAST"),  QStringLiteral("STDEV"), QStringLiteral("STDEVP"),
        QStringLiteral("VAR"),   QStringLiteral("VARP")};
    return names;
}

// Access functions that run as access_<name> functions of the engine.
const QSet<QString>& EngineFunctions() {
    static const QSet<QString> names = {
        QStringLiteral("LEFT"),       QStringLiteral("RIGHT"),       QStringLiteral("MID"),
        QStringLiteral("LEN"),        QStringLiteral("INSTR"),       QStringLiteral("INSTRREV"),
        QStringLiteral("UCASE"),      QStringLiteral("LCASE"),       QStringLiteral("TRIM"),
        QStringLiteral("LTRIM"),      QStringLiteral("RTRIM"),       QStringLiteral("SPACE"),
        QStringLiteral("STRING"),     QStringLiteral("REPLACE"),     QStringLiteral("STRCOMP"),
        QStringLiteral("STRREVERSE"), QStringLiteral("ASC"),         QStringLiteral("CHR"),
        QStringLiteral("VAL"),        QStringLiteral("STR"),         QStringLiteral("FORMAT"),
        QStringLiteral("CSTR"),       QStringLiteral("CINT"),        QStringLiteral("CLNG"),
        QStringLiteral("CDBL"),       QStringLiteral("CSNG"),        QStringLiteral("CCUR"),
        QStringLiteral("CDEC"),       QStringLiteral("CDATE"),       QStringLiteral("CBOOL"),
        QStringLiteral("CBYTE"),      QStringLiteral("INT"),         QStringLiteral("FIX"),
        QStringLiteral("ABS"),        QStringLiteral("SGN"),         QStringLiteral("ROUND"),
        QStringLiteral("SQR"),        QStringLiteral("EXP"),         QStringLiteral("LOG"),
        QStringLiteral("NOW"),        QStringLiteral("DATE"),        QStringLiteral("TIME"),
        QStringLiteral("YEAR"),       QStringLiteral("MONTH"),       QStringLiteral("DAY"),
        QStringLiteral("HOUR"),       QStringLiteral("MINUTE"),      QStringLiteral("SECOND"),
        QStringLiteral("WEEKDAY"),    QStringLiteral("WEEKDAYNAME"), QStringLiteral("MONTHNAME"),
        QStringLiteral("DATEADD"),    QStringLiteral("DATEDIFF"),    QStringLiteral("DATEPART"),
        QStringLiteral("DATESERIAL"), QStringLiteral("DATEVALUE"),   QStringLiteral("TIMESERIAL"),
        QStringLiteral("TIMEVALUE")};
    return names;
}

// Builds a call with exactly two arguments; Call("f", x, y) gives f(x, y).
QString Call(const char* function, const QString& a, const QString& b) {
    return QLatin1String(function) + QLatin1Char('(') + a + QStringLiteral(", ") + b +
           QLatin1Char(')');
}

} // namespace tarnwick::accesssql
