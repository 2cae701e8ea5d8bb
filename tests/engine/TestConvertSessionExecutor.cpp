// The session executor over real sessions: the lines it writes, a stop
// request in the middle of a run, and items whose destination copies no rows.

#include "engine/UBatchOutputer.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UEngineClasses.h"
#include "engine/UOutputer.h"
#include "tests/options/USidesFixture.h"

namespace tarnwick {
namespace {

/// Keeps every output line; can ask the executor to stop when an item starts.
class TRecordingOutputer : public TLogConvertOutputer {
public:
    // Keeps each line in arrival order, so a test can look for the run's summary lines after
    // Execute returns.
    void OutputLine(const QString& text) override { lines.append(text); }
    // Counts every item start and asks the executor to stop on the start whose number equals
    // stopAtStart. With stopAtStart 0 it never stops, because started is at least 1 after the
    // increment. The stop is requested before the base class handles the start, so that item still
    // runs and ends partly.
    void OnStart(TConvertStatus& status) override {
        ++started;
        if (stopAtStart == started && executor != nullptr) {
            executor->Stop();
        }
        TLogConvertOutputer::OnStart(status);
    }

    QStringList lines;
    int started = 0;
    // 1-based number of the item start that triggers Stop; 0 turns it off.
    int stopAtStart = 0;
    // Must point at the executor running this outputer whenever stopAtStart is set.
    TConvertSessionExecutor* executor = nullptr; // not owned
};

/// Writes down every call, one text each.
class TRecordingBatchOutputer : public TBatchOutputer {
public:
    // Each call is recorded as one text, so a test can compare the whole order of calls with a
    // single QStringList.
    void ItemStart(const QString& name) override { calls << "ItemStart " + name; }
    void ItemResult(const QString& result) override { calls << "ItemResult " + result; }
    void ItemRows(int count) override { calls << "ItemRows " + QString::number(count); }
    void ItemDest(const QString& name) override { calls << "ItemDest " + name; }
    void RunStart() override { calls << QStringLiteral("RunStart"); }
    void RunItemCount(int count) override { calls << "RunItemCount " + QString::number(count); }
    void RunTotal(int total) override { calls << "RunTotal " + QString::number(total); }
    void ShowMessage(const QString& text) override { calls << "ShowMessage " + text; }

    QStringList calls;
};

class ConvertSessionExecutorTest : public test::SidesTest {
protected:
    // Runs once per suite: the base suite setup first, then the engine classes the session file
    // names are registered.
    static void SetUpTestSuite() {
        SidesTest::SetUpTestSuite();
        RegisterEngineClasses();
    }

    // Opens the sides with the three tables the session maps by name.
    void OpenSides() {
        Open({QStringLiteral("create table Parent (ParentID integer, Name text)"),
              QStringLiteral("create table Child (ChildID integer, ParentID integer, Name text)"),
              QStringLiteral("create table Integers (ID integer, Label text, B integer, I "
                             "integer, L integer)")});
    }

    /// A tables-to-tables session of the three tables with the load type.
    std::unique_ptr<TConvertSession> AllTables(const QString& loadType) {
        // The [Load] section maps each table to the same name on the other side, with up to 50
        // errors allowed. Truncate lets a later call in the same test overwrite the file.
        const QString path = m_dir.filePath(QStringLiteral("all.ula"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                                  "DestType=TableSet\nSelectedItems=Parent,Child,Integers\n"
                                  "LoadType=%1\nTableMaps=-1;Parent;Parent|-1;Child;Child|"
                                  "-1;Integers;Integers\nErrorsToAllow=50\n")
                       .arg(loadType)
                       .toUtf8());
        // Closing flushes the written bytes to disk before CreateFromFile reads the file back.
        file.close();
        return TConvertSession::CreateFromFile(m_factory, path);
    }

    void Exec(const QString& sql) {
        TUniQuery query(&m_target->Connection());
        query.SetSQL(sql);
        query.ExecSQL();
    }

