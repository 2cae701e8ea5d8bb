// Every readable table of every Access fixture file is mapped and created,
// with its indexes, on a fresh SQLite file; the created columns, types, keys
// and indexes are checked against the file's expected schemas. The Access
// kind's statements for the same tables must build too.

#include "core/UError.h"
#include "db/UAccessDBDictionary.h"
#include "db/UDbClasses.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "parsing/UParsingClasses.h"
#include "sql/UAccessTableCreator.h"
#include "sql/UCreateDestTableCommand.h"
#include "sql/USqlClasses.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

namespace tarnwick {
namespace {

/// The SQLite type the mapping must give a column of the expected schema,
/// worked out from the Access type alone.
QString ExpectedType(const QJsonObject& column) {
    const QString type = column.value(QStringLiteral("type")).toString();
    // A lengthInUnits of 50 gives nvarchar(50); a zero or missing length gives nvarchar(255), as
    // the map does for varchar(0).
    if (type == QLatin1String("TEXT")) {
        const int length = column.value(QStringLiteral("lengthInUnits")).toInt();
        return QStringLiteral("nvarchar(%1)").arg(length > 0 ? length : 255);
    }
    if (type == QLatin1String("MEMO")) {
        return QStringLiteral("ntext");
    }
    // Version history maps to integer and every other complex kind to ntext.
    if (type == QLatin1String("COMPLEX_TYPE")) {
        // Version history reads as its key; the other kinds as their values' text.
        return column.value(QStringLiteral("complexType")).toString() ==
                       QLatin1String("VERSION_HISTORY")
                   ? QStringLiteral("integer")
                   : QStringLiteral("ntext");
    }
    if (type == QLatin1String("BYTE") || type == QLatin1String("INT") ||
        type == QLatin1String("LONG") || type == QLatin1String("BIG_INT")) {
        return QStringLiteral("integer");
    }
    if (type == QLatin1String("FLOAT") || type == QLatin1String("DOUBLE")) {
        return QStringLiteral("real");
    }
    // Exact numbers get no affinity: a value too precise for a double stays text.
    if (type == QLatin1String("NUMERIC")) {
        // precision 18 and scale 4 give decimal_blob(18,4); a missing value reads as 0.
        return QStringLiteral("decimal_blob(%1,%2)")
            .arg(column.value(QStringLiteral("precision")).toInt())
            .arg(column.value(QStringLiteral("scale")).toInt());
    }
    if (type == QLatin1String("MONEY")) {
        return QStringLiteral("currency_blob");
    }
    if (type == QLatin1String("GUID")) {
        return QStringLiteral("varchar(255)");
    }
    if (type == QLatin1String("SHORT_DATE_TIME") || type == QLatin1String("EXT_DATE_TIME")) {
        return QStringLiteral("datetime");
    }
    if (type == QLatin1String("BOOLEAN")) {
        return QStringLiteral("boolean");
    }
    if (type == QLatin1String("BINARY")) {
        return QStringLiteral("bit varying");
    }
    return QStringLiteral("blob"); // OLE and the types no reader knows
}

/// The default SQLite must report for a column, worked out from the Access
/// default as the expected schema gives it.
QString ExpectedDefault(const QJsonObject& column) {
    // An empty default or any value ending in () is either no default or a call. Only Now, Date
    // and Time, in any case, have a destination form.
    const QString value = column.value(QStringLiteral("defaultValue")).toString();
    if (value.isEmpty() || value.endsWith(QLatin1String("()"))) {
        // Access's clock is local time, SQLite's CURRENT_TIMESTAMP is not.
        for (const auto& [access, sqlite] : {std::pair{"Now()", "datetime('now','localtime')"},
                                             std::pair{"Date()", "date('now','localtime')"},
                                             std::pair{"Time()", "time('now','localtime')"}}) {
            if (value.compare(QLatin1String(access), Qt::CaseInsensitive) == 0) {
                return QLatin1String(sqlite);
            }
        }
        return {}; // other functions have no destination form
    }
    // Boolean defaults are compared as text: Yes or True in any case, or -1, give '1', and
    // anything else gives '0'.
    if (column.value(QStringLiteral("type")).toString() == QLatin1String("BOOLEAN")) {
        const bool isTrue = value.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0 ||
                            value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                            value == QLatin1String("-1");
        return isTrue ? QStringLiteral("'1'") : QStringLiteral("'0'");
    }
    // This date literal gets its ISO form by hand. Any other # literal falls through to plain
    // quoting below.
    if (value == QLatin1String("#1/2/2003 04:05:06#")) {
        return QStringLiteral("'2003-01-02 04:05:06'");
    }
    // Otherwise one pair of double quotes is stripped and the text is written as an SQL string, so
    // "it's" becomes 'it''s'.
    QString text = value;
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))) {
        text = text.mid(1, text.size() - 2);
    }
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) +
           QLatin1Char('\'');
}

