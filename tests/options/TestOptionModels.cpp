// The options model without databases: conversion types, the session file
// reader, list values, row selection and the error limit.

#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDataConvertModel.h"
#include "options/UMyIniFile.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Gives each test its own temporary folder, which QTemporaryDir removes when the fixture is
// destroyed.
class OptionModelsTest : public ::testing::Test {
protected:
    /// Writes the text (LF made CR LF) to a file of the temporary folder.
    QString WriteFile(const QString& name, const QByteArray& text) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT is used instead of ASSERT because gtest's ASSERT cannot be used in a function
        // that returns a value; a failed open still returns the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(text).replace("\n", "\r\n"));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST(ConvertTypeOptions, TypesAreDerivedFromTheConvertType) {
    struct TCase {
        const char* convertType;
        const char* sourceType;
        const char* destType;
        bool oneToOne, manyToOne, manyToMany;
    };
    // Source and destination types come from the parts before and after "To"; the store type is
    // empty for all four. The single-item kinds are one-to-one, a set into a table is many-to-one,
    // and set to set is many-to-many.
    const TCase cases[] = {
        {"TableToTable", "Table", "Table", true, false, false},
        {"QueryToTable", "Query", "Table", true, false, false},
        {"TableSetToTable", "TableSet", "Table", false, true, false},
        {"TableSetToTableSet", "TableSet", "TableSet", false, false, true},
    };
    for (const TCase& c : cases) {
        const auto options = TConvertTypeOptions::CreateByName(QString::fromLatin1(c.convertType));
        SCOPED_TRACE(c.convertType);
        EXPECT_EQ(options->SourceType(), QLatin1String(c.sourceType));
        EXPECT_EQ(options->DestType(), QLatin1String(c.destType));
        EXPECT_TRUE(options->SourceStoreType().isEmpty());
        EXPECT_EQ(options->IsOneToOne(), c.oneToOne);
        EXPECT_EQ(options->IsManyToOne(), c.manyToOne);
        EXPECT_EQ(options->IsManyToMany(), c.manyToMany);
    }
    TConvertTypeOptions partial;
    // Only the convert type and destination type are set; CloneFilled derives the missing source
    // type from the convert type.
    partial.SetConvertType(QStringLiteral("TableSetToTable"));
    partial.SetDestType(QStringLiteral("Table"));
    const auto filled = TConvertTypeOptions::CloneFilled(partial);
    EXPECT_EQ(filled->SourceType(), QStringLiteral("TableSet"));
    // Describe lists the four fields in a fixed order, so an empty store type leaves the text
    // ending in ": ".
    EXPECT_EQ(filled->Describe(), QStringLiteral("ConvertType: TableSetToTable, SourceType: "
                                                 "TableSet, DestType: Table, SourceStoreType: "));
}

TEST_F(OptionModelsTest, TheSectionIsFoundWithoutRegardToCase) {
    // The header and the keys are written in mixed case and still match; the section is reported
    // with the spelling "Load".
    const QString capitals =
        WriteFile(QStringLiteral("a.uld"), "[LOAD]\nconverttype=QueryToTable\nSOURCETYPE=Query\n"
                                           "DestType=Table\n");
    EXPECT_EQ(TDataConvertModel::DetectSection(capitals), QStringLiteral("Load"));
    const auto options = TConvertTypeOptions::CreateFromFile(capitals);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->ConvertType(), QStringLiteral("QueryToTable"));
    EXPECT_EQ(options->SourceType(), QStringLiteral("Query"));

    // The first header of the list that occurs wins, not the first in the file.
    const QString two = WriteFile(QStringLiteral("b.uld"), "[Convert]\nA=1\n[Unload]\nB=2\n");
    // Although [Convert] comes first in the file, the detected section is Unload.
    EXPECT_EQ(TDataConvertModel::DetectSection(two), QStringLiteral("Unload"));

    // An unknown section yields an empty name, and creating options from that file yields null.
    const QString none = WriteFile(QStringLiteral("c.uld"), "[Other]\nConvertType=TableToTable\n");
    EXPECT_TRUE(TDataConvertModel::DetectSection(none).isEmpty());
    EXPECT_EQ(TConvertTypeOptions::CreateFromFile(none), nullptr);
    const QString noDest =
        WriteFile(QStringLiteral("d.uld"), "[Load]\nConvertType=TableToTable\nSourceType=Table\n");
    EXPECT_EQ(TConvertTypeOptions::CreateFromFile(noDest), nullptr)
        << "types count only when both are present";
}

TEST_F(OptionModelsTest, LongValuesAreCutAtTheReadersLimit) {
    // A holds 300000 characters and B holds 310000.
    const QByteArray whole(300000, 'a');
    const QByteArray longer(310000, 'b');
    const QString path =
        WriteFile(QStringLiteral("long.uld"), "[Load]\nA=" + whole + "\nB=" + longer + "\n");
    const TMyIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("A")).size(), 300000);
    // A comes back whole, while B is cut to its first 307200 characters.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Load"), QStringLiteral("B")),
              QString(QByteArray(307200, 'b')));
}

