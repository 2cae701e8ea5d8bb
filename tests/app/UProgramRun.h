#pragma once

// The Tarnwick program run as a process, as a user or a scheduler runs it,
// and the rows of the SQLite files it writes.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace tarnwick::test {

struct TProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs the program with the arguments, without a display, within two minutes.
inline TProgramRun RunProgram(const QStringList& arguments, const QString& workDir = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    if (!workDir.isEmpty()) {
        process.setWorkingDirectory(workDir);
    }
    process.start(QStringLiteral(TARNWICK_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

/// The rows of a statement on a SQLite file, each row's values joined by "|"
/// (NULL as "<null>"); a failing statement gives one row "error: " + message.
inline QStringList SqliteRows(const QString& file, const QString& sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("error: cannot open ") + file};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        rows.append(QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close(db);
        return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList values;
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            const auto* text = sqlite3_column_text(statement, column);
            values.append(text == nullptr ? QStringLiteral("<null>")
                                          : QString::fromUtf8(reinterpret_cast<const char*>(text)));
        }
        rows.append(values.join(QLatin1Char('|')));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

/// Runs statements on a SQLite file, creating it; false on an error.
inline bool SqliteExec(const QString& file, const QString& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const bool ok =
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace tarnwick::test