// Accepts arrays of plain strings or of objects with a name field, so key lists in either form
// compare alike.
QStringList Names(const QJsonArray& array) {
    QStringList names;
    for (const auto& value : array) {
        names.append(value.isObject() ? value.toObject().value(QStringLiteral("name")).toString()
                                      : value.toString());
    }
    return names;
}

// Sorts a copy, leaving the caller's order untouched; it is used wherever order must not matter.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// What SQLite reports for one created table. columns, types and defaults run in column order, and
// the other lists keep that order too.
struct TCreatedTable {
    QStringList columns;
    QStringList types;
    QStringList notNull;
    QStringList defaults; // as SQLite reports them, by column
    QStringList keys;
    QStringList indexes; // "unique:" or "index:" + columns joined by ","
    bool autoIncrement = false;
};

TCreatedTable ReadCreated(TUniConnection& connection, const QString& table) {
    TCreatedTable created;
    TUniQuery query(&connection);
    query.SetSQL(QStringLiteral("select name, type, [notnull], pk, dflt_value from "
                                "pragma_table_info(:t) order by cid"));
    query.ParamByName(QStringLiteral("t")).SetAsString(table);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        const QString name = query.Field(0).AsString();
        created.columns.append(name);
        created.types.append(query.Field(1).AsString());
        // pk is nonzero for each column of the primary key, and notnull for each NOT NULL column.
        if (query.Field(2).AsInteger() != 0) {
            created.notNull.append(name);
        }
        if (query.Field(3).AsInteger() != 0) {
            created.keys.append(name);
        }
        created.defaults.append(query.Field(4).AsString());
    }
    // origin 'c' keeps only indexes made by CREATE INDEX and leaves out those SQLite makes for
    // primary key or unique constraints. group_concat joins one index's column names with commas.
    query.SetSQL(QStringLiteral("select l.[unique], group_concat(i.name, ',') from "
                                "pragma_index_list(:t) l, pragma_index_info(l.name) i "
                                "where l.origin = 'c' group by l.name"));
    query.ParamByName(QStringLiteral("t")).SetAsString(table);
    query.Open();
    for (; !query.Eof(); query.Next()) {
        created.indexes.append((query.Field(0).AsInteger() != 0 ? QStringLiteral("unique:")
                                                                : QStringLiteral("index:")) +
                               query.Field(1).AsString());
    }
    query.SetSQL(
        QStringLiteral("select sql from sqlite_master where type = 'table' and name = :t"));
    query.ParamByName(QStringLiteral("t")).SetAsString(table);
    query.Open();
    // No row means the table does not exist, and then AUTOINCREMENT counts as absent.
    created.autoIncrement =
        !query.Eof() && query.Field(0).AsString().contains(QStringLiteral("AUTOINCREMENT"));
    return created;
}

