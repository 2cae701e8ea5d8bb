#pragma once

#include "core/UError.h"

#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

/// Lets GoogleTest print texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tarnwick::test {

/// The fixtures folder named by TARNWICK_FIXTURES, or empty when it is not
/// set or does not exist.
QString FixturesDir();

/// The message of the TError the call raises, or "(no error)".
template <typename CallT> QString ErrorOf(CallT call) {
    try {
        call();
    } catch (const TError& error) {
        return error.Message();
    }
    return QStringLiteral("(no error)");
}

/// Copies the Access fixture file (a name in the fixtures' access folder) to
/// target, writable by its owner as a user's file is; whether it was copied.
[[nodiscard]] bool CopyAccessFixture(const QString& fixture, const QString& target);

/// The password a fixture file is opened with (empty for files without one).
QString FixturePassword(const QString& fileName);

/// The JSON object of a file; empty when the file cannot be read.
QJsonObject ReadJsonObject(const QString& path);
/// The objects of a JSON-lines file, one a line; empty when it cannot be read.
std::vector<QJsonObject> ReadJsonLines(const QString& path);

/// The permission bits of a file (0600 for owner read and write), or -1
/// when the file does not exist.
int FileMode(const QString& path);

/// Folder for files a test leaves behind for people to look at (screenshots).
QString TestOutputDir();

} // namespace tarnwick::test

/// Skips the current test, with a message, when the fixtures are not there.
#define TARNWICK_REQUIRE_FIXTURES()                                                                \
    do {                                                                                           \
        if (::tarnwick::test::FixturesDir().isEmpty()) {                                           \
            GTEST_SKIP() << "TARNWICK_FIXTURES is not set or missing: fixture test skipped";       \
        }                                                                                          \
    } while (false)
