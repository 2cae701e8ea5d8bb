// The table and field maps of set-to-set sessions: reading older forms,
// choosing the current item, refusing names the file cannot hold, and
// creating a missing destination table from its source on the fixture.

#include "options/UConvertMiscOptions.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"
#include "sql/UDBTableStruct.h"
#include "tests/options/USidesFixture.h"

namespace tarnwick {
namespace {

class ItemMapTest : public test::SidesTest {
protected:
    // Each call builds its own many-to-many models over the shared factory, so cases never see
    // each other's items.
    std::unique_ptr<TSessionModels> NewSession() {
        return std::make_unique<TSessionModels>(
            m_factory, TConvertTypeOptions::CreateByName(QStringLiteral("TableSetToTableSet")));
    }

    // A reference dynamic_cast throws std::bad_cast if the session built another map class, so a
    // wrong type fails the test with an exception.
    static TNToNItemMapOptions& Map(const TSessionModels& models) {
        return dynamic_cast<TNToNItemMapOptions&>(models.ItemMap());
    }

    // The same checked cast, applied to the destination column half of the map.
    static TTableItemMapDestColumnOptions& DestHalf(const TSessionModels& models) {
        return dynamic_cast<TTableItemMapDestColumnOptions&>(Map(models).DestColumnOptions());
    }

