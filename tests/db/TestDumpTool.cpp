// The dump tool as a user runs it: rows of fixture tables compared with
// their expected contents, a whole file dumped into one file per table, and
// a SQLite file.

#include "db/UUniConnection.h"
#include "db/UUniScript.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tarnwick {
namespace {

struct TRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

TRun RunDump(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(TARNWICK_DUMP_EXE), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString Fixture(const QString& path) {
    return QDir(test::FixturesDir()).filePath(path);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

/// The rows as parsed objects, sorted: rows are compared as multisets.
std::vector<QByteArray> Rows(const QByteArray& jsonLines) {
    std::vector<QByteArray> rows;
    for (const QByteArray& line : jsonLines.split('\n')) {
        if (!line.isEmpty()) {
            const QJsonDocument document = QJsonDocument::fromJson(line);
            EXPECT_TRUE(document.isObject()) << line.toStdString();
            rows.push_back(document.toJson(QJsonDocument::Compact));
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The --table output is compared as raw bytes with the expected file, so row order, key order and
// spacing must all match exactly. The whole-file test below is looser.
TEST(DumpTool, TableRowsMatchTheExpectedContentsByteForByte) {
    TARNWICK_REQUIRE_FIXTURES();
    const TRun run = RunDump({Fixture(QStringLiteral("access/edge_V2000.mdb")),
                              QStringLiteral("--table"), QStringLiteral("Order Details")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // In the expected file's name the space in the table name is written as %20.
    EXPECT_EQ(run.output,
              ReadFile(Fixture(QStringLiteral("oracle/edge_V2000.mdb/Order%20Details.jsonl"))));
}

// The expected line has Qty Ordered before Order ID, which is the order of the select list.
// Statement output must therefore keep the selected column order and must not sort keys.
TEST(DumpTool, StatementRowsKeepColumnOrder) {
    TARNWICK_REQUIRE_FIXTURES();
    const TRun run = RunDump(
        {Fixture(QStringLiteral("access/edge_V2000.mdb")), QStringLiteral("--sql"),
         QStringLiteral(
             "select [Qty Ordered], [Order ID] from [Order Details] where [Order ID] = 2")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QByteArray("{\"Qty Ordered\":1,\"Order ID\":2}\n"));
}

// Dumping a whole file writes one .jsonl file per table into the --out directory.
TEST(DumpTool, WholeFileGivesOneFilePerTableLikeTheExpectedContents) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir out;
    const TRun run = RunDump(
        {Fixture(QStringLiteral("access/edge_V2000.mdb")), QStringLiteral("--out"), out.path()});
    // The linked table's target is missing: named on the error output, no file.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("LinkedMissing")) << run.errors.toStdString();
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("*.jsonl")}, QDir::Files);
    // 38 files are expected, one per readable table; the table whose link target is missing gets
    // no file.
    EXPECT_EQ(files.size(), 38);
    int rows = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<QByteArray> actual = Rows(ReadFile(QDir(out.path()).filePath(name)));
        // Each file is compared with its expected file through Rows(), so row order does not
        // matter but every duplicate row must still be present.
        EXPECT_EQ(actual, Rows(ReadFile(Fixture(QStringLiteral("oracle/edge_V2000.mdb/") + name))));
        rows += static_cast<int>(actual.size());
    }
    // A floor on the total row count, so the test cannot pass by comparing empty files with empty
    // files.
    EXPECT_GT(rows, 300);
}

// The table name holds double quotes, and the rows cover a boolean, a real, a null, non-ASCII text
// and both a non-empty and an empty blob.
TEST(DumpTool, SqliteFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("small.db"));
    {
        TUniConnection connection;
        connection.SetProviderName(QStringLiteral("SQLite"));
        connection.SetDatabase(file);
        connection.CreateDatabase();
        connection.Connect();
        TUniScript script(&connection);
        script.SetSQL(QStringLiteral(
            "create table [a \"b\"] (id integer, ok boolean, r real, t text, b blob);"
            "insert into [a \"b\"] values (1, 1, 0.1, 'x\"y', x'00ff'), "
            "(2, 0, null, 'Größe', x'')"));
        script.Execute();
    }
    const TRun run = RunDump({file, QStringLiteral("--table"), QStringLiteral("a \"b\"")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The expected output shows the text forms: booleans as true/false, reals as JSON strings,
    // blobs as uppercase hex, an empty blob as "", a null as null, and UTF-8 text written as is.
    EXPECT_EQ(
        QString::fromUtf8(run.output),
        QStringLiteral("{\"id\":1,\"ok\":true,\"r\":\"0.1\",\"t\":\"x\\\"y\",\"b\":\"00FF\"}\n"
                       "{\"id\":2,\"ok\":false,\"r\":null,\"t\":\"Größe\",\"b\":\"\"}\n"));
}

TEST(DumpTool, WrongArgumentsAndMissingFiles) {
    // Exit code 2 covers wrong usage: no arguments, --table without a name, and --table combined
    // with --sql.
    EXPECT_EQ(RunDump({}).exitCode, 2);
    EXPECT_EQ(RunDump({QStringLiteral("x.db"), QStringLiteral("--table")}).exitCode, 2);
    EXPECT_EQ(RunDump({QStringLiteral("x.db"), QStringLiteral("--table"), QStringLiteral("a"),
                       QStringLiteral("--sql"), QStringLiteral("select 1")})
                  .exitCode,
              2);
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    const TRun run = RunDump({missing, QStringLiteral("--sql"), QStringLiteral("select 1")});
    // A missing file is a read failure (exit code 1) and not a usage error. The check on the next
    // line shows that the tool does not create the file.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace
} // namespace tarnwick
