// tarnwick-dump on damaged copies of Access files, as a user whose file was
// damaged by a crash or a bad copy runs it: it ends in time, says in its own
// words what could not be read, and exits non-zero when not all was read.

#include "tests/support/UAccessMutator.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

constexpr int kTimeoutMs = 10000;

QByteArray ReadFixture(const QString& name) {
    QFile file(QDir(test::FixturesDir()).filePath(QStringLiteral("access/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

TEST(DamagedDumps, FileCutShortExitsNonZeroNamingWhatWasNotRead) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("first-100K.mdb"));
    ASSERT_TRUE(WriteFile(copy, ReadFixture(QStringLiteral("edge_V2000.mdb")).left(100 * 1024)));
    const test::TDumpOutcome outcome =
        test::RunDumpOnCopy(QStringLiteral(TARNWICK_DUMP_EXE), copy, QString(),
                            dir.filePath(QStringLiteral("out")), kTimeoutMs);
    EXPECT_EQ(outcome.kind, test::TDumpOutcome::TKind::Failed)
        << test::OutcomeName(outcome.kind).toStdString() << "\n"
        << outcome.errors.toStdString();
    EXPECT_TRUE(outcome.errors.contains(QStringLiteral("beyond the end of the file")))
        << outcome.errors.toStdString();
}

// A CI-sized share of the mutation run of bench/fuzz: each kind of damage on
// each of a few small files of every format.
TEST(DamagedDumps, MutatedCopiesEndInTimeWithTheProgramsOwnWords) {
    TARNWICK_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList files = {
        QStringLiteral("queryTestV1997.mdb"), QStringLiteral("testUnicodeCompV2003.mdb"),
        QStringLiteral("complexDataTestV2007.accdb"), QStringLiteral("testEmoticonsV2010.accdb")};
    std::mt19937_64 random(17);
    for (int round = 0; round < 2; ++round) {
        for (const QString& name : files) {
            const QByteArray original = ReadFixture(name);
            for (int kind = 0; kind < test::kAccessDamageKinds; ++kind) {
                QString description;
                const QByteArray copy = test::DamageAccessFile(original, test::TAccessDamage(kind),
                                                               random, &description);
                const QString path = dir.filePath(QStringLiteral("copy-") + name);
                ASSERT_TRUE(WriteFile(path, copy));
                const test::TDumpOutcome outcome =
                    test::RunDumpOnCopy(QStringLiteral(TARNWICK_DUMP_EXE), path, QString(),
                                        dir.filePath(QStringLiteral("out")), kTimeoutMs);
                EXPECT_TRUE(outcome.kind == test::TDumpOutcome::TKind::Read ||
                            outcome.kind == test::TDumpOutcome::TKind::Failed)
                    << name.toStdString() << ", " << description.toStdString() << ": "
                    << test::OutcomeName(outcome.kind).toStdString() << " after "
                    << outcome.cpuMilliseconds << " ms of processor time\n"
                    << outcome.errors.left(2000).toStdString();
                QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
            }
        }
    }
}

} // namespace
} // namespace tarnwick
