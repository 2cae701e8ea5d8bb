#pragma once

#include "core/UNameValueList.h"

#include <QString>

#include <memory>
#include <vector>

namespace tarnwick {

class TUniDataSet;
class TUniSession;

/// A connection of the database layer: provider "SQLite" or "Access", the
/// file in Database, and the provider's options as name=value texts.
///
/// A SQLite file is created only on request: by CreateDatabase, or by
/// connecting with the option "ForceCreateDatabase" set to a true text.
/// Connecting to a missing file otherwise fails. Encrypted SQLite files are
/// not supported: a SQLite password is refused, never ignored.
class TUniConnection {
public:
    TUniConnection();
    ~TUniConnection();
    TUniConnection(const TUniConnection&) = delete;
    TUniConnection& operator=(const TUniConnection&) = delete;

    QString ProviderName() const { return m_providerName; }
    void SetProviderName(const QString& name);
    /// The logon dialog of the layer is never shown; kept for the settings that set it.
    bool LoginPrompt() const { return m_loginPrompt; }
    void SetLoginPrompt(bool value) { m_loginPrompt = value; }

    QString Database() const { return m_database; }
    void SetDatabase(const QString& database);
    QString Username() const { return m_username; }
    void SetUsername(const QString& username) { m_username = username; }
    QString Password() const { return m_password; }
    void SetPassword(const QString& password) { m_password = password; }
    QString Server() const { return m_server; }
    void SetServer(const QString& server) { m_server = server; }
    int Port() const { return m_port; }
    void SetPort(int port) { m_port = port; }

    /// Provider options: "UseUnicode", "DriverVersion", "Direct", "NativeDate",
    /// "ForceCreateDatabase", "EncryptionAlgorithm", "EncryptionKey",
    /// "BusyTimeout" (milliseconds, SQLite), "Jet3CodePage" (Access).
    TNameValueList& SpecificOptions() { return m_specificOptions; }
    const TNameValueList& SpecificOptions() const { return m_specificOptions; }

    /// Opens the database; TDbError with the reason when it cannot.
    void Connect();
    void Open() { Connect(); }
    /// Closes every data set on the connection, then the database.
    void Disconnect();
    void Close() { Disconnect(); }
    bool Connected() const { return m_session != nullptr; }
    void SetConnected(bool value);

    /// Creates an empty SQLite database at Database (an existing file is
    /// left as it is) and leaves the connection closed.
    void CreateDatabase();

    /// The engine's version text; TDbError when not connected.
    QString ServerVersion() const;

    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    /// The open session; TDbError "Connection is not connected" otherwise.
    TUniSession& Session() const;

    /// Whether the option "UseUnicode" reads as true.
    bool UseUnicode() const;

private:
    friend class TUniDataSet;
    void Attach(TUniDataSet* dataSet);
    void Detach(TUniDataSet* dataSet);
    void RequireClosed(const char* what) const;

    QString m_providerName;
    bool m_loginPrompt = false;
    QString m_database;
    QString m_username;
    QString m_password;
    QString m_server;
    int m_port = 0;
    TNameValueList m_specificOptions;
    std::unique_ptr<TUniSession> m_session;
    std::vector<TUniDataSet*> m_dataSets; // not owned: data sets detach themselves
};

/// The text that names a logon: user name and "@" when there is a user,
/// server and ":" when there is a server, port and ":" when above 0, then
/// the database; a trailing ":" dropped.
QString LogonKeyOf(const TUniConnection& connection);

} // namespace tarnwick
