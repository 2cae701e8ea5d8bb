/*
 * Makes damaged copies of an Access file and runs a dump program on each, sorting every run into
 * one of five outcomes. DamageAccessFile takes its page size from a header byte, never touches
 * page 0, draws each choice from the caller's random engine so one seed repeats one damage, and
 * says in `description` what it did. RunDumpOnCopy times the run by wall clock and by the
 * processor time of reaped children, then judges the exit and the error stream.
 */
#include "tests/support/UAccessMutator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

namespace tarnwick::test {

namespace {

constexpr int kVersionOffset = 0x14;

// Sums user and system time of the children that have ended and been waited for, in milliseconds,
// so the difference around one run counts that run only once it has been reaped.
qint64 ChildrenCpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
           qint64(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Inclusive at both ends: Pick(r, 1, 3) can give 1, 2 or 3.
qsizetype Pick(std::mt19937_64& random, qsizetype from, qsizetype to) {
    return std::uniform_int_distribution<qsizetype>(from, to)(random);
}

} // namespace

int AccessPageSize(const QByteArray& file) {
    return file.size() > kVersionOffset && file[kVersionOffset] == 0 ? 2048 : 4096;
}

QByteArray DamageAccessFile(const QByteArray& file, TAccessDamage damage, std::mt19937_64& random,
                            QString* description) {
    QByteArray copy = file;
    const qsizetype pageSize = AccessPageSize(file);
    const qsizetype pages = file.size() / pageSize;
    // Below three whole pages no damage is made, since swapping needs two distinct pages after
    // page 0; a trailing partial page is not counted.
    if (pages < 3) {
        *description = QStringLiteral("unchanged (too small to damage)");
        return copy;
    }
    switch (damage) {
    case TAccessDamage::RandomBytes: {
        // Between 1 and 64 writes, each at an index from pageSize on; a write may hit an index
        // again or store the byte already there.
        const int count = int(Pick(random, 1, 64));
        for (int i = 0; i < count; ++i) {
            copy[Pick(random, pageSize, copy.size() - 1)] = char(Pick(random, 0, 255));
        }
        *description = QStringLiteral("%1 random bytes after page 0").arg(count);
        break;
    }
    case TAccessDamage::ZeroedPage: {
        // Only whole pages 1 to pages - 1 are zeroed: with 3.5 pages of data, pages is 3 and page
        // 1 or 2 is chosen.
        const qsizetype page = Pick(random, 1, pages - 1);
        std::memset(copy.data() + page * pageSize, 0, std::size_t(pageSize));
        *description = QStringLiteral("page %1 zeroed").arg(page);
        break;
    }
    case TAccessDamage::TruncatedTail: {
        // Anywhere from just past the header to one byte short, often mid-page.
        const qsizetype size = Pick(random, pageSize + 1, copy.size() - 1);
        // For a file of five 4 KB pages, 20480 bytes, the new size lies between 4097 and 20479.
        copy.truncate(size);
        *description = QStringLiteral("cut to %1 of %2 bytes").arg(size).arg(file.size());
        break;
    }
    case TAccessDamage::SwappedPages: {
        const qsizetype a = Pick(random, 1, pages - 1);
        // b is drawn from one fewer value and shifted past a, so it never equals a: with pages 5
        // and a 2, a drawn 1 stays 1, while 2 or 3 become 3 or 4.
        qsizetype b = Pick(random, 1, pages - 2);
        b = b >= a ? b + 1 : b;
        std::swap_ranges(copy.data() + a * pageSize, copy.data() + (a + 1) * pageSize,
                         copy.data() + b * pageSize);
        *description = QStringLiteral("pages %1 and %2 swapped").arg(a).arg(b);
        break;
    }
    }
    return copy;
}

TDumpOutcome RunDumpOnCopy(const QString& dumpExe, const QString& copy, const QString& password,
                           const QString& outDir, int timeoutMs) {
    TDumpOutcome outcome;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    QStringList arguments{copy, QStringLiteral("--out"), outDir};
    if (!password.isEmpty()) {
        arguments << QStringLiteral("--password") << password;
    }
    const qint64 cpuBefore = ChildrenCpuMilliseconds();
    process.start(dumpExe, arguments);
    const bool finished = process.waitForFinished(6 * timeoutMs);
    outcome.milliseconds = timer.elapsed();
    outcome.cpuMilliseconds = ChildrenCpuMilliseconds() - cpuBefore;
    // The process is killed and waited for before its error stream is read, so what it printed up
    // to the kill is kept.
    if (!finished || outcome.cpuMilliseconds > timeoutMs) {
        process.kill();
        process.waitForFinished(-1);
        outcome.kind = TDumpOutcome::TKind::Hang;
        outcome.errors = QString::fromUtf8(process.readAllStandardError());
        return outcome;
    }
    outcome.errors = QString::fromUtf8(process.readAllStandardError());
    outcome.exitCode = process.exitCode();
    if (process.exitStatus() != QProcess::NormalExit ||
        (outcome.exitCode != 0 && outcome.exitCode != 1)) {
        outcome.kind = TDumpOutcome::TKind::Crash;
        return outcome;
    }
    // Our messages about a file name it; a line that does not is someone else's.
    const QString name = QFileInfo(copy).fileName();
    const QStringList lines = outcome.errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // all_of is true for no lines, so exit 0 with an empty error stream is Read, while exit 1 with
    // nothing printed is Noise.
    const bool ours = std::all_of(lines.begin(), lines.end(),
                                  [&name](const QString& line) { return line.contains(name); });
    if (!ours || (outcome.exitCode == 1 && lines.isEmpty())) {
        outcome.kind = TDumpOutcome::TKind::Noise;
    } else {
        outcome.kind =
            outcome.exitCode == 0 ? TDumpOutcome::TKind::Read : TDumpOutcome::TKind::Failed;
    }
    return outcome;
}

QString OutcomeName(TDumpOutcome::TKind kind) {
    switch (kind) {
    case TDumpOutcome::TKind::Read:
        return QStringLiteral("read");
    case TDumpOutcome::TKind::Failed:
        return QStringLiteral("failed");
    case TDumpOutcome::TKind::Hang:
        return QStringLiteral("HANG");
    case TDumpOutcome::TKind::Crash:
        return QStringLiteral("CRASH");
    case TDumpOutcome::TKind::Noise:
        return QStringLiteral("NOISE");
    }
    return QString();
}

QStringList AccessFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.accdb")}, QDir::Files,
                                  QDir::Name);
}

} // namespace tarnwick::test
