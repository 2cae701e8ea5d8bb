// Reads every value of a table through the Access engine and prints the rate
// beside mdb-export's on the same file, in the same run.
//
//   tarnwick_bench_access_read [FILE [TABLE]]

#include "bench/support/UBenchFixture.h"
#include "core/UError.h"
#include "db/access/UAccessEngine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#include <cstdio>

using namespace tarnwick;

namespace {

// One timed read. Both the engine read and the mdb-export run fill it, so main can print the two
// side by side.
struct TRun {
    qint64 rows = 0;
    qint64 bytes = 0;
    double seconds = 0;
};

// The timer starts before Open, so the seconds also cover opening the file and translating the
// query, not only stepping the rows.
TRun ReadThroughEngine(const QString& file, const QString& table) {
    QElapsedTimer timer;
    timer.start();
    const auto engine = TAccessEngine::Open(file, {});
    const QByteArray sql =
        engine->TranslateSql(QStringLiteral("select * from [") + table + QLatin1Char(']')).toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(engine->Handle(), sql.constData(), -1, &statement, nullptr) !=
        SQLITE_OK) {
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(engine->Handle())));
    }
    TRun run;
    // The column count is taken once from the prepared statement and used for every row.
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++run.rows;
        for (int i = 0; i < columns; ++i) {
            // Fetch each value in its own storage class, as a reader would.
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_INTEGER:
                // Integers and floats add 1 when nonzero, not their width, so run.bytes is a true
                // byte count only for text and blob values.
                run.bytes += sqlite3_column_int64(statement, i) != 0;
                break;
            case SQLITE_FLOAT:
                run.bytes += sqlite3_column_double(statement, i) != 0;
                break;
            case SQLITE_NULL:
                break;
            case SQLITE_BLOB:
                // The blob is fetched before its size is asked, so sqlite3_column_bytes gives the
                // blob length and does no conversion to text.
                sqlite3_column_blob(statement, i);
                run.bytes += sqlite3_column_bytes(statement, i);
                break;
            default:
                // The default arm covers SQLITE_TEXT. Fetching the text first makes
                // sqlite3_column_bytes answer its UTF-8 length.
                sqlite3_column_text(statement, i);
                run.bytes += sqlite3_column_bytes(statement, i);
                break;
            }
        }
    }
    sqlite3_finalize(statement);
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    return run;
}

// Times mdb-export writing the table to its standard output, from process start to exit, and
// counts the bytes and newline characters it prints.
TRun RunMdbExport(const QString& program, const QString& file, const QString& table) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, {file, table});
    process.waitForStarted();
    TRun run;
    // The loop runs until the process has exited and its buffered output is drained. The 1000 ms
    // timeout lets an exit with no new output end the wait.
    while (process.state() != QProcess::NotRunning || process.bytesAvailable() > 0) {
        process.waitForReadyRead(1000);
        const QByteArray chunk = process.readAll();
        run.bytes += chunk.size();
        run.rows += chunk.count('\n');
    }
    run.rows -= 1; // header line; memos with line breaks make this approximate
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const auto [file, table] = bench::BenchSource(argc, argv);
    try {
        const TRun engine = ReadThroughEngine(file, table);
        std::printf("engine      %8lld rows in %7.3f s  %10.0f rows/s\n",
                    static_cast<long long>(engine.rows), engine.seconds,
                    double(engine.rows) / engine.seconds);
        // Without mdb-export on the PATH, only the engine figure is printed and the run still
        // exits with 0.
        const QString program = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        if (program.isEmpty()) {
            std::printf("mdb-export  not installed: no comparison\n");
            return 0;
        }
        const TRun exported = RunMdbExport(program, file, table);
        std::printf("mdb-export  %8lld rows in %7.3f s  %10.0f rows/s\n",
                    static_cast<long long>(exported.rows), exported.seconds,
                    double(exported.rows) / exported.seconds);
        // A ratio above 1 means the engine was faster: for example, a 2.0 s export against a 0.5 s
        // engine read prints 4.0x.
        std::printf("engine is %.1fx as fast as mdb-export\n", exported.seconds / engine.seconds);
    } catch (const std::exception& error) {
        // Any error ends the run with exit code 1 and the message on stderr.
        std::fprintf(stderr, "%s\n", ExceptionMessage(error).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
