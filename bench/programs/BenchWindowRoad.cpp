// Times one session (a tables-to-tables copy of an Access table into a new
// SQLite file) run the command line's way (log outputer, no event pump)
// against the window's way (the progress outputer on a shown page, the
// window's events pumped on their time budget), in turns, and prints the
// medians. Also the longest wait between two pumps during the window runs,
// and how late a Stop click is seen and what the stopped run left behind.
// Needs a display: run under xvfb-run or with QT_QPA_PLATFORM=offscreen.
//
//   tarnwick_bench_window_road [FILE [TABLE [ROUNDS]]]

#include "app/UClassRegistration.h"
#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "bench/support/UBenchFixture.h"
#include "core/UError.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UMessagePump.h"
#include "engine/UOutputer.h"
#include "options/USessionModels.h"
#include "ui/wizards/UProgressConvertOutputer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tarnwick;

namespace {

/// The convert page's controls, as a person sees them during a run.
class TPage : public QWidget {
public:
    // Every widget has the page as its parent, so the page owns and deletes them; the list order
    // sets their order from top to bottom.
    TPage() {
        auto* layout = new QVBoxLayout(this);
        for (QWidget* widget :
             std::initializer_list<QWidget*>{notify, bar, percent, message, memo, stop}) {
            layout->addWidget(widget);
        }
        resize(620, 440);
    }

