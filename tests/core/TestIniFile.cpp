/*
 * Exercises TIniFile, which keeps the parsed lines so that ToBytes returns the input unchanged and
 * each write edits only its own key's line. Section and key lookups ignore case, and of two
 * sections with the same name the first wins. A file path loads on construction and is written
 * back by UpdateFile. UpdateFile keeps the file's own byte encoding and, once the file is saved
 * owner-only, its permissions.
 */
#include "core/UIniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

namespace {
// A session file as another program wrote it: mixed line ends, comments,
// values full of separators, a key before any section and no final line end.
const QByteArray kSession = "stray=1\r\n"
                            "[Load]\r\n"
                            "ConvertType=TableToTable\r\n"
                            "FieldMaps=-1;a,b;c|0;d=e;f\\g\r\n"
                            "Path = C:\\data\\in.mdb \r\n"
                            "; a comment=not a key\r\n"
                            "\r\n"
                            "[SourceDB]\n"
                            "Database=\"quoted\"\n"
                            "Empty=\n"
                            "[load]\r\n"
                            "ConvertType=shadowed";

TEST(IniFile, RoundTripsByteForByte) {
    const TIniFile ini = TIniFile::FromBytes(kSession);
    // Byte-for-byte equality covers the mixed CRLF and LF ends, the comment, the blank line, the
    // key before any section and the missing final line end.
    EXPECT_EQ(ini.ToBytes(), kSession);
}

TEST(IniFile, ReadsRawValuesWithoutRegardToCase) {
    const TIniFile ini = TIniFile::FromBytes(kSession);
    // Values are returned raw: everything after the first '=' stays, including further equals
    // signs, semicolons and backslashes.
    EXPECT_EQ(ini.ReadString("LOAD", "fieldmaps"), "-1;a,b;c|0;d=e;f\\g");
    // Spaces around the name and the value are trimmed on reading.
    EXPECT_EQ(ini.ReadString("load", "path"), "C:\\data\\in.mdb");
    // Quotes are not stripped from values.
    EXPECT_EQ(ini.ReadString("SourceDB", "Database"), "\"quoted\"");
    EXPECT_EQ(ini.ReadString("Load", "ConvertType"), "TableToTable"); // first section wins
    // A line starting with ';' is a comment and never a key, even though it holds '='.
    EXPECT_EQ(ini.ReadString("Load", "; a comment", "dflt"), "dflt");
    // Keys before the first section cannot be reached, not even through an empty section name.
    EXPECT_EQ(ini.ReadString("", "stray", "dflt"), "dflt");
    EXPECT_TRUE(ini.ValueExists("sourcedb", "empty"));
    // The lowercase [load] is the same section as [Load], so it is listed only once.
    EXPECT_EQ(ini.ReadSections(), QStringList({"Load", "SourceDB"}));
    EXPECT_EQ(ini.ReadSection("Load"), QStringList({"ConvertType", "FieldMaps", "Path"}));
}

TEST(IniFile, WritesChangeOnlyTheirLine) {
    TIniFile ini = TIniFile::FromBytes(kSession);
    // Rewriting an existing key replaces its whole line with name=value, dropping the original
    // spacing while keeping that line's CRLF.
    ini.WriteString("LOAD", "path", "D:\\x=y;z");
    // A new key goes right after the last non-blank line of the section's first occurrence.
    ini.WriteString("Load", "NewKey", "v");
    // A new section goes at the end. The missing final line end is first completed with CRLF, and
    // no blank line is inserted before the header.
    ini.WriteString("TargetDB", "Database", "out.sqlite");
    QByteArray expected = kSession;
    expected.replace("Path = C:\\data\\in.mdb \r\n", "Path=D:\\x=y;z\r\n");
    expected.replace("; a comment=not a key\r\n", "; a comment=not a key\r\nNewKey=v\r\n");
    expected += "\r\n[TargetDB]\r\nDatabase=out.sqlite\r\n";
    EXPECT_EQ(ini.ToBytes(), expected);
    EXPECT_EQ(ini.ReadString("load", "PATH"), "D:\\x=y;z");
}

TEST(IniFile, NumbersBooleansAndErasing) {
    TIniFile ini = TIniFile::FromBytes("[DBRead]\r\nReadBuffer=500\r\nBad=x\r\nHex=$1F\r\n");
    EXPECT_EQ(ini.ReadInteger("dbread", "ReadBuffer", 50), 500);
    EXPECT_EQ(ini.ReadInteger("dbread", "Bad", 50), 50);
    // A leading '$' reads the value as hex, so $1F is 31.
    EXPECT_EQ(ini.ReadInteger("dbread", "Hex", 0), 31);
    // ReadBool treats 500 as true, as it does any nonzero integer.
    EXPECT_TRUE(ini.ReadBool("dbread", "ReadBuffer", false));
    ini.WriteBool("dbread", "Flag", false);
    // WriteBool stores false as "0".
    EXPECT_EQ(ini.ReadString("dbread", "Flag"), "0");
    ini.DeleteKey("DBREAD", "bad");
    EXPECT_FALSE(ini.ValueExists("DBRead", "Bad"));
    ini.EraseSection("dbread");
    EXPECT_FALSE(ini.SectionExists("DBRead"));
    // Erasing the only section leaves no bytes at all.
    EXPECT_TRUE(ini.ToBytes().isEmpty());
}

TEST(IniFile, SavesAndReloadsKeepingEncoding) {
    QTemporaryDir dir;
    const QString path = dir.filePath("config.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are Latin-1, not UTF-8. Reading must decode them to Größe, and the save below
        // must write them back unchanged rather than re-encoding them.
        file.write("[Unload]\r\nName=Gr\xF6\xDF\x65\r\n"); // Latin-1, not UTF-8
    }
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Unload", "Name"), QString::fromUtf8("Größe"));
    ini.WriteString("Unload", "Other", "x");
    ini.UpdateFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Unload]\r\nName=Gr\xF6\xDF\x65\r\nOther=x\r\n"));
    // A missing file loads as empty instead of raising an error.
    EXPECT_FALSE(TIniFile(dir.filePath("missing.ini")).SectionExists("x"));
}

TEST(IniFile, AFileMadePrivateStaysPrivate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("session.uld");
    TIniFile ini(path);
    ini.WriteString("SourceDB", "Password", "F42D1F4AFC3D9FBD");
    // OwnerOnly gives mode 0600, and the plain UpdateFile that follows leaves that mode in place.
    ini.UpdateFile(TFileAccess::OwnerOnly);
    EXPECT_EQ(test::FileMode(path), 0600);
    // A later plain save (the options of the same session) keeps the mode.
    ini.WriteString("Load", "ConvertType", "TableToTable");
    ini.UpdateFile();
    EXPECT_EQ(test::FileMode(path), 0600);
    EXPECT_EQ(TIniFile(path).ReadString("SourceDB", "Password"), "F42D1F4AFC3D9FBD");
}

} // namespace
} // namespace tarnwick
