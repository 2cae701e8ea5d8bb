// Copies interrupted as users and systems interrupt them: Ctrl-C, a service
// stopped, a process killed at a random moment. The table is always either
// as it was before the copy or the copy's whole result.

#include "tests/app/UProgramRun.h"
#include "tests/support/UTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace tarnwick::test {
namespace {

constexpr int kOldRows = 10;

class InterruptedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        TARNWICK_REQUIRE_FIXTURES();
        qputenv("XDG_DOCUMENTS_DIR", m_dir.filePath(QStringLiteral("Documents")).toUtf8());
        m_source = FixturesDir() + QStringLiteral("/bench/bench_small_V2000.mdb");
        ASSERT_TRUE(QFile::exists(m_source));
    }

    QStringList Arguments(const QString& target, const QString& loadType) const {
        return {QStringLiteral("access_database=") + m_source,
                QStringLiteral("sqlite_database=") + target, QStringLiteral("tables=orders"),
                QStringLiteral("load_type=") + loadType};
    }

    /// Starts the copy, sends the signal after the delay (or lets it end),
    /// and answers its exit code (-1 when a signal ended it) and its errors.
    TProgramRun Interrupted(const QString& target, const QString& loadType, int delayMs,
                            int signal) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TARNWICK_PROGRAM), Arguments(target, loadType));
        EXPECT_TRUE(process.waitForStarted());
        if (!process.waitForFinished(delayMs)) {
            ::kill(static_cast<pid_t>(process.processId()), signal);
            process.waitForFinished(60000);
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    /// The rows of orders; empty when there is no such table.
    QString Count(const QString& target) const {
        if (SqliteRows(target, QStringLiteral("select count(*) from sqlite_master where name = "
                                              "'orders'")) != QStringList{QStringLiteral("1")}) {
            return {};
        }
        const QStringList rows = SqliteRows(target, QStringLiteral("select count(*) from orders"));
        return rows.isEmpty() ? QString() : rows.first();
    }

    QString Indexes(const QString& target) const {
        return SqliteRows(target, QStringLiteral("select count(*) from sqlite_master where type = "
                                                 "'index' and tbl_name = 'orders'"))
            .join(QString());
    }

    QTemporaryDir m_dir;
    QString m_source;
};

TEST_F(InterruptedRunTest, ATableIsTheOldOneOrTheWholeNewOne) {
    // One whole copy first: its rows, its indexes and how long it takes.
    const QString whole = m_dir.filePath(QStringLiteral("whole.db"));
    QElapsedTimer timer;
    timer.start();
    const TProgramRun first = RunProgram(Arguments(whole, QStringLiteral("Replace")));
    const int runMs = static_cast<int>(timer.elapsed());
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QString allRows = Count(whole);
    const QString allIndexes = Indexes(whole);
    ASSERT_EQ(allRows, QStringLiteral("100000"));
    // An append that runs to its end over the old rows (whose keys the new
    // rows repeat: those are rejected).
    const QString appended = m_dir.filePath(QStringLiteral("appended.db"));
    ASSERT_TRUE(QFile::copy(whole, appended));
    ASSERT_TRUE(
        SqliteExec(appended, QStringLiteral("delete from orders where rowid > %1").arg(kOldRows)));
    const TProgramRun append = RunProgram(Arguments(appended, QStringLiteral("Append")));
    const QString allAppended = Count(appended);
    ASSERT_NE(allAppended, QString::number(kOldRows)) << append.err.toStdString();

    struct TCase {
        const char* name;
        const char* loadType;
        bool existing; // an older copy of the table is there, with kOldRows rows
        int signal;
    };
    const TCase cases[] = {
        {"replace killed", "Replace", true, SIGKILL},
        {"append killed", "Append", true, SIGKILL},
        {"new table killed", "Replace", false, SIGKILL},
        {"replace stopped with Ctrl-C", "Replace", true, SIGINT},
        {"append stopped by the service manager", "Append", true, SIGTERM},
        {"new table, terminal closed", "Replace", false, SIGHUP},
    };
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    int interrupted = 0;
    for (const TCase& test : cases) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const int delayMs = static_cast<int>(random.bounded(runMs + 1));
            SCOPED_TRACE(QStringLiteral("%1, seed %2, after %3 of %4 ms")
                             .arg(QLatin1String(test.name))
                             .arg(seed)
                             .arg(delayMs)
                             .arg(runMs)
                             .toStdString());
            const QString target = m_dir.filePath(QStringLiteral("t.db"));
            QFile::remove(target);
            QFile::remove(target + QStringLiteral("-journal"));
            ASSERT_TRUE(QFile::copy(whole, target));
            if (test.existing) {
                ASSERT_TRUE(SqliteExec(
                    target, QStringLiteral("delete from orders where rowid > %1").arg(kOldRows)));
            } else {
                ASSERT_TRUE(SqliteExec(target, QStringLiteral("drop table orders")));
            }
            const bool appends = QLatin1String(test.loadType) == QLatin1String("Append");
            const TProgramRun run =
                Interrupted(target, QLatin1String(test.loadType), delayMs, test.signal);
            // The next program to open the file for writing undoes what the
            // killed one left in its journal.
            EXPECT_TRUE(SqliteExec(target, QStringLiteral("select count(*) from sqlite_master")));
            EXPECT_EQ(SqliteRows(target, QStringLiteral("pragma integrity_check")),
                      QStringList{QStringLiteral("ok")});
            const QString old = test.existing ? QString::number(kOldRows) : QString();
            const QString complete = appends ? allAppended : allRows;
            const QString count = Count(target);
            EXPECT_TRUE(count == old || count == complete) << count.toStdString();
            if (count == complete && !test.existing) {
                EXPECT_EQ(Indexes(target), allIndexes) << "a new table comes with its indexes";
            }
            if (count == old) {
                ++interrupted;
                // A signal before the copy began ends the program as any program.
                const bool began = run.err.contains(QStringLiteral("Start Convert"));
                if (test.signal != SIGKILL && (began || run.exitCode != -1)) {
                    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
                    EXPECT_TRUE(run.err.contains(QStringLiteral("Stopped")))
                        << run.err.toStdString();
                }
            } else if (test.signal != SIGKILL) {
                // After the run, while the process ends, a signal ends it as
                // any process: the copy is whole all the same.
                const bool ended = run.err.contains(QStringLiteral("End Convert"));
                EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 2 || (ended && run.exitCode == -1))
                    << run.err.toStdString();
            }
        }
    }
    // Most delays fall inside the copy: the test is about those.
    EXPECT_GT(interrupted, 3);
}

} // namespace
} // namespace tarnwick::test
