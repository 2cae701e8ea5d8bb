#pragma once

// The rows of Access's system tables (Jet 4, ACE), read and changed for the
// file writer: the catalog MSysObjects with its two indexes, Id and
// ParentId + Name, and the permissions MSysACEs.

#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableWriter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tarnwick {

/// The rows of a system table: reading their values, adding rows, and the
/// leaf pages of its indexes.
class TAccessStoredRows {
public:
    TAccessStoredRows(TAccessFilePages& pages, std::uint32_t definitionPage);

    const TDefinedTable& Table() const { return m_table; }
    TAccessFilePages& Pages() { return m_pages; }

    /// The index whose columns are these, by name; TDbError when there is none.
    TAccessIndexTree Index(const std::vector<QString>& columnNames);

    /// The value of a fixed Integer or Long column of the row; TDbError when
    /// the row is cut short.
    qint64 Number(std::uint32_t row, const QString& columnName);
    /// The bytes of a variable column of the row, empty when the row holds
    /// none; TDbError when the row is cut short.
    QByteArray Variable(std::uint32_t row, const QString& columnName);
    /// The yes/no of the row's column (its bit in the null mask); TDbError
    /// when the row is cut short.
    bool Flag(std::uint32_t row, const QString& columnName);

    /// A row of the values by column name; the other columns are NULL.
    QByteArray EncodeRow(const std::map<QString, TAccessWriteValue>& values) const;

    /// Puts the row on a data page of the table with room, or on a new
    /// one; where it is.
    std::uint32_t StoreRow(const QByteArray& row);

    /// Adds the change to the row counts of the table and its indexes.
    void CountRows(int change);

private:
    static int NullMaskBytes(const QByteArray& row);

    TAccessFilePages& m_pages; // not owned
    std::uint32_t m_definitionPage;
    TDefinedTable m_table;
};

/// MSysObjects: its two indexes (Id, and ParentId + Name) and its rows.
class TAccessCatalog {
public:
    /// TDbError when either index is missing or unreadable, or the catalog
    /// has no Tables container.
    explicit TAccessCatalog(TAccessFilePages& pages);

    /// The Id of the Tables container, the parent of every table's row.
    qint64 TablesId() const { return m_tablesId; }
    TAccessStoredRows& Rows() { return m_rows; }

    /// The key of an object in the ParentId + Name index.
    static QByteArray NameKey(qint64 parentId, const QString& name);

    /// The row (a packed pointer) of the object of the name in the parent;
    /// none when there is no such object.
    std::optional<std::uint32_t> FindRow(qint64 parentId, const QString& name);

    /// The Id of the object of the name in the parent; TDbError when there
    /// is none.
    qint64 IdOf(qint64 parentId, const QString& name);

    /// Adds a user table's row to the catalog and its indexes.
    /// properties: the table's property blob (LvProp), empty for none.
    void AddTable(qint64 id, const QString& name, const QByteArray& properties);

    /// Removes the row (a packed pointer) from the catalog and its indexes.
    void RemoveRow(std::uint32_t pointer);

private:
    TAccessIndexTree IdIndex();
    TAccessIndexTree NameIndex();

    TAccessStoredRows m_rows;
    qint64 m_tablesId = 0;
};

/// The definition page of the user table of the name; TDbError when there
/// is none.
std::uint32_t AccessUserTableId(TAccessCatalog& catalog, const QString& name);

/// MSysACEs: who may do what with each object. A new table gets the
/// permissions its container hands down, as the engine gives them: every
/// inheritable entry of the Tables container but the creator-owner's
/// (Access's files give it the rights 983294 on containers; the engine
/// stands the creating user in for it, who already has the others).
class TAccessPermissions {
public:
    /// TDbError when the catalog lists no MSysACEs.
    TAccessPermissions(TAccessFilePages& pages, TAccessCatalog& catalog);

    /// Gives the object of the id the permissions the Tables container
    /// hands down.
    void Inherit(qint64 id);

    /// Removes every permission of the object of the id.
    void Remove(qint64 id);

private:
    static constexpr qint64 kCreatorRights = 983294;

    static QByteArray ObjectKey(qint64 id);
    TAccessIndexTree Index();

    TAccessStoredRows m_rows;
    qint64 m_tablesId;
};

} // namespace tarnwick
