// The convert page's progress: the monitor's texts and steps, the end of an
// item, the item area of many-item runs and the results grid, and real runs
// through the executor with the window's pump (a Stop click during a run of
// the bench table ends it with its rows committed).

#include "app/UClassRegistration.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UMessagePump.h"
#include "tests/ui/UWindowTestKit.h"
#include "ui/common/UWidgetGuiHost.h"
#include "ui/wizards/UGridBatchOutputer.h"
#include "ui/wizards/UProgressBatchOutputer.h"
#include "ui/wizards/UProgressConvertOutputer.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tarnwick {

namespace {

/// The controls of a convert page of set sources: the item's progress, the
/// items' progress, the output memo and Stop.
class TConvertPage : public QWidget {
public:
    // The widget members are created by their initializers before this body runs, so the loop can
    // lay them out and hand them to the outputers.
    TConvertPage() {
        setObjectName(QStringLiteral("OutputAllDlg"));
        auto* layout = new QVBoxLayout(this);
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 lblNotify, pbConvert, lblPercent, lblMessage, lblBatchNotify, pbBatch,
                 lblBatchPercent, lblBatchMessage, memOutput, btnStop}) {
            layout->addWidget(widget);
        }
        resize(624, 442);
        // The item outputer drives the upper bar, labels and memo; the batch outputer drives the
        // lower set and uses "tables" as the word for its items.
        outputer.SetControls(pbConvert, lblMessage, memOutput, lblPercent, lblNotify);
        batch.SetControls(pbBatch, lblBatchMessage, lblBatchPercent, lblBatchNotify,
                          QStringLiteral("tables"));
    }

    QLabel* lblNotify = new QLabel(this);
    QProgressBar* pbConvert = new QProgressBar(this);
    QLabel* lblPercent = new QLabel(this);
    QLabel* lblMessage = new QLabel(this);
    QLabel* lblBatchNotify = new QLabel(this);
    QProgressBar* pbBatch = new QProgressBar(this);
    QLabel* lblBatchPercent = new QLabel(this);
    QLabel* lblBatchMessage = new QLabel(this);
    QPlainTextEdit* memOutput = new QPlainTextEdit(this);
    QPushButton* btnStop = new QPushButton(QStringLiteral("Stop"), this);
    // Members are destroyed before the QWidget base deletes its children, so both outputers go
    // while the widgets they point at still exist.
    TProgressConvertOutputer outputer;
    TProgressBatchOutputer batch;
};

// Matches the elapsed and remaining times that end a progress line, each in two-digit hours,
// minutes and seconds.
const QRegularExpression kStatusTail(
    QStringLiteral("    Elapsed: \\d\\d:\\d\\d:\\d\\d    Remaining: \\d\\d:\\d\\d:\\d\\d$"));

} // namespace

class TestProgressOutputers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void anItemShowsItsProgressOnItsSteps_data();
    void anItemShowsItsProgressOnItsSteps();
    void anUnknownTotalShowsTheCountAndGrowsTheBar();
    void theEndOfAnItemTellsItsCountsAndErrors_data();
    void theEndOfAnItemTellsItsCountsAndErrors();
    void theItemAreaCountsItemsDoneOncePerItem();
    void theResultsGridFindsItsRowAndColoursTheResult();
    void aRunOfThreeTablesFillsBothAreas();
    void stopDuringARunRollsItsItemBack();

private:
    /// Logs on to the Access file and a new SQLite file, as the application does.
    void OpenSides(const QString& accessFile);
    std::unique_ptr<TConvertSession> TablesSession(const QString& tables, const QString& maps);
    int Count(const QString& table);

    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_documents;
    TDBToDBSessionObjectFactory m_factory;
    std::unique_ptr<TDBObjectFactory> m_source;
    std::unique_ptr<TDBObjectFactory> m_target;
    TDBConvertObjectFactory m_sourceConvert;
    TDBConvertObjectFactory m_targetConvert;
};

void TestProgressOutputers::initTestCase() {
    RegisterProgramClasses();
    // The cap limits how many rows may pass between updates; the 500000-row case below expects
    // exactly this step of 1000.
    TGlobalStore::SetProgressStepCap(1000);
}

