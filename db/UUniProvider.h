#pragma once

#include "core/UNameValueList.h"
#include "core/URttiUtil.h"
#include "db/UFieldType.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarnwick {

class TUniConnection;

/// A finished metadata read: named columns and the rows under them.
struct TUniMetaResult {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
};

/// The result columns of a metadata kind ("Tables", "Columns", "Indexes",
/// "IndexColumns", "SpecialColumns"; any letter case), the same for every
/// provider; empty for an unknown kind.
QStringList MetaDataColumns(const QString& kind);

/// A statement as the session prepares it.
struct TSessionStatement {
    QString sql;
    /// Declared types of the result columns, for the columns SQLite declares
    /// none for (expressions); empty when the session does not know them.
    QStringList columnTypes;
};

/// Each file of an attachment column's cell: the row's number from 0 in the
/// order in which "select * from" the table reads its rows, the file's name,
/// its type (the extension, without the dot) and its bytes.
using TAttachmentVisitor = std::function<void(qint64 row, const QString& fileName,
                                              const QString& fileType, const QByteArray& data)>;

/// One open database of a provider. Both providers end in a SQLite
/// connection: the SQLite provider's own file, or the Access engine's
/// in-memory connection of virtual tables. What differs is how a statement
/// reaches it, which statements are allowed, what declared types mean and
/// where the catalog comes from.
class TUniSession {
public:
    virtual ~TUniSession() = default;

    /// The connection statements are prepared on; owned by the session.
    virtual sqlite3* Handle() const = 0;
    virtual QString ServerVersion() const = 0;

    /// The SQLite text to prepare for one statement as the user wrote it.
    /// Refused statements raise TDbError naming the statement.
    virtual TSessionStatement StatementText(const QString& sql) const = 0;
    /// Checks a prepared statement before it runs (the Access side refuses
    /// anything that would write).
    virtual void CheckPrepared(sqlite3_stmt* statement, const QString& sql) const = 0;
    /// Whether the session carries the statement out itself instead of
    /// preparing it on Handle() (an Access file's data definition, which the
    /// file writer runs). Base: never.
    virtual bool RunsOwnStatement(const QString& sql) const;
    /// Carries such a statement out; the rows it changed (0 for a definition).
    virtual qint64 RunOwnStatement(const QString& sql);
    /// The field type of a result column declared with that type ("" for
    /// expressions: ftUnknown, the value decides).
    virtual TFieldType FieldTypeOf(const QString& declaredType) const = 0;

    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    /// Reads one kind of metadata ("Tables", "Columns", "Indexes",
    /// "IndexColumns", "SpecialColumns") under the restrictions given by name.
    virtual TUniMetaResult MetaData(const QString& kind, const TNameValueList& restrictions) = 0;

    /// The columns of a table whose cells name files that the database holds
    /// beside the row, in column order; none unless the kind has such columns.
    virtual QStringList AttachmentColumns(const QString& table) const;
    /// Every file of one of them, row by row; TDbError when the table has no
    /// such column.
    virtual void ReadAttachments(const QString& table, const QString& column,
                                 const TAttachmentVisitor& each) const;
};

/// A provider: knows how to open one kind of database. Providers are found
/// by their name ("SQLite", "Access", case-insensitive) and are also
/// registered with the class registry as "<name>UniProvider.T<name>UniProvider".
class TUniProvider : public TObject {
public:
    using TCreator = std::function<std::unique_ptr<TUniProvider>()>;

    virtual QString ProviderName() const = 0;
    /// Opens the connection's database; TDbError with the reason on failure.
    virtual std::unique_ptr<TUniSession> Connect(const TUniConnection& connection) const = 0;

    /// Makes a provider findable by name; a second registration replaces the first.
    static void Register(const QString& providerName, TCreator creator);
    /// The provider of that name; TDbError "Provider not registered: " + name.
    static std::unique_ptr<TUniProvider> Create(const QString& providerName);
};

} // namespace tarnwick