    // Member initialisers run before the constructor body, so the widgets already exist when the
    // loop adds them to the layout.
    QLabel* notify = new QLabel(this);
    QProgressBar* bar = new QProgressBar(this);
    QLabel* percent = new QLabel(this);
    QLabel* message = new QLabel(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    QPushButton* stop = new QPushButton(QStringLiteral("Stop"), this);
};

// The convert factories hold pointers to the connections of source and target, and the global
// store points at all four members, so the store must be cleared before a TSides is destroyed, as
// RunOnce does.
struct TSides {
    std::unique_ptr<TDBObjectFactory> source;
    std::unique_ptr<TDBObjectFactory> target;
    TDBConvertObjectFactory sourceConvert;
    TDBConvertObjectFactory targetConvert;
};

// Adds user and system time of the whole process, so the event handling in the window runs counts
// as well.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// worstGapMs is the longest time between the end of one pump and the start of the next; pumps
// counts how often the hook ran.
struct TRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long long rows = 0;
    double worstGapMs = 0;
    int pumps = 0;
};

// The count comes back as a field read as text and is then converted to a number.
long long Count(TUniConnection& connection, const QString& table) {
    TUniQuery query(&connection);
    query.SetSQL(QStringLiteral("select count(*) from \"") + table + QLatin1Char('"'));
    query.Open();
    return query.Field(0).AsString().toLongLong();
}

/// Logs on to the Access file and to a new SQLite file, as the application does.
void OpenSides(TSides& sides, const QString& file, const QString& targetFile) {
    sides.source = std::make_unique<TDBObjectFactory>(QStringLiteral("Access"));
    sides.source->Connection().SetDatabase(file);
    sides.source->Connection().Connect();
    sides.target = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
    sides.target->Connection().SetDatabase(targetFile);
    sides.target->Connection().CreateDatabase();
    sides.target->Connection().Connect();
    sides.sourceConvert.SetConnection(&sides.source->Connection());
    sides.targetConvert.SetConnection(&sides.target->Connection());
    TGlobalStore::SetSourceDBFactory(sides.source.get());
    TGlobalStore::SetTargetDBFactory(sides.target.get());
    TGlobalStore::SetSourceConvertFactory(&sides.sourceConvert);
    TGlobalStore::SetTargetConvertFactory(&sides.targetConvert);
}

// Writes the session to the same path on every call, overwriting the last one; the table is both
// the selected item and the name in the table map, so one table is copied.
QString WriteSession(const QTemporaryDir& dir, const QString& table) {
    const QString path = dir.filePath(QStringLiteral("bench.ula"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw TIoError(file.errorString());
    }
    file.write(QStringLiteral("[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\n"
                              "DestType=TableSet\nSelectedItems=%1\nLoadType=Replace\n"
                              "TableMaps=-1;%1;To Be Created\nErrorsToAllow=50\n")
                   .arg(table)
                   .toUtf8());
    return path;
}

/// One run; window: on the page with the pump, else as the command line runs.
/// stopAfterMs > 0 clicks Stop that long after the start and answers how late
/// the click was seen in stopLateMs.
TRun RunOnce(bool window, const QString& file, const QString& table, const QTemporaryDir& dir,
             int round, TDBToDBSessionObjectFactory& factory, int stopAfterMs = 0,
             double* stopLateMs = nullptr) {
    TSides sides;
    // Names such as cmd2.db and window2.db give each run its own target file; the run with Stop
    // uses round = rounds, so it does not reuse a timed round's file.
    const QString targetFile =
        dir.filePath(QStringLiteral("%1%2.db").arg(window ? "window" : "cmd").arg(round));
    OpenSides(sides, file, targetFile);
    auto session = TConvertSession::CreateFromFile(factory, WriteSession(dir, table));
    // The options point into the session's models and are reset to null before the session goes
    // out of scope.
    TGlobalStore::SetCurrentConvertTypeOptions(&session->Models().ConvertType());
    const QString logFile = dir.filePath(QStringLiteral("run.log"));

    TRun run;
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    std::unique_ptr<TPage> page;
    // Both outputers are built, but only the one matching the mode is handed to the executor.
    TLogConvertOutputer logOutputer;
    TProgressConvertOutputer progressOutputer;
    // Zero means no pump has run yet, so the first pump measures no gap.
    double lastPump = 0;
    if (window) {
        page = std::make_unique<TPage>();
        page->show();
        // Events are processed once so the page is shown and painted before timing begins.
        QApplication::processEvents();
        progressOutputer.SetControls(page->bar, page->message, page->memo, page->percent,
                                     page->notify);
        progressOutputer.SetLogFile(logFile);
        progressOutputer.Clear();
        progressOutputer.OutputLine(QStringLiteral("Converting..."));
        executor.SetOutputer(&progressOutputer);
        executor.SetSaveRecentCopy(true);
        // The page is the context object, so the connection ends when the page is destroyed.
        QObject::connect(page->stop, &QPushButton::clicked, page.get(),
                         [&executor] { executor.Stop(); });
        // Each gap runs from the end of the last pump's event processing to the start of this
        // pump, so it measures the conversion work done between pumps and leaves out the event
        // handling; with BENCH_GAPS set, gaps over 60 ms are printed with the rows converted so
        // far.
        SetMessagePumpHook([&] {
            const double now = TConvertStatus::NowTick();
            if (lastPump > 0) {
                run.worstGapMs = std::max(run.worstGapMs, now - lastPump);
                if (now - lastPump > 60 && qEnvironmentVariableIsSet("BENCH_GAPS")) {
                    std::printf("  gap %.1f ms before row %d\n", now - lastPump,
                                executor.Converter().Status().Converted);
                }
            }
            ++run.pumps;
            QApplication::processEvents();
            lastPump = TConvertStatus::NowTick();
        });
    } else {
        logOutputer.SetLogFile(logFile);
        executor.SetOutputer(&logOutputer);
        // An empty hook means no pumping, and it also clears a hook left by an earlier window run.
        SetMessagePumpHook({});
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuSeconds();
    if (stopAfterMs > 0) {
        // The due time is taken just before the timer starts; the timer can only fire while events
        // are processed, so the lateness includes the wait until the next pump after the due time.
        const double due = TConvertStatus::NowTick() + stopAfterMs;
        QTimer::singleShot(stopAfterMs, page.get(), [&, due] {
            *stopLateMs = TConvertStatus::NowTick() - due;
            page->stop->click();
        });
    }
    executor.Execute();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.cpuSeconds = CpuSeconds() - cpuStart;
    // The hook is cleared before run, lastPump and executor, which it captures by reference, go
    // out of scope.
    SetMessagePumpHook({});
    // Counting after the run shows, for the stopped run, how many rows were kept.
    run.rows = Count(sides.target->Connection(), table);
    // Every global pointer is reset before the session and sides are destroyed on return.
    TGlobalStore::SetCurrentConvertTypeOptions(nullptr);
    TGlobalStore::SetSourceDBFactory(nullptr);
    TGlobalStore::SetTargetDBFactory(nullptr);
    TGlobalStore::SetSourceConvertFactory(nullptr);
    TGlobalStore::SetTargetConvertFactory(nullptr);
    if (stopAfterMs > 0) {
        std::printf("stopped run: %lld rows kept, items failed or partly: %s\n", run.rows,
                    executor.FailedItems().join(QStringLiteral(", ")).toLocal8Bit().constData());
    }
    return run;
}

// Takes its argument by value and sorts the copy; with {3, 1, 2, 4} the sorted middle pair 2 and 3
// gives 2.5. Values must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const auto [file, table] = bench::BenchSource(argc, argv);
    // Five rounds when ROUNDS is not given.
    const int rounds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;
    // Classes are registered before any factory or session is built.
    RegisterProgramClasses();
    TGlobalStore::SetProgressStepCap(1000);
    // Rejected rows and the recent session copy go to folders of this run.
    QTemporaryDir dir;
    qputenv("XDG_DOCUMENTS_DIR", dir.filePath(QStringLiteral("documents")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    try {
        TDBToDBSessionObjectFactory factory;
        std::vector<double> cmd;
        std::vector<double> window;
        std::vector<double> cmdCpu;
        std::vector<double> windowCpu;
        double worstGap = 0;
        int pumps = 0;
        long long rows = 0;
        // The two modes take turns within each round, so a change in machine load during the
        // benchmark affects both alike.
        for (int round = 0; round < rounds; ++round) {
            const TRun byCmd = RunOnce(false, file, table, dir, round, factory);
            const TRun byWindow = RunOnce(true, file, table, dir, round, factory);
            std::printf("round %d: command line %6.3f s, %5.2f s CPU (%lld rows); window %6.3f s, "
                        "%5.2f s CPU (%lld rows, %d pumps, longest wait %.1f ms)\n",
                        round + 1, byCmd.seconds, byCmd.cpuSeconds, byCmd.rows, byWindow.seconds,
                        byWindow.cpuSeconds, byWindow.rows, byWindow.pumps, byWindow.worstGapMs);
            cmd.push_back(byCmd.seconds);
            window.push_back(byWindow.seconds);
            cmdCpu.push_back(byCmd.cpuSeconds);
            windowCpu.push_back(byWindow.cpuSeconds);
            worstGap = std::max(worstGap, byWindow.worstGapMs);
            // The pump and row counts printed are those of the last round.
            pumps = byWindow.pumps;
            rows = byWindow.rows;
        }
        const double cmdMedian = Median(cmd);
        const double windowMedian = Median(window);
        std::printf("table %s, %lld rows, median of %d rounds each, in turns\n",
                    table.toLocal8Bit().constData(), rows, rounds);
        std::printf("command line road: %6.3f s\nwindow road      : %6.3f s (%d pumps)\n",
                    cmdMedian, windowMedian, pumps);
        // The command line's median divided by the window's: 2.0 s against 2.5 s prints 80.0 %.
        std::printf("window speed     : %5.1f %% of the command line's\n",
                    100.0 * cmdMedian / windowMedian);
        std::printf("processor time   : command line %.2f s, window %.2f s (%.1f %%)\n",
                    Median(cmdCpu), Median(windowCpu), 100.0 * Median(cmdCpu) / Median(windowCpu));
        std::printf("longest wait between two pumps: %.1f ms\n", worstGap);
        double late = 0;
        // The stopped run comes after the medians are taken and is not part of them; Stop is
        // clicked 1000 ms in.
        RunOnce(true, file, table, dir, rounds, factory, 1000, &late);
        std::printf("Stop clicked 1 s into a run was seen %.1f ms after the click was due\n", late);
    } catch (const std::exception& error) {
        // Errors from logging on, writing or loading the session end the benchmark with exit code
        // 1.
        std::fprintf(stderr, "%s\n", ExceptionMessage(error).toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