void TestProgressOutputers::init() {
    m_documents = std::make_unique<QTemporaryDir>();
    // Points the documents folder at a fresh temporary directory for each test, so nothing is
    // written to the real one.
    qputenv("XDG_DOCUMENTS_DIR", m_documents->path().toUtf8());
}

void TestProgressOutputers::cleanup() {
    // The message pump hook is cleared so a later test does not keep pumping window events through
    // it.
    SetMessagePumpHook({});
    // The global store is cleared before the factories it points at are destroyed, so it never
    // holds a pointer to a deleted factory.
    TGlobalStore::SetSourceDBFactory(nullptr);
    TGlobalStore::SetTargetDBFactory(nullptr);
    TGlobalStore::SetSourceConvertFactory(nullptr);
    TGlobalStore::SetTargetConvertFactory(nullptr);
    m_target.reset();
    m_source.reset();
}

void TestProgressOutputers::anItemShowsItsProgressOnItsSteps_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("shown");
    // The expected count of label changes is the total divided by the step: 50 rows at every row
    // give 50, 5000 rows at every 100 give 50, 500000 rows at every 1000 give 500.
    QTest::newRow("50 rows: every row") << 50 << 50;
    QTest::newRow("5000 rows: every 100") << 5000 << 50;
    QTest::newRow("500000 rows: every 1000") << 500000 << 500;
}

void TestProgressOutputers::anItemShowsItsProgressOnItsSteps() {
    QFETCH(int, total);
    QFETCH(int, shown);
    TConvertPage page;
    TConvertStatus status;
    page.outputer.Bind(status);
    status.TotalRows = total;
    status.Start();
    QCOMPARE(page.lblMessage->text(),
             QStringLiteral("0 records / %1 records    Elapsed: 00:00:00    Remaining: 00:00:00")
                 .arg(total));
    int updates = 0;
    QString last = page.lblMessage->text();
    for (int row = 1; row <= total; ++row) {
        status.Converted = row;
        status.RaiseProgress();
        // Only changes of the label are counted, and each change must show the row count that
        // caused it.
        if (page.lblMessage->text() != last) {
            last = page.lblMessage->text();
            ++updates;
            QVERIFY2(last.startsWith(QStringLiteral("%1 records / %2 records").arg(row).arg(total)),
                     qPrintable(last));
        }
    }
    QCOMPARE(updates, shown);
    QVERIFY2(kStatusTail.match(last).hasMatch(), qPrintable(last));
    // The tooltip carries the same text as the label.
    QCOMPARE(last, page.lblMessage->toolTip());
    QCOMPARE(page.lblPercent->text(), QStringLiteral("100 %"));
    QCOMPARE(page.pbConvert->value(), total);
}

void TestProgressOutputers::anUnknownTotalShowsTheCountAndGrowsTheBar() {
    TConvertPage page;
    TConvertStatus status;
    page.outputer.Bind(status);
    // A total of -1 means the row count is not known ahead.
    status.TotalRows = -1;
    status.Start();
    for (const int row : {1, 2, 7}) {
        status.Converted = row;
        status.RaiseProgress();
    }
    QVERIFY2(page.lblMessage->text().startsWith(QStringLiteral("7 records / > 7 records    ")),
             qPrintable(page.lblMessage->text()));
    // With no known total the bar's maximum is kept one above the count, 8 for 7 rows, so it grows
    // and never looks full, and no percentage is shown.
    QCOMPARE(page.pbConvert->maximum(), 8);
    QCOMPARE(page.pbConvert->value(), 7);
    QCOMPARE(page.lblPercent->text(), QString());

    // The run reports on a time budget: a count past a step is shown even
    // when it is no multiple of the step.
    status.TotalRows = 5000;
    status.Start();
    status.Converted = 37;
    status.RaiseProgress();
    // 37 rows is below the first step of 100, so the label still shows 0; 4937 is past a step, is
    // shown as it is, and gives 4937 / 5000 = 98.74 %, shown as 99 %.
    QVERIFY(page.lblMessage->text().startsWith(QStringLiteral("0 records / 5000")));
    status.Converted = 4937;
    status.RaiseProgress();
    QVERIFY(page.lblMessage->text().startsWith(QStringLiteral("4937 records / 5000")));
    QCOMPARE(page.lblPercent->text(), QStringLiteral("99 %"));
}

