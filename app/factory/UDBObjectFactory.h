#pragma once

#include "app/registry/URttiUtil.h"

#include <QString>

#include <memory>

namespace tarnwick {

class TDBDictionary;
class TDBHelper;
class TDateFormatParser;
class TUniConnection;

/// Everything one database side needs, created for its kind ("Access",
/// "Sqlite"): the side's connection, its catalog and, created by name from
/// the kind, the helper, dictionary and other kind classes. One factory
/// exists per side for the life of the application.
class TDBObjectFactory : public TObject {
public:
    /// Creates the side's connection (closed) and its dictionary.
    explicit TDBObjectFactory(QString kindName);
    ~TDBObjectFactory() override;

    virtual QString GetKindName() const { return m_kindName; }
    virtual TDBDictionary& GetDictionary() const { return *m_dictionary; }

    /// The side's connection; open once the side has logged on.
    TUniConnection& Connection() const { return *m_connection; }

    /// "DBDictionary" of the kind of the connection's provider, reading that connection.
    static std::unique_ptr<TDBDictionary> CreateDictionary(TUniConnection& connection);
    /// "DBHelper" of the kind of a provider name.
    static std::unique_ptr<TDBHelper> CreateHelper(const QString& providerName);
    /// A closed connection without login prompt whose provider name is the
    /// kind's ("Access" gives "Access", "Sqlite" gives "SQLite").
    static std::unique_ptr<TUniConnection> CreateConnection(const QString& kind);

private:
    QString m_kindName;
    std::unique_ptr<TUniConnection> m_connection;
    std::unique_ptr<TDBDictionary> m_dictionary;
};

/// Creates the readers and writers of one side on that side's connection.
class TDBConvertObjectFactory : public TObject {
public:
    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; } // not owned

    /// "DateFormatParser" of a kind, checked to be a TDateFormatParser.
    static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const QString& kind);

private:
    TUniConnection* m_connection = nullptr; // not owned
};

} // namespace tarnwick
