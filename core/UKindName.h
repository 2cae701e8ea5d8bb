#pragma once

#include <QString>

namespace tarnwick {

// Database kinds and the names built from them. A kind is "Access" or
// "Sqlite" here; the tables also know the server kinds the naming rules were
// made for, so kind names coming from session files stay recognisable.

/// Kind from a provider name: case-insensitive substring tests, first match
/// wins ("postgres", "sql server", "mysql", "sqlite", "dbf"); anything else
/// unchanged ("Access" stays "Access", "SQLite" gives "Sqlite").
QString KindFromProviderName(const QString& providerName);

/// Provider name of a new connection for a kind ("Sqlite" gives "SQLite").
QString ProviderNameFromKind(const QString& kind);

/// Provider word of the provider component for a kind ("Sqlite" gives "SQLite").
QString ProviderWordFromKind(const QString& kind);

/// Kind from an abbreviation ("Mdb" gives "Access"); others unchanged.
QString KindFromAbbreviation(const QString& abbreviation);

/// "U" + kind + role + ".T" + kind + role, the kind (or provider name) first
/// passed through KindFromProviderName: ("SQLite", "Writer") gives
/// "USqliteWriter.TSqliteWriter".
QString KindClassName(const QString& kindOrProvider, const QString& role);

/// The provider component of a provider name: ("Access") gives
/// "AccessUniProvider.TAccessUniProvider".
QString ProviderComponentClassName(const QString& providerName);

/// "U" + class + ".T" + class for the session-part classes.
QString SessionPartClassName(const QString& className);

} // namespace tarnwick
