// Reads every fixture database through the engine and compares every cell
// with the expected contents kept beside the files.

#include "core/UError.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessJson.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <sqlite3.h>

#include <map>
#include <set>

namespace tarnwick {
namespace {

using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Wraps the value in a one-element array because a QJsonDocument holds only an array or an object,
// so any value, a scalar included, can be printed. The brackets stay in the text: the string x
// comes out as ["x"]. The result is used both in messages and in row keys.
QString Compact(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// Running counts for one file, and for all files together; CompareFile adds each file's tally into
// total once that file is done.
struct TTally {
    qint64 textLines = 0; // expected lines our JSON text does not reproduce byte for byte
    int tables = 0;
    // Cells are counted only from the expected rows' members, so a column that appears only in our
    // rows adds nothing here.
    qint64 cells = 0;
    // Cells for which CellsEqual returned false.
    qint64 unequal = 0;
};

// Compares fixture databases with their expected contents one file per call. Results pile up in
// total and failures across calls, and short lines go to the report as they are found.
class TFixtureComparison {
public:
    // The stream is held by reference, so it must outlive this object.
    explicit TFixtureComparison(QTextStream& report) : m_report(report) {}

    void CompareFile(const QString& fileName);

    TTally total;
    QStringList failures; // problems that are not cell differences

private:
    void CompareTable(TAccessEngine& engine, const QString& file, const QJsonObject& table,
                      TTally& tally);
    // Returns true when the cells match; otherwise it sets reason to a short phrase for the
    // report. column is null when the expected cell names a column the engine does not list.
    bool CellsEqual(const QJsonValue& expected, const QJsonValue& actual,
                    const TAccessColumnInfo* column, QString& reason) const;
    void Note(const QString& line) { m_report << line << '\n'; }

    QTextStream& m_report;
};

// Opens one file, then checks its format and its table list, then compares every expected table's
// cells. A file that cannot be opened is recorded, and nothing else about it is checked.
void TFixtureComparison::CompareFile(const QString& file) {
    const QString dir = test::FixturesDir();
    const QJsonObject oracle = test::ReadJsonObject(dir + QStringLiteral("/oracle/") + file +
                                                    QStringLiteral("/_database.json"));
    std::unique_ptr<TAccessEngine> engine;
    try {
        TAccessOpenOptions options;
        // Each file's password comes from the test support, so protected fixtures open like the
        // rest.
        options.password = test::FixturePassword(file);
        engine = TAccessEngine::Open(dir + QStringLiteral("/access/") + file, options);
    } catch (const TError& error) {
        // Opening reports failure by throwing TError; the message goes both into failures and to
        // the report.
        failures << file + QStringLiteral(": cannot open: ") + error.Message();
        Note(failures.last());
        return;
    }
    // A format mismatch is recorded, but the tables and cells are still compared.
    if (engine->FileFormat() != oracle.value(QStringLiteral("fileFormat")).toString()) {
        failures << file + QStringLiteral(": format ") + engine->FileFormat() +
                        QStringLiteral(", expected ") +
                        oracle.value(QStringLiteral("fileFormat")).toString();
    }
    QStringList expectedNames;
    for (const QJsonValue& table : oracle.value(QStringLiteral("tables")).toArray()) {
        // MSysCompactError is a system table, whatever the oracle's reader says.
        const QString name = table.toObject().value(QStringLiteral("name")).toString();
        // Names beginning with MSys, in any case, are left out, since the engine's list is
        // compared without them.
        if (!name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            expectedNames << name;
    }
    QStringList actualNames = engine->TableNames();
    // Both lists are sorted, so only membership counts and not the order in which either side
    // lists its tables.
    expectedNames.sort();
    actualNames.sort();
    if (expectedNames != actualNames) {
        failures << file + QStringLiteral(": tables [") + actualNames.join(QStringLiteral(", ")) +
                        QStringLiteral("], expected [") + expectedNames.join(QStringLiteral(", ")) +
                        QLatin1Char(']');
        Note(failures.last());
    }
    TTally tally;
    // Every oracle table is passed on here, including those starting with MSys, so their cells are
    // still compared.
    for (const QJsonValue& table : oracle.value(QStringLiteral("tables")).toArray()) {
        CompareTable(*engine, file, table.toObject(), tally);
    }
    // One summary line per file, written from the per-file tally before it is folded into total.
    Note(QStringLiteral("%1: %2 tables, %3 cells compared, %4 unequal")
             .arg(file)
             .arg(tally.tables)
             .arg(tally.cells)
             .arg(tally.unequal));
    total.tables += tally.tables;
    total.cells += tally.cells;
    total.unequal += tally.unequal;
    total.textLines += tally.textLines;
}

// Reads one table through SQL and checks it against the expected rows in three ways: row and
// column counts, each row's text as the dump tool writes it, and cell by cell after pairing the
// rows. tally is the caller's per-file tally, so a linked target's counts add into the file that
// links it.
void TFixtureComparison::CompareTable(TAccessEngine& engine, const QString& file,
                                      const QJsonObject& table, TTally& tally) {
    const QString name = table.value(QStringLiteral("name")).toString();
    const QString where = file + QStringLiteral(" / ") + name;
    // Only a linked table for which the engine lists columns is redirected. One with no columns
    // goes through the normal path below, where the oracle may expect it to fail.
    if (table.value(QStringLiteral("linked")).toBool() && engine.Table(name).columns.size() > 0) {
        // A linked table found beside the file reads as its target, whose
        // expected contents are the target file's.
        const TAccessTableInfo& info = engine.Table(name);
        // The target's file name is the last backslash-separated part of the stored path, so a
        // path ending in \Other.accdb gives Other.accdb. That name must also have an oracle
        // folder.
        const QString target = info.linkedDatabase.section(QLatin1Char('\\'), -1);
        const QJsonObject oracle =
            test::ReadJsonObject(test::FixturesDir() + QStringLiteral("/oracle/") + target +
                                 QStringLiteral("/_database.json"));
        for (const QJsonValue& entry : oracle.value(QStringLiteral("tables")).toArray()) {
            QJsonObject targetTable = entry.toObject();
            if (targetTable.value(QStringLiteral("name")).toString() == info.linkedTable) {
                Note(where + QStringLiteral(": read from ") + target);
                // The target's entry is renamed to the local name, so the recursive call reads the
                // linked table through this engine. file becomes the target, so the target's row
                // files are the ones found.
                targetTable.insert(QStringLiteral("name"), name);
                CompareTable(engine, target, targetTable, tally);
                return;
            }
        }
        // Recorded without a Note, so it shows only in the PROBLEM list at the end.
        failures << where + QStringLiteral(": no expected contents for ") + target;
        return;
    }
    QString sql;
    TStmtPtr statement(nullptr, &sqlite3_finalize);
    try {
        // The table name goes in brackets, and the engine turns the statement into SQL that SQLite
        // can run. A TError here ends this table's check.
        sql = engine.TranslateSql(QStringLiteral("select * from [") + name + QLatin1Char(']'));
    } catch (const TError& error) {
        failures << where + QStringLiteral(": ") + error.Message();
        return;
    }
    sqlite3_stmt* raw = nullptr;
    const int prepared =
        sqlite3_prepare_v2(engine.Handle(), sql.toUtf8().constData(), -1, &raw, nullptr);
    statement.reset(raw);
    // The oracle marks tables its reader could not read with a non-null error member, and such
    // tables must fail here too.
    const bool expectError = !table.value(QStringLiteral("error")).isNull();
    if (prepared != SQLITE_OK || expectError) {
        // The prepare error message is taken at once, before any step call can replace it.
        const QString message =
            prepared != SQLITE_OK ? QString::fromUtf8(sqlite3_errmsg(engine.Handle())) : QString();
        int stepped = SQLITE_OK;
        if (prepared == SQLITE_OK)
            stepped = sqlite3_step(statement.get());
        const QString stepMessage = QString::fromUtf8(sqlite3_errmsg(engine.Handle()));
        // An expected error is met either by a failed prepare or by a step returning SQLITE_ERROR.
        // A step that yields a row or finishes counts as reading.
        if (expectError && (prepared != SQLITE_OK || stepped == SQLITE_ERROR)) {
            const QString text = prepared != SQLITE_OK ? message : stepMessage;
            const TAccessTableInfo& info = engine.Table(name);
            // For a linked table, the error text must contain the stored target path.
            if (!info.linkedDatabase.isEmpty() && !text.contains(info.linkedDatabase)) {
                failures << where + QStringLiteral(": error does not name the target: ") + text;
            }
            Note(where + QStringLiteral(": unreadable as expected: ") + text);
        } else {
            // Either the table was read although an error was expected, or prepare failed with no
            // error expected; in that second case SQLite's message is reported.
            failures << where + QStringLiteral(": ") +
                            (expectError ? QStringLiteral("read, expected an error") : message);
        }
        return;
    }
    const TAccessTableInfo& info = engine.Table(name);
    // Maps column names to pointers into info.columns. info is a reference to the engine's table
    // info, so the pointers stay valid while engine lives.
    std::map<QString, const TAccessColumnInfo*> columns;
    for (const TAccessColumnInfo& column : info.columns)
        columns[column.name] = &column;

    // Our rows, as JSON objects in the oracle's form.
    std::vector<QJsonObject> actual;
    std::multiset<QByteArray> ourLines; // our rows as the dump tool writes them
    QStringList actualOrder;
    // Column names in result order, compared later with the oracle schema's order.
    for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
        actualOrder << QString::fromUtf8(sqlite3_column_name(statement.get(), i));
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        // AccessJsonRow turns the current row into one JSON line. The same bytes are kept twice:
        // parsed for the cell comparison, and raw for the text comparison.
        const QByteArray row = AccessJsonRow(statement.get());
        actual.push_back(QJsonDocument::fromJson(row).object());
        ourLines.insert(row);
        // A row that does not parse gives an empty object. With zero columns an empty object is
        // the right result, so only tables with columns are flagged.
        if (actual.back().isEmpty() && !actualOrder.isEmpty()) {
            failures << where + QStringLiteral(": our row is not valid JSON: ") +
                            QString::fromUtf8(row.left(200));
        }
    }
    // Any result other than SQLITE_DONE means the loop ended on an error; the rows read so far are
    // still compared.
    if (rc != SQLITE_DONE) {
        failures << where + QStringLiteral(": reading stopped: ") +
                        QString::fromUtf8(sqlite3_errmsg(engine.Handle()));
    }
    // stem names the table's expected files under the file's oracle folder: stem.jsonl holds the
    // rows and stem.schema.json the columns.
    const QString stem = table.value(QStringLiteral("stem")).toString();
    QFile lines(test::FixturesDir() + QStringLiteral("/oracle/") + file + QLatin1Char('/') + stem +
                QStringLiteral(".jsonl"));
    std::vector<QJsonObject> expected;
    std::vector<QByteArray> expectedLines;
    QStringList expectedOrder;
    // A missing rows file leaves expected empty, which shows up as a row-count difference if the
    // table has rows.
    if (lines.open(QIODevice::ReadOnly)) {
        while (!lines.atEnd()) {
            // Lines are trimmed so line endings do not count, and blank lines are skipped. Each
            // kept line is stored both parsed and as text.
            const QByteArray line = lines.readLine().trimmed();
            if (line.isEmpty())
                continue;
            expected.push_back(QJsonDocument::fromJson(line).object());
            expectedLines.push_back(line);
        }
    }
    const QJsonObject schema =
        test::ReadJsonObject(test::FixturesDir() + QStringLiteral("/oracle/") + file +
                             QLatin1Char('/') + stem + QStringLiteral(".schema.json"));
    for (const QJsonValue& column : schema.value(QStringLiteral("columns")).toArray()) {
        expectedOrder << column.toObject().value(QStringLiteral("name")).toString();
    }
    // The table counts as compared from here on, whatever differences follow.
    ++tally.tables;
    if (expected.size() != actual.size()) {
        failures
            << where +
                   QStringLiteral(": %1 rows, expected %2").arg(actual.size()).arg(expected.size());
    }
    // RowCount is checked separately from the rows stepped through, so both ways of counting must
    // agree with the oracle.
    const qint64 trueCount = engine.RowCount(name);
    if (trueCount != qint64(expected.size())) {
        failures
            << where +
                   QStringLiteral(": RowCount %1, expected %2").arg(trueCount).arg(expected.size());
    }
    // An empty expected order, as when the schema has no columns array, skips this check.
    if (!expectedOrder.isEmpty() && expectedOrder != actualOrder) {
        failures << where + QStringLiteral(": columns [") + actualOrder.join(QStringLiteral(", ")) +
                        QStringLiteral("], expected [") + expectedOrder.join(QStringLiteral(", ")) +
                        QLatin1Char(']');
    }

    // The same rows must also come out as the very same text, which is what
    // the dump tool prints; tables with complex columns are left out (their
    // expected lines hold the values' details, not the text they read as).
    bool hasComplex = false;
    for (const TAccessColumnInfo& column : info.columns)
        hasComplex = hasComplex || column.type == TAccessType::Complex;
    if (!hasComplex) {
        // Each expected line removes one equal line from the multiset, so a duplicated row must
        // appear in our output as often as in the expected file. Extra lines of ours are not
        // counted.
        for (const QByteArray& line : expectedLines) {
            const auto found = ourLines.find(line);
            if (found == ourLines.end()) {
                ++tally.textLines;
                // tally is per file, so only the first three differing lines of a file are
                // printed; the count keeps going past them.
                if (tally.textLines <= 3)
                    Note(QStringLiteral("  TEXT differs in ") + where + QStringLiteral(": ") +
                         QString::fromUtf8(line.left(160)));
            } else {
                ourLines.erase(found);
            }
        }
    }

    // Rows meet by primary key when there is one, else as a multiset (in the
    // order of their text, so equal rows pair up).
    auto keyOf = [&](const QJsonObject& row) {
        QString key;
        // With a primary key, the key is each key column's Compact text followed by |; an ID of 7
        // gives [7]|. Rows therefore pair even when their other cells differ.
        if (!info.primaryKey.isEmpty()) {
            for (const QString& column : info.primaryKey)
                key += Compact(row.value(column)) + QLatin1Char('|');
        } else {
            // Without a primary key, the whole row's compact JSON is the key, so rows pair only
            // when they are entirely equal. QJsonObject keeps members sorted by name, so the
            // member order in the source does not matter.
            key = QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact));
        }
        return key;
    };
    // A multimap, because rows without a key, or with a repeated key, can share one.
    std::multimap<QString, QJsonObject> byKey;
    for (const QJsonObject& row : actual)
        byKey.emplace(keyOf(row), row);
    std::vector<QJsonObject> unmatchedExpected;
    std::vector<std::pair<QJsonObject, QJsonObject>> pairs;
    for (const QJsonObject& row : expected) {
        // find returns one of the equal keys, and that entry is erased after pairing, so each of
        // our rows pairs at most once.
        auto found = byKey.find(keyOf(row));
        if (found == byKey.end()) {
            unmatchedExpected.push_back(row);
        } else {
            pairs.emplace_back(row, found->second);
            byKey.erase(found);
        }
    }
    // Left-over rows are paired in order so their cells can still be told apart.
    auto leftover = byKey.begin();
    // Unpaired expected rows take our unpaired rows in key order. Once ours run out, they pair
    // with an empty object, whose cells are undefined and so fail as kind differs.
    for (const QJsonObject& row : unmatchedExpected) {
        pairs.emplace_back(row, leftover != byKey.end() ? (leftover++)->second : QJsonObject());
    }
    for (const auto& [want, got] : pairs) {
        // Only the expected row's members are walked, so one cell is counted per expected member.
        for (auto cell = want.begin(); cell != want.end(); ++cell) {
            ++tally.cells;
            QString reason;
            const auto column = columns.find(cell.key());
            const TAccessColumnInfo* columnInfo =
                column == columns.end() ? nullptr : column->second;
            // A column unknown to the engine gives a null pointer, and CellsEqual then treats the
            // cell as a plain one.
            if (!CellsEqual(cell.value(), got.value(cell.key()), columnInfo, reason)) {
                ++tally.unequal;
                // Each part is cut to a fixed length so that one long value cannot flood the
                // report.
                Note(QStringLiteral("  UNEQUAL %1 [%2] key %3: expected %4, got %5 (%6)")
                         .arg(where, cell.key(), keyOf(want).left(60),
                              Compact(cell.value()).left(120),
                              Compact(got.value(cell.key())).left(120), reason));
            }
        }
    }
}

// Complex-column cells get their own rules. Otherwise the kinds must match, numbers must match in
// both integer and double form, and anything else must match by QJsonValue equality.
bool TFixtureComparison::CellsEqual(const QJsonValue& expected, const QJsonValue& actual,
                                    const TAccessColumnInfo* column, QString& reason) const {
    // Only an object expected in a column the engine calls Complex takes this path; a complex cell
    // given as a scalar falls to the plain rules below.
    if (expected.isObject() && column && column->type == TAccessType::Complex) {
        // Multi-value columns read as their values and attachment columns as
        // their file names, joined as Access shows them; version history as
        // its stored key.
        const QJsonObject complex = expected.toObject();
        // A complex column that does not read as text reads as a number, and that number must
        // equal the oracle's fk member.
        if (!ComplexColumnReadsAsText(*column)) {
            if (actual.isDouble() &&
                complex.value(QStringLiteral("fk")).toInteger() == actual.toInteger())
                return true;
            reason = QStringLiteral("complex key differs");
            return false;
        }
        QStringList values;
        // Each stored value becomes one string: a scalar as itself, an attachment object by its
        // fileName, and any other object by its first member's value.
        for (const QJsonValue value : complex.value(QStringLiteral("values")).toArray()) {
            // Attachments by file name; values of an unknown kind by their one value.
            const QJsonObject object = value.toObject();
            values << (!value.isObject() ? value.toVariant().toString()
                       : object.contains(QStringLiteral("fileName"))
                           ? object.value(QStringLiteral("fileName")).toString()
                           : object.begin().value().toString());
        }
        // The values are joined with a semicolon and a space, so values a and b must read as a; b.
        if (actual.toString() == values.join(QStringLiteral("; ")))
            return true;
        reason = QStringLiteral("complex values differ");
        return false;
    }
    // The kind check comes first, so a number against a string, or null against anything else, is
    // unequal however alike the two print.
    if (expected.type() != actual.type()) {
        reason = QStringLiteral("kind differs");
        return false;
    }
    if (expected.isDouble()) {
        // Both the 64-bit integer reading and the double must agree. The integer reading
        // truncates, so 1.5 against 1.7 passes that part and is caught by the double comparison.
        if (expected.toVariant().toLongLong() == actual.toVariant().toLongLong() &&
            expected.toDouble() == actual.toDouble()) {
            return true;
        }
        reason = QStringLiteral("number differs");
        return false;
    }
    if (expected == actual)
        return true;
    // Strings of different length get a reason giving both lengths: abc against ab gives length 3
    // vs 2. Every other mismatch says value differs.
    reason = expected.isString() && actual.isString() &&
                     expected.toString().size() != actual.toString().size()
                 ? QStringLiteral("length %1 vs %2")
                       .arg(expected.toString().size())
                       .arg(actual.toString().size())
                 : QStringLiteral("value differs");
    return false;
}

// Runs CompareFile on every fixture in name order and builds one report, which goes to the test
// output directory and to stdout. The test fails if no cell was compared, or if any cell
// difference, text difference or other problem was found.
TEST(AccessFixtures, EveryCellOfEveryFileEqualsTheOracle) {
    TARNWICK_REQUIRE_FIXTURES();
    QString text;
    // The report is built in a string first, so it can be written both to the file and to stdout.
    QTextStream report(&text);
    TFixtureComparison comparison(report);
    const QStringList files =
        QDir(test::FixturesDir() + QStringLiteral("/access")).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        comparison.CompareFile(file);
    }
    // The summary comes before the PROBLEM lines; other problems are the number of failures
    // entries.
    report << QStringLiteral(
                  "TOTAL: %1 files, %2 tables, %3 cells compared, %4 unequal, %5 other problems, "
                  "%6 lines not reproduced as text\n")
                  .arg(files.size())
                  .arg(comparison.total.tables)
                  .arg(comparison.total.cells)
                  .arg(comparison.total.unequal)
                  .arg(comparison.failures.size())
                  .arg(comparison.total.textLines);
    for (const QString& failure : comparison.failures)
        report << "PROBLEM " << failure << '\n';
    report.flush();
    QFile out(test::TestOutputDir() + QStringLiteral("/access-fixtures.txt"));
    // If the output file cannot be opened, the report still goes to stdout.
    if (out.open(QIODevice::WriteOnly))
        out.write(text.toUtf8());
    std::printf("%s", text.toUtf8().constData());
    // Keeps a run that compared nothing, such as one with an empty fixture folder, from passing.
    EXPECT_GT(comparison.total.cells, 0);
    EXPECT_EQ(comparison.total.unequal, 0);
    EXPECT_EQ(comparison.total.textLines, 0);
    EXPECT_TRUE(comparison.failures.isEmpty());
}