void TestProgressOutputers::theEndOfAnItemTellsItsCountsAndErrors_data() {
    QTest::addColumn<int>("errors");
    QTest::addColumn<QString>("stopReason");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("clean") << 0 << QString()
                           << QStringLiteral(".    From Table: t,    To Table: u.    ")
                           << QString();
    // 3 rejected rows of 50 leave 47 converted, so the end line starts with 47 records and the
    // percentage is 47 × 2 = 94 %.
    QTest::newRow("3 rejected rows")
        << 3 << QString()
        << QStringLiteral(".    From Table: t,    To Table: u.    3 rows can not convert.")
        << QStringLiteral("Error, please see log.    ");
    QTest::newRow("stopped at the error limit")
        << 3 << QStringLiteral("Maxinum error count (2) exceeded. ")
        << QStringLiteral(".    From Table: t,    To Table: u.    3 rows can not convert.")
        << QStringLiteral("Error, please see log.    Maxinum error count (2) exceeded. ");
}

void TestProgressOutputers::theEndOfAnItemTellsItsCountsAndErrors() {
    QFETCH(int, errors);
    QFETCH(QString, stopReason);
    QFETCH(QString, tail);
    QFETCH(QString, errorText);
    TConvertPage page;
    TConvertStatus status;
    page.outputer.Bind(status);
    page.outputer.Clear();
    page.outputer.OutputLine(QStringLiteral("Converting..."));
    status.TotalRows = 50;
    status.SourceDesc = QStringLiteral("From Table: t");
    status.DestDesc = QStringLiteral("To Table: u");
    status.Start();
    status.Converted = 50 - errors;
    status.Errors = errors;
    status.StopReason = stopReason;
    if (errors > 0) {
        status.LastError = QStringLiteral("Set Value Error, at  Row 9");
        // Raising the error adds the last error's line to the memo, which is why the memo then has
        // three lines instead of two.
        status.RaiseError();
    }
    status.End();

    const QString line = page.lblMessage->text();
    QVERIFY2(line.startsWith(QStringLiteral("%1 records,    Elapsed: 00:00:00.").arg(50 - errors)),
             qPrintable(line));
    QVERIFY2(line.endsWith(tail), qPrintable(line));
    const QStringList memo = page.memOutput->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(memo.first(), QStringLiteral("Converting..."));
    // The last memo line is the end line that the message label also shows.
    QCOMPARE(memo.last(), line);
    QCOMPARE(memo.size(), errors > 0 ? 3 : 2);
    QCOMPARE(page.lblNotify->text(), errorText);
    QCOMPARE(page.lblNotify->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(page.lblPercent->text(), QStringLiteral("%1 %").arg((50 - errors) * 2));
    QCOMPARE(page.pbConvert->value(), 50 - errors);
}

void TestProgressOutputers::theItemAreaCountsItemsDoneOncePerItem() {
    TConvertPage page;
    TProgressBatchOutputer& batch = page.batch;
    batch.RunStart();
    // The bar's maximum is the number of items in the run.
    batch.RunItemCount(3);
    QCOMPARE(page.pbBatch->maximum(), 3);
    struct TItem {
        const char* name;
        const char* result;
        int rows;
    };
    const TItem items[] = {
        {"Parent", "Success", 5}, {"Child", "Failed", 0}, {"Integers", "Partly", 9}};
    QList<int> positions;
    for (const TItem& item : items) {
        batch.ItemStart(QLatin1String(item.name));
        batch.ItemResult(QLatin1String(item.result));
        // A failed item reports no rows, so ItemRows is left out for it.
        if (QLatin1String(item.result) != QLatin1String("Failed")) {
            batch.ItemRows(item.rows);
        }
        // The bar does not move before ItemDest: until then it stays where the last item left it.
        QCOMPARE(page.pbBatch->value(), positions.isEmpty() ? 0 : positions.last());
        batch.ItemDest(QLatin1String(item.name));
        positions << page.pbBatch->value();
    }
    // Parent succeeds and moves the bar to 1, the failed Child leaves it at 1, and the partly
    // converted Integers moves it to 2, so a failed item is no item done.
    QCOMPARE(positions, QList<int>({1, 1, 2}));
    batch.RunTotal(14);
    QVERIFY2(page.lblBatchMessage->text().startsWith(QStringLiteral("2 tables / 3 tables    ")),
             qPrintable(page.lblBatchMessage->text()));
    QVERIFY(page.lblBatchMessage->text().endsWith(QStringLiteral("    Total Records: 14")));
    // 2 of 3 items give 66.7 %, shown as 67 %; the total of 14 is the 5 rows of Parent plus the 9
    // of Integers.
    QCOMPARE(page.lblBatchPercent->text(), QStringLiteral("67 %"));
    batch.ShowMessage(QStringLiteral("no more"));
    QCOMPARE(page.lblBatchNotify->text(), QStringLiteral("no more"));

    // Runs of more than 1000 items move the bar every hundredth.
    batch.RunStart();
    batch.RunItemCount(2500);
    // 2500 items move the bar every 2500 / 100 = 25 items.
    QCOMPARE(batch.Monitor().Step(), 25);
    QCOMPARE(page.lblBatchMessage->text(), QString());
}

void TestProgressOutputers::theResultsGridFindsItsRowAndColoursTheResult() {
    QTableWidget grid(4, 4);
    const QStringList sources = {"Parent", "CHILD", "Child2", "Integers"};
    for (int row = 0; row < sources.size(); ++row) {
        grid.setItem(row, 0, new QTableWidgetItem(sources[row]));
    }
    auto* list = new QComboBox;
    list->addItems({"Integers", "Other"});
    grid.setCellWidget(3, 3, list);
    grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("old result")));
    // The column numbers are the source, result, rows and destination columns, as the checks below
    // read them.
    TGridBatchOutputer outputer(&grid, 0, 1, 2, 3);
    outputer.RunStart();
    // RunStart empties the result column of every row, which is also why row 2, whose result cell
    // had no item before, has an empty item to read at the end.
    QCOMPARE(grid.item(0, 1)->text(), QString());

    const QStringList calls[] = {{"Parent", "Success", "5", "Parent"},
                                 {"Child", "Failed", "", "Child"},
                                 {"Integers", "Partly", "9", "Ints"},
                                 {"Gone", "Odd", "1", "x"}};
    for (const QStringList& call : calls) {
        outputer.ItemStart(call[0]);
        outputer.ItemResult(call[1]);
        if (!call[2].isEmpty()) {
            outputer.ItemRows(call[2].toInt());
        }
        outputer.ItemDest(call[3]);
    }
    // Found without regard to case; a name in no row leaves the row as it was.
    QCOMPARE(grid.item(1, 1)->text(), QStringLiteral("Failed"));
    QCOMPARE(grid.item(1, 1)->foreground().color(), QColor(0xFF, 0, 0));
    QCOMPARE(grid.item(1, 3)->text(), QStringLiteral("Child"));
    // The result colour depends on the text: Failed is red, Success green and any other result
    // olive.
    QCOMPARE(grid.item(0, 1)->foreground().color(), QColor(0, 0x80, 0));
    QCOMPARE(grid.item(0, 2)->text(), QStringLiteral("5"));
    // After "Gone", which no row holds, the results land on row 3, the row found last.
    QCOMPARE(grid.item(3, 1)->text(), QStringLiteral("Odd"));
    QCOMPARE(grid.item(3, 1)->foreground().color(), QColor(0x80, 0x80, 0));
    QCOMPARE(grid.item(3, 2)->text(), QStringLiteral("1"));
    QCOMPARE(list->currentText(), QStringLiteral("x"));
    // Destination names not yet in the row's combo box are added to it: the two starting entries
    // plus "Ints" and "x" give 4.
    QCOMPARE(list->count(), 4);
    QVERIFY(list->findText(QStringLiteral("Ints")) >= 0);
    QCOMPARE(grid.item(2, 1)->text(), QString());
}

