// Times the row loop copying an Access table into a new SQLite file (reader,
// item converter, SQLite writer), beside the mdbtools pipeline on the same
// file in the same run, and prints the peak memory of this process. Then
// times the ways SQLite could take the same rows: one prepared statement
// reused (what the writer does) against multi-row inserts, bound or literal.
//
//   tarnwick_bench_row_loop [FILE [TABLE]]

#include "bench/support/UBenchFixture.h"
#include "core/UError.h"
#include "db/UAccessDBDictionary.h"
#include "db/UDbClasses.h"
#include "db/USqliteDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertItem.h"
#include "engine/UEngineClasses.h"
#include "engine/UGridDataConverter.h"
#include "engine/USqliteWriter.h"
#include "engine/UUniDBReader.h"
#include "parsing/UParsingClasses.h"
#include "sql/UCreateDestTableCommand.h"
#include "sql/UDBTableStruct.h"
#include "sql/USqlClasses.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

using namespace tarnwick;

namespace {

// Hands a ready reader and writer to the converter. PrepareSides passes the reader with null for
// the two other pointers and its column count for both counts, then sets the writer.
class TBenchItem : public TConvertItem {
public:
    TBenchItem(TDataReader& reader, TDataWriter& writer) : m_reader(reader), m_writer(writer) {}

protected:
    void PrepareSides() override {
        SetSource(&m_reader, nullptr, nullptr, m_reader.ColumnCount(), m_reader.ColumnCount());
        SetDataWriter(&m_writer);
    }

private:
    // The reader and writer are held by reference, so they must outlive the item, as they do in
    // RunRowLoop, where all three are locals.
    TDataReader& m_reader;
    TDataWriter& m_writer;
};

// Peak resident memory of this process. On Linux, ru_maxrss is in kilobytes, so dividing by 1024
// gives megabytes.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct TLoopRun {
    int rows = 0;
    double seconds = 0;
    double cpuSeconds = 0;
};

// User plus system CPU time. The seconds and microseconds are summed separately: 1 s 600000 µs
// user plus 0 s 500000 µs system gives 1 + 1.1 = 2.1 s.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Copies the table from the Access file into a new SQLite file. The destination table is created
// from the source catalog and its structure is loaded for the writer; only the converter run that
// moves the rows is timed.
TLoopRun RunRowLoop(const QString& file, const QString& table, const QString& destFile) {
    TUniConnection source;
    source.SetProviderName(QStringLiteral("Access"));
    source.SetDatabase(file);
    source.Connect();
    TAccessDBDictionary sourceCatalog;
    sourceCatalog.SetConnection(&source);

    // The destination database is created fresh at destFile before the connection opens it.
    TUniConnection dest;
    dest.SetProviderName(QStringLiteral("SQLite"));
    dest.SetDatabase(destFile);
    dest.CreateDatabase();
    dest.Connect();
    // CreateFromSource makes the destination table from the Access column definitions and runs its
    // statements on dest.
    TCreateDestTableCommand command(&sourceCatalog, QStringLiteral("Sqlite"),
                                    StatementRunnerFor(dest));
    command.CreateFromSource(QStringLiteral("Access"), QString(), table, QStringLiteral("Sqlite"),
                             QString(), table);
    TSqliteDBDictionary destCatalog;
    destCatalog.SetConnection(&dest);
    // FillStruct reads the table back through the SQLite catalog, so it has to come after
    // CreateFromSource has created it.
    TDBTableStruct tableStruct;
    tableStruct.SetCatalog(&destCatalog);
    tableStruct.SetTableName(table);
    tableStruct.SetLoadType(QStringLiteral("Append"));
    tableStruct.FillStruct();

    // The timer and CPU count start only after the schema work, so table creation is not part of
    // the rate.
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuSeconds();
    TUniDBReader reader;
    reader.SetConnection(&source);
    reader.SetTableName(table);
    reader.SetSql(QStringLiteral("select * from [") + table + QLatin1Char(']'));
    TSqliteWriter writer;
    writer.SetConnection(&dest);
    writer.SetTableStruct(&tableStruct);
    TBenchItem item(reader, writer);
    TGridDataConverter converter;
    converter.SetItem(&item);
    // Execute runs the whole row loop: the reader steps the select, the item converts each row and
    // the writer inserts it.
    converter.Execute();
    TLoopRun run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.cpuSeconds = CpuSeconds() - cpuStart;
    run.rows = converter.Status().Converted;
    // Rejected rows fail the run with their count and the last error, so a partial copy never gets
    // a printed rate.
    if (converter.Status().Errors > 0) {
        throw TError(QStringLiteral("%1 rows were rejected: %2")
                         .arg(converter.Status().Errors)
                         .arg(converter.Status().LastError));
    }
    // Indexes are built after the load and outside the timed span.
    command.CreateIndexes();
    return run;
}

