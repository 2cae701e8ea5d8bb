#pragma once

// The sessions of a workspace run several at a time: each session in a
// process of its own (this program again, with the session and the
// arguments the run passes on), as many at once as asked for; sessions that
// write into the same SQLite file run one after another in one line.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace tarnwick {

struct TWorkspaceJob {
    QString sessionFile;
    /// Jobs of one key (their SQLite file) run one after another.
    QString key;
    /// How its process ended: its exit status (-1 when it crashed or did
    /// not start) and the summary it printed on standard output.
    int exitCode = -1;
    QByteArray summary;
};

/// Runs the jobs, at most jobs at a time, each as program + its session
/// argument + arguments, with the extra environment variables; stop (not
/// owned; null for none) ends the processes under way (each rolls its item
/// back) and starts no more. done is told of each job as it ends.
void RunWorkspaceJobs(std::vector<TWorkspaceJob>& jobs, int atOnce, const QString& program,
                      const QStringList& arguments, const QStringList& environment,
                      const std::atomic<bool>* stop,
                      const std::function<void(const TWorkspaceJob&)>& done);

} // namespace tarnwick
