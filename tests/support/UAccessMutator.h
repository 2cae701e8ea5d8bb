#pragma once

// Damaged copies of Access files, made the ways files get damaged (a bad
// sector, a copy cut short, a file system that mixed up blocks, random
// corruption), and a run of tarnwick-dump on each copy that says whether it
// ended as a damaged file should: in time, with a clean exit or an error in
// the program's own words.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <random>

namespace tarnwick::test {

enum class TAccessDamage { RandomBytes, ZeroedPage, TruncatedTail, SwappedPages };
inline constexpr int kAccessDamageKinds = 4;

/// The page size of an Access file: 2 KB for Jet 3, 4 KB after.
int AccessPageSize(const QByteArray& file);

/// A damaged copy of `file`; `description` says what was done ("page 12 zeroed").
/// Page damage spares page 0, the header, so the copy is still taken for an
/// Access file and its damage is met further in.
QByteArray DamageAccessFile(const QByteArray& file, TAccessDamage damage, std::mt19937_64& random,
                            QString* description);

/// How one run of tarnwick-dump on a damaged copy ended.
struct TDumpOutcome {
    enum class TKind {
        Read,   // exit 0
        Failed, // exit 1, every line of its errors naming the file
        Hang,   // used more processor time than allowed, or never ended
        Crash,  // any other exit, a signal included
        Noise   // exit 0 or 1, but something else was printed (libmdb's warnings)
    };
    TKind kind = TKind::Read;
    int exitCode = 0;
    qint64 milliseconds = 0;    // wall-clock time
    qint64 cpuMilliseconds = 0; // processor time, which a busy machine does not stretch
    QString errors;             // what it printed on its error stream
};

/// Runs `dumpExe copy --out outDir [--password password]` and judges how it
/// ended. A run is a hang when it uses more than timeoutMs of processor time
/// (on a loaded machine the wall clock says little), or when it has not
/// ended after six times that on the wall clock; then it is killed.
TDumpOutcome RunDumpOnCopy(const QString& dumpExe, const QString& copy, const QString& password,
                           const QString& outDir, int timeoutMs);

/// "read", "failed", "HANG", "CRASH" or "NOISE".
QString OutcomeName(TDumpOutcome::TKind kind);

/// The Access files of a folder (.mdb and .accdb), sorted by name.
QStringList AccessFilesIn(const QString& folder);

} // namespace tarnwick::test
