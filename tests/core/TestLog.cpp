/*
 * Checks the logging core: case-insensitive named loggers, level thresholds per appender, and
 * dispatch in the order appenders were added. It also covers file appenders that stamp and append
 * lines, a memory appender that trims itself, and the routing of errors to the debug log and the
 * error report. FixedClock swaps the clock through SetClock so that stamps are predictable. It
 * restores the clock in TearDown so later tests see real time.
 */
#include "core/UClock.h"
#include "core/UDebugHelper.h"
#include "core/UError.h"
#include "core/UExceptionStat.h"
#include "core/UFileLogAppender.h"
#include "core/ULog.h"
#include "core/ULogUtil.h"
#include "core/UMemoryLogAppender.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace tarnwick {

namespace {
// Collects what reaches it, to see dispatch order and prefixes.
class TRecordingAppender : public TLogAppender {
public:
    // The sink is held by reference, so the list must outlive the appender; several appenders
    // share one list to record their interleaving.
    TRecordingAppender(QStringList& sink, QString tag) : m_sink(sink), m_tag(std::move(tag)) {}
    // Each entry is prefixed with the appender's tag so the test can tell which appender received
    // it.
    void Append(const QString& text) override { m_sink << m_tag + ":" + text; }

private:
    QStringList& m_sink;
    QString m_tag;
};

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // An unreadable or missing file reads as empty bytes, so a check fails on comparison instead
    // of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FixedClock : public ::testing::Test {
protected:
    void SetUp() override {
        // Every stamp becomes 2026-12-01 08:05:03 with 7 ms, which shows the three-digit
        // millisecond padding.
        SetClock([] { return QDateTime(QDate(2026, 12, 1), QTime(8, 5, 3, 7)); });
    }
    // An empty function puts the default clock back.
    void TearDown() override { SetClock({}); }
};
} // namespace

TEST(Log, LoggersAreFoundWithoutRegardToCase) {
    // The same object comes back for names that differ only in case.
    EXPECT_EQ(&TLog::GetLogger("cmdline"), &TLog::GetLogger("CMDLINE"));
    EXPECT_EQ(&TLog::Global(), &TLog::GetLogger("global"));
    EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::GetLogger("some new name"));
    // Asking for a new name creates a logger that has no appenders.
    EXPECT_EQ(TLog::GetLogger("another new name").AppenderCount(), 0);
}

TEST(Log, DispatchFollowsThresholdAndOrder) {
    QStringList sink;
    TRecordingAppender debug(sink, "d"), info(sink, "i"), error(sink, "e");
    // Thresholds: d takes every level, i takes warn and above, and e takes only error.
    info.SetInfoThreshold();
    error.SetErrorThreshold();
    TLogger logger;
    logger.AddAppender(&error);
    logger.AddAppender(&debug);
    logger.AddAppender(&info);
    // The same appender added twice is not deduplicated.
    logger.AddAppender(&debug); // twice: gets every message twice

    logger.Debug("a");
    logger.Warn("b");
    logger.Error("c");
    // Level 9 is labelled [debug] yet passes every threshold, so even the error-only appender
    // receives it.
    logger.Log(static_cast<TLogLevel>(9),
               "z"); // unknown levels are prefixed as Debug but pass as high
    // Within each message the order follows AddAppender (e, d, i, d), minus the appenders whose
    // threshold the level misses.
    EXPECT_EQ(sink, QStringList({"d:[debug]\ta", "d:[debug]\ta",                                 //
                                 "d:[warn]\tb", "i:[warn]\tb", "d:[warn]\tb",                    //
                                 "e:[error]\tc", "d:[error]\tc", "i:[error]\tc", "d:[error]\tc", //
                                 "e:[debug]\tz", "d:[debug]\tz", "i:[debug]\tz", "d:[debug]\tz"}));
    TLogger empty;
    // A logger without appenders drops the message silently.
    empty.Error("dropped"); // no appenders: nothing happens
}

TEST_F(FixedClock, FileLinesAreStampedAndAppendedNeverTruncated) {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.log");
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old line\r\n");
    }
    TFileLogAppender appender(path);
    TLogger logger;
    logger.AddAppender(&appender);
    logger.Info("first");
    // Embedded newlines are written as they are; only the final CRLF is added.
    logger.Error("two\nlines");
    // The old line survives because the appender opens the file for appending.
    EXPECT_EQ(ReadAll(path), QByteArray("old line\r\n"
                                        "[2026-12-01 08:05:03:007] [info]\tfirst\r\n"
                                        "[2026-12-01 08:05:03:007] [error]\ttwo\nlines\r\n"));

    WriteLogLine(dir.filePath("new.log"), "created");
    EXPECT_EQ(ReadAll(dir.filePath("new.log")),
              QByteArray("[2026-12-01 08:05:03:007] created\r\n"));

    // With an empty path Append writes nothing, so only run.log and new.log exist in the folder.
    TFileLogAppender nameless{QString()};
    nameless.Append("nowhere"); // writes nothing, raises nothing
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // WriteLogLine does not create missing folders; it raises TIoError instead.
    EXPECT_THROW(WriteLogLine(dir.filePath("missing/folder/x.log"), "x"), TIoError);
}

