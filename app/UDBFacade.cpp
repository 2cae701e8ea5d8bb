/*
 * Answers the main window's questions about one side by passing them to the factory's connection,
 * logon and dictionary.
 */
#include "app/UDBFacade.h"

#include "app/factory/UDBObjectFactory.h"
#include "db/UDBDictionary.h"
#include "db/UDBLogon.h"
#include "db/UUniConnection.h"

namespace tarnwick {

bool TDBFacade::IsConnected() const {
    return m_factory.Connection().Connected();
}

bool TDBFacade::Logoff() {
    m_factory.GetLogon().Disconnect();
    return !IsConnected();
}

QString TDBFacade::Describe() const {
    return m_factory.GetDictionary().GetDatabaseName();
}

} // namespace tarnwick
