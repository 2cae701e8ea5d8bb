#pragma once

#include <QString>

namespace tarnwick {

class TCreateDestTableCommand;
class TUniConnection;

/// Copies the files of a source table's attachment columns, which the table
/// itself holds only as their names, into child tables of the destination
/// table the command has just created and the run has filled in read order.
///
/// Per attachment column a table "<table>_<column>" (destination names,
/// cleaned by the destination's rule) with the parent key, FileName,
/// FileType and FileData, one row per file, written in one transaction. The
/// parent key is the source's primary key, under the names and types of the
/// created table; a table without one is joined by "ParentRowId", the rowid
/// of the parent row, which is its position in read order from 1 because
/// the table was created empty and every row went in in that order (checked:
/// a table that did not receive every row fails, naming it).
void CopyAttachmentTables(TUniConnection& source, const QString& sourceTable,
                          TUniConnection& target, TCreateDestTableCommand& command);

} // namespace tarnwick
