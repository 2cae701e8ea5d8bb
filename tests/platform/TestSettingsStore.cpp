/*
 * Exercises TIniSettingsStore, a registry-style store of named values under backslash-separated
 * keys, kept in an INI file. The tests cover exact round trips, case-insensitive keys, integer
 * reads, key listing and deletion, two instances sharing one file, and the rule that reading never
 * creates the file. Each test gets a store on a path inside a fresh temporary directory.
 */
#include "platform/portable/UIniSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

namespace {
class SettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // The nested folder does not exist yet in the fresh directory, so the store starts with no
    // file.
    TIniSettingsStore m_store{m_dir.filePath("nested/settings.ini")};
};
} // namespace

TEST_F(SettingsStoreTest, NamesAndValuesComeBackExactly) {
    const QString key = QStringLiteral("Software\\Korvanta\\Tarnwick\\RecentFiles");
    // These names clash with INI syntax: separators, section brackets, comment marks, percent,
    // padding, the empty name, @ forms, a line break and non-ASCII text with a U+3000 space. Each
    // one must come back unchanged, and so must its value.
    const QString names[] = {
        "C:\\data\\orders.uld",
        "a=b",
        "[section]",
        ";comment",
        "#hash",
        "50%",
        " padded ",
        "",
        "@",
        "@key",
        "line\nbreak",
        QString::fromUtf8("Größe \u3000"),
    };
    for (const QString& name : names) {
        m_store.WriteString(key, name, name + QStringLiteral(" = value; with|all,sorts\\ "));
    }
    for (const QString& name : names) {
        EXPECT_EQ(m_store.ReadString(key, name),
                  name + QStringLiteral(" = value; with|all,sorts\\ "))
            << name.toStdString();
    }
    // ValueNames lists them in the order they were written.
    EXPECT_EQ(m_store.ValueNames(key), QStringList(std::begin(names), std::end(names)));
}

TEST_F(SettingsStoreTest, KeysIgnoreCaseAndSeparators) {
    m_store.WriteString("Software\\Korvanta\\Tarnwick", "NotShowLaunch", "-1");
    // Leading and trailing backslashes are ignored in keys, and letter case is ignored in keys and
    // value names.
    EXPECT_EQ(m_store.ReadString("\\software\\KORVANTA\\tarnwick\\", "notshowlaunch"), "-1");
    EXPECT_TRUE(m_store.KeyExists("Software\\Korvanta\\Tarnwick"));
    // A parent of a written key is not reported as a key in its own right.
    EXPECT_FALSE(m_store.KeyExists("Software\\Korvanta"));
    EXPECT_FALSE(m_store.ReadString("Software\\Korvanta\\Tarnwick", "Missing").has_value());
}

TEST_F(SettingsStoreTest, IntegersKeysAndDeletion) {
    m_store.WriteInteger("Software\\Korvanta\\AccessList\\x.mdb", "UseUnicode", 1);
    m_store.WriteString("Software\\Korvanta\\AccessList\\x.mdb", "Text", "abc");
    m_store.CreateKey("Software\\Korvanta\\Empty");
    EXPECT_EQ(m_store.ReadInteger("Software\\Korvanta\\AccessList\\x.mdb", "UseUnicode"), 1);
    // A non-numeric value reads as no integer, not as zero.
    EXPECT_FALSE(m_store.ReadInteger("Software\\Korvanta\\AccessList\\x.mdb", "Text").has_value());
    EXPECT_TRUE(m_store.KeyExists("Software\\Korvanta\\Empty"));
    EXPECT_TRUE(m_store.ValueNames("Software\\Korvanta\\Empty").isEmpty());
    // Deleting by value name ignores case too.
    m_store.DeleteValue("Software\\Korvanta\\AccessList\\x.mdb", "text");
    EXPECT_FALSE(m_store.ValueExists("Software\\Korvanta\\AccessList\\x.mdb", "Text"));
    // Deleting a key removes its subkeys and leaves its siblings alone.
    m_store.DeleteKey("Software\\Korvanta\\AccessList");
    EXPECT_FALSE(m_store.KeyExists("Software\\Korvanta\\AccessList\\x.mdb"));
    EXPECT_TRUE(m_store.KeyExists("Software\\Korvanta\\Empty"));
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    // The second store sees the first store's writes with no reload call.
    TIniSettingsStore other(m_store.FileName());
    m_store.WriteString("K", "a", "1");
    other.WriteString("K", "b", "2");
    EXPECT_EQ(m_store.ReadString("K", "b"), "2");
    EXPECT_EQ(other.ReadString("K", "a"), "1");
}

TEST_F(SettingsStoreTest, SubKeysAreListedOnceInTheOrderWritten) {
    const QString list = QStringLiteral("Software\\Korvanta\\SqliteList");
    m_store.WriteString(list + "\\/data/b.db", "Database", "/data/b.db");
    m_store.WriteString(list + "\\C://data//[a];%.db", "Database", "x");
    m_store.WriteString(list + "\\/DATA/B.DB", "UseSSH", "0"); // the same key, other case
    m_store.WriteString(list + "\\deep\\er", "x", "1");        // known only through a deeper key
    m_store.WriteString(list, "LastSourceServer", "/data/b.db");
    m_store.WriteString("Software\\Korvanta\\SqliteListOther\\no", "x", "1");
    // Subkeys are unique regardless of case and keep the first spelling in the order written. A
    // key known only through a deeper key is listed by its first part. SqliteListOther shares the
    // prefix but is not a child.
    EXPECT_EQ(m_store.KeyNames(list), QStringList({"/data/b.db", "C://data//[a];%.db", "deep"}));
    EXPECT_TRUE(m_store.KeyNames(list + "\\missing").isEmpty());
}

TEST_F(SettingsStoreTest, ReadingCreatesNothingAndTheFileIsPrivate) {
    const QString key = QStringLiteral("Software\\Korvanta\\AccessList\\x.mdb");
    EXPECT_FALSE(m_store.ReadString(key, "Password").has_value());
    EXPECT_FALSE(m_store.KeyExists(key));
    EXPECT_TRUE(m_store.KeyNames("Software").isEmpty());
    // None of the reads above created the file.
    EXPECT_FALSE(QFile::exists(m_store.FileName()));
    m_store.WriteString(key, "Password", "F42D1F4AFC3D9FBD");
    // The first write creates the file with mode 0600, readable and writable by the owner only.
    EXPECT_EQ(test::FileMode(m_store.FileName()), 0600);
    EXPECT_FALSE(m_store.ReadString(key + "\\sub", "x").has_value());
    EXPECT_FALSE(m_store.KeyExists(key + "\\sub"));
}

} // namespace tarnwick
