#pragma once

// What the benchmarks share: the table they read (the orders table of the
// bench fixture unless named) and the mdbtools pipeline they are timed
// beside, so that every benchmark compares against the same commands.

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace tarnwick::bench {

struct TBenchSource {
    QString file;
    QString table;
};

/// `PROGRAM [FILE [TABLE]]`: FILE defaults to
/// $TARNWICK_FIXTURES/bench/bench_small_V2000.mdb, TABLE to orders.
inline TBenchSource BenchSource(int argc, char** argv) {
    return {argc > 1 ? QString::fromLocal8Bit(argv[1])
                     : qEnvironmentVariable("TARNWICK_FIXTURES") +
                           QStringLiteral("/bench/bench_small_V2000.mdb"),
            argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("orders")};
}

/// The pipeline as a /bin/sh script: $1 the Access file, $2 the table, $3 the
/// SQLite file it creates.
inline const QString kMdbtoolsPipeline =
    QStringLiteral("mdb-schema \"$1\" sqlite -T \"$2\" | sqlite3 \"$3\" && "
                   "mdb-export -I sqlite -S 1000 \"$1\" \"$2\" | sqlite3 \"$3\"");

/// Whether mdb-schema, mdb-export and sqlite3 are installed.
inline bool MdbtoolsInstalled() {
    for (const char* tool : {"mdb-schema", "mdb-export", "sqlite3"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

/// Seconds the pipeline takes to copy the table into `destFile`; -1 when the
/// tools are not installed.
inline double TimeMdbtoolsPipeline(const QString& file, const QString& table,
                                   const QString& destFile) {
    if (!MdbtoolsInstalled())
        return -1;
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), kMdbtoolsPipeline,
                                                  QStringLiteral("sh"), file, table, destFile});
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace tarnwick::bench
