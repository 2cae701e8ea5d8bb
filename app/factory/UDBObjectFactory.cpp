/*
 * Builds the objects of one database side and the readers and writers that work on a side's
 * connection. The side factory creates its logon first and then binds a dictionary and an SQL
 * executor to the logon's connection. Classes that vary by database kind are created by name
 * through TRttiUtil from KindClassName of a kind and a role, and each is checked against a base
 * type. The convert factory holds a connection pointer it does not own, and that pointer must be
 * set before any reader or writer is asked for.
 */
#include "app/factory/UDBObjectFactory.h"

#include "core/UError.h"
#include "core/UKindName.h"
#include "db/UDBDictionary.h"
#include "db/UDBHelper.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"
#include "db/UUniSqlExecutor.h"
#include "engine/UUniDBReader.h"
#include "engine/UUniDBWriter.h"
#include "parsing/UDateFormatParser.h"

namespace tarnwick {

// Members start in the order the header declares them, which puts m_logon before the dictionary
// and the executor that read its connection.
TDBObjectFactory::TDBObjectFactory(QString kindName)
    : m_kindName(std::move(kindName)), m_logon(CreateLogon(m_kindName)),
      m_dictionary(CreateDictionary(m_logon->Connection())),
      m_sqlExecutor(CreateSqlExecutor(m_logon->Connection())) {}

TDBObjectFactory::~TDBObjectFactory() {
    // The executor and the dictionary work on the logon's connection: they go first.
    m_sqlExecutor.reset();
    m_dictionary.reset();
    m_logon.reset();
}

TUniConnection& TDBObjectFactory::Connection() const {
    return m_logon->Connection();
}

// The kind comes from the connection's provider name, not from the factory's kind name, so the
// dictionary always matches the database it reads.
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

std::unique_ptr<TDBLogon> TDBObjectFactory::CreateLogon(const QString& kind) {
    return std::make_unique<TDBLogon>(kind);
}

std::unique_ptr<TUniSqlExecutor> TDBObjectFactory::CreateSqlExecutor(TUniConnection& connection) {
    return std::make_unique<TUniSqlExecutor>(&connection);
}

// Throwing here keeps a reader or writer from ever being built without a connection.
TUniConnection& TDBConvertObjectFactory::RequireConnection() const {
    if (m_connection == nullptr) {
        throw TSetupError(QStringLiteral("TDBConvertObjectFactory has no connection"));
    }
    return *m_connection;
}

std::unique_ptr<TUniDBReader> TDBConvertObjectFactory::CreateDataReader() const {
    auto reader = std::make_unique<TUniDBReader>();
    reader->SetConnection(&RequireConnection());
    return reader;
}

// The writer class is picked by the kind argument alone; the connection comes from this factory.
std::unique_ptr<TUniDBWriter> TDBConvertObjectFactory::CreateDataWriter(const QString& kind) const {
    auto writer = TRttiUtil::CreateObjectAs<TUniDBWriter>(
        KindClassName(kind, QStringLiteral("Writer")), QStringLiteral("TUniDBWriter"));
    writer->SetConnection(&RequireConnection());
    return writer;
}

// Static because a parser needs no connection.
std::unique_ptr<TDateFormatParser>
TDBConvertObjectFactory::CreateDateFormatParser(const QString& kind) {
    return TRttiUtil::CreateObjectAs<TDateFormatParser>(
        KindClassName(kind, QStringLiteral("DateFormatParser")),
        QStringLiteral("TDateFormatParser"));
}

} // namespace tarnwick
