#include "app/factory/UDBObjectFactory.h"

#include "app/registry/UKindName.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "parsing/UDateFormatParser.h"

namespace tarnwick {

TDBObjectFactory::TDBObjectFactory(QString kindName)
    : m_kindName(std::move(kindName)), m_connection(CreateConnection(m_kindName)),
      m_dictionary(CreateDictionary(*m_connection)) {}

TDBObjectFactory::~TDBObjectFactory() {
    // The dictionary reads through the connection: it goes first.
    m_dictionary.reset();
    m_connection.reset();
}

std::unique_ptr<TDBDictionary> TDBObjectFactory::CreateDictionary(TUniConnection& connection) {
    auto dictionary = TRttiUtil::CreateObjectAs<TDBDictionary>(
        KindClassName(connection.ProviderName(), QStringLiteral("DBDictionary")),
        QStringLiteral("TDBDictionary"));
    dictionary->SetConnection(&connection);
    return dictionary;
}

std::unique_ptr<TDBHelper> TDBObjectFactory::CreateHelper(const QString& providerName) {
    return TRttiUtil::CreateObjectAs<TDBHelper>(
        KindClassName(providerName, QStringLiteral("DBHelper")), QStringLiteral("TDBHelper"));
}

std::unique_ptr<TUniConnection> TDBObjectFactory::CreateConnection(const QString& kind) {
    auto connection = std::make_unique<TUniConnection>();
    connection->SetLoginPrompt(false);
    connection->SetProviderName(ProviderNameFromKind(KindFromProviderName(kind)));
    return connection;
}

std::unique_ptr<TDateFormatParser>
TDBConvertObjectFactory::CreateDateFormatParser(const QString& kind) {
    return TRttiUtil::CreateObjectAs<TDateFormatParser>(
        KindClassName(kind, QStringLiteral("DateFormatParser")),
        QStringLiteral("TDateFormatParser"));
}

} // namespace tarnwick
