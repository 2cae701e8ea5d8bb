#include "tests/support/UTestSupport.h"

#include <QDir>

namespace tarnwick::test {

QString FixturesDir() {
    const QString dir = qEnvironmentVariable("TARNWICK_FIXTURES");
    if (dir.isEmpty() || !QDir(dir).exists()) {
        return {};
    }
    return QDir(dir).absolutePath();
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