// Spells a column type the way the oracle schemas do, so the two can be compared as strings. A
// value outside the listed cases yields an empty string.
QString OracleTypeName(const TAccessColumnInfo& column) {
    switch (column.type) {
    case TAccessType::Boolean:
        return QStringLiteral("BOOLEAN");
    case TAccessType::Byte:
        return QStringLiteral("BYTE");
    case TAccessType::Int:
        return QStringLiteral("INT");
    case TAccessType::Long:
        return QStringLiteral("LONG");
    case TAccessType::BigInt:
        return QStringLiteral("BIG_INT");
    case TAccessType::Money:
        return QStringLiteral("MONEY");
    case TAccessType::Float:
        return QStringLiteral("FLOAT");
    case TAccessType::Double:
        return QStringLiteral("DOUBLE");
    case TAccessType::ShortDateTime:
        return QStringLiteral("SHORT_DATE_TIME");
    case TAccessType::ExtDateTime:
        return QStringLiteral("EXT_DATE_TIME");
    case TAccessType::Binary:
        return QStringLiteral("BINARY");
    case TAccessType::Text:
        return QStringLiteral("TEXT");
    case TAccessType::Ole:
        return QStringLiteral("OLE");
    case TAccessType::Memo:
        return QStringLiteral("MEMO");
    case TAccessType::Guid:
        return QStringLiteral("GUID");
    case TAccessType::Numeric:
        return QStringLiteral("NUMERIC");
    case TAccessType::Complex:
        return QStringLiteral("COMPLEX_TYPE");
    case TAccessType::Unknown:
        return QStringLiteral("UNKNOWN");
    }
    return {};
}

