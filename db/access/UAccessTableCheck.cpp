/*
 * Checks a new table's definition and each of its indexes before it is written, and throws a
 * TDbError for the first problem found. CheckAccessTableDefinition checks the table name first. It
 * then checks each column's name, its uniqueness, its type and its size. Last, it hands every
 * index to CheckAccessIndexDefinition and checks the index names and the count of primary keys.
 * Duplicate names are compared without case.
 */
#include "db/access/UAccessTableCheck.h"

#include "core/UError.h"
#include "db/access/UJet4Layout.h"

#include <QSet>

namespace tarnwick {

namespace {

// Names Access takes for objects and columns.
constexpr int kMaxNameLength = 64;

QString Quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

void CheckName(const QString& what, const QString& name) {
    // A name must hold 1 to 64 UTF-16 units and must not begin with a space.
    if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith(QLatin1Char(' '))) {
        throw TDbError(
            QStringLiteral("the %1 name ").arg(what) + Quoted(name) +
            QStringLiteral(" is empty, longer than 64 characters or starts with a space"));
    }
    for (const QChar character : name) {
        // Control characters below 0x20 and the characters . ! ` [ ] are refused anywhere in a
        // name.
        if (character.unicode() < 0x20 || QStringLiteral(".!`[]").contains(character)) {
            throw TDbError(QStringLiteral("the %1 name ").arg(what) + Quoted(name) +
                           QStringLiteral(" holds a character Access does not take in names"));
        }
    }
}

} // namespace

void CheckAccessTableDefinition(const TAccessTableDef& table) {
    CheckName(QStringLiteral("table"), table.name);
    for (const QChar character : table.name) {
        try {
            // Each character is built into a one-character key for a Text column of length 510. A
            // throw means no sort code is known for that character, so a table name passes only if
            // every character can appear in such a key.
            TAccessTableWriter::IndexKey({QStringLiteral("Name"), TAccessColumnType::Text, 510},
                                         QString(character));
        } catch (const TError&) {
            throw TDbError(QStringLiteral("the table name ") + Quoted(table.name) +
                           QStringLiteral(" holds the character ") + Quoted(QString(character)) +
                           QStringLiteral(" whose sort code is not known"));
        }
    }
    if (table.columns.empty()) {
        throw TDbError(QStringLiteral("table ") + Quoted(table.name) +
                       QStringLiteral(" has no columns"));
    }
    QSet<QString> names;
    for (const TAccessColumnDef& column : table.columns) {
        CheckName(QStringLiteral("column"), column.name);
        // Lowercasing makes "ID" and "id" count as the same column.
        if (names.contains(column.name.toLower())) {
            throw TDbError(QStringLiteral("table ") + Quoted(table.name) +
                           QStringLiteral(" has two columns named ") + Quoted(column.name));
        }
        names.insert(column.name.toLower());
        if (!TAccessTableWriter::IsKnownType(column.type)) {
            throw TDbError(QStringLiteral("column ") + Quoted(column.name) +
                           QStringLiteral(" has a type this writer does not know (0x%1)")
                               .arg(unsigned(column.type), 2, 16, QLatin1Char('0')));
        }
        // Text lengths must be even and run from 2 to 510, so 255 is refused as odd. Binary
        // lengths run from 1 to 510.
        if ((column.type == TAccessColumnType::Text &&
             (column.length < 2 || column.length > 510 || column.length % 2 != 0)) ||
            (column.type == TAccessColumnType::Binary &&
             (column.length < 1 || column.length > 510))) {
            throw TDbError(QStringLiteral("column ") + Quoted(column.name) +
                           QStringLiteral(" has a size Access does not take"));
        }
        // Precision runs from 1 to 28 and scale from 0 up to the precision, so precision 10 with
        // scale 12 is refused.
        if (column.type == TAccessColumnType::Decimal &&
            (column.precision < 1 || column.precision > 28 || column.scale < 0 ||
             column.scale > column.precision)) {
            throw TDbError(QStringLiteral("column ") + Quoted(column.name) +
                           QStringLiteral(" has a precision or scale Access does not take"));
        }
    }
    QSet<QString> indexNames;
    int primaryKeys = 0;
    for (const TAccessIndexDef& index : table.indexes) {
        // Each index is checked on its own first, so an index that names a missing column fails
        // before the duplicate-name test.
        CheckAccessIndexDefinition(table, index);
        if (indexNames.contains(index.name.toLower())) {
            throw TDbError(QStringLiteral("table ") + Quoted(table.name) +
                           QStringLiteral(" has two indexes named ") + Quoted(index.name));
        }
        indexNames.insert(index.name.toLower());
        primaryKeys += index.primaryKey ? 1 : 0;
    }
    // Any number of indexes may be unique, but at most one may be flagged as the primary key.
    if (primaryKeys > 1) {
        throw TDbError(QStringLiteral("table ") + Quoted(table.name) +
                       QStringLiteral(" has more than one primary key"));
    }
}

void CheckAccessIndexDefinition(const TAccessTableDef& table, const TAccessIndexDef& index) {
    CheckName(QStringLiteral("index"), index.name);
    // An index needs at least one column and at most kRealIndexColumnSlots columns.
    if (index.columns.empty() || index.columns.size() > std::size_t(kRealIndexColumnSlots)) {
        throw TDbError(QStringLiteral("index ") + Quoted(index.name) +
                       QStringLiteral(" has no columns or more than 10"));
    }
    for (const int column : index.columns) {
        // Columns are 0-based positions in table.columns, so -1, or a position equal to the column
        // count, is refused.
        if (column < 0 || column >= int(table.columns.size())) {
            throw TDbError(QStringLiteral("index ") + Quoted(index.name) +
                           QStringLiteral(" names a column the table does not have"));
        }
        const TAccessColumnType type = table.columns[std::size_t(column)].type;
        if (type == TAccessColumnType::Memo || type == TAccessColumnType::Ole) {
            throw TDbError(QStringLiteral("index ") + Quoted(index.name) +
                           QStringLiteral(" names a Memo or OLE Object column"));
        }
    }
}

} // namespace tarnwick
