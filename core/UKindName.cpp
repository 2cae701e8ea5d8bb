/*
 * Maps database kind names to and from provider names, abbreviations and class-name texts through
 * small fixed tables of Latin-1 pairs. Lookup matches exactly and case-sensitively, and returns
 * the key unchanged when nothing matches. KindFromProviderName instead tests substrings without
 * regard to case. The class-name builders first normalise a provider name to a kind, so a provider
 * name and its kind give the same class name.
 */
#include "core/UKindName.h"

#include <array>
#include <utility>

namespace tarnwick {

namespace {
using TPair = std::pair<const char*, const char*>;

// Scans in table order and compares case-sensitively, so "sqlite" matches no "Sqlite" entry and
// comes back as given.
template <size_t N> QString Lookup(const std::array<TPair, N>& table, const QString& key) {
    for (const auto& [from, to] : table) {
        if (key == QLatin1String(from)) {
            return QString::fromLatin1(to);
        }
    }
    return key;
}
} // namespace

QString KindFromProviderName(const QString& providerName) {
    static constexpr std::array<TPair, 5> kTable = {{{"postgres", "Postgres"},
                                                     {"sql server", "MsSql"},
                                                     {"mysql", "Mysql"},
                                                     {"sqlite", "Sqlite"},
                                                     {"dbf", "DBF"}}};
    // Order decides: the first entry found anywhere in the name wins, so "Microsoft SQL Server"
    // gives "MsSql" and "PostgreSQL" gives "Postgres".
    for (const auto& [part, kind] : kTable) {
        if (providerName.contains(QLatin1String(part), Qt::CaseInsensitive)) {
            return QString::fromLatin1(kind);
        }
    }
    return providerName;
}

QString ProviderNameFromKind(const QString& kind) {
    static constexpr std::array<TPair, 4> kTable = {{{"MsSql", "SQL Server"},
                                                     {"Mysql", "MySQL"},
                                                     {"Postgres", "PostgreSQL"},
                                                     {"Sqlite", "SQLite"}}};
    return Lookup(kTable, kind);
}

QString ProviderWordFromKind(const QString& kind) {
    static constexpr std::array<TPair, 5> kTable = {{{"Postgres", "PostgreSQL"},
                                                     {"Mysql", "MySQL"},
                                                     {"MsSql", "SQLServer"},
                                                     {"Sqlite", "SQLite"},
                                                     {"Dbf", "DBF"}}};
    // The key here is "Dbf" while KindFromProviderName yields "DBF", so with the case-sensitive
    // Lookup "DBF" passes through as "DBF".
    return Lookup(kTable, kind);
}

QString KindFromAbbreviation(const QString& abbreviation) {
    static constexpr std::array<TPair, 5> kTable = {{{"My", "Mysql"},
                                                     {"Ora", "Oracle"},
                                                     {"PG", "Postgres"},
                                                     {"Sql", "MsSql"},
                                                     {"Mdb", "Access"}}};
    return Lookup(kTable, abbreviation);
}

QString KindClassName(const QString& kindOrProvider, const QString& role) {
    // Only the kind is normalised, not the role: ("Access", "Reader") gives "AccessReader", then
    // "UAccessReader.TAccessReader".
    const QString name = KindFromProviderName(kindOrProvider) + role;
    return QLatin1Char('U') + name + QStringLiteral(".T") + name;
}

QString ProviderComponentClassName(const QString& providerName) {
    // ("SQLite") goes to kind "Sqlite", then word "SQLite", then
    // "SQLiteUniProvider.TSQLiteUniProvider", with no leading "U" unlike the other builders.
    const QString word =
        ProviderWordFromKind(KindFromProviderName(providerName)) + QStringLiteral("UniProvider");
    return word + QStringLiteral(".T") + word;
}

// The class name is used as given, with no kind normalisation.
QString SessionPartClassName(const QString& className) {
    return QLatin1Char('U') + className + QStringLiteral(".T") + className;
}

} // namespace tarnwick
