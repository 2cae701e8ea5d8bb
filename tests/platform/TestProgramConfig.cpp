/*
 * Writes small INI texts to a temporary file and checks what TProgramConfig::Load reads back: the
 * read buffer size with its fallback, the empty-export flag, and the pass phrase with its default.
 */
#include "platform/UProgramConfig.h"

#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {

// In the four cases, DBRead's 500 wins. DBRead's 50 equals the default, so it yields to Unload's
// 7. With no DBRead, Unload's 9 is used. With neither section, the default 50 stays.
TEST(ProgramConfig, ReadBufferFallsBackToUnloadOnlyWhenDBReadGivesTheDefault) {
    QTemporaryDir dir;
    struct TCase {
        const char* text;
        int readBuffer;
        bool notCreateEmpty;
    };
    const TCase cases[] = {
        {"[DBRead]\r\nReadBuffer=500\r\n[Unload]\r\nReadBuffer=7\r\n", 500, false},
        {"[DBRead]\r\nReadBuffer=50\r\n[Unload]\r\nReadBuffer=7\r\n", 7, false},
        {"[Unload]\r\nReadBuffer=9\r\n[DBExport]\r\nNotCreateEmptyExportFile=1\r\n", 9, true},
        {"[DBExport]\r\nNotCreateEmptyExportFile=0\r\n", 50, false},
    };
    // Each pass truncates and rewrites the same path, so no case sees keys left by an earlier
    // case.
    for (const TCase& c : cases) {
        const QString path = dir.filePath("config.ini");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        const TProgramConfig config = TProgramConfig::Load(path);
        EXPECT_EQ(config.readBuffer, c.readBuffer) << c.text;
        EXPECT_EQ(config.notCreateEmptyExportFile, c.notCreateEmpty) << c.text;
    }
    // A missing file loads without failing and gives the default buffer.
    EXPECT_EQ(TProgramConfig::Load(dir.filePath("missing.ini")).readBuffer, 50);
}

TEST(ProgramConfig, PassPhraseOfStoredPasswords) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    // Before any file exists, Load gives the default phrase.
    EXPECT_EQ(TProgramConfig::Load(path).passPhrase, "12345");
    const std::pair<const char*, const char*> cases[] = {
        {"[Logon]\r\nPassPhrase=70913\r\n", "70913"},
        {"[logon]\r\npassphrase = a phrase \r\n", "a phrase"},
        {"[Logon]\r\nPassPhrase=\r\n", "12345"},
        {"[DBRead]\r\nReadBuffer=10\r\n", "12345"},
    };
    // Section and key names match in any case and the value is trimmed. An empty value or a
    // missing Logon section falls back to the default.
    for (const auto& [text, phrase] : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_EQ(TProgramConfig::Load(path).passPhrase, QString::fromLatin1(phrase)) << text;
    }
}

} // namespace tarnwick