void TestProgressOutputers::OpenSides(const QString& accessFile) {
    m_source = std::make_unique<TDBObjectFactory>(QStringLiteral("Access"));
    m_source->Connection().SetDatabase(accessFile);
    m_source->Connection().Connect();
    m_target = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
    const QString targetFile =
        m_dir.filePath(QStringLiteral("%1.sqlite").arg(QTest::currentTestFunction()));
    QFile::remove(targetFile);
    m_target->Connection().SetDatabase(targetFile);
    m_target->Connection().CreateDatabase();
    m_target->Connection().Connect();
    m_sourceConvert.SetConnection(&m_source->Connection());
    m_targetConvert.SetConnection(&m_target->Connection());
    // The executor and session reach the databases through the global store, so all four factories
    // are registered there.
    TGlobalStore::SetSourceDBFactory(m_source.get());
    TGlobalStore::SetTargetDBFactory(m_target.get());
    TGlobalStore::SetSourceConvertFactory(&m_sourceConvert);
    TGlobalStore::SetTargetConvertFactory(&m_targetConvert);
}

std::unique_ptr<TConvertSession> TestProgressOutputers::TablesSession(const QString& tables,
                                                                      const QString& maps) {
    const QString path = m_dir.filePath(QStringLiteral("%1.ula").arg(QTest::currentTestFunction()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // A null session is caught by the QVERIFY of the caller.
        return nullptr;
    }
    // The session file asks for a table-set to table-set run that replaces rows, converts the
    // selected tables under the given maps and allows up to 50 errors.
    file.write(QStringLiteral("[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                              "DestType=TableSet\nSelectedItems=%1\nLoadType=Replace\n"
                              "TableMaps=%2\nErrorsToAllow=50\n")
                   .arg(tables, maps)
                   .toUtf8());
    file.close();
    return TConvertSession::CreateFromFile(m_factory, path);
}

int TestProgressOutputers::Count(const QString& table) {
    TUniQuery query(&m_target->Connection());
    // The table name is wrapped in double quotes so names with spaces or unusual characters can be
    // counted.
    query.SetSQL(QStringLiteral("select count(*) from \"") + table + QLatin1Char('"'));
    query.Open();
    return query.Field(0).AsString().toInt();
}

void TestProgressOutputers::aRunOfThreeTablesFillsBothAreas() {
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    OpenSides(test::FixturesDir() + QStringLiteral("/access/edge_V2000.mdb"));
    auto session = TablesSession(QStringLiteral("Parent,Child,Integers"),
                                 QStringLiteral("-1;Parent;To Be Created|-1;Child;To Be "
                                                "Created|-1;Integers;To Be Created"));
    QVERIFY(session != nullptr);
    TConvertPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The pump installed here lets window events reach the page during Execute, so the labels and
    // bars are painted as the run goes.
    InstallWindowMessagePump();
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(&page.outputer);
    executor.SetBatchOutputer(&page.batch);
    page.outputer.Clear();
    page.outputer.OutputLine(QStringLiteral("Converting..."));
    // Execute returns true even though the items' own results are checked separately through
    // FailedItems.
    QVERIFY(executor.Execute());

    QCOMPARE(executor.FailedItems(), QStringList());
    QCOMPARE(Count(QStringLiteral("Integers")), 9);
    const QString memo = page.memOutput->toPlainText();
    QVERIFY(memo.startsWith(QStringLiteral("Converting...\nStart Convert\n")));
    QVERIFY2(
        memo.contains(QStringLiteral("\nTotal Convert Records: 27\nEnd Convert\nTotal 3 tables\n")),
        qPrintable(memo));
    QCOMPARE(page.pbBatch->value(), 3);
    QCOMPARE(page.lblBatchPercent->text(), QStringLiteral("100 %"));
    QVERIFY2(page.lblBatchMessage->text().startsWith(QStringLiteral("3 tables / 3 tables    ")),
             qPrintable(page.lblBatchMessage->text()));
    QVERIFY(page.lblBatchMessage->text().endsWith(QStringLiteral("    Total Records: 27")));
    QVERIFY2(page.lblMessage->text().startsWith(QStringLiteral("9 records,    Elapsed: ")),
             qPrintable(page.lblMessage->text()));
    QCOMPARE(page.lblPercent->text(), QStringLiteral("100 %"));
    test::SaveScreenshot(page, QStringLiteral("progress_three_tables_done"));
}

void TestProgressOutputers::stopDuringARunRollsItsItemBack() {
    if (test::FixturesDir().isEmpty()) {
        QSKIP("TARNWICK_FIXTURES is not set or missing: fixture test skipped");
    }
    OpenSides(test::FixturesDir() + QStringLiteral("/bench/bench_small_V2000.mdb"));
    auto session =
        TablesSession(QStringLiteral("orders"), QStringLiteral("-1;orders;To Be Created"));
    QVERIFY(session != nullptr);
    TConvertPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    InstallWindowMessagePump();
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(&page.outputer);
    executor.SetBatchOutputer(&page.batch);
    QString shownAtStop;
    // The Stop handler stops the executor and captures the label text at that moment; an empty
    // text afterwards means the click never arrived during the run.
    connect(page.btnStop, &QPushButton::clicked, &page, [&] {
        executor.Stop();
        shownAtStop = page.lblMessage->text();
        test::SaveScreenshot(page, QStringLiteral("progress_orders_stopping"));
    });
    // The click arrives while the rows are copied: a person's click, through
    // the window's events, between two rows.
    int converted = 0;
    page.outputer.Clear();
    // The status belongs to the executor's converter, so the timer reads the live row count while
    // the run copies rows.
    TConvertStatus& status = executor.Converter().Status();
    QTimer clicker;
    clicker.setInterval(20);
    connect(&clicker, &QTimer::timeout, &page, [&] {
        // The click is sent once, after at least 3000 rows; shownAtStop becomes non-empty with the
        // click and ends further clicks, and the count at the click is saved for the check below.
        if (status.Converted >= 3000 && shownAtStop.isEmpty()) {
            converted = status.Converted;
            QTest::mouseClick(page.btnStop, Qt::LeftButton);
        }
    });
    clicker.start();
    // The timer fires only if events are processed during Execute; the check on shownAtStop
    // afterwards proves they were.
    QVERIFY(executor.Execute());
    clicker.stop();

    QVERIFY2(!shownAtStop.isEmpty(), "the click was never seen during the run");
    QVERIFY(executor.Converter().IsStopped());
    // The stopped item counts as a failed item.
    QCOMPARE(executor.FailedItems().size(), 1);
    // The stopped item is rolled back whole: the table it was creating is not there.
    TUniQuery created(&m_target->Connection());
    created.SetSQL(QStringLiteral("select count(*) from sqlite_master where name = 'orders'"));
    created.Open();
    QCOMPARE(created.Field(0).AsString(), QStringLiteral("0"));
    // Rows may still be counted between the click and the stop taking effect, so the final count
    // is at least the count seen at the click.
    QVERIFY(status.Converted >= converted);
    QVERIFY(status.RolledBack);
    const QString shown = page.memOutput->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("\nStopped\n")));
    QVERIFY2(shown.contains(QStringLiteral("Rolled back: the copy was stopped; the table "
                                           "\"orders\" is as it was before this item.")),
             qPrintable(shown));
    // The rolled-back item adds no rows to the run total.
    QVERIFY(shown.contains(QStringLiteral("Total Convert Records: 0\n")));
    QCOMPARE(page.pbBatch->value(), 0); // a rolled-back item is no item done
    test::SaveScreenshot(page, QStringLiteral("progress_orders_stopped"));
}

} // namespace tarnwick

QTEST_MAIN(tarnwick::TestProgressOutputers)
#include "TestProgressOutputers.moc"
