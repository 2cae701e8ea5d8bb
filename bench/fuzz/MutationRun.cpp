// Plain mutation run: damaged copies of the fixture files, each read whole by
// tarnwick-dump in a process of its own. Needs no special compiler. Every run
// must end within the time allowed with a clean exit or an error in the
// program's own words; the copies that do not are kept with a note of what
// was done to them.
//
// usage: tarnwick-mutation-run DUMP_EXE ACCESS_DIR WORK_DIR COUNT [SEED]

#include "tests/support/UAccessMutator.h"
#include "tests/support/UTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <map>

using namespace tarnwick::test;

namespace {

// Each dump process is given this many milliseconds (10 s) and RunDumpOnCopy reports on how it
// ended within that limit.
constexpr int kTimeoutMs = 10000;

// Succeeds only when the file opens and every byte is written, so a short write counts as a
// failure; Truncate keeps a longer earlier file at the same path from leaving a tail.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The argument list includes the program name at index 0, so five entries are the four
    // required arguments.
    if (args.size() < 5) {
        std::fputs("usage: tarnwick-mutation-run DUMP_EXE ACCESS_DIR WORK_DIR COUNT [SEED]\n",
                   stderr);
        // Exit code 2 marks usage or setup errors, apart from 1, which means faults were found.
        return 2;
    }
    const QString dumpExe = args[1];
    const QDir fixtures(args[2]);
    const QDir work(args[3]);
    // Text that is not a number gives 0, which the check below rejects.
    const int count = args[4].toInt();
    // Without SEED the seed is 1, so repeated runs damage the files the same way.
    const auto seed = args.size() > 5 ? args[5].toULongLong() : 1ULL;
    const QStringList files = AccessFilesIn(fixtures.path());
    // mkpath also creates the work folder itself and succeeds when the folders already exist.
    if (files.isEmpty() || count <= 0 || !work.mkpath(QStringLiteral("faults"))) {
        std::fputs("no fixture files, no count or no work folder\n", stderr);
        return 2;
    }
    // Each fixture is read from disk once and kept here for the later runs on it.
    std::map<QString, QByteArray> originals;
    std::mt19937_64 random(seed);
    std::map<TDumpOutcome::TKind, int> tally;
    qint64 longest = 0;
    QTextStream out(stdout);
    for (int run = 0; run < count; ++run) {
        // Runs cycle through the files: with 3 files, runs 0, 1, 2 take files 0, 1, 2, and run 3
        // starts over at file 0.
        const QString& name = files[run % files.size()];
        QByteArray& original = originals[name];
        // A fixture that could not be read stays empty, so it is tried again each time its turn
        // comes and an empty original is damaged.
        if (original.isEmpty()) {
            QFile file(fixtures.filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                original = file.readAll();
            }
        }
        // The damage kind moves on once per full pass over the files: with 3 files, runs 0 to 2
        // use kind 0, runs 3 to 5 kind 1, and run 7 uses file 1 with kind 2 (while there are more
        // than two kinds).
        const auto damage = TAccessDamage((run / files.size()) % kAccessDamageKinds);
        QString description;
        // One generator serves every run, so each run's damage depends on the seed and on all the
        // runs before it.
        const QByteArray copy = DamageAccessFile(original, damage, random, &description);
        const QString copyPath = work.filePath(QStringLiteral("copy-") + name);
        const QString outDir = work.filePath(QStringLiteral("out"));
        // The output folder is emptied before each run so that one run's output does not mix with
        // the next.
        QDir(outDir).removeRecursively();
        if (!WriteFile(copyPath, copy)) {
            std::fputs("cannot write the damaged copy\n", stderr);
            return 2;
        }
        const TDumpOutcome outcome =
            RunDumpOnCopy(dumpExe, copyPath, FixturePassword(name), outDir, kTimeoutMs);
        ++tally[outcome.kind];
        // The longest run is measured in processor time, not in clock time.
        longest = std::max(longest, outcome.cpuMilliseconds);
        // Read and Failed are the accepted outcomes; only the other three kinds keep their copy.
        if (outcome.kind == TDumpOutcome::TKind::Hang ||
            outcome.kind == TDumpOutcome::TKind::Crash ||
            outcome.kind == TDumpOutcome::TKind::Noise) {
            // Kept copies are named faults/RUN-KIND-NAME; the run number keeps names unique when
            // one file faults more than once.
            const QString kept = work.filePath(
                QStringLiteral("faults/%1-%2-%3").arg(run).arg(OutcomeName(outcome.kind), name));
            WriteFile(kept, copy);
            // The note holds the damage description, the exit figures and at most the first 4000
            // characters of the error output.
            WriteFile(kept + QStringLiteral(".txt"),
                      (description +
                       QStringLiteral("\nexit %1 after %2 ms (%3 ms processor)\n")
                           .arg(outcome.exitCode)
                           .arg(outcome.milliseconds)
                           .arg(outcome.cpuMilliseconds) +
                       outcome.errors.left(4000))
                          .toUtf8());
            out << OutcomeName(outcome.kind) << ' ' << name << ": " << description << " -> " << kept
                << Qt::endl;
        }
        // The working copy is removed after every run; the kept copies stay under faults.
        QFile::remove(copyPath);
    }
    // Kinds that never occurred read as 0, because operator[] inserts them.
    const int faults = tally[TDumpOutcome::TKind::Hang] + tally[TDumpOutcome::TKind::Crash] +
                       tally[TDumpOutcome::TKind::Noise];
    out << count << " damaged copies: " << tally[TDumpOutcome::TKind::Read] << " read, "
        << tally[TDumpOutcome::TKind::Failed] << " failed with a message, "
        << tally[TDumpOutcome::TKind::Hang] << " hangs, " << tally[TDumpOutcome::TKind::Crash]
        << " crashes, " << tally[TDumpOutcome::TKind::Noise] << " with foreign output; longest run "
        << longest << " ms of processor time" << Qt::endl;
    // Exit code 1 means at least one hang, crash or foreign output.
    return faults == 0 ? 0 : 1;
}
