#pragma once

// The words of Access SQL the translator knows, and the pieces of SQLite
// text it writes: quoted names and strings, calls, the text collation.

#include <QSet>
#include <QString>

#include <optional>

namespace tarnwick::accesssql {

/// Words that end an expression or a list, so they are never taken as a bare
/// name or an alias.
const QSet<QString>& ReservedWords();
/// Statements that would change the database; they are refused by name.
const QSet<QString>& WritingVerbs();
/// Access aggregates; the first five mean the same in SQLite.
const QSet<QString>& Aggregates();
/// Access functions that run as access_<name> functions of the engine.
const QSet<QString>& EngineFunctions();

/// A SQLite "name".
QString QuoteName(const QString& name);
/// The name an Access table has in the engine: its own, except a name SQLite
/// keeps for itself (beginning "sqlite_" in any case, as its catalog
/// "sqlite_master" does), which gets "!" before it, a character no Access
/// name holds.
QString EngineTableName(const QString& accessName);
/// The Access table an engine name stands for (EngineTableName turned back);
/// empty for a name that is SQLite's own ("sqlite_master") or no engine name.
std::optional<QString> AccessTableName(const QString& engineName);
/// The engine's quoted name of an Access table, followed where it differs
/// by " AS " + the Access name quoted, so that the statement can still name
/// the table as Access does; with an alias, the alias is used instead.
QString TableReference(const QString& accessName, const QString& alias);
/// A SQLite 'string'.
QString QuoteString(const QString& text);
/// function(a, b)
QString Call(const char* function, const QString& a, const QString& b);

/// Text compares and groups without regard to case, as in Access.
inline const QString kCollate = QStringLiteral(" COLLATE \"ACCESS\"");
/// The column a source of a DISTINCTROW select carries its rows' identity in.
inline const QString kRowIdentity = QStringLiteral("access_rowid");

} // namespace tarnwick::accesssql