// Columns (names, types, flags), primary keys and indexes of every readable
// table against the expected schemas.
TEST(AccessFixtures, CatalogOfEveryTableEqualsTheOracle) {
    TARNWICK_REQUIRE_FIXTURES();
    const QString dir = test::FixturesDir();
    QStringList problems;
    int tables = 0;
    for (const QString& file :
         QDir(dir + QStringLiteral("/access")).entryList(QDir::Files, QDir::Name)) {
        TAccessOpenOptions options;
        options.password = test::FixturePassword(file);
        const auto engine = TAccessEngine::Open(dir + QStringLiteral("/access/") + file, options);
        const QJsonObject oracle = test::ReadJsonObject(dir + QStringLiteral("/oracle/") + file +
                                                        QStringLiteral("/_database.json"));
        for (const QJsonValue& entry : oracle.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject table = entry.toObject();
            // Linked tables are skipped, so only a file's own tables are compared.
            if (table.value(QStringLiteral("linked")).toBool())
                continue;
            const QJsonObject schema = test::ReadJsonObject(
                dir + QStringLiteral("/oracle/") + file + QLatin1Char('/') +
                table.value(QStringLiteral("stem")).toString() + QStringLiteral(".schema.json"));
            const TAccessTableInfo& info =
                engine->Table(table.value(QStringLiteral("name")).toString());
            const QString where = file + QStringLiteral(" / ") + info.name;
            ++tables;
            const QJsonArray columns = schema.value(QStringLiteral("columns")).toArray();
            // Columns are compared by position, so a count mismatch skips the per-column checks.
            if (std::size_t(columns.size()) != info.columns.size()) {
                problems << where + QStringLiteral(": column count");
                continue;
            }
            for (qsizetype i = 0; i < columns.size(); ++i) {
                const QJsonObject want = columns[i].toObject();
                const TAccessColumnInfo& got = info.columns[std::size_t(i)];
                QString type = want.value(QStringLiteral("type")).toString();
                // Any oracle type starting with UNKNOWN or UNSUPPORTED counts as UNKNOWN, the
                // single name OracleTypeName gives for that case.
                if (type.startsWith(QLatin1String("UNKNOWN")) ||
                    type.startsWith(QLatin1String("UNSUPPORTED"))) {
                    type = QStringLiteral("UNKNOWN");
                }
                // This is one combined test, so a column is reported once, with the whole expected
                // entry, however many of its properties differ. Precision and scale are checked
                // only for Numeric columns.
                if (got.name != want.value(QStringLiteral("name")).toString() ||
                    OracleTypeName(got) != type ||
                    got.autoNumber != want.value(QStringLiteral("autoNumber")).toBool() ||
                    got.calculated != want.value(QStringLiteral("calculated")).toBool() ||
                    got.defaultValue != want.value(QStringLiteral("defaultValue")).toString() ||
                    got.expression != want.value(QStringLiteral("expression")).toString() ||
                    got.hyperlink != want.value(QStringLiteral("hyperlink")).toBool() ||
                    got.compressedUnicode !=
                        want.value(QStringLiteral("compressedUnicode")).toBool() ||
                    got.required != want.value(QStringLiteral("required")).toBool() ||
                    got.length != want.value(QStringLiteral("length")).toInt() ||
                    // A complex kind this program does not know is listed as a plain complex
                    // column.
                    (got.complexType != want.value(QStringLiteral("complexType")).toString() &&
                     want.value(QStringLiteral("complexType")).toString() !=
                         QLatin1String("UNSUPPORTED")) ||
                    (got.type == TAccessType::Numeric &&
                     (got.precision != want.value(QStringLiteral("precision")).toInt() ||
                      got.scale != want.value(QStringLiteral("scale")).toInt()))) {
                    problems << where + QStringLiteral(": column ") + got.name + QLatin1Char(' ') +
                                    OracleTypeName(got) + QStringLiteral(" differs from ") +
                                    Compact(want);
                }
            }
            QStringList wantKey;
            for (const QJsonValue& key : schema.value(QStringLiteral("primaryKey")).toArray())
                wantKey << key.toString();
            // The primary key must match in both its columns and their order.
            if (wantKey != info.primaryKey) {
                problems << where + QStringLiteral(": primary key [") +
                                info.primaryKey.join(QLatin1Char(',')) +
                                QStringLiteral("], expected [") + wantKey.join(QLatin1Char(',')) +
                                QLatin1Char(']');
            }
            // Each index becomes one line of text: its three flags, then each column with + for
            // ascending and - for descending. Both sides build the line the same way, so the lines
            // compare as strings.
            std::map<QString, QString> wantIndexes;
            std::map<QString, QString> gotIndexes;
            for (const QJsonValue& value : schema.value(QStringLiteral("indexes")).toArray()) {
                const QJsonObject index = value.toObject();
                QString text = QStringLiteral("pk=%1 unique=%2 fk=%3:")
                                   .arg(index.value(QStringLiteral("primaryKey")).toBool())
                                   .arg(index.value(QStringLiteral("unique")).toBool())
                                   .arg(index.value(QStringLiteral("foreignKey")).toBool());
                for (const QJsonValue& column : index.value(QStringLiteral("columns")).toArray()) {
                    text += QLatin1Char(' ') +
                            column.toObject().value(QStringLiteral("name")).toString() +
                            (column.toObject().value(QStringLiteral("ascending")).toBool()
                                 ? QStringLiteral("+")
                                 : QStringLiteral("-"));
                }
                wantIndexes[index.value(QStringLiteral("name")).toString()] = text;
            }
            for (const TAccessIndexInfo& index : info.indexes) {
                QString text = QStringLiteral("pk=%1 unique=%2 fk=%3:")
                                   .arg(index.primaryKey)
                                   .arg(index.unique)
                                   .arg(index.foreignKey);
                for (const TAccessIndexColumn& column : index.columns) {
                    text += QLatin1Char(' ') + column.name +
                            (column.ascending ? QStringLiteral("+") : QStringLiteral("-"));
                }
                gotIndexes[index.name] = text;
            }
            // Only indexes the oracle lists are checked. operator[] yields an empty string for an
            // index we lack, and that never matches the nonempty expected text. Extra indexes of
            // ours are not reported.
            for (const auto& [name, text] : wantIndexes) {
                if (gotIndexes[name] != text) {
                    problems << where + QStringLiteral(": index ") + name +
                                    QStringLiteral(" is {") + gotIndexes[name] +
                                    QStringLiteral("}, expected {") + text + QLatin1Char('}');
                }
            }
        }
    }
    // The problems are printed to stdout before the expectations are checked.
    std::printf("catalog: %d tables compared, %lld problems\n", tables,
                static_cast<long long>(problems.size()));
    for (const QString& problem : problems)
        std::printf("  %s\n", problem.toUtf8().constData());
    // As in the cell test, a run that compared no tables must not pass.
    EXPECT_GT(tables, 0);
    EXPECT_TRUE(problems.isEmpty());
}

} // namespace
} // namespace tarnwick
