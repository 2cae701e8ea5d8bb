/*
 * Finds the fixture and output folders from environment variables and reads test files: Access
 * fixtures with their listed passwords, JSON objects, JSON lines and a file's permission bits.
 * Each reader gives an empty result rather than failing when its file cannot be opened.
 */
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <map>

#include <sys/stat.h>

namespace tarnwick::test {

QString FixturesDir() {
    const QString dir = qEnvironmentVariable("TARNWICK_FIXTURES");
    // Empty when the variable is unset or names no existing folder.
    if (dir.isEmpty() || !QDir(dir).exists()) {
        return {};
    }
    return QDir(dir).absolutePath();
}

bool CopyAccessFixture(const QString& fixture, const QString& target) {
    // QFile::copy fails when the target exists; the copy is then made owner-writable, so a
    // read-only fixture gives a copy that can be changed.
    return QFile::copy(FixturesDir() + QStringLiteral("/access/") + fixture, target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}

QString FixturePassword(const QString& fileName) {
    // The passwords the fixtures' README gives.
    static const std::map<QString, QString> passwords = {
        {QStringLiteral("V2000_with-password.mdb"), QStringLiteral("password")},
        {QStringLiteral("db2007-oldenc.accdb"), QStringLiteral("Test123")},
        {QStringLiteral("db2013-enc.accdb"), QStringLiteral("1234")},
        {QStringLiteral("db-nonstandard.accdb"), QStringLiteral("password")}};
    const auto found = passwords.find(fileName);
    return found == passwords.end() ? QString() : found->second;
}

QJsonObject ReadJsonObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Invalid JSON or a top-level array also gives an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::vector<QJsonObject> ReadJsonLines(const QString& path) {
    std::vector<QJsonObject> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Blank lines are skipped, but a line that does not parse still adds an empty object.
        if (!line.trimmed().isEmpty())
            rows.push_back(QJsonDocument::fromJson(line).object());
    }
    return rows;
}

int FileMode(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return -1;
    }
    // Permission bits with the setuid, setgid and sticky bits: a file of mode 0600 gives 384; -1
    // when stat fails.
    return static_cast<int>(status.st_mode & 07777);
}

QString TestOutputDir() {
    QString dir = qEnvironmentVariable("TARNWICK_TEST_OUTPUT");
    if (dir.isEmpty()) {
        dir = QDir::tempPath() + QStringLiteral("/tarnwick-test-output");
    }
    QDir().mkpath(dir);
    return dir;
}

} // namespace tarnwick::test
