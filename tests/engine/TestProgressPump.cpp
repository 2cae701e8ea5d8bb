// What the window's progress hangs on: the rows between two shown positions,
// and the pump that lets the window handle its events while the row loop
// runs (at most once per interval, after the last row, and a stop asked for
// from inside it ending the loop at the next row).

#include "engine/UGridDataConverter.h"
#include "engine/UMessagePump.h"
#include "engine/UProgressMonitor.h"
#include "tests/engine/UEngineTestKit.h"
#include "tests/support/UTestSupport.h"

#include "db/UDbClasses.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlClasses.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick {
namespace {

using test::TRows;
using test::TRowsReader;
using test::TSqliteDest;
using test::TTestItem;

// The table expects a step of 1 below 100 rows, 10 from 100 to 999, 100 from 1000 to 10000, and
// above that the total divided by 100 rounded up, held to the cap. For example, 10001 gives 101
// and 100000 gives 1000. With a cap of 0 nothing is held, so 500000 gives 5000. A negative total
// gives 1.
TEST(ProgressStep, FollowsTheTotalUpToTheCap) {
    struct TCase {
        int total;
        int cap;
        int step;
    };
    const TCase cases[] = {
        {-1, 1000, 1},        {0, 1000, 1},       {50, 1000, 1},
        {99, 1000, 1},        {100, 1000, 10},    {999, 1000, 10},
        {1000, 1000, 100},    {5000, 1000, 100},  {9999, 1000, 100},
        {10000, 1000, 100},   {10001, 1000, 101}, {100000, 1000, 1000},
        {500000, 1000, 1000}, {500000, 0, 5000},  {2000000000, 1000, 1000},
    };
    for (const TCase& c : cases) {
        // Streaming the total and cap names the failing row of the table, since all cases share
        // one test.
        EXPECT_EQ(ProgressStepFor(c.total, c.cap), c.step) << c.total << " cap " << c.cap;
    }
}

// Fixture for tests that run the converter into a SQLite table through a hook set on the message
// pump.
class MessagePump : public ::testing::Test {
protected:
    // Registering the classes once per suite is enough, because every test in it uses the same
    // ones.
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
        RegisterSqlClasses();
    }

    // Each test sets XDG_DOCUMENTS_DIR to its own temporary directory.
    void SetUp() override { qputenv("XDG_DOCUMENTS_DIR", m_documents.path().toUtf8()); }
    // An empty hook is set after every test, because each test's hook captures that test's locals
    // by reference. Without this, a later pump would call into a test that has already ended.
    void TearDown() override { SetMessagePumpHook({}); }

    // Builds rows keyed 1 to count with a name of "row i", so Rows(2) is {"1","row 1"},{"2","row
    // 2"}. The keys are distinct, so they fit the table's integer primary key.
    static TRows Rows(int count) {
        TRows rows;
        rows.reserve(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i) {
            rows.push_back({QString::number(i), QStringLiteral("row ") + QString::number(i)});
        }
        return rows;
    }

    QTemporaryDir m_documents;
    // Every test writes to a fresh file holding table t, which starts empty.
    TSqliteDest m_dest{{QStringLiteral("create table t (k integer primary key, n text)")}};
};

TEST_F(MessagePump, RunsOnATimeBudgetAndOnceMoreAfterTheLastRow) {
    constexpr int kRows = 60000;
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows(kRows));
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    std::vector<double> ticks;
    std::vector<int> converted;
    // Each pump records the time and how many rows had been converted at that moment, so the test
    // can check the spacing and the last count after Execute returns.
    SetMessagePumpHook([&] {
        ticks.push_back(TConvertStatus::NowTick());
        converted.push_back(converter.Status().Converted);
    });
    converter.Execute();

    ASSERT_FALSE(ticks.empty());
    // Only a pump that runs after the final flush can see all 60000 rows converted.
    EXPECT_EQ(converted.back(), kRows) << "the last pump comes after the final flush";
    // Fewer than 600 pumps for 60000 rows shows the pump is held back by time, not called for
    // every row.
    EXPECT_LT(ticks.size(), static_cast<size_t>(kRows / 100)) << "not a pump per row";
    // The gap before the last pump is left out, because that pump comes after the last row
    // whatever the time. Each other gap may fall at most half a millisecond below the interval.
    for (size_t i = 1; i + 1 < ticks.size(); ++i) {
        EXPECT_GE(ticks[i] - ticks[i - 1], TMessagePump::kIntervalMs - 0.5) << "pump " << i;
    }
}

TEST_F(MessagePump, AStopAskedForInsideThePumpEndsTheLoopAtTheNextRow) {
    constexpr int kRows = 200000;
    TRowsReader reader({QStringLiteral("k"), QStringLiteral("n")}, Rows(kRows));
    TTestItem item(reader, m_dest.Writer());
    TGridDataConverter converter;
    converter.SetItem(&item);
    int convertedAtStop = -1;
    // The hook asks for a stop from inside the first pump and records the count at that point.
    // Later pumps do nothing.
    SetMessagePumpHook([&] {
        if (convertedAtStop < 0) {
            convertedAtStop = converter.Status().Converted;
            converter.RequestStop();
        }
    });
    converter.Execute();

    EXPECT_TRUE(converter.IsStopped());
    // With 200000 rows, the stop lands before the end, so the count at the stop is below the
    // total.
    EXPECT_LT(convertedAtStop, kRows);
    // An equal count shows that no row was converted after the stop was asked for.
    EXPECT_EQ(converter.Status().Converted, convertedAtStop);
    // A stopped item keeps nothing: the table is as it was.
    EXPECT_EQ(m_dest.Rows(QStringLiteral("select count(*) from t")), QStringList{"0"});
}

} // namespace
} // namespace tarnwick
