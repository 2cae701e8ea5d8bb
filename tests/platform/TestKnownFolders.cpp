/*
 * These tests replace the process-wide known-folders provider with fixed paths under a temporary
 * folder. They check that the data-folder getters create the folder and return it with a trailing
 * slash, and that a folder that cannot be created raises a TIoError naming it. Another test checks
 * that the default provider stays inside the runner's private home, and ExecutableBaseName is
 * tested on several suffixes.
 */
#include "platform/UKnownFolders.h"

#include "core/UError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

namespace {
// TFixedFolders puts each known folder under one root, so the tests stay inside a temporary
// folder.
class TFixedFolders : public TKnownFolders {
public:
    explicit TFixedFolders(QString root) : m_root(std::move(root)) {}
    QString ApplicationData() const override { return m_root + "/appdata"; }
    QString Documents() const override { return m_root + "/docs"; }
    QString Configuration() const override { return m_root + "/config"; }

private:
    QString m_root;
};
} // namespace

TEST(KnownFolders, DataFoldersAreCreatedOrRefusedWithTheMessage) {
    QTemporaryDir dir;
    SetKnownFolders(std::make_unique<TFixedFolders>(dir.path()));
    EXPECT_EQ(GetAppDataFolder("Tarnwick"), dir.path() + "/appdata/Tarnwick/");
    EXPECT_TRUE(QDir(dir.path() + "/appdata/Tarnwick").exists());
    EXPECT_EQ(GetDocumentsFolder("Tarnwick"), dir.path() + "/docs/Tarnwick/");

    // A plain file named Blocked makes creating a folder beneath it fail.
    QFile blocker(dir.path() + "/appdata/Blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        GetAppDataFolder("Blocked/Sub");
        FAIL() << "a folder under a file must not be creatable";
    } catch (const TIoError& error) {
        EXPECT_EQ(error.Message(), "Cannot create \"" + dir.path() + "/appdata/Blocked/Sub/\"");
    }
    SetKnownFolders(nullptr);
}

TEST(KnownFolders, DefaultFoldersFollowTheTestHome) {
    // The test runner gives every test a private home; the real folders are never touched.
    const QString home = qEnvironmentVariable("HOME");
    // This check stops the test if HOME is not the runner's private home.
    ASSERT_TRUE(home.contains("test-home")) << home.toStdString();
    EXPECT_TRUE(GetAppDataFolder("Tarnwick").startsWith(home));
    EXPECT_TRUE(KnownFolders().Configuration().startsWith(home));
}

TEST(KnownFolders, ExecutableBaseNameDropsTheFirstLowerCaseExe) {
    EXPECT_EQ(ExecutableBaseName("/opt/bin/Tarnwick"), "Tarnwick");
    EXPECT_EQ(ExecutableBaseName("C:/x/Tarnwick.exe"), "Tarnwick");
    // Only a lower-case ".exe" is dropped.
    EXPECT_EQ(ExecutableBaseName("TARNWICK.EXE"), "TARNWICK.EXE");
    // Only one ".exe" is dropped.
    EXPECT_EQ(ExecutableBaseName("a.exe.exe"), "a.exe");
}

} // namespace tarnwick
