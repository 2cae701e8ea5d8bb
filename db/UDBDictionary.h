#pragma once

#include "core/UNameValueList.h"
#include "core/URttiUtil.h"
#include "db/UDBHelper.h"
#include "db/UTableInfo.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace tarnwick {

class TUniConnection;

/// Reads the catalog of one open connection: tables, views, columns with
/// their declared types, keys and indexes. Nothing is cached; every call
/// reads the catalog again. One subclass per kind, created by name from the
/// kind ("USqliteDBDictionary.TSqliteDBDictionary") and then given the
/// connection.
class TDBDictionary : public TObject {
public:
    /// Fills the indexes of the description.
    virtual void GetIndexes(const QString& schema, const QString& table, TTableInfo& info);
    /// Fills PrimaryKeys (and what else the kind knows). Base: nothing.
    virtual void GetConstraints(const QString& schema, const QString& table, TTableInfo& info);
    /// The relationships between the database's tables. Base: none.
    virtual std::vector<TRelationship> GetRelationships();
    /// Applied to schema and table before they go into catalog restrictions. Base: unchanged.
    virtual QString NormalizeName(const QString& name) const;
    /// The name the main window shows for the database.
    virtual QString GetDatabaseName() const = 0;
    virtual QStringList GetSchemas() = 0;
    virtual QString GetDefaultSchema() = 0;
    virtual QStringList GetTables(const QString& schema) = 0;
    virtual QStringList GetViews(const QString& schema) = 0;
    /// Every name in the name space of tables, with its kind ("table",
    /// "view", "index", ...): a new table or index must take none of them.
    /// Base: the tables and views.
    virtual std::vector<std::pair<QString, QString>> GetObjectNames(const QString& schema);
    /// column -> declared type.
    virtual TNameValueList GetDBFieldTypes(const QString& schema, const QString& table);
    /// A new description of the table, owned by the caller.
    virtual std::unique_ptr<TTableInfo> GetTableInfo(const QString& schema, const QString& table);
    /// The single column of every unique index.
    virtual QStringList GetUniqueIndexFields(const QString& schema, const QString& table);
    /// "drop table " + the qualified name.
    virtual QString GetDropTableSql(const QString& schema, const QString& table) const;

    TUniConnection* Connection() const { return m_connection; }
    /// The connection to read (not owned); creates the helper of its kind.
    void SetConnection(TUniConnection* connection);
    /// The helper of the connection's kind; TSetupError before SetConnection.
    TDBHelper& Helper() const;

    /// "Access" or "SQLite".
    QString GetProviderName() const;
    /// False for the file databases "access", "sqlite" and "dbf".
    bool IsServerDatabase() const;
    QString GetDatabaseFile() const;
    QString GetSelectAllSql(const QString& schema, const QString& table) const;
    QString GetCountSql(const QString& schema, const QString& table) const;
    /// The column names of a "where 1=0" read of the table; empty when that fails.
    QStringList GetFieldNames(const QString& schema, const QString& table);
    bool CanCountRecords(const QString& sql) const;

protected:
    TUniConnection& RequireConnection() const;
    /// Index name -> its columns in key order, from the catalog.
    std::vector<std::pair<QString, std::vector<TIndexColumn>>>
    ReadIndexColumns(const QString& schema, const QString& table);
    /// The column scan of GetTableInfo: names, types, not-nulls, defaults and
    /// the auto-increment columns the catalog knows.
    void ScanColumns(const QString& schema, const QString& table, TTableInfo& info);

private:
    TUniConnection* m_connection = nullptr; // not owned
    std::unique_ptr<TDBHelper> m_helper;
};

} // namespace tarnwick
