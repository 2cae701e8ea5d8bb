#pragma once

#include <QString>

namespace tarnwick {

class TDBObjectFactory;

/// What the main window asks of one database side.
class TDBFacade {
public:
    explicit TDBFacade(TDBObjectFactory& factory) : m_factory(factory) {}

    TDBObjectFactory& Factory() const { return m_factory; }

    /// The side's connection is open.
    bool IsConnected() const;
    /// Closes the side's connection and its SSH tunnel; answers whether it is closed now.
    bool Logoff();
    /// The database as the catalog names it.
    QString Describe() const;

private:
    TDBObjectFactory& m_factory; // not owned
};

} // namespace tarnwick