TEST(Log, ConcurrentLinesNeverInterleave) {
    QTemporaryDir dir;
    const QString path = dir.filePath("threads.log");
    // A long payload makes any split write show up as a malformed line.
    const QString payload(2000, QLatin1Char('x'));
    auto writer = [&] {
        for (int i = 0; i < 200; ++i) {
            WriteLogLine(path, payload);
        }
    };
    std::thread a(writer), b(writer);
    a.join();
    b.join();
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    ASSERT_EQ(lines.size(), 401); // 400 lines and the empty rest after the last
    // Each line must be exactly one stamp, 2000 x's and the CR left by splitting on LF, so any
    // interleaving between threads breaks the match.
    const QRegularExpression shape(
        "^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] x{2000}\\r$");
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(shape.match(QString::fromLatin1(lines[i])).hasMatch()) << i;
    }
}

TEST_F(FixedClock, MemoryLogIsCutOnlyOnThe1001stAppend) {
    TMemoryLogAppender memory;
    // With a 1024-character cap, all of the first 1000 appends are still kept whole, though they
    // are far larger; trimming happens only on the 1001st append.
    memory.SetMaxSize(1024);
    const QString message(100, QLatin1Char('m'));
    for (int i = 0; i < 1000; ++i) {
        memory.Append(message);
    }
    EXPECT_EQ(memory.Lines().size(), 1000);
    // Lines carry the stamp and a tab before the message.
    EXPECT_EQ(memory.Lines().first(), "2026-12-01 08:05:03:007\t" + message);
    memory.Append("last");
    const QString text = memory.GetText();
    // After the cut the text is exactly the cap, 1024 characters, starting with dots and ending
    // with the newest line and its CRLF.
    EXPECT_EQ(text.size(), 1024);
    EXPECT_TRUE(text.startsWith("......"));
    EXPECT_TRUE(text.endsWith("2026-12-01 08:05:03:007\tlast\r\n"));
    // The counter starts again: the next thousand appends are kept whole.
    for (int i = 0; i < 1000; ++i) {
        memory.Append(message);
    }
    // Each line is 23 stamp characters, a tab, 100 m's and CRLF, 126 in all, so 1000 kept lines
    // come to 126000.
    EXPECT_GT(memory.GetText().size(), 100000);
    memory.Clear();
    EXPECT_TRUE(memory.GetText().isEmpty());
}

TEST(Log, UnboundedMemoryLogNeverCuts) {
    TMemoryLogAppender memory;
    // Without SetMaxSize, nothing is cut even past 1000 and 2000 appends.
    for (int i = 0; i < 2500; ++i) {
        memory.Append("x");
    }
    EXPECT_EQ(memory.Lines().size(), 2500);
}

TEST(Log, ErrorsReachDebugLogAndErrorMemoryInOrder) {
    TDebugHelper::Install();
    TDebugHelper::Install(); // once only
    // Clears what earlier tests logged, so the contains checks below see only this test's lines.
    TDebugHelper::ClearLog();
    EXPECT_FALSE(TExceptionStat::HasException());

    QStringList shown;
    // The report window is replaced by a recorder so that reports are captured instead of shown.
    TExceptionStat::SetReportWindow([&](const QString& message) { shown << message; });
    TExceptionStat::Attach();
    TLog::Global().Debug("quiet");
    // A debug message sets no exception, so nothing is reported.
    TExceptionStat::ReportIfException("Convert Has Exception.");
    EXPECT_TRUE(shown.isEmpty());

    TLog::Global().Error("boom");
    EXPECT_TRUE(TDebugHelper::GetLogText().contains("[debug]\tquiet"));
    EXPECT_TRUE(TDebugHelper::GetLogText().contains("[error]\tboom"));
    // The error memory receives only errors, not the debug line.
    EXPECT_FALSE(TExceptionStat::ErrorMemory()->GetText().contains("quiet"));
    TExceptionStat::ReportIfException("Convert Has Exception.");
    EXPECT_EQ(shown, QStringList({"Convert Has Exception."}));
    // Reporting clears the exception flag.
    EXPECT_FALSE(TExceptionStat::HasException());

    TExceptionStat::Detach();
    TLog::Global().Error("after the window closed");
    // After Detach, errors no longer set the flag.
    EXPECT_FALSE(TExceptionStat::HasException());
    // Restores the default report window for later tests.
    TExceptionStat::SetReportWindow({});
}

} // namespace tarnwick
