/*
 * Runs the workspace jobs as child processes. Jobs are grouped into lines by key, and the lines
 * are kept in the order in which each key first appears. Each pass of the loop starts a job in any
 * idle line while fewer than atOnce are running, then polls every running process, collects its
 * standard output and calls done when it has ended. The function returns when nothing is running:
 * either every job has ended, or the stop flag is set and the processes under way have ended. Jobs
 * that never started keep exitCode -1, and done is not called for them.
 */
#include "app/UWorkspaceJobs.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <deque>
#include <map>
#include <memory>

namespace tarnwick {

namespace {

/// One line of jobs that share a key, and the process of the one under way.
struct TLine {
    std::deque<TWorkspaceJob*> waiting;
    TWorkspaceJob* running = nullptr;
    std::unique_ptr<QProcess> process;
};

} // namespace

void RunWorkspaceJobs(std::vector<TWorkspaceJob>& jobs, int atOnce, const QString& program,
                      const QStringList& arguments, const QStringList& environment,
                      const std::atomic<bool>* stop,
                      const std::function<void(const TWorkspaceJob&)>& done) {
    std::map<QString, TLine> lines;
    // A std::map walks its keys in sorted order, so this list keeps first-appearance order for
    // starting the lines.
    std::vector<QString> order; // keys in the order of their first job
    for (TWorkspaceJob& job : jobs) {
        if (lines.find(job.key) == lines.end()) {
            order.push_back(job.key);
        }
        lines[job.key].waiting.push_back(&job);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment) {
        // Each variable is split at its first '=': "A=b=c" sets A to "b=c", and a text without '='
        // sets that name to an empty value.
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    }
    auto stopped = [stop] { return stop != nullptr && stop->load(); };
    auto start = [&](TLine& line) {
        line.running = line.waiting.front();
        line.waiting.pop_front();
        line.process = std::make_unique<QProcess>();
        line.process->setProcessEnvironment(env);
        // The child's standard error passes straight to this process's standard error; only its
        // standard output is captured, as the job's summary.
        line.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        line.process->start(program,
                            QStringList{QStringLiteral("session=") + line.running->sessionFile} +
                                arguments);
    };
    auto finish = [&](TLine& line) {
        QProcess& process = *line.process;
        line.running->summary += process.readAllStandardOutput();
        // -1 when the process crashed or failed to start, otherwise the exit code the child gave.
        line.running->exitCode = process.exitStatus() == QProcess::NormalExit &&
                                         process.error() != QProcess::FailedToStart
                                     ? process.exitCode()
                                     : -1;
        done(*line.running);
        line.running = nullptr;
        // Destroying the finished QProcess frees the line for its next job.
        line.process.reset();
    };
    for (;;) {
        int running = 0;
        for (const QString& key : order) {
            // The count is made again on each pass, because processes end between passes.
            running += lines[key].running != nullptr ? 1 : 0;
        }
        // New jobs while there is room, lines in the order of their first job.
        for (const QString& key : order) {
            TLine& line = lines[key];
            // With atOnce 2 and lines A, B and C all waiting, A and B start and C waits for a free
            // place. With atOnce 0 or less nothing starts and the function returns at once.
            if (running < atOnce && line.running == nullptr && !line.waiting.empty() &&
                !stopped()) {
                start(line);
                ++running;
            }
        }
        if (running == 0) {
            return;
        }
        for (const QString& key : order) {
            TLine& line = lines[key];
            if (line.running == nullptr) {
                continue;
            }
            // The processes are asked to terminate again on each pass for as long as the stop flag
            // is set.
            if (stopped()) {
                // Each process rolls back the item under way, as a stop does.
                line.process->terminate();
            }
            if (line.process->state() == QProcess::NotRunning ||
                line.process->waitForFinished(50)) {
                finish(line);
            } else {
                // Output read while the process is still running is added to its summary as it
                // arrives.
                line.running->summary += line.process->readAllStandardOutput();
            }
        }
    }
}

} // namespace tarnwick
