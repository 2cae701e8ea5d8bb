/*
 * A connection owns at most one session, which the provider named by ProviderName makes when
 * Connect runs, and it keeps raw pointers to the data sets attached to it. Changing the provider
 * or the database closes the session first. Disconnect warns each data set, then rolls back any
 * open transaction before dropping the session. CreateDatabase connects once with
 * "ForceCreateDatabase" forced to "True", restores the option and closes again.
 */
#include "db/UUniConnection.h"

#include "core/UBoolText.h"
#include "core/UError.h"
#include "db/UUniDataSet.h"
#include "db/UUniProvider.h"

#include <algorithm>

namespace tarnwick {

TUniConnection::TUniConnection() = default;

// Disconnecting first lets data sets hear ConnectionClosing while the connection still exists.
// Their back pointers are then cleared so none points at the destroyed connection.
TUniConnection::~TUniConnection() {
    Disconnect();
    for (TUniDataSet* dataSet : m_dataSets) {
        dataSet->m_connection = nullptr;
    }
}

void TUniConnection::SetProviderName(const QString& name) {
    // Names are compared case-sensitively; setting the same name keeps the session open.
    if (name != m_providerName) {
        Disconnect();
        m_providerName = name;
    }
}

void TUniConnection::SetDatabase(const QString& database) {
    if (database != m_database) {
        Disconnect();
        m_database = database;
    }
}

void TUniConnection::Connect() {
    // Connecting an open connection does nothing. The provider object is used only to make the
    // session and is not stored.
    if (m_session) {
        return;
    }
    m_session = TUniProvider::Create(m_providerName)->Connect(*this);
}

void TUniConnection::Disconnect() {
    if (!m_session) {
        return;
    }
    for (TUniDataSet* dataSet : m_dataSets) {
        // Data sets are warned before the session goes away.
        dataSet->ConnectionClosing();
    }
    // Only TError from the rollback is swallowed; any other exception propagates with the session
    // still held.
    if (m_session->InTransaction()) {
        try {
            m_session->Rollback();
        } catch (const TError&) {
            // Closing the database ends the transaction anyway.
        }
    }
    m_session.reset();
}

void TUniConnection::SetConnected(bool value) {
    if (value) {
        Connect();
    } else {
        Disconnect();
    }
}

void TUniConnection::CreateDatabase() {
    RequireClosed("CreateDatabase");
    // An absent option is restored afterwards as an empty text rather than removed.
    const std::optional<QString> previous =
        m_specificOptions.TryValue(QStringLiteral("ForceCreateDatabase"));
    m_specificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), QStringLiteral("True"));
    try {
        Connect();
    } catch (...) {
        // On failure the option is restored before the exception is rethrown, so a failed create
        // does not leave creation switched on.
        m_specificOptions.SetValue(QStringLiteral("ForceCreateDatabase"),
                                   previous.value_or(QString()));
        throw;
    }
    m_specificOptions.SetValue(QStringLiteral("ForceCreateDatabase"), previous.value_or(QString()));
    Disconnect();
}

QString TUniConnection::ServerVersion() const {
    return Session().ServerVersion();
}

void TUniConnection::StartTransaction() {
    Session().StartTransaction();
}

void TUniConnection::Commit() {
    Session().Commit();
}

void TUniConnection::Rollback() {
    Session().Rollback();
}

bool TUniConnection::InTransaction() const {
    return m_session && m_session->InTransaction();
}

TUniSession& TUniConnection::Session() const {
    if (!m_session) {
        throw TDbError(QStringLiteral("Connection is not connected"));
    }
    return *m_session;
}

// Missing or unreadable text falls back to false.
bool TUniConnection::UseUnicode() const {
    return StrToBoolDef(m_specificOptions.Value(QStringLiteral("UseUnicode")), false);
}

void TUniConnection::Attach(TUniDataSet* dataSet) {
    m_dataSets.push_back(dataSet);
}

void TUniConnection::Detach(TUniDataSet* dataSet) {
    // Every copy of the pointer is removed; a pointer that was never attached changes nothing.
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), dataSet), m_dataSets.end());
}

void TUniConnection::RequireClosed(const char* what) const {
    if (m_session) {
        throw TDbError(
            QStringLiteral("TUniConnection.%1 needs a closed connection").arg(QLatin1String(what)));
    }
}

QString LogonKeyOf(const TUniConnection& connection) {
    QString key;
    if (!connection.Username().isEmpty()) {
        key += connection.Username() + QLatin1Char('@');
    }
    if (!connection.Server().isEmpty()) {
        key += connection.Server() + QLatin1Char(':');
    }
    if (connection.Port() > 0) {
        key += QString::number(connection.Port()) + QLatin1Char(':');
    }
    key += connection.Database();
    // User "sa", server "host", port 0 and no database give "sa@host:", trimmed to "sa@host"; with
    // database "db" the result is "sa@host:db".
    if (key.endsWith(QLatin1Char(':'))) {
        key.chop(1);
    }
    return key;
}

} // namespace tarnwick
