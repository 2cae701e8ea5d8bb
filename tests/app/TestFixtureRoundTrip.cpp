// Every Access fixture copied whole by the program ("tables=*") into a new
// SQLite file, then again from the session that run saved; every cell of
// every readable table compared with the fixture's expected contents:
// NULL stays NULL, text exactly, integers and Yes/No as integers, Double by
// value, Single as the stored float, Currency and Decimal exactly as
// integers or by value as reals, dates as text, binary byte for byte.

#include "db/UDbClasses.h"
#include "db/UUniConnection.h"
#include "db/UUniDataSet.h"
#include "db/UUniQuery.h"
#include "tests/app/UProgramRun.h"
#include "tests/support/UDecimalText.h"
#include "tests/support/UTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace tarnwick::test {
namespace {

/// One stored cell, read once.
struct TStoredCell {
    // storage says which of the other fields ReadStored filled: text for any non-NULL cell,
    // integer only for Integer, real for Integer and Float, and bytes only for Blob; the rest keep
    // their defaults.
    TUniStorage storage = TUniStorage::Null;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QByteArray bytes;
};
using TStoredRow = std::vector<TStoredCell>;

// NaN never compares equal to itself, so two NaNs are accepted explicitly; 0.0 and -0.0 already
// compare equal through ==.
bool SameDouble(double stored, double expected) {
    return (std::isnan(stored) && std::isnan(expected)) || stored == expected;
}

/// Why a stored cell differs from the expected value of an Access column
/// type; empty when it is equal.
QString Difference(const TStoredCell& cell, const QJsonValue& expected, const QString& type) {
    // The checks run in order and the first one that applies decides: NULLs first, then Yes/No,
    // then JSON numbers, then texts by column type, with exact text equality for any type not
    // named.
    if (expected.isNull()) {
        return cell.storage == TUniStorage::Null
                   ? QString()
                   : QStringLiteral("not NULL: ") + cell.text.left(40);
    }
    if (cell.storage == TUniStorage::Null) {
        return QStringLiteral("NULL");
    }
    // unless turns a test into the result: empty when equal, otherwise the stored text cut to 40
    // characters.
    const auto unless = [&cell](bool equal) {
        return equal ? QString() : QStringLiteral("stored ") + cell.text.left(40);
    };
    const bool number = cell.storage == TUniStorage::Integer || cell.storage == TUniStorage::Float;
    // Yes/No must be stored as the integer 1 or 0, whatever form the expected value takes; a JSON
    // false expects 0.
    if (type == QLatin1String("BOOLEAN")) {
        return unless(cell.storage == TUniStorage::Integer &&
                      cell.integer == (expected.toBool() ? 1 : 0));
    }
    // Any JSON number is expected to be stored as an integer, compared after truncation toward
    // zero, so an expected 7 needs the integer 7.
    if (expected.isDouble()) {
        return unless(cell.storage == TUniStorage::Integer &&
                      cell.integer == static_cast<qint64>(expected.toDouble()));
    }
    const QString text = expected.toString();
    // A REAL holds no NaN and, by the program's rule, no infinity: the texts
    // "NaN", "Infinity" and "-Infinity" stand in, as the expected contents say them.
    if ((type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT")) &&
        cell.storage == TUniStorage::Text) {
        const QString special = text == QLatin1String("nan")    ? QStringLiteral("NaN")
                                : text == QLatin1String("inf")  ? QStringLiteral("Infinity")
                                : text == QLatin1String("-inf") ? QStringLiteral("-Infinity")
                                                                : QString();
        // Only these three texts are accepted in text storage; any other expected value stored as
        // text, such as "1.5", is unequal.
        return unless(!special.isEmpty() && cell.text == special);
    }
    if (type == QLatin1String("DOUBLE")) {
        return unless(number && SameDouble(cell.real, text.toDouble()));
    }
    if (type == QLatin1String("FLOAT")) {
        // Through double: toFloat refuses the texts of the largest floats.
        return unless(number && SameDouble(static_cast<float>(cell.real),
                                           static_cast<float>(text.toDouble())));
    }
    if (type == QLatin1String("MONEY") || type == QLatin1String("NUMERIC")) {
        // Exact: an integer when whole, a real only when its double gives
        // the decimal back (15 significant digits at most), else the text.
        if (cell.storage == TUniStorage::Integer) {
            // The integer's digits must equal the expected text after PlainDecimal from the
            // support header.
            return unless(QString::number(cell.integer) == PlainDecimal(text));
        }
        if (cell.storage == TUniStorage::Float) {
            // An expected "12.5", with 3 significant digits, must arrive as the real 12.5; a
            // 20-digit value fails here whatever real was stored.
            return unless(SignificantDigits(text) <= 15 && cell.real == text.toDouble());
        }
        // Any other storage, such as Text, passes only when the value has more than 15 significant
        // digits and the text is identical.
        return unless(SignificantDigits(text) > 15 && cell.text == text);
    }
    // Columns of types the reader does not know are named UNKNOWN_* or
    // UNSUPPORTED_* in the expected contents; their values are bytes.
    if (type == QLatin1String("BINARY") || type == QLatin1String("OLE") ||
        type.startsWith(QLatin1String("UNKNOWN")) ||
        type.startsWith(QLatin1String("UNSUPPORTED"))) {
        // The expected text holds the bytes in hex and is compared with the uppercase hex of the
        // stored blob; the message gives the size and the storage's enum value instead of the
        // bytes.
        return cell.storage == TUniStorage::Blob && cell.bytes.toHex().toUpper() == text.toLatin1()
                   ? QString()
                   : QStringLiteral("%1 bytes of storage %2")
                         .arg(cell.bytes.size())
                         .arg(static_cast<int>(cell.storage));
    }
    // Every other type, dates and text included, must be stored as text equal to the expected
    // string.
    return unless(cell.storage == TUniStorage::Text && cell.text == text);
}

// tables counts the tables looked at, cells counts expected rows times schema columns (complex
// columns included, though not compared), and unequal holds one line per difference found.
struct TReport {
    int tables = 0;
    int cells = 0;
    int skipped = 0;
    QStringList unequal;
};

// names and types follow schema order and are matched by position to the stored columns; keys
// holds each primary-key column's position, or -1 for a key name that is not among the columns.
struct TTableShape {
    QStringList names;
    QStringList types;
    QList<int> keys;
};

/// The cells of a row that differ, by position; complex columns are not compared.
QStringList RowDifferences(const TStoredRow& stored, const QJsonObject& expected,
                           const TTableShape& shape, const QList<int>& only = {}) {
    QStringList differences;
    for (int column = 0; column < shape.names.size(); ++column) {
        // only limits the check to the listed positions, which is how rows are paired by key;
        // complex columns are always skipped.
        if ((!only.isEmpty() && !only.contains(column)) ||
            shape.types.at(column) == QLatin1String("COMPLEX_TYPE")) {
            continue;
        }
        // A stored row with fewer columns than the schema reports each missing position instead of
        // reading past its end.
        const QString why =
            column < static_cast<int>(stored.size())
                ? Difference(stored[static_cast<size_t>(column)],
                             expected.value(shape.names.at(column)), shape.types.at(column))
                : QStringLiteral("no such stored column");
        if (!why.isEmpty()) {
            differences << shape.names.at(column) + QStringLiteral(": ") + why;
        }
    }
    return differences;
}

std::vector<TStoredRow> ReadStored(TUniConnection& connection, const QString& table) {
    TUniQuery query(&connection);
    // Doubling every double quote keeps the name a single identifier, so a"b becomes "a""b".
    query.SetSQL(QStringLiteral("select * from \"") +
                 QString(table).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                 QLatin1Char('"'));
    query.Open();
    std::vector<TStoredRow> rows;
    // Cells are read by position from select *, so the stored column order must match the order in
    // the schema.
    for (; !query.Eof(); query.Next()) {
        TStoredRow row;
        for (int column = 0; column < query.FieldCount(); ++column) {
            const TUniField& field = query.Field(column);
            TStoredCell cell;
            cell.storage = field.Storage();
            // Text is taken for every non-NULL cell because Difference quotes it in its messages
            // whatever the storage.
            if (cell.storage != TUniStorage::Null) {
                cell.text = field.AsString();
                if (cell.storage == TUniStorage::Integer) {
                    cell.integer = field.AsLargeInt();
                }
                if (cell.storage == TUniStorage::Integer || cell.storage == TUniStorage::Float) {
                    cell.real = field.AsFloat();
                }
                if (cell.storage == TUniStorage::Blob) {
                    cell.bytes = field.AsBytes();
                }
            }
            row.push_back(std::move(cell));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

/// Compares one table: rows are matched as a multiset; an expected row left
/// over is paired with the stored row of the same key (else the next one
/// left) to name its unequal cells.
void CompareTable(TUniConnection& connection, const QString& file, const QJsonObject& table,
                  TReport& report) {
    const QString name = table.value(QStringLiteral("name")).toString();
    const QString base = FixturesDir() + QStringLiteral("/oracle/") + file + QLatin1Char('/') +
                         table.value(QStringLiteral("stem")).toString();
    const QJsonObject schema = ReadJsonObject(base + QStringLiteral(".schema.json"));
    TTableShape shape;
    for (const QJsonValue column : schema.value(QStringLiteral("columns")).toArray()) {
        shape.names << column.toObject().value(QStringLiteral("name")).toString();
        shape.types << column.toObject().value(QStringLiteral("type")).toString();
    }
    for (const QJsonValue key : schema.value(QStringLiteral("primaryKey")).toArray()) {
        // indexOf gives -1 for a key that is not among the columns; the pairing step below then
        // treats the table as having no key.
        shape.keys << static_cast<int>(shape.names.indexOf(key.toString()));
    }
    const std::vector<QJsonObject> expected = ReadJsonLines(base + QStringLiteral(".jsonl"));
    const QString where = file + QStringLiteral(" / ") + name;
    ++report.tables;
    // Cells are counted before reading, so a table that cannot be read still adds its expected
    // cells.
    report.cells += static_cast<int>(expected.size()) * static_cast<int>(shape.names.size());
    std::vector<TStoredRow> stored;
    try {
        // A table made for a source table is named as it is.
        stored = ReadStored(connection, name);
    } catch (const std::exception& error) {
        // A table that is missing from the SQLite file, or cannot be read, becomes one line, and
        // nothing more of it is compared.
        report.unequal << where + QStringLiteral(": ") + ExceptionMessage(error);
        return;
    }
    // A difference in row count is reported, but matching goes on so the rows that differ are
    // still named.
    if (stored.size() != expected.size()) {
        report.unequal << where + QStringLiteral(": %1 rows stored, %2 expected")
                                      .arg(stored.size())
                                      .arg(expected.size());
    }
    std::vector<bool> used(stored.size(), false);
    std::vector<const QJsonObject*> left;
    // First pass: each expected row takes the first unused stored row that is equal in every
    // compared cell, so rows match as a multiset whatever their order; expected A, B, A against
    // stored A, A, B uses stored rows 0, 2 and 1.
    for (const QJsonObject& row : expected) {
        bool found = false;
        for (size_t at = 0; at < stored.size() && !found; ++at) {
            if (!used[at] && RowDifferences(stored[at], row, shape).isEmpty()) {
                used[at] = found = true;
            }
        }
        if (!found) {
            left.push_back(&row);
        }
    }
    // Second pass: each leftover row is paired with the first unused stored row equal on the key
    // columns, or with the first unused row at all when the key is empty or unknown, and each of
    // its unequal cells is reported; when no unused row is left, the whole row is reported, cut to
    // 120 characters.
    for (const QJsonObject* row : left) {
        size_t pair = stored.size();
        for (size_t at = 0; at < stored.size(); ++at) {
            if (!used[at] && (shape.keys.isEmpty() || shape.keys.contains(-1) ||
                              RowDifferences(stored[at], *row, shape, shape.keys).isEmpty())) {
                pair = at;
                break;
            }
        }
        if (pair == stored.size()) {
            report.unequal << where + QStringLiteral(": no stored row for ") +
                                  QString::fromUtf8(
                                      QJsonDocument(*row).toJson(QJsonDocument::Compact))
                                      .left(120);
            continue;
        }
        // Marking the pair as used means two leftover rows are never compared against the same
        // stored row.
        used[pair] = true;
        for (const QString& difference : RowDifferences(stored[pair], *row, shape)) {
            report.unequal << where + QStringLiteral(": ") + difference;
        }
    }
}

/// Differences known today, each with its reason; anything else fails the test.
const std::pair<const char*, const char*> kKnownDifferences[] = {
    {"queryTestV2007.accdb / MSysCompactError:",
     "the catalog leaves out MSys tables, this one included"},
};

// A difference counts as explained when it starts with one of the listed "file / table:" prefixes;
// an empty result means it is unexplained.
QString KnownReason(const QString& difference) {
    for (const auto& [prefix, reason] : kKnownDifferences) {
        if (difference.startsWith(QString::fromUtf8(prefix))) {
            return QString::fromUtf8(reason);
        }
    }
    return {};
}

// A file encrypted with a password is copied only with that password: the
// run without one, or with a wrong one, copies nothing and logs why, naming
// the file.
TEST(FixtureRoundTrip, EncryptedFilesAreRefusedWithoutTheirPassword) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    // Each encrypted fixture is run twice, once with no password and once with "wrong"; the
    // password is added to the output names, as in db2013-enc.accdbwrong.db, so the two runs never
    // share a file.
    for (const char* name : {"db2007-oldenc.accdb", "db2013-enc.accdb", "db-nonstandard.accdb"}) {
        const QString file = FixturesDir() + QStringLiteral("/access/") + QLatin1String(name);
        for (const QString& password : {QString(), QStringLiteral("wrong")}) {
            const QString out =
                dir.filePath(QLatin1String(name) + password + QStringLiteral(".db"));
            const QString log =
                dir.filePath(QLatin1String(name) + password + QStringLiteral(".log"));
            QStringList arguments{QStringLiteral("access_database=") + file,
                                  QStringLiteral("sqlite_database=") + out,
                                  QStringLiteral("tables=*"), QStringLiteral("logfile=") + log};
            if (!password.isEmpty()) {
                arguments << QStringLiteral("access_password=") + password;
            }
            // The exit code is not checked here; the outcome is judged by the output file and the
            // log.
            RunProgram(arguments);
            QFile logFile(log);
            // The log must exist even for a refused run, and ASSERT stops this test here because
            // nothing else can be checked without it.
            ASSERT_TRUE(logFile.open(QIODevice::ReadOnly)) << name;
            const QString text = QString::fromUtf8(logFile.readAll());
            // A refused run may leave an SQLite file behind, but not one with any entry in
            // sqlite_master.
            EXPECT_FALSE(
                QFile::exists(out) &&
                !SqliteRows(out, QStringLiteral("select name from sqlite_master")).isEmpty())
                << name;
            // The log must name the file's full path together with the reason that fits the case.
            EXPECT_TRUE(
                text.contains(file) &&
                text.contains(password.isEmpty()
                                  ? QStringLiteral("the database has a password; none was given")
                                  : QStringLiteral("the database password is wrong")))
                << name << ": " << text.toStdString();
        }
    }
}

TEST(FixtureRoundTrip, EveryReadableTableArrivesCellForCell) {
    TARNWICK_REQUIRE_FIXTURES();
    RegisterDbClasses();
    QTemporaryDir dir;
    TReport first;
    TReport again;
    const QStringList files =
        QDir(FixturesDir() + QStringLiteral("/access")).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QJsonObject database = ReadJsonObject(FixturesDir() + QStringLiteral("/oracle/") +
                                                    file + QStringLiteral("/_database.json"));
        QList<QJsonObject> tables;
        for (const QJsonValue table : database.value(QStringLiteral("tables")).toArray()) {
            const QJsonObject object = table.toObject();
            // Linked tables, and tables whose expected contents record an error, are left out; a
            // file with no tables left is not run at all.
            if (!object.value(QStringLiteral("linked")).toBool() &&
                object.value(QStringLiteral("error")).isNull()) {
                tables << object;
            }
        }
        if (tables.isEmpty()) {
            continue;
        }
        const QString out = dir.filePath(file + QStringLiteral(".db"));
        const QString session = dir.filePath(file + QStringLiteral(".ula"));
        // The run also saves a session, so the same copy can be repeated from that session for the
        // second report.
        QStringList arguments{
            QStringLiteral("access_database=") + FixturesDir() + QStringLiteral("/access/") + file,
            QStringLiteral("sqlite_database=") + out, QStringLiteral("tables=*"),
            QStringLiteral("save_session=") + session,
            QStringLiteral("logfile=") + dir.filePath(file + QStringLiteral(".log"))};
        // An empty FixturePassword adds no password argument.
        if (!FixturePassword(file).isEmpty()) {
            arguments << QStringLiteral("access_password=") + FixturePassword(file);
        }
        RunProgram(arguments);
        // No output file means nothing was copied; the reason is the rest of the log's line after
        // the first "[error]" and tab, and every table of the file counts toward both reports with
        // that one line.
        if (!QFile::exists(out)) {
            // The logon failed: every table of the file is unequal, with the log's reason.
            QFile log(dir.filePath(file + QStringLiteral(".log")));
            const QString text =
                log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
            const QString reason =
                text.section(QStringLiteral("[error]\t"), 1).section(QLatin1Char('\n'), 0, 0);
            for (TReport* report : {&first, &again}) {
                report->tables += static_cast<int>(tables.size());
                report->unequal << file + QStringLiteral(": not copied: ") + reason;
            }
            continue;
        }
        // One loop fills both reports: it compares the tables=* result, runs the saved session
        // into the same output file, then compares again what the session run left.
        for (TReport* report : {&first, &again}) {
            TUniConnection connection;
            connection.SetProviderName(QStringLiteral("SQLite"));
            connection.SetDatabase(out);
            connection.Connect();
            for (const QJsonObject& table : tables) {
                CompareTable(connection, file, table, *report);
            }
            connection.Disconnect();
            // The session runs after Disconnect, and only once, between the two comparisons.
            if (report == &first) {
                RunProgram({QStringLiteral("session=") + session});
            }
        }
    }
    // The totals for both runs are printed for the test log and do not decide the result.
    for (const auto& [label, report] :
         {std::pair{"tables=* run", &first}, std::pair{"saved session run", &again}}) {
        std::cout << label << ": " << report->tables << " tables, " << report->cells
                  << " cells compared, " << report->unequal.size() << " unequal\n";
    }
    QStringList explained;
    QStringList unexplained;
    // Only the first run's differences are sorted into explained and unexplained; the second run
    // is held to exactly the same list below.
    for (const QString& difference : first.unequal) {
        const QString reason = KnownReason(difference);
        (reason.isEmpty() ? unexplained : explained)
            << difference + (reason.isEmpty() ? QString() : QStringLiteral("  [") + reason + ']');
    }
    std::cout << "known differences:\n" << explained.join(QLatin1Char('\n')).toStdString() << '\n';
    // The full list is written to a file in the test output folder; if that file cannot be opened,
    // the test goes on without it.
    QFile list(TestOutputDir() + QStringLiteral("/fixture_round_trip.txt"));
    if (list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        list.write((explained + unexplained).join(QLatin1Char('\n')).toUtf8());
    }
    // Any difference without a known reason fails the test, and all of them are listed in the
    // message.
    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.join(QLatin1Char('\n')).toStdString();
    // The session run must give the same differences, in the same order, as the tables=* run.
    EXPECT_EQ(again.unequal, first.unequal);
}

// The files of attachment columns, which a copied table holds only as their
// names, arrive in a child table "<table>_<column>" of the created table:
// every file of every row with its name, type, size and bytes (SHA-256
// against the expected contents), joined to its row by the table's key. A
// second run into the tables it made adds no files.
TEST(FixtureRoundTrip, AttachmentFilesArriveInChildTablesJoinedToTheirRows) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    // key joins the child table to Table1, and child is the name the destination gives the table
    // for each attachment column.
    const struct {
        const char* file;
        const char* column;
        const char* key;
        const char* other; // a column of the parent row, shown beside its files
        const char* child; // named as the destination names tables: "-" becomes "_"
    } cases[] = {
        {"attachments.accdb", "Attachments", "ID", "Comment", "Table1_Attachments"},
        {"complexDataTestV2007.accdb", "attach-data", "id", "memo-data", "Table1_attach_data"}};
    for (const auto& c : cases) {
        const QString file = QLatin1String(c.file);
        const QString column = QLatin1String(c.column);
        // One expected line per attached file, key|other|name|type|size|SHA-256 hex, in the order
        // of rows and then of files within each row; a 3-byte file gives size 3 and the hash of
        // those three bytes.
        QStringList expected;
        for (const QJsonObject& row : ReadJsonLines(FixturesDir() + QStringLiteral("/oracle/") +
                                                    file + QStringLiteral("/Table1.jsonl"))) {
            const QJsonValue other = row.value(QLatin1String(c.other));
            for (const QJsonValue value :
                 row.value(column).toObject().value(QStringLiteral("values")).toArray()) {
                const QJsonObject attached = value.toObject();
                const QByteArray bytes = QByteArray::fromHex(
                    attached.value(QStringLiteral("fileData")).toString().toLatin1());
                expected << QStringList{row.value(QLatin1String(c.key)).toVariant().toString(),
                                        other.isNull() ? QStringLiteral("<null>")
                                                       : other.toVariant().toString(),
                                        attached.value(QStringLiteral("fileName")).toString(),
                                        attached.value(QStringLiteral("fileType")).toString(),
                                        QString::number(bytes.size()),
                                        QString::fromLatin1(QCryptographicHash::hash(
                                                                bytes, QCryptographicHash::Sha256)
                                                                .toHex())}
                                .join(QLatin1Char('|'));
            }
        }
        // With no attached files in the expected contents the comparison would pass on nothing, so
        // the test stops here instead.
        ASSERT_FALSE(expected.isEmpty()) << c.file;
        const QString out = dir.filePath(file + QStringLiteral(".db"));
        const QString session = dir.filePath(file + QStringLiteral(".ula"));
        // The exit code of this run is not checked; the queries below judge it.
        RunProgram(
            {QStringLiteral("access_database=") + FixturesDir() + QStringLiteral("/access/") + file,
             QStringLiteral("sqlite_database=") + out, QStringLiteral("tables=*"),
             QStringLiteral("save_session=") + session,
             QStringLiteral("logfile=") + dir.filePath(file + QStringLiteral(".log"))});
        // The table and key names are double-quoted as SQLite identifiers, and the other column is
        // quoted the same way below, which a name like memo-data needs.
        const QString child = QLatin1Char('"') + QLatin1String(c.child) + QLatin1Char('"');
        const QString key = QLatin1Char('"') + QLatin1String(c.key) + QLatin1Char('"');
        // Each file is listed beside its parent row, joined on the key and ordered by rowid, so
        // the stored order must follow the order in which the files were inserted.
        const QString files =
            QStringLiteral("select t.") + key + QStringLiteral(", t.\"") + QLatin1String(c.other) +
            QStringLiteral("\", a.FileName, a.FileType, length(a.FileData), hex(a.FileData) "
                           "from ") +
            child + QStringLiteral(" a join \"Table1\" t on t.") + key + QStringLiteral(" = a.") +
            key + QStringLiteral(" order by a.rowid");
        const auto stored = [&] {
            QStringList rows;
            for (const QString& row : SqliteRows(out, files)) {
                // Rows are split on '|'; only a row of exactly six fields has its hex data
                // replaced by the SHA-256 of the bytes, as in the expected lines, and any other
                // row is compared as it came.
                QStringList fields = row.split(QLatin1Char('|'));
                if (fields.size() == 6) {
                    fields[5] = QString::fromLatin1(
                        QCryptographicHash::hash(QByteArray::fromHex(fields[5].toLatin1()),
                                                 QCryptographicHash::Sha256)
                            .toHex());
                }
                rows << fields.join(QLatin1Char('|'));
            }
            return rows;
        };
        EXPECT_EQ(stored(), expected) << c.file;
        // The count must equal the number of expected lines, so a stored file that the join above
        // dropped would still show up here.
        EXPECT_EQ(SqliteRows(out, QStringLiteral("select count(*) from ") + child),
                  QStringList{QString::number(expected.size())})
            << c.file;
        // Grouping by typeof must give the single type blob, so no file's data is stored as text
        // or NULL.
        EXPECT_EQ(SqliteRows(out, QStringLiteral("select typeof(FileData) from ") + child +
                                      QStringLiteral(" group by 1")),
                  QStringList{QStringLiteral("blob")})
            << c.file;
        // The session run writes into the tables the first run made; an unchanged list shows that
        // it added no files, since a duplicate would appear as an extra joined row.
        RunProgram({QStringLiteral("session=") + session});
        EXPECT_EQ(stored(), expected) << c.file << " after a second run";
    }
}

} // namespace
} // namespace tarnwick::test
