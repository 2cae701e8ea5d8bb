#pragma once

#include "app/registry/URttiUtil.h"

#include <QString>

namespace tarnwick {

/// Everything one database side needs, created for its kind ("Access",
/// "Sqlite"): the side's logon with its connection, its catalog and its SQL
/// executor. One factory exists per side for the life of the application.
class TDBObjectFactory : public TObject {
public:
    explicit TDBObjectFactory(QString kindName) : m_kindName(std::move(kindName)) {}

    virtual QString GetKindName() const { return m_kindName; }

private:
    QString m_kindName;
};

/// Creates the readers and writers of one side on that side's connection.
class TDBConvertObjectFactory : public TObject {
public:
    TDBConvertObjectFactory() = default;
};

} // namespace tarnwick