/// Copies the converted rows into an empty copy of the table in one of three
/// ways, inside one transaction, and answers the seconds taken.
double InsertAgain(sqlite3* db, const char* table, int rowsPerStatement, bool literal) {
    // Drops the previous call's table so each of the three runs starts from empty.
    sqlite3_exec(db, "drop table if exists again", nullptr, nullptr, nullptr);
    // "where 0" copies the column list of the table with no rows.
    sqlite3_exec(
        db,
        (QByteArray("create table again as select * from \"") + table + "\" where 0").constData(),
        nullptr, nullptr, nullptr);
    // All rows are read into memory first, so the timer below covers only the inserts. Each value
    // keeps its text form and its storage class, so NULL stays apart from an empty string.
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, (QByteArray("select * from \"") + table + '"').constData(), -1, &read,
                       nullptr);
    const int columns = sqlite3_column_count(read);
    std::vector<std::vector<QByteArray>> rows;
    std::vector<std::vector<int>> types;
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::vector<QByteArray> row;
        std::vector<int> type;
        for (int i = 0; i < columns; ++i) {
            type.push_back(sqlite3_column_type(read, i));
            // sqlite3_column_text is called before sqlite3_column_bytes, so the length is that of
            // the text. A NULL gives a null pointer and 0 bytes, which makes an empty QByteArray.
            row.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read, i)),
                             sqlite3_column_bytes(read, i));
        }
        rows.push_back(std::move(row));
        types.push_back(std::move(type));
    }
    sqlite3_finalize(read);

    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    // One parenthesised group of placeholders per row: 3 columns give "(?,?,?)".
    QByteArray rowMarks = "(";
    for (int i = 0; i < columns; ++i) {
        rowMarks += i == 0 ? "?" : ",?";
    }
    rowMarks += ")";
    if (!literal) {
        // With 50 rows per statement and 3 columns, the statement holds 50 groups and 150
        // parameters.
        QByteArray sql = "insert into again values ";
        for (int r = 0; r < rowsPerStatement; ++r) {
            sql += (r == 0 ? "" : ",") + rowMarks;
        }
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr);
        // Only whole groups are inserted: with 120 rows and 50 per statement, rows 0 to 99 go in
        // and the last 20 are not inserted.
        for (size_t r = 0; r + rowsPerStatement <= rows.size(); r += rowsPerStatement) {
            // Parameters are numbered from 1, row after row across the whole group, so the index
            // runs on over the k loop.
            int index = 1;
            for (int k = 0; k < rowsPerStatement; ++k) {
                for (int i = 0; i < columns; ++i, ++index) {
                    const QByteArray& value = rows[r + k][i];
                    if (types[r + k][i] == SQLITE_NULL) {
                        sqlite3_bind_null(insert, index);
                    } else {
                        // SQLITE_STATIC is kept because the rows vector lives until after
                        // finalize. Every value is bound as text, and the column affinity of
                        // "again" converts it.
                        sqlite3_bind_text(insert, index, value.constData(), int(value.size()),
                                          SQLITE_STATIC);
                    }
                }
            }
            sqlite3_step(insert);
            // Reset lets the same statement run again; the next group's binds replace the previous
            // ones.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    } else {
        // Literal mode builds and parses a new SQL string for every group, with no binding.
        for (size_t r = 0; r + rowsPerStatement <= rows.size(); r += rowsPerStatement) {
            QByteArray sql = "insert into again values ";
            for (int k = 0; k < rowsPerStatement; ++k) {
                sql += k == 0 ? "(" : ",(";
                for (int i = 0; i < columns; ++i) {
                    if (i > 0) {
                        sql += ',';
                    }
                    if (types[r + k][i] == SQLITE_NULL) {
                        sql += "null";
                    } else {
                        // Single quotes are doubled, so O'Brien becomes 'O''Brien'. A copy is made
                        // because replace works in place and the row is const.
                        sql += '\'' + QByteArray(rows[r + k][i]).replace("'", "''") + '\'';
                    }
                }
                sql += ')';
            }
            sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        }
    }
    // The commit is inside the timed span, so the figure includes writing the transaction out.
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const auto [file, table] = bench::BenchSource(argc, argv);
    // The class registrations run once, before the row loop builds connections, dictionaries and
    // the converter.
    RegisterDbClasses();
    RegisterParsingClasses();
    RegisterSqlClasses();
    RegisterEngineClasses();
    try {
        // The temporary directory and both database files in it are removed when main leaves the
        // try block.
        QTemporaryDir work;
        const QString destFile = work.filePath(QStringLiteral("loop.db"));
        const TLoopRun loop = RunRowLoop(file, table, destFile);
        std::printf("row loop    %8d rows in %7.3f s (%.3f s CPU)  %10.0f rows/s  peak memory "
                    "%.0f MB\n",
                    loop.rows, loop.seconds, loop.cpuSeconds, loop.rows / loop.seconds,
                    PeakMegabytes());
        // A negative return is taken to mean that mdbtools is not installed.
        const double pipeline =
            bench::TimeMdbtoolsPipeline(file, table, work.filePath(QStringLiteral("pipeline.db")));
        if (pipeline < 0) {
            std::printf("mdbtools    not installed: no comparison\n");
        } else {
            std::printf("mdbtools    mdb-schema | sqlite3, mdb-export -I sqlite -S 1000 | sqlite3: "
                        "%7.3f s\nrow loop is %.1fx as fast as the pipeline\n",
                        pipeline, pipeline / loop.seconds);
        }
        // Reopens the converted file directly with SQLite. The three insert variants then run in
        // order on the same rows, each rebuilding "again".
        sqlite3* db = nullptr;
        sqlite3_open(destFile.toUtf8().constData(), &db);
        const QByteArray name = table.toUtf8();
        std::printf("SQLite insert of the same rows, one transaction:\n");
        std::printf("  one prepared statement, 1 row    %7.3f s\n",
                    InsertAgain(db, name.constData(), 1, false));
        std::printf("  one prepared statement, 50 rows  %7.3f s\n",
                    InsertAgain(db, name.constData(), 50, false));
        std::printf("  literal statements, 100 rows     %7.3f s\n",
                    InsertAgain(db, name.constData(), 100, true));
        sqlite3_close(db);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", ExceptionMessage(error).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
