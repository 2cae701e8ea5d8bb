#pragma once

// The indexes of a user table of an existing Access file (Jet 4, ACE),
// added and removed while the table keeps its definition page, its rows,
// its AutoNumber counter and its catalog row. The definition is rewritten
// with the index's real and logical blocks (a real index holds the keys on
// pages of their own; logical indexes, those a user sees by name, point at
// one, in the order of their names), on as many pages as it takes.

#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessTableWriter.h"

namespace tarnwick {

class TAccessTableIndexes {
public:
    /// The table named name whose definition is on definitionPage.
    TAccessTableIndexes(TAccessFilePages& pages, std::uint32_t definitionPage, QString name);

    /// Adds the index, its pages made from the table's rows (sorted as
    /// inserts keep them); its flags are stored as given. TDbError when the
    /// name is taken, the definition is not one Access takes, a text column
    /// is kept in another sort order than General (legacy), a unique index
    /// or a primary key would hold a key twice (rows whose key columns are
    /// all NULL aside, but for a primary key), a primary key a NULL, or the
    /// table has a primary key already and this is another.
    void Add(const TAccessIndexDef& index);
    /// Removes the index, and its real index with its pages when no other
    /// index shares it. TDbError when there is no such index or a
    /// relationship uses it.
    void Remove(const QString& name);

    /// The names of the table's (logical) indexes, in the order of the definition.
    static std::vector<QString> Names(TAccessFilePages& pages, std::uint32_t definitionPage);

private:
    TAccessFilePages& m_pages; // not owned
    std::uint32_t m_definitionPage;
    QString m_name;
};

} // namespace tarnwick
