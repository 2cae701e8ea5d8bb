// The session executor over real sessions: the lines it writes, a stop
// request in the middle of a run, and items whose destination copies no rows.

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
    void OutputLine(const QString& text) override { lines.append(text); }
    void OnStart(TConvertStatus& status) override {
        ++started;
        if (stopAtStart == started && executor != nullptr) {
            executor->Stop();
        }
        TLogConvertOutputer::OnStart(status);
    }

    QStringList lines;
    int started = 0;
    int stopAtStart = 0;
    TConvertSessionExecutor* executor = nullptr; // not owned
};

class ConvertSessionExecutorTest : public test::SidesTest {
protected:
    static void SetUpTestSuite() {
        SidesTest::SetUpTestSuite();
        RegisterEngineClasses();
    }

    void OpenSides() {
        Open({QStringLiteral("create table Parent (ParentID integer, Name text)"),
              QStringLiteral("create table Child (ChildID integer, ParentID integer, Name text)"),
              QStringLiteral("create table Integers (ID integer, Label text, B integer, I "
                             "integer, L integer)")});
    }

    /// A tables-to-tables session of the three tables with the load type.
    std::unique_ptr<TConvertSession> AllTables(const QString& loadType) {
        const QString path = m_dir.filePath(QStringLiteral("all.ula"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                                  "DestType=TableSet\nSelectedItems=Parent,Child,Integers\n"
                                  "LoadType=%1\nTableMaps=-1;Parent;Parent|-1;Child;Child|"
                                  "-1;Integers;Integers\nErrorsToAllow=50\n")
                       .arg(loadType)
                       .toUtf8());
        file.close();
        return TConvertSession::CreateFromFile(m_factory, path);
    }

    int Count(const QString& table) {
        TUniQuery query(&m_target->Connection());
        query.SetSQL(QStringLiteral("select count(*) from ") + table);
        query.Open();
        return query.Field(0).AsString().toInt();
    }
};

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
    outputer.stopAtStart = 0;
    ASSERT_TRUE(executor.Execute());
    EXPECT_EQ(Count(QStringLiteral("Integers")), 9);
    EXPECT_TRUE(executor.FailedItems().isEmpty());
    EXPECT_TRUE(outputer.lines.contains(QStringLiteral("Total Convert Records: 27")));
    EXPECT_TRUE(outputer.lines.contains(QStringLiteral("Failed (partly) 0 tables")));
    EXPECT_FALSE(outputer.lines.contains(QStringLiteral("Failed (partly) tables:")));
}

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
