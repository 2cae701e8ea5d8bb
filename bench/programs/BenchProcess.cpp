// Times the whole Tarnwick process copying an Access table into a new SQLite
// file (start-up, logon, table creation, rows, indexes), beside the mdbtools
// pipeline on the same file in the same run, with the process's peak memory.
// Each is run three times; the best time is kept.
//
//   tarnwick_bench_process [FILE [TABLE]]

#include "bench/support/UBenchFixture.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// seconds is clock time from before the fork to after the wait, peakKb is the child's ru_maxrss,
// and status is the exit code, or -1 when the child did not exit normally.
struct TRun {
    double seconds = 0;
    long peakKb = 0;
    int status = -1;
};

/// Runs a program (no shell) and waits for it; its own peak resident size.
TRun Spawn(const QStringList& command) {
    // The QByteArrays must outlive the execv call, because argv holds raw pointers into their
    // data.
    std::vector<QByteArray> bytes;
    for (const QString& part : command) {
        bytes.push_back(part.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& part : bytes) {
        argv.push_back(part.data());
    }
    // execv needs the argument array to end with a null pointer.
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        // execv does not search PATH, so the first command word must be a path; if exec fails, the
        // child exits with 127, which shows up as the status.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 returns the resource use of this child alone, which gives the peak memory.
    wait4(child, &status, 0, &usage);
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9, usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Returns -1 when the file cannot be opened or the count query cannot be prepared or run, for
// example when the table does not exist.
long long CountRows(const QString& file, const QString& table) {
    sqlite3* db = nullptr;
    long long count = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The table name is quoted as an identifier, so names with spaces still work.
        const QByteArray sql = ("select count(*) from \"" + table + "\"").toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    // Close runs even when opening failed, because open can leave a handle that must still be
    // released.
    sqlite3_close(db);
    return count;
}

// Picks the run with the least clock time; runs must not be empty, and the returned run carries
// that run's own peak and status.
TRun Best(const std::vector<TRun>& runs) {
    return *std::min_element(runs.begin(), runs.end(),
                             [](const TRun& a, const TRun& b) { return a.seconds < b.seconds; });
}

} // namespace

int main(int argc, char** argv) {
    const auto [file, table] = tarnwick::bench::BenchSource(argc, argv);
    QTemporaryDir dir;
    constexpr int kRounds = 3;

    std::vector<TRun> tarnwick;
    long long tarnwickRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Each round writes a new database file, so no round finds rows from an earlier one.
        const QString out = dir.filePath(QStringLiteral("tarnwick%1.db").arg(round));
        tarnwick.push_back(
            Spawn({QStringLiteral(TARNWICK_PROGRAM), QStringLiteral("access_database=") + file,
                   QStringLiteral("sqlite_database=") + out, QStringLiteral("tables=") + table,
                   QStringLiteral("logfile=") + dir.filePath(QStringLiteral("run.log"))}));
        // Only the last round's row count is kept and printed.
        tarnwickRows = CountRows(out, table);
    }

    std::vector<TRun> pipeline;
    long long pipelineRows = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString out = dir.filePath(QStringLiteral("pipeline%1.db").arg(round));
        pipeline.push_back(
            Spawn({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                   tarnwick::bench::kMdbtoolsPipeline, QStringLiteral("sh"), file, table, out}));
        pipelineRows = CountRows(out, table);
    }

    const TRun ours = Best(tarnwick);
    const TRun theirs = Best(pipeline);
    // The peak printed is the largest over all rounds, not the peak of the best run.
    long peak = 0;
    for (const TRun& run : tarnwick) {
        peak = std::max(peak, run.peakKb);
    }
    std::printf("table %s of %s, best of %d runs\n", table.toLocal8Bit().constData(),
                QDir(file).dirName().toLocal8Bit().constData(), kRounds);
    std::printf("Tarnwick process : %6.2f s, %lld rows, exit %d, peak memory %.1f MB\n",
                ours.seconds, tarnwickRows, ours.status, static_cast<double>(peak) / 1024.0);
    std::printf("mdbtools pipeline: %6.2f s, %lld rows, exit %d\n", theirs.seconds, pipelineRows,
                theirs.status);
    // The best pipeline time divided by the best Tarnwick time: 12.0 s against 3.0 s prints 4.00x.
    std::printf("speed-up         : %6.2fx\n", theirs.seconds / ours.seconds);
    return 0;
}