    // Every call writes the same file name, so each call overwrites the previous file; the
    // "[Load]" header is put in front and LF becomes CR LF to match the file layout.
    QString WriteFile(const QByteArray& keys) {
        const QString path = m_dir.filePath(QStringLiteral("map.ula"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // QByteArray(keys) makes a copy because replace changes its object in place and keys is
        // const.
        file.write("[Load]\r\n" + QByteArray(keys).replace("\n", "\r\n"));
        return path;
    }
};

TEST_F(ItemMapTest, ItemsFromTheKeysOfEachVersion) {
    struct TCase {
        const char* name;
        QByteArray keys;
        QStringList sources;
        QStringList dests;
    };
    // With "Tables" alone every name is selected and maps to itself. In the map forms, older
    // entries are split by '#' and newer ones by ';'. Only entries led by -1 show up as items, so
    // "0#B#B" and "0;B;B" drop out. "To Be Created" is kept literally as a destination name.
    const TCase cases[] = {
        {"tables only",
         "Tables=A,B",
         {QStringLiteral("A"), QStringLiteral("B")},
         {QStringLiteral("A"), QStringLiteral("B")}},
        {"older table map",
         "SelectedItems=A,B\nTableMaps=-1#A#A1|0#B#B",
         {QStringLiteral("A")},
         {QStringLiteral("A1")}},
        {"table map",
         "TableMaps=-1;A;X|0;B;B|-1;C;To Be Created",
         {QStringLiteral("A"), QStringLiteral("C")},
         {QStringLiteral("X"), QStringLiteral("To Be Created")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto models = NewSession();
        Map(*models).LoadFromFile(WriteFile(c.keys), QStringLiteral("Load"));
        QStringList sources;
        QStringList dests;
        for (const TItemMapItem& item : Map(*models).Items()) {
            // Every loaded item is selected, since entries led by 0 never become items.
            EXPECT_TRUE(item.selected);
            sources.append(item.sourceName);
            dests.append(item.destName);
        }
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(dests, c.dests);
    }
    const auto models = NewSession();
    // The entry "-1;B" has only two fields, and loading fails with an error naming index 2, the
    // third field the entry lacks.
    EXPECT_EQ(test::ErrorOf([&] {
                  Map(*models).LoadFromFile(WriteFile("TableMaps=-1;A;A|-1;B"),
                                            QStringLiteral("Load"));
              }),
              QStringLiteral("List index out of bounds (2)"));
}

TEST_F(ItemMapTest, OnlySelectedItemsCount) {
    const auto models = NewSession();
    TNToNItemMapOptions& map = Map(*models);
    // Assigning the list directly puts an unselected row between two selected ones, which loading
    // from a file would not keep.
    map.Items() = {{true, QStringLiteral("A"), QStringLiteral("A")},
                   {false, QStringLiteral("B"), QStringLiteral("B")},
                   {true, QStringLiteral("C"), QStringLiteral("C")}};
    // B is skipped, so the count is 2 of 3; selected position 1 (C) maps back to position 2 of the
    // full list.
    EXPECT_EQ(map.ItemCount(), 2);
    EXPECT_EQ(map.GetOriginIndex(1), 2);
    // Position 2 is past the two selected items, and the error names the class, the method and the
    // index.
    EXPECT_EQ(test::ErrorOf([&] { map.GetOriginIndex(2); }),
              QStringLiteral("TNToNItemMapOptions.GetOriginIndex(2)"));
}

TEST_F(ItemMapTest, NamesTheMapsCannotHoldAreRefusedAndTheFileStays) {
    struct TCase {
        const char* name;
        TItemMapItem item;
        const char* table;
        const char* line;
        const char* message;
    };
    // Field-map cases give only the end of the message; this prefix naming table "T" is joined to
    // it below.
    const char* const kMapOf = "TTableItemMapDestColumnOptions.SaveToFile, the field map of the "
                               "table \"T\" ";
    // Table names holding '|' or ';' are refused for the table map. For table T's raw field-map
    // line, a comma inside a name gets the comma or quote message. A line with extra ';' fields,
    // or a '|' splitting a name, gets the separator message.
    const TCase cases[] = {
        {"table name with a bar",
         {true, QStringLiteral("a|b"), QStringLiteral("a")},
         nullptr,
         nullptr,
         "TTableItemMapDestColumnOptions.SaveToFile, the table name \"a|b\" holds \"|\" or \";\" "
         "and cannot be saved in the table map."},
        {"destination with a semicolon",
         {true, QStringLiteral("a"), QStringLiteral("x;y")},
         nullptr,
         nullptr,
         "TTableItemMapDestColumnOptions.SaveToFile, the table name \"x;y\" holds \"|\" or \";\" "
         "and cannot be saved in the table map."},
        {"column with a comma",
         {},
         "T",
         "-1;a,b;a,b;;0",
         "names a column with \",\" or \"\"\" and cannot be saved."},
        {"column with a semicolon",
         {},
         "T",
         "-1;a;b;a;b;;0",
         "names a column with \"|\" or \";\" and cannot be saved."},
        {"column with a bar",
         {},
         "T",
         "-1;a;a|b;;0|-1;c;c;;0",
         "names a column with \"|\" or \";\" and cannot be saved."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto models = NewSession();
        const QString path = m_dir.filePath(QStringLiteral("refused.ula"));
        // Removing the file first makes the next save create it fresh, so before holds the save of
        // an unchanged new session.
        QFile::remove(path);
        models->SaveToFile(path, QStringLiteral("Load"));
        const QByteArray before = Bytes(path);
        if (c.table == nullptr) {
            // A null table marks a table-name case, which pushes an item; otherwise the case
            // writes a raw field-map line for table T.
            Map(*models).Items().push_back(c.item);
        } else {
            DestHalf(*models).FieldsMaps().SetValue(QString::fromLatin1(c.table),
                                                    QString::fromLatin1(c.line));
        }
        // Another option is changed as well, so the file would differ if any part of the refused
        // save reached it.
        models->Misc().SetErrorsToAllow(1);
        const QString expected = c.table == nullptr
                                     ? QString::fromLatin1(c.message)
                                     : QString::fromLatin1(kMapOf) + QString::fromLatin1(c.message);
        EXPECT_EQ(test::ErrorOf([&] { models->SaveToFile(path, QStringLiteral("Load")); }),
                  expected);
        EXPECT_EQ(Bytes(path), before) << "a refused save leaves the file as it was";
    }
    // A new file that cannot be saved is not left behind half-written.
    const auto models = NewSession();
    Map(*models).Items().push_back({true, QStringLiteral("a|b"), QStringLiteral("a")});
    const QString fresh = m_dir.filePath(QStringLiteral("never.ula"));
    // The comparison with "(no error)" only requires that the save fails; the exact message is
    // checked in the loop above.
    EXPECT_NE(test::ErrorOf([&] { models->SaveToFile(fresh, QStringLiteral("Load")); }),
              QStringLiteral("(no error)"));
    // The refused save of a new path leaves no file at all.
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(ItemMapTest, AMissingTableIsCreatedFromItsSourceAndItsMapIsKept) {
    TARNWICK_REQUIRE_FIXTURES();
    // The target holds only Kids, with columns in another order than the source, so Parent's "To
    // Be Created" entry has no table yet.
    Open({QStringLiteral("create table Kids (Name nvarchar(50), ChildID integer)")});
    // Three items are listed as selected, but TableMaps leads Integers with 0. Child's field map
    // selects only Name, with ChildID and ParentID led by 0.
    const QString path =
        WriteFile("ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                  "SelectedItems=Parent,Integers,Child\nDestSchema=\nLoadType=0\n"
                  "TableMaps=-1;Parent;To Be Created|0;Integers;Integers|-1;Child;Kids\n"
                  "FieldsMaps=Child=0;ChildID;;;0|0;ParentID;;;0|-1;Name;Name;;0\n");
    {
        const auto models = TSessionModels::CreateFromFile(m_factory, path);
        TNToNItemMapOptions& map = Map(*models);
        // Only Parent and Child remain; Integers is dropped because its entry is led by 0.
        ASSERT_EQ(map.ItemCount(), 2);

        // Selecting Parent creates a table named after the source, which replaces the placeholder
        // destination name. The new table uses load type Replace and all source columns, and a
        // full field map is stored for it.
        map.SelectItem(0);
        auto& dest = dynamic_cast<TTableDestOptions&>(models->DestSet().DestOptions());
        EXPECT_EQ(map.Items()[0].destName, QStringLiteral("Parent"));
        EXPECT_TRUE(DestHalf(*models).TableCreated());
        EXPECT_EQ(dest.GetTableName(), QStringLiteral("Parent"));
        EXPECT_EQ(dest.GetLoadType(), QStringLiteral("Replace"));
        EXPECT_EQ(dest.GetAllFieldNames(),
                  (QStringList{QStringLiteral("ParentID"), QStringLiteral("Name")}));
        EXPECT_EQ(DestHalf(*models).FieldsMaps().Value(QStringLiteral("Parent")),
                  QStringLiteral("-1;ParentID;ParentID;;0|-1;Name;Name;;0"));
        // The first item is marked converted before the second is selected.
        map.ItemConverted(0);

        // An existing table takes the stored map: only Name, into its column.
        map.SelectItem(1);
        EXPECT_FALSE(DestHalf(*models).TableCreated());
        auto& source = dynamic_cast<TTableSourceOptions&>(models->SourceSet().SourceOptions());
        EXPECT_EQ(source.GetTableName(), QStringLiteral("Child"));
        // Child's columns are listed in the map as ChildID, ParentID, Name, so selected index 2 is
        // Name.
        EXPECT_EQ(source.SelectedIndexes(), QList<int>{2});
        EXPECT_EQ(source.SelectedNames(), QStringList{QStringLiteral("Name")});
        EXPECT_EQ(dest.DestFields(), QStringList{QStringLiteral("Name")});
        dest.Prepare(); // as the item is prepared for its rows
        // Prepare builds the table structure from the destination fields alone, so it holds only
        // Name.
        EXPECT_EQ(dest.TableStruct().Columns(), QStringList{QStringLiteral("Name")});
        // The save writes the created table's name and field map back into the same file for the
        // next run.
        models->SaveToFile(path, QStringLiteral("Load"));
    }
    // The next run finds the table made by the first and applies its stored map.
    const auto again = TSessionModels::CreateFromFile(m_factory, path);
    EXPECT_EQ(Map(*again).Items().size(), 2U) << "the unselected row is not kept";
    Map(*again).SelectItem(0);
    // Parent now exists in the database, so selecting it again creates nothing.
    EXPECT_FALSE(DestHalf(*again).TableCreated());
    // The existing tables now list both Kids and Parent, the latter made by the first run.
    EXPECT_EQ(dynamic_cast<TSchemaContainOptions&>(
                  dynamic_cast<TNItemDestSetOptions&>(again->DestSet()).Container())
                  .ExistingTables(),
              (QStringList{QStringLiteral("Kids"), QStringLiteral("Parent")}));
    // Parent's stored map selects both of its columns, indices 0 and 1.
    EXPECT_EQ(again->SourceSet().SourceOptions().SelectedIndexes(), (QList<int>{0, 1}));
}

} // namespace
} // namespace tarnwick