    // Reads count(*) back as text and converts it to int, so a failed conversion shows as 0.
    int Count(const QString& table) {
        TUniQuery query(&m_target->Connection());
        query.SetSQL(QStringLiteral("select count(*) from ") + table);
        query.Open();
        return query.Field(0).AsString().toInt();
    }
};

// With stopAtStart 2 the stop arrives as Child, the second item, starts. Parent has already
// finished with its 5 rows, Child fails partly, and Integers never starts, so it holds 0 rows and
// started stays at 2. "Converted 2" counts the two items that ran, not rows.
TEST_F(ConvertSessionExecutorTest, AStopEndsTheCurrentItemPartlyAndStartsNoOther) {
    TARNWICK_REQUIRE_FIXTURES();
    OpenSides();
    auto session = AllTables(QStringLiteral("Replace"));
    TConvertSessionExecutor executor;
    TRecordingOutputer outputer;
    outputer.executor = &executor;
    outputer.stopAtStart = 2;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    ASSERT_TRUE(executor.Execute());

    EXPECT_EQ(Count(QStringLiteral("Parent")), 5);
    EXPECT_EQ(Count(QStringLiteral("Integers")), 0);
    EXPECT_EQ(outputer.started, 2);
    EXPECT_EQ(executor.FailedItems().size(), 1);
    EXPECT_TRUE(executor.FailedItems().value(0).endsWith(QStringLiteral("Table: Child")));
    const QStringList& lines = outputer.lines;
    EXPECT_TRUE(lines.contains(QStringLiteral("Stopped")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total 3 tables")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Converted 2 tables")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Succeeded 1 tables")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Failed (partly) 1 tables")));

    // The stop belonged to that run: the same executor runs every item again.
    outputer.lines.clear();
    // The second run sends no stop, so every item runs. 27 records are 5 Parent, 13 Child and 9
    // Integers rows.
    outputer.stopAtStart = 0;
    ASSERT_TRUE(executor.Execute());
    EXPECT_EQ(Count(QStringLiteral("Integers")), 9);
    EXPECT_TRUE(executor.FailedItems().isEmpty());
    EXPECT_TRUE(outputer.lines.contains(QStringLiteral("Total Convert Records: 27")));
    EXPECT_TRUE(outputer.lines.contains(QStringLiteral("Failed (partly) 0 tables")));
    EXPECT_FALSE(outputer.lines.contains(QStringLiteral("Failed (partly) tables:")));
}

// The expected order is ItemStart, then ItemResult, then ItemRows, then ItemDest. A failed item
// sends no ItemRows, and RunTotal 5 counts only Parent's rows.
TEST_F(ConvertSessionExecutorTest, TheBatchOutputerGetsEachItemAfterItEndsItsDestinationLast) {
    TARNWICK_REQUIRE_FIXTURES();
    OpenSides();
    auto session = AllTables(QStringLiteral("Replace"));
    TConvertSessionExecutor executor;
    TRecordingOutputer outputer;
    TRecordingBatchOutputer batch;
    outputer.executor = &executor;
    outputer.stopAtStart = 2;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    executor.SetBatchOutputer(&batch);
    ASSERT_TRUE(executor.Execute());
    EXPECT_EQ(batch.calls,
              QStringList({"RunStart", "RunItemCount 3", "ItemStart Parent", "ItemResult Success",
                           "ItemRows 5", "ItemDest Parent", "ItemStart Child", "ItemResult Failed",
                           "ItemDest Child", "RunTotal 5"}))
        << "a stopped item is rolled back: it failed and kept no row";

    // A failed item gives no rows; the next one still reports.
    // A destination with fewer columns than its source fails the item.
    Exec(QStringLiteral("drop table Child"));
    // A one-column Child gets fewer columns than its three-column source, so Child fails on every
    // later run.
    Exec(QStringLiteral("create table Child (ChildID integer)"));
    batch.calls.clear();
    outputer.stopAtStart = 0;
    ASSERT_TRUE(executor.Execute());
    // Calls 0 to 5 are RunStart, RunItemCount and Parent's four calls, so Child's calls start at
    // index 6. RunTotal 14 is Parent's 5 plus Integers' 9.
    EXPECT_EQ(batch.calls.mid(6, 3),
              QStringList({"ItemStart Child", "ItemResult Failed", "ItemDest Child"}));
    EXPECT_EQ(batch.calls.mid(9), QStringList({"ItemStart Integers", "ItemResult Success",
                                               "ItemRows 9", "ItemDest Integers", "RunTotal 14"}));
}

// Struct Only never starts the row loop for any item, yet all three items count as succeeded, and
// no rows reach the destination.
TEST_F(ConvertSessionExecutorTest, StructOnlyItemsSucceedWithoutRows) {
    TARNWICK_REQUIRE_FIXTURES();
    OpenSides();
    auto session = AllTables(QStringLiteral("Struct Only"));
    TConvertSessionExecutor executor;
    TRecordingOutputer outputer;
    executor.SetSession(session.get());
    executor.SetOutputer(&outputer);
    ASSERT_TRUE(executor.Execute());
    EXPECT_EQ(outputer.started, 0);
    EXPECT_EQ(executor.TotalRows(), 0);
    EXPECT_EQ(executor.SucceededItems().size(), 3);
    EXPECT_EQ(Count(QStringLiteral("Parent")), 0);
    EXPECT_TRUE(outputer.lines.contains(QStringLiteral("Total Convert Records: 0")));
}

} // namespace
} // namespace tarnwick