TEST(ListValues, SplittingFollowsTheFileRules) {
    // The value is trimmed before splitting. An empty value gives one empty item rather than an
    // empty list, and empty pieces are kept, including the one after a trailing separator.
    EXPECT_EQ(SplitListValue(QStringLiteral(" 1|3 "), QStringLiteral("|")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(SplitListValue(QString(), QStringLiteral("|")), QStringList{QString()});
    EXPECT_EQ(SplitListValue(QStringLiteral("a||b|"), QStringLiteral("|")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()}));

    struct TCase {
        const char* name;
        QStringList items;
        const char* text;
    };
    // Names holding a blank, comma or quote are wrapped in double quotes, with inner quotes
    // doubled. An empty name is written as "" so it survives the round trip; each row is checked
    // both ways.
    const TCase cases[] = {
        {"plain", {QStringLiteral("A"), QStringLiteral("B")}, "A,B"},
        {"blank",
         {QStringLiteral("Order Details"), QStringLiteral("Customers")},
         "\"Order Details\",Customers"},
        {"comma and quote",
         {QStringLiteral("a,b"), QStringLiteral("say \"hi\"")},
         "\"a,b\",\"say \"\"hi\"\"\""},
        {"empty", {QString(), QStringLiteral("x")}, "\"\",x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToCommaText(c.items), QString::fromUtf8(c.text));
        EXPECT_EQ(FromCommaText(QString::fromUtf8(c.text)), c.items);
    }
    // Older files: unquoted blanks separate names too.
    EXPECT_EQ(
        FromCommaText(QStringLiteral("A B, C,")),
        (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString()}));
}

TEST_F(OptionModelsTest, RowSelectionAndErrorLimitDefaults) {
    // A new object has the limit 50, an empty rows type and no partial load.
    TConvertMiscOptions fresh;
    EXPECT_EQ(fresh.ErrorsToAllow(), 50) << "a new session has the limit of a missing key";
    TConvertRowsSelectOptions rows;
    EXPECT_TRUE(rows.LoadRowsType().isEmpty());
    EXPECT_FALSE(rows.IsPart());

    struct TCase {
        const char* name;
        QByteArray keys;
        int errorsToAllow;
        int loadRows;
        int skipRows;
        bool part;
    };
    // Missing keys restore the limit to 50 although 3 was set before the load. An explicit 0 stays
    // 0, and "part" in lower case still selects a partial load. Negative counts become 0. Under
    // "All", LoadRows 10 is kept but the load is not partial.
    const TCase cases[] = {
        {"missing keys", "", 50, 0, 0, false},
        {"no limit", "ErrorsToAllow=0\nLoadRowsType=part\nLoadRows=10\nSkipRows=2\n", 0, 10, 2,
         true},
        {"negative counts", "LoadRowsType=Part\nLoadRows=-5\nSkipRows=-1\n", 50, 0, 0, true},
        {"all rows", "LoadRowsType=All\nLoadRows=10\n", 50, 10, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("rows.uld"), "[Load]\n" + c.keys);
        TConvertMiscOptions misc;
        // Setting 3 before each load shows that the load replaces the value even when its key is
        // missing.
        misc.SetErrorsToAllow(3);
        misc.LoadFromFile(path, QStringLiteral("Load"));
        // The same rows object is reused for every case, so each load must replace what the
        // previous case left, for example SkipRows 2 becoming 0.
        rows.LoadFromFile(path, QStringLiteral("Load"));
        EXPECT_EQ(misc.ErrorsToAllow(), c.errorsToAllow);
        EXPECT_EQ(rows.LoadRows(), c.loadRows);
        EXPECT_EQ(rows.SkipRows(), c.skipRows);
        EXPECT_EQ(rows.IsPart(), c.part);
    }
    // The setter clamps a negative count to 0, as loading does.
    rows.SetSkipRows(-3);
    EXPECT_EQ(rows.SkipRows(), 0);
}

TEST_F(OptionModelsTest, SavedOptionsLoadEqual) {
    const QString path = m_dir.filePath(QStringLiteral("new.uld"));
    TConvertRowsSelectOptions rows;
    rows.SetLoadRowsType(QStringLiteral("Part"));
    rows.SetLoadRows(25);
    rows.SetSkipRows(5);
    TConvertMiscOptions misc;
    misc.SetErrorsToAllow(0);
    misc.SetLogFile(QStringLiteral("/tmp/run log.txt"));
    rows.SaveToFile(path, QStringLiteral("Load"));
    // Both objects write into one file, rows first. Their keys follow each other under a single
    // [Load] header with CR LF endings, and the blank in the log path is not quoted.
    misc.SaveToFile(path, QStringLiteral("Load"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("[Load]\r\nLoadRowsType=Part\r\nLoadRows=25\r\nSkipRows=5\r\n"
                         "ErrorsToAllow=0\r\nLogFile=/tmp/run log.txt\r\n"));
    TConvertRowsSelectOptions rowsBack;
    TConvertMiscOptions miscBack;
    rowsBack.LoadFromFile(path, QStringLiteral("Load"));
    miscBack.LoadFromFile(path, QStringLiteral("Load"));
    EXPECT_TRUE(rows.Equals(rowsBack));
    EXPECT_TRUE(misc.Equals(miscBack));
    miscBack.SetLogFile(QStringLiteral("/tmp/other.txt"));
    EXPECT_FALSE(misc.Equals(miscBack));
    // Comparing with an object of another class raises an error naming both classes instead of
    // returning false.
    EXPECT_EQ(test::ErrorOf([&] { (void)misc.Equals(rows); }),
              QStringLiteral("Invalid class typecast: TConvertRowsSelectOptions is no "
                             "TConvertMiscOptions"));
}

} // namespace
} // namespace tarnwick
