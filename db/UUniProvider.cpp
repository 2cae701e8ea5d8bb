/*
 * Keeps the table of providers by name, seeded with SQLite and Access; Register adds or replaces
 * an entry and Create looks one up. Gives the session's optional hooks their base behaviour, which
 * declines own statements and attachments. Also lists the fixed result columns of each metadata
 * kind, shared by every provider.
 */
#include "db/UUniProvider.h"

#include "core/UError.h"
#include "db/UAccessUniProvider.h"
#include "db/USQLiteUniProvider.h"

#include <map>

namespace tarnwick {

namespace {

// Case-insensitive ordering makes "sqlite" and "SQLite" the same key, so a registration in another
// letter case replaces rather than adds.
struct TCaseless {
    bool operator()(const QString& left, const QString& right) const {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    }
};

// The function-local static is built on first use, so Register and Create see the seeded entries
// whenever they are called.
std::map<QString, TUniProvider::TCreator, TCaseless>& Providers() {
    // The two providers of this program are always there; Register can add others.
    static std::map<QString, TUniProvider::TCreator, TCaseless> providers{
        {QStringLiteral("SQLite"),
         [] { return std::unique_ptr<TUniProvider>(std::make_unique<TSQLiteUniProvider>()); }},
        {QStringLiteral("Access"),
         [] { return std::unique_ptr<TUniProvider>(std::make_unique<TAccessUniProvider>()); }},
    };
    return providers;
}

} // namespace

void TUniProvider::Register(const QString& providerName, TCreator creator) {
    // operator[] inserts a new name or overwrites the existing creator.
    Providers()[providerName] = std::move(creator);
}

std::unique_ptr<TUniProvider> TUniProvider::Create(const QString& providerName) {
    const auto found = Providers().find(providerName);
    if (found == Providers().end()) {
        throw TDbError(QStringLiteral("Provider not registered: ") + providerName);
    }
    // Each call runs the creator, giving the caller a new provider it owns.
    return found->second();
}

bool TUniSession::RunsOwnStatement(const QString& /*sql*/) const {
    return false;
}

qint64 TUniSession::RunOwnStatement(const QString& sql) {
    // The base accepts no statement, matching RunsOwnStatement returning false; callers are
    // expected to ask that first.
    throw TDbError(QStringLiteral("The statement is not one the session runs itself"), sql);
}

QStringList TUniSession::AttachmentColumns(const QString& /*table*/) const {
    return {};
}

void TUniSession::ReadAttachments(const QString& table, const QString& column,
                                  const TAttachmentVisitor& /*each*/) const {
    // The base reports no attachment columns, so any column asked for here is refused.
    throw TDbError(QStringLiteral("The table \"") + table +
                   QStringLiteral("\" has no attachment column \"") + column + QLatin1Char('"'));
}

// Every kind starts with the three table columns, so "Tables" has 4 columns, "Columns" 12,
// "Indexes" 6, "IndexColumns" 7 and "SpecialColumns" 5.
QStringList MetaDataColumns(const QString& kind) {
    const QStringList table = {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"),
                               QStringLiteral("TABLE_NAME")};
    const auto is = [&](const char* name) {
        return kind.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (is("Tables")) {
        return table + QStringList{QStringLiteral("TABLE_TYPE")};
    }
    if (is("Columns")) {
        return table +
               QStringList{QStringLiteral("COLUMN_NAME"),    QStringLiteral("POSITION"),
                           QStringLiteral("DATA_TYPE"),      QStringLiteral("DATA_LENGTH"),
                           QStringLiteral("DATA_PRECISION"), QStringLiteral("DATA_SCALE"),
                           QStringLiteral("NULLABLE"),       QStringLiteral("DEFAULT_VALUE"),
                           QStringLiteral("AUTO_INCREMENT")};
    }
    if (is("Indexes")) {
        return table + QStringList{QStringLiteral("INDEX_NAME"), QStringLiteral("UNIQUE"),
                                   QStringLiteral("PRIMARY_KEY")};
    }
    if (is("IndexColumns")) {
        return table + QStringList{QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_NAME"),
                                   QStringLiteral("COLUMN_POSITION"), QStringLiteral("SORT_ORDER")};
    }
    if (is("SpecialColumns")) {
        return table +
               QStringList{QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_POSITION")};
    }
    // An unknown kind, including an empty one, gives no columns.
    return {};
}

} // namespace tarnwick