/// Compares one created table with its expected schema; the differences.
QStringList Compare(const QJsonObject& schema, const TCreatedTable& created) {
    // Derives the expected types, defaults, not-null set, key and indexes from the schema and
    // returns one text per mismatch. An empty list means the table matches.
    QStringList problems;
    QJsonArray columns = schema.value(QStringLiteral("columns")).toArray();
    std::vector<QJsonObject> ordered;
    for (const auto& column : columns) {
        ordered.push_back(column.toObject());
    }
    // The schema's column array is put into table order by position.
    std::sort(ordered.begin(), ordered.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("position")).toInt() <
               b.value(QStringLiteral("position")).toInt();
    });
    QStringList names;
    QStringList types;
    QStringList defaults;
    QStringList autoNumbers;
    QStringList required;
    for (const QJsonObject& column : ordered) {
        names.append(column.value(QStringLiteral("name")).toString());
        // Auto-number columns count as required.
        if (column.value(QStringLiteral("required")).toBool() ||
            column.value(QStringLiteral("autoNumber")).toBool()) {
            required.append(names.last());
        }
        types.append(ExpectedType(column));
        defaults.append(ExpectedDefault(column));
        if (column.value(QStringLiteral("autoNumber")).toBool()) {
            autoNumbers.append(names.last());
        }
    }
    // When the column lists differ, the per-column checks cannot line up, so this is the only
    // problem returned.
    if (created.columns != names) {
        problems << QStringLiteral("columns ") + created.columns.join(QLatin1Char('|')) +
                        QStringLiteral(", expected ") + names.join(QLatin1Char('|'));
        return problems;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // SQLite reports its own type words (INTEGER, REAL, BLOB) in capitals.
        if (created.types.at(i).compare(types.at(i), Qt::CaseInsensitive) != 0) {
            problems << QStringLiteral("type of ") + names.at(i) + QStringLiteral(": ") +
                            created.types.at(i) + QStringLiteral(", expected ") + types.at(i);
        }
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (created.defaults.at(i) != defaults.at(i)) {
            problems << QStringLiteral("default of ") + names.at(i) + QStringLiteral(": ") +
                            created.defaults.at(i) + QStringLiteral(", expected ") + defaults.at(i);
        }
    }

    // A table without a key of its own is keyed by its auto-number column.
    QStringList keys = Names(schema.value(QStringLiteral("primaryKey")).toArray());
    if (keys.isEmpty()) {
        keys = autoNumbers;
    }
    if (Sorted(created.keys) != Sorted(keys)) {
        problems << QStringLiteral("keys ") + created.keys.join(QLatin1Char(',')) +
                        QStringLiteral(", expected ") + keys.join(QLatin1Char(','));
    }
    // AUTOINCREMENT is expected only for a one-column key that is an auto-number mapped to
    // integer.
    const bool autoIncrement = keys.size() == 1 && autoNumbers.contains(keys.first()) &&
                               types.at(names.indexOf(keys.first())) == QLatin1String("integer");
    if (created.autoIncrement != autoIncrement) {
        problems << QStringLiteral("AUTOINCREMENT ") +
                        QString::number(static_cast<int>(created.autoIncrement)) +
                        QStringLiteral(", expected ") +
                        QString::number(static_cast<int>(autoIncrement));
    }

    // Not null: the key and what Access requires (unique columns may hold
    // several NULLs).
    QStringList notNull = keys;
    // Required columns are added after the key columns, without duplicates.
    for (const QString& column : required) {
        if (!notNull.contains(column)) {
            notNull << column;
        }
    }
    // Access's index on the key of a multi-value or attachment column is not
    // copied: the column reads as its values' text.
    QStringList complexText;
    for (const auto& value : schema.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject column = value.toObject();
        if (column.value(QStringLiteral("type")).toString() == QLatin1String("COMPLEX_TYPE") &&
            column.value(QStringLiteral("complexType")).toString() !=
                QLatin1String("VERSION_HISTORY")) {
            complexText << column.value(QStringLiteral("name")).toString();
        }
    }
    // One index per distinct key, relationships' indexes too, unique when any
    // index of the key is; none that repeats the primary key.
    QStringList keyOrder;
    // The primary-key index's column order is used to spot indexes that repeat the key. Without
    // such an index the key list stands in.
    for (const auto& value : schema.value(QStringLiteral("indexes")).toArray()) {
        const QJsonObject index = value.toObject();
        if (index.value(QStringLiteral("primaryKey")).toBool()) {
            keyOrder = Names(index.value(QStringLiteral("columns")).toArray());
        }
    }
    if (keyOrder.isEmpty()) {
        keyOrder = keys;
    }
    // std::map keeps entries sorted by key, and two indexes over the same columns in the same
    // order meet in one entry.
    std::map<QString, bool> distinct; // columns (with their order) -> unique
    for (const auto& value : schema.value(QStringLiteral("indexes")).toArray()) {
        const QJsonObject index = value.toObject();
        QStringList indexColumns;
        QStringList withOrder;
        for (const auto& column : index.value(QStringLiteral("columns")).toArray()) {
            const QJsonObject object = column.toObject();
            indexColumns << object.value(QStringLiteral("name")).toString();
            // Descending columns carry " desc", so indexes that differ only in direction stay
            // separate entries.
            withOrder << indexColumns.last() +
                             (object.value(QStringLiteral("ascending")).toBool(true)
                                  ? QString()
                                  : QStringLiteral(" desc"));
        }
        // Skipped: the primary-key index, any index with the key's columns in the key's order, and
        // any index touching a complex column read as text.
        if (index.value(QStringLiteral("primaryKey")).toBool() || withOrder == keyOrder ||
            std::any_of(
                indexColumns.begin(), indexColumns.end(),
                [&complexText](const QString& column) { return complexText.contains(column); })) {
            continue;
        }
        // The map key joins the plain names and the ordered form with '|', as in a,b|a,b desc.
        // Only the part before '|' goes into the compared text.
        const QString key = indexColumns.join(QLatin1Char(',')) + QLatin1Char('|') +
                            withOrder.join(QLatin1Char(','));
        // Any unique index over the same columns makes the entry unique.
        distinct[key] = distinct[key] || index.value(QStringLiteral("unique")).toBool();
    }
    QStringList indexes;
    for (const auto& [key, unique] : distinct) {
        indexes.append((unique ? QStringLiteral("unique:") : QStringLiteral("index:")) +
                       key.section(QLatin1Char('|'), 0, 0));
    }
    // Indexes and not-null columns are compared sorted, because their order carries no meaning
    // here.
    if (Sorted(created.indexes) != Sorted(indexes)) {
        problems << QStringLiteral("indexes ") + Sorted(created.indexes).join(QLatin1Char(' ')) +
                        QStringLiteral(", expected ") + Sorted(indexes).join(QLatin1Char(' '));
    }
    if (Sorted(created.notNull) != Sorted(notNull)) {
        problems << QStringLiteral("not null ") + created.notNull.join(QLatin1Char(',')) +
                        QStringLiteral(", expected ") + notNull.join(QLatin1Char(','));
    }
    return problems;
}

