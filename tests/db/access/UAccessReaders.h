#pragma once

// The readers of Access files the writer's tests compare with, besides the
// program's own: mdbtools' command-line tools and the npm package mdb-reader
// (tests/tools/read-access.mjs, installed by scripts/install-deps.sh).

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tarnwick::test {

/// How a run of a reader ended: its exit code (-1 for a crash or a run that
/// did not finish) and what it printed.
struct TToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline TToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    TToolRun run;
    if (!process.waitForFinished(60000)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline bool HaveMdbTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("mdb-schema")).isEmpty();
}

/// Why mdb-reader cannot be run here, or empty when it can.
inline QString MdbReaderMissing() {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
        return QStringLiteral("node is not installed (scripts/install-deps.sh installs it)");
    }
    const QString tools = QStringLiteral(TARNWICK_TEST_TOOLS_DIR);
    if (!QFile::exists(tools + QStringLiteral("/node_modules/mdb-reader/package.json"))) {
        return QStringLiteral("the npm package mdb-reader is missing: run npm ci in ") + tools;
    }
    return {};
}

/// mdb-reader's reading of the file (read-access.mjs), opened with the
/// password when one is given.
inline TToolRun RunMdbReader(const QString& file, const QString& password) {
    QStringList arguments = {QStringLiteral(TARNWICK_TEST_TOOLS_DIR "/read-access.mjs"), file};
    if (!password.isEmpty()) {
        arguments << password;
    }
    return RunTool(QStandardPaths::findExecutable(QStringLiteral("node")), arguments);
}

/// The JSON a run of mdb-reader printed.
inline QJsonObject ReadJson(const TToolRun& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

} // namespace tarnwick::test
