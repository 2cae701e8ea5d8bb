#include "db/UUniProvider.h"

#include "db/UAccessUniProvider.h"
#include "db/USQLiteUniProvider.h"
#include "util/UError.h"

#include <map>

namespace tarnwick {

namespace {

struct TCaseless {
    bool operator()(const QString& left, const QString& right) const {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    }
};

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
    Providers()[providerName] = std::move(creator);
}

std::unique_ptr<TUniProvider> TUniProvider::Create(const QString& providerName) {
    const auto found = Providers().find(providerName);
    if (found == Providers().end()) {
        throw TDbError(QStringLiteral("Provider not registered: ") + providerName);
    }
    return found->second();
}

} // namespace tarnwick
