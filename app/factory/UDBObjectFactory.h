#pragma once

#include "core/URttiUtil.h"

#include <QString>

#include <memory>

namespace tarnwick {

class TDBDictionary;
class TDBHelper;
class TDBLogon;
class TDateFormatParser;
class TUniDBReader;
class TUniDBWriter;
class TUniConnection;
class TUniSqlExecutor;

/// Everything one database side needs, created for its kind ("Access",
/// "Sqlite"): the side's logon (with its connection), its catalog, its SQL
/// executor and, created by name from the kind, the helper, dictionary and
/// other kind classes. One factory exists per side for the life of the
/// application.
class TDBObjectFactory : public TObject {
public:
    /// Creates the side's logon (connection closed), its dictionary and its
    /// SQL executor.
    explicit TDBObjectFactory(QString kindName);
    ~TDBObjectFactory() override;

    virtual QString GetKindName() const { return m_kindName; }
    virtual TDBDictionary& GetDictionary() const { return *m_dictionary; }
    virtual TDBLogon& GetLogon() const { return *m_logon; }
    virtual TUniSqlExecutor& GetSqlExecutor() const { return *m_sqlExecutor; }

    /// The side's connection (the logon's); open once the side has logged on.
    TUniConnection& Connection() const;

    /// "DBDictionary" of the kind of the connection's provider, reading that connection.
    static std::unique_ptr<TDBDictionary> CreateDictionary(TUniConnection& connection);
    /// "DBHelper" of the kind of a provider name.
    static std::unique_ptr<TDBHelper> CreateHelper(const QString& providerName);
    /// The logon of a kind, with its connection, tunnel and logon option.
    static std::unique_ptr<TDBLogon> CreateLogon(const QString& kind);
    /// A script runner on the connection.
    static std::unique_ptr<TUniSqlExecutor> CreateSqlExecutor(TUniConnection& connection);

private:
    QString m_kindName;
    std::unique_ptr<TDBLogon> m_logon;
    std::unique_ptr<TDBDictionary> m_dictionary;
    std::unique_ptr<TUniSqlExecutor> m_sqlExecutor;
};

/// Creates the readers and writers of one side on that side's connection.
class TDBConvertObjectFactory : public TObject {
public:
    TUniConnection* Connection() const { return m_connection; }
    void SetConnection(TUniConnection* connection) { m_connection = connection; } // not owned

    /// A reader on this side's connection; TSetupError when the side has none.
    std::unique_ptr<TUniDBReader> CreateDataReader() const;
    /// The "Writer" class of a kind ("USqliteWriter.TSqliteWriter"), checked
    /// to be a TUniDBWriter, on this side's connection.
    std::unique_ptr<TUniDBWriter> CreateDataWriter(const QString& kind) const;
    /// "DateFormatParser" of a kind, checked to be a TDateFormatParser.
    static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const QString& kind);

private:
    TUniConnection& RequireConnection() const;

    TUniConnection* m_connection = nullptr; // not owned
};

} // namespace tarnwick