// For each Access fixture file that opens, creates every listed table on a fresh SQLite file and
// checks it against the expected schema. Files that do not open, linked tables and tables without
// a schema are recorded as skipped.
TEST(FixtureTables, EveryReadableTableIsCreatedAsItsSchemaSays) {
    TARNWICK_REQUIRE_FIXTURES();
    RegisterDbClasses();
    RegisterParsingClasses();
    RegisterSqlClasses();
    const QDir access(test::FixturesDir() + QStringLiteral("/access"));
    const QString oracle = test::FixturesDir() + QStringLiteral("/oracle/");
    QTemporaryDir work;
    int files = 0;
    int checked = 0;
    QStringList skipped;
    for (const QString& file :
         access.entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files)) {
        SCOPED_TRACE(file.toStdString());
        TUniConnection source;
        source.SetProviderName(QStringLiteral("Access"));
        source.SetDatabase(access.filePath(file));
        source.SetPassword(test::FixturePassword(file));
        // A file that fails to connect is skipped, not failed.
        try {
            source.Connect();
        } catch (const TError& error) {
            skipped << file + QStringLiteral(" (cannot be opened: ") + error.Message() +
                           QLatin1Char(')');
            continue;
        }
        TAccessDBDictionary catalog;
        catalog.SetConnection(&source);

        TUniConnection dest;
        dest.SetProviderName(QStringLiteral("SQLite"));
        // Each source file gets its own SQLite file in the temporary folder, named after the
        // source.
        dest.SetDatabase(work.filePath(file + QStringLiteral(".db")));
        dest.CreateDatabase();
        dest.Connect();
        TCreateDestTableCommand command(&catalog, QStringLiteral("Sqlite"),
                                        StatementRunnerFor(dest));
        ++files;
        TTableInfoMapper accessMapper;
        accessMapper.SetSourceCatalog(&catalog);
        TAccessTableCreator accessCreator;

        // Expected tables by name, from _database.json. Each entry's stem names its schema file.
        QMap<QString, QJsonObject> expected;
        const QJsonObject database =
            test::ReadJsonObject(oracle + file + QStringLiteral("/_database.json"));
        for (const auto& value : database.value(QStringLiteral("tables")).toArray()) {
            expected.insert(value.toObject().value(QStringLiteral("name")).toString(),
                            value.toObject());
        }
        // Counts the tables the loop below must check: those not linked and not named MSys in any
        // case.
        int expectedTables = 0;
        for (const QJsonObject& entry : expected) {
            const QString name = entry.value(QStringLiteral("name")).toString();
            // MSysCompactError is a system table, whatever the schema reader says.
            if (!entry.value(QStringLiteral("linked")).toBool() &&
                !name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) {
                ++expectedTables;
            }
        }
        const int checkedBefore = checked;
        // Every catalog table must be created under its own name.
        for (const QString& table : catalog.GetTables(QString())) {
            SCOPED_TRACE(table.toStdString());
            const QJsonObject entry = expected.value(table);
            if (entry.value(QStringLiteral("linked")).toBool()) {
                skipped << file + QLatin1Char('/') + table + QStringLiteral(" (linked table)");
                continue;
            }
            // A table missing from the schema gives an empty object from QMap::value.
            if (entry.isEmpty()) {
                skipped << file + QLatin1Char('/') + table +
                               QStringLiteral(" (no expected schema)");
                continue;
            }
            try {
                // ASSERT_EQ ends the whole test on a mismatch, not just this table.
                ASSERT_EQ(command.CreateFromSource(QStringLiteral("Access"), QString(), table,
                                                   QStringLiteral("Sqlite"), QString(), table),
                          table);
                // Indexes are created after the table, through the same command.
                command.CreateIndexes();
            } catch (const TError& error) {
                ADD_FAILURE() << "creating failed: " << error.Message().toStdString() << "\n"
                              << command.Creator().GetSqlText().toStdString();
                continue;
            }
            // The Access kind only shows its statements: they must build.
            try {
                // The Access-to-Access description is only built into SQL text and never run.
                const auto accessInfo =
                    accessMapper.Map(QStringLiteral("Access"), QString(), table, QString(),
                                     QStringLiteral("Access"), table);
                accessCreator.SetTableInfo(accessInfo.get());
                accessCreator.BuildSql();
                EXPECT_TRUE(accessCreator.GetSqlText().startsWith(QStringLiteral("create table ")));
            } catch (const TError& error) {
                ADD_FAILURE() << "Access statements failed: " << error.Message().toStdString();
            }
            const QJsonObject schema = test::ReadJsonObject(
                oracle + file + QLatin1Char('/') + entry.value(QStringLiteral("stem")).toString() +
                QStringLiteral(".schema.json"));
            // The created table is read back from the destination connection and compared.
            const QStringList problems = Compare(schema, ReadCreated(dest, table));
            EXPECT_TRUE(problems.isEmpty())
                << problems.join(QLatin1Char('\n')).toStdString() << "\n"
                << command.Creator().GetSqlText().toStdString();
            ++checked;
        }
        // A create that failed skips ++checked, so the count per file falls short and this check
        // fails.
        EXPECT_EQ(checked - checkedBefore, expectedTables)
            << "tables created from " << file.toStdString();
    }
    // Totals and skipped items go to standard output for the run log.
    std::cout << "Created and checked " << checked << " tables of " << files << " files\n";
    for (const QString& line : skipped) {
        std::cout << "Skipped: " << line.toStdString() << "\n";
    }
    // The number of checked tables is recorded as a test property in the report.
    RecordProperty("tables_checked", checked);
    // The total must exceed 150, so a run that checks too few tables fails even when every
    // per-file count matches.
    EXPECT_GT(checked, 150);
}

} // namespace
} // namespace tarnwick
