/*
 * Copies the attachment files of a source table into one child table per attachment column,
 * created beside the destination table the command just built. CopyAttachmentTables reads the
 * created table's primary key. With no key it requires a SQLite destination whose rowids 1 to n
 * match the source's read order, and it keys each file by ParentRowId. For each attachment column
 * it creates a child table with the key columns plus FileName, FileType and FileData. CopyFiles
 * then reads the files through the source session and inserts each one with a prepared statement,
 * binding its parent's key read in step from the source table.
 */
#include "options/UAttachmentTables.h"

#include "app/factory/UDBObjectFactory.h"
#include "core/UError.h"
#include "db/UDBHelper.h"
#include "db/UUniConnection.h"
#include "db/UUniDataSet.h"
#include "db/UUniProvider.h"
#include "db/UUniQuery.h"
#include "sql/UCreateDestTableCommand.h"

#include <QStringList>

#include <algorithm>

namespace tarnwick {

namespace {

// Child column that holds the parent row's 1-based position when the parent has no key.
const QString kRowIdColumn = QStringLiteral("ParentRowId");

// A key flag counts when it is not blank and is neither "0" nor "false" in any case, so "1", "Y"
// or "true" all count.
bool IsKeyFlag(const QString& text) {
    const QString flag = text.trimmed();
    return !flag.isEmpty() && flag != QLatin1String("0") &&
           flag.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

/// The index in Params() of the parameter of that name.
int ParamIndex(TUniQuery& query, const QString& name) {
    // Finds the parameter's position by comparing addresses in Params(); the name must exist.
    const TUniParam& param = query.ParamByName(name);
    int index = 0;
    while (&query.Params()[index] != &param) {
        ++index;
    }
    return index;
}

/// Binds a source value as the source stores it.
void BindStored(TUniQuery& query, int param, const TUniField& field) {
    // Binds by the field's storage class rather than by a declared type; a NULL key binds NULL.
    switch (field.Storage()) {
    case TUniStorage::Null:
        query.BindNull(param);
        return;
    case TUniStorage::Integer:
        query.BindInteger(param, field.AsLargeInt());
        return;
    case TUniStorage::Float:
        query.BindFloat(param, field.AsFloat());
        return;
    case TUniStorage::Text:
        query.BindText(param, field.AsString());
        return;
    case TUniStorage::Blob:
        query.BindBytes(param, field.AsBytes());
        return;
    }
}

/// The created table's key: its columns' source names, written names and types.
struct TParentKey {
    QStringList sourceNames;
    QStringList destNames;
    QStringList types;
};

/// A name SQLite reads as the rowid of the table, none of its columns.
QString RowIdAlias(const QStringList& columns) {
    // Returns the first of the three names that no column uses, ignoring case; a column named
    // "rowid" makes "_rowid_" the alias.
    for (const QString& alias :
         {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")}) {
        if (!columns.contains(alias, Qt::CaseInsensitive)) {
            return alias;
        }
    }
    throw TDbError(QStringLiteral("The table has columns named rowid, _rowid_ and oid, so its "
                                  "rows cannot be told apart for its attachment files"));
}

/// Fails unless the created table holds exactly the source's rows, with the
/// rowids 1 to their count: only then is a row's rowid its position in read order.
void CheckRowIdsFollowReadOrder(TUniConnection& source, const QString& sourceTable,
                                TUniConnection& target, const QString& table,
                                const QStringList& columns) {
    // Only a SQLite destination has rowids to fall back on.
    if (target.ProviderName().compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0) {
        throw TDbError(QStringLiteral("The table ") + table +
                       QStringLiteral(" has no primary key and the destination no rowid to join "
                                      "its attachment files to their rows"));
    }
    const auto sourceHelper = TDBObjectFactory::CreateHelper(source.ProviderName());
    TUniQuery count(&source);
    count.SetSQL(QStringLiteral("select count(*) from ") + sourceHelper->QuoteName(sourceTable));
    count.Open();
    const qint64 rows = count.Field(0).AsLargeInt();
    const auto targetHelper = TDBObjectFactory::CreateHelper(target.ProviderName());
    const QString alias = RowIdAlias(columns);
    TUniQuery written(&target);
    // Count and largest rowid must both equal the source's row count: five rows whose largest
    // rowid is 7 fail the check.
    written.SetSQL(QStringLiteral("select count(*), coalesce(max(") + alias +
                   QStringLiteral("), 0) from ") + targetHelper->QuoteName(table));
    written.Open();
    if (written.Field(0).AsLargeInt() != rows || written.Field(1).AsLargeInt() != rows) {
        throw TDbError(QStringLiteral("The table ") + table +
                       QStringLiteral(" has no primary key and did not receive every row of ") +
                       sourceTable +
                       QStringLiteral(" in read order, so its attachment files cannot be joined "
                                      "to their rows"));
    }
}

/// Writes the files of one attachment column into the child table, whose
/// columns are the parent key's, then FileName, FileType and FileData.
void CopyFiles(TUniConnection& source, const QString& sourceTable, const QString& column,
               const TParentKey& key, TUniConnection& target, const QString& child,
               const QStringList& childColumns) {
    const auto targetHelper = TDBObjectFactory::CreateHelper(target.ProviderName());
    QStringList params;
    // Placeholders ":p0", ":p1" and so on, one per child column in order.
    for (qsizetype i = 0; i < childColumns.size(); ++i) {
        params << QStringLiteral(":p") + QString::number(i);
    }
    TUniQuery insert(&target);
    insert.SetSQL(QStringLiteral("insert into ") + child + QStringLiteral(" (") +
                  targetHelper->JoinQuotedNames(childColumns) + QStringLiteral(") values (") +
                  params.join(QLatin1Char(',')) + QLatin1Char(')'));
    // Prepared once, explicitly, so each file only binds and executes.
    insert.SetAutoPrepare(false);
    insert.Prepare();
    std::vector<int> indexes;
    for (qsizetype i = 0; i < childColumns.size(); ++i) {
        // indexes[i] is the parameter position for child column i.
        indexes.push_back(ParamIndex(insert, QStringLiteral("p") + QString::number(i)));
    }
    const auto keyCount = static_cast<int>(key.sourceNames.size());
    // The keys are read in the same order as the files' rows, one step behind.
    const auto sourceHelper = TDBObjectFactory::CreateHelper(source.ProviderName());
    TUniQuery keys(&source);
    // The source row the keys cursor stands on, or -1 when no keys are read.
    qint64 keyRow = -1;
    if (keyCount > 0) {
        keys.SetSQL(QStringLiteral("select ") + sourceHelper->JoinQuotedNames(key.sourceNames) +
                    QStringLiteral(" from ") + sourceHelper->QuoteName(sourceTable));
        keys.Open();
        keyRow = 0;
    }
    // Within the item's transaction the files land with its rows; alone,
    // all of them or none.
    const bool ownTransaction = !target.InTransaction();
    if (ownTransaction) {
        target.StartTransaction();
    }
    try {
        source.Session().ReadAttachments(
            sourceTable, column,
            [&](qint64 row, const QString& fileName, const QString& fileType,
                const QByteArray& data) {
                if (keyCount == 0) {
                    // Without a key, the file's zero-based row plus one is the ParentRowId,
                    // matching the rowids 1 to n checked earlier.
                    insert.BindInteger(indexes[0], row + 1);
                } else {
                    // Steps the keys cursor forward to the file's row; a file of row 3 after row 1
                    // calls Next twice. Several files of one row reuse its keys.
                    for (; keyRow < row && !keys.Eof(); ++keyRow) {
                        keys.Next();
                    }
                    if (keys.Eof()) {
                        throw TDbError(QStringLiteral("The table ") + sourceTable +
                                       QStringLiteral(" gave fewer rows than files of ") + column);
                    }
                    for (int i = 0; i < keyCount; ++i) {
                        BindStored(insert, indexes[static_cast<size_t>(i)], keys.Field(i));
                    }
                }
                // File columns follow the key columns, or the single ParentRowId when there is no
                // key. With two key columns, FileName is parameter 2.
                const int first = std::max(keyCount, 1);
                insert.BindText(indexes[static_cast<size_t>(first)], fileName);
                insert.BindText(indexes[static_cast<size_t>(first + 1)], fileType);
                insert.BindBytes(indexes[static_cast<size_t>(first + 2)], data);
                insert.ExecuteBound();
            });
        if (ownTransaction) {
            target.Commit();
        }
    } catch (...) {
        // Rolls back only a transaction this call began and that is still open; a caller's
        // transaction is left to the caller.
        if (ownTransaction && target.InTransaction()) {
            target.Rollback();
        }
        throw;
    }
    // Releases the prepared insert once every file is in.
    insert.UnPrepare();
}

} // namespace

void CopyAttachmentTables(TUniConnection& source, const QString& sourceTable,
                          TUniConnection& target, TCreateDestTableCommand& command) {
    // A table without attachment columns gets no child tables.
    const QStringList attachmentColumns = source.Session().AttachmentColumns(sourceTable);
    if (attachmentColumns.isEmpty()) {
        return;
    }
    const TTableInfo* created = command.LastTableInfo();
    if (created == nullptr) {
        throw TSetupError(QStringLiteral("CopyAttachmentTables: no table was created for ") +
                          sourceTable);
    }
    // Taken before the child tables replace the command's last table.
    const QString schema = created->Schema();
    const QString table = created->TableName();
    const QStringList sourceNames = created->FieldNames();
    const QStringList destNames = command.Creator().ColumnNames();
    TParentKey key;
    for (qsizetype i = 0; i < sourceNames.size(); ++i) {
        // A column is a key when the created table's primary key flag for its source name says so.
        // Source and written names are matched by position.
        if (IsKeyFlag(created->PrimaryKeys().Value(sourceNames.at(i)))) {
            key.sourceNames << sourceNames.at(i);
            key.destNames << destNames.at(i);
            key.types << created->FieldDBTypes().Value(sourceNames.at(i)).trimmed();
        }
    }
    QStringList childColumns;
    if (key.sourceNames.isEmpty()) {
        // The rowid check comes before any child table is created.
        CheckRowIdsFollowReadOrder(source, sourceTable, target, table, destNames);
        // Columns are given as "name=TYPE"; the ParentRowId is an INTEGER.
        childColumns << kRowIdColumn + QStringLiteral("=INTEGER");
    }
    for (qsizetype i = 0; i < key.destNames.size(); ++i) {
        // The type is appended only when the created table knew it.
        childColumns << key.destNames.at(i) + (key.types.at(i).isEmpty()
                                                   ? QString()
                                                   : QLatin1Char('=') + key.types.at(i));
    }
    childColumns << QStringLiteral("FileName=TEXT") << QStringLiteral("FileType=TEXT")
                 << QStringLiteral("FileData=BLOB");
    for (const QString& column : attachmentColumns) {
        const auto at = sourceNames.indexOf(column);
        // An attachment column missing from the created fields keeps its source name; table
        // "Orders" with column "Photo" gives the child "Orders_Photo".
        const QString destColumn = at < 0 ? column : destNames.at(at);
        const QString child =
            command.CreateFromColumns(schema, table + QLatin1Char('_') + destColumn, childColumns);
        // An empty name means the command created no child table.
        if (child.isEmpty()) {
            throw TDbError(QStringLiteral("The table of the attachment files of ") + table +
                           QLatin1Char('.') + destColumn + QStringLiteral(" was not created"));
        }
        // Read after CreateFromColumns, so the creator's column names are those of the child just
        // created, in the insert's order.
        CopyFiles(source, sourceTable, column, key, target,
                  command.Creator().Helper().GetQualifiedName(schema, child),
                  command.Creator().ColumnNames());
    }
}

} // namespace tarnwick
