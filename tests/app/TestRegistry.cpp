/*
 * Covers the lookup tables that turn provider names and abbreviations into kind and class names,
 * the registry that creates objects from "Unit.TClass" strings and checks their base type, and the
 * session object factory that maps extensions, convert types, item types and roles to class and
 * dialog names. Failures are checked through ErrorOf by their exact message text, so those texts
 * are part of what is tested. A class must be registered before CreateObjectAs can find it, and a
 * registered class is accepted only when it derives from the requested base.
 */
#include "app/factory/UConvertSessionObjectFactory.h"
#include "core/UDebugHelper.h"
#include "core/UError.h"
#include "core/UKindName.h"
#include "core/URttiUtil.h"

#include "tests/support/UTestSupport.h"

#include <gtest/gtest.h>

namespace tarnwick {

using test::ErrorOf;

namespace {
// TSampleWriter derives from TWriterBase and TNotAWriter does not, so creation can be checked to
// accept one and refuse the other.
class TWriterBase : public TObject {};
class TSampleWriter : public TWriterBase {};
class TNotAWriter : public TObject {};

} // namespace

TEST(Registry, KindTables) {
    struct TCase {
        const char* input;
        const char* kind;
    };
    // Different spellings and aliases of a provider resolve to one kind: both "SQLite" and
    // "sqlite3" give "Sqlite".
    const TCase providers[] = {{"SQLite", "Sqlite"},    {"sqlite3", "Sqlite"},
                               {"Access", "Access"},    {"PostgreSQL", "Postgres"},
                               {"SQL Server", "MsSql"}, {"MySQL", "Mysql"},
                               {"dbf", "DBF"}};
    for (const auto& c : providers) {
        EXPECT_EQ(KindFromProviderName(c.input), c.kind) << c.input;
    }
    EXPECT_EQ(ProviderNameFromKind("Sqlite"), "SQLite");
    EXPECT_EQ(ProviderNameFromKind("Access"), "Access");
    // An abbreviation that is not found comes back unchanged, as "mdb" shows on the next line.
    EXPECT_EQ(KindFromAbbreviation("Mdb"), "Access");
    EXPECT_EQ(KindFromAbbreviation("mdb"), "mdb"); // exact and case-sensitive
    // The class name is "U" plus kind plus role, a dot, then "T" plus kind plus role, with the
    // provider name first turned into its kind ("SQLite" into "Sqlite"); provider component names
    // keep the provider's own spelling instead.
    EXPECT_EQ(KindClassName("SQLite", "Writer"), "USqliteWriter.TSqliteWriter");
    EXPECT_EQ(KindClassName("Access", "DBHelper"), "UAccessDBHelper.TAccessDBHelper");
    EXPECT_EQ(ProviderComponentClassName("Access"), "AccessUniProvider.TAccessUniProvider");
    EXPECT_EQ(ProviderComponentClassName("SQLite"), "SQLiteUniProvider.TSQLiteUniProvider");
    EXPECT_EQ(SessionPartClassName("TableSourceOptions"),
              "UTableSourceOptions.TTableSourceOptions");
}

// Register ties a "Unit.Class" string to a type; CreateObjectAs creates the object and casts it to
// the base named by its second argument, which also appears in the error message.
TEST(Registry, CreatesByNameAndChecksTheClass) {
    TRttiUtil::Register<TSampleWriter>("USampleWriter.TSampleWriter");
    TRttiUtil::Register<TNotAWriter>("UNotAWriter.TNotAWriter");

    auto writer =
        TRttiUtil::CreateObjectAs<TWriterBase>("USampleWriter.TSampleWriter", "TWriterBase");
    EXPECT_NE(dynamic_cast<TSampleWriter*>(writer.get()), nullptr);

    // The message names the static type TObject, the requested base and the real type of the
    // object created.
    EXPECT_EQ(ErrorOf([] {
                  TRttiUtil::CreateObjectAs<TWriterBase>("UNotAWriter.TNotAWriter", "TWriterBase");
              }),
              "Cast Error: TObject to TWriterBase, Real type: TNotAWriter");
    // An unregistered name fails before any cast, with the same message CreateObject gives below.
    EXPECT_EQ(
        ErrorOf([] { TRttiUtil::CreateComponentAs<QObject>("UNoForm.TNoForm", nullptr, "TForm"); }),
        "Can not find class type: UNoForm.TNoForm");
}

TEST(Registry, UnknownNamesAreLoggedAtError) {
    TDebugHelper::Install();
    // The log is cleared after installing, so the check below sees only this test's entries.
    TDebugHelper::ClearLog();
    EXPECT_EQ(ErrorOf([] { TRttiUtil::CreateObject("UMissing.TMissing"); }),
              "Can not find class type: UMissing.TMissing");
    EXPECT_TRUE(
        TDebugHelper::GetLogText().contains("[error]\tCan not find class type: UMissing.TMissing"));
}

TEST(SessionFactory, ExtensionsAndSessionKinds) {
    const TDBToDBSessionObjectFactory factory;
    // Only a lowercase ".uld" or ".ula" ending on the name itself counts: "ORDERS.ULD" and
    // "/a.uld/orders" are refused.
    EXPECT_TRUE(factory.IsSessionFile("/home/u/orders.uld"));
    EXPECT_TRUE(factory.IsSessionFile("all.ula"));
    EXPECT_FALSE(factory.IsSessionFile("ORDERS.ULD"));
    EXPECT_FALSE(factory.IsSessionFile("orders.txt"));
    EXPECT_FALSE(factory.IsSessionFile("/a.uld/orders"));
    // The extension is looked up with its leading dot, while the kind's defaultExt is stored
    // without one.
    EXPECT_EQ(factory.ConvertTypeOfExtension(".uls"), "TableSetToTable");
    const TSessionKind kind = factory.SessionKindOf("TableSetToTable");
    EXPECT_EQ(kind.mruSubKey, "SimilarTablesSessions");
    EXPECT_EQ(kind.fileFilter, "Similar Tables To 1 Table Import Session(*.uls)|*.uls");
    EXPECT_EQ(kind.defaultExt, "uls");
    EXPECT_EQ(kind.sectionName, "Load");
    // An unknown convert type gives an empty kind rather than an error.
    EXPECT_TRUE(factory.SessionKindOf("Nothing").mruSubKey.isEmpty());
}

TEST(SessionFactory, ClassNamesByTypeAndRole) {
    const TDBToDBSessionObjectFactory factory;
    EXPECT_EQ(factory.GetSourceTypeClass("Table", "SourceUIPackage"), "ShowDataSourceUIPackage");
    EXPECT_EQ(factory.GetSourceTypeClass("Query_Origin", "SourceOptions"), "QuerySourceOptions");
    EXPECT_EQ(factory.GetDestTypeClass("Table", "DestSetContainController"),
              "SchemaContainController");
    // The two messages tell the failures apart: "TryGetValue False" when the role is unknown,
    // "Result Empty" when the role exists but has no class for that type.
    EXPECT_EQ(ErrorOf([&] { factory.GetSourceTypeClass("Table", "NoRole"); }),
              "TConvertSessionObjectFactory.GetSourceTypeClass TryGetValue False Error "
              "SourceType/ClassType: "
              "Table/NoRole");
    EXPECT_EQ(
        ErrorOf([&] { factory.GetSourceTypeClass("Csv", "SourceOptions"); }),
        "TConvertSessionObjectFactory.GetSourceTypeClass Result Empty Error SourceType/ClassType: "
        "Csv/SourceOptions");
    EXPECT_EQ(
        ErrorOf([&] { factory.GetDestTypeClass("View", "DestOptions"); }),
        "TConvertSessionObjectFactory.GetDestTypeClass Result Empty Error DestType/ClassType: "
        "View/DestOptions");
    // The factory registers the option classes it creates; window classes
    // come with the windows library, which this test does not link.
    EXPECT_NE(factory.CreateSourceTypeObject("Table", "SourceOptions"), nullptr);
    // The class name found for the UI package gets the "U…T…" prefixes and then fails lookup,
    // since only option classes are registered here.
    EXPECT_EQ(ErrorOf([&] { factory.CreateSourceTypeObject("Table", "SourceUIPackage"); }),
              "Can not find class type: UShowDataSourceUIPackage.TShowDataSourceUIPackage");
}

TEST(SessionFactory, ShapesDialogsAndItemMapColumns) {
    // The fields are convert type, source type, destination type and source store type, in the
    // order the error message below prints them.
    const TConvertTypeNames tableToTable{"TableToTable", "Table", "Table", ""};
    const TConvertTypeNames similar{"TableSetToTable", "TableSet", "Table", ""};
    const TConvertTypeNames all{"TableSetToTableSet", "TableSet", "TableSet", ""};
    const TConvertTypeNames bad{"TableToTableSet", "Table", "TableSet", "DB"};
    // The shape follows source and destination: Table to Table gives "1To1", TableSet to Table
    // gives "1Item", TableSet to TableSet gives "NItem"; Table to TableSet is refused.
    EXPECT_EQ(TConvertSessionObjectFactory::ShapeClassName("NewItemMapOptions", tableToTable),
              "T1To1ItemMapOptions");
    EXPECT_EQ(TConvertSessionObjectFactory::ShapeClassName("NewDestSetOptions", similar),
              "T1ItemDestSetOptions");
    EXPECT_EQ(TConvertSessionObjectFactory::ShapeClassName("NewExcuteController", all),
              "TNItemConvertSessionExecuteController");
    EXPECT_EQ(
        ErrorOf([&] { TConvertSessionObjectFactory::ShapeClassName("NewItemMapOptions", bad); }),
        "TConvertSessionObjectFactory.NewItemMapOptions Error ConvertTypeOptions: ConvertType: "
        "TableToTableSet, SourceType: Table, DestType: TableSet, SourceStoreType: DB");

    const TDBToDBSessionObjectFactory factory;
    EXPECT_EQ(factory.DialogClassName("Query", "Source"), "TOpenQueryDlg");
    EXPECT_EQ(factory.DialogClassName("Query", "Summary"), "TSimpleSummaryDlg");
    EXPECT_EQ(factory.DialogClassName("TableSet", "Convert"), "TOutputAllDlg");
    EXPECT_EQ(factory.DialogClassName("Table", "Convert"), "TOutputDlg");
    // Only some item type and dialog type pairs have a dialog; Query with Dest has none.
    EXPECT_EQ(ErrorOf([&] { factory.DialogClassName("Query", "Dest"); }),
              "Error ItemType/DlgType: Query/Dest");
    // This factory reports that the field map does not show all fields.
    EXPECT_FALSE(factory.FieldMapShowsAll());

    // For a TableSet destination, the column class name takes the "TTable" prefix.
    EXPECT_EQ(TDBToDBSessionObjectFactory::ItemMapColumnClassName("NewItemMapDestColumnOptions",
                                                                  "TableSet"),
              "TTableItemMapDestColumnOptions");
    EXPECT_EQ(
        ErrorOf([] {
            TDBToDBSessionObjectFactory::ItemMapColumnClassName("NewItemMapSourceColumnController",
                                                                "Table");
        }),
        "TDBToDBSessionObjectFactory.NewItemMapSourceColumnController Error SourceType: Table");
    EXPECT_EQ(
        ErrorOf([] {
            TDBToDBSessionObjectFactory::ItemMapColumnClassName(
                "NewItemMapFiledsConfigColumnController", "Table");
        }),
        "TDBToDBSessionObjectFactory.NewItemMapFiledsConfigColumnController Error DestType: Table");
    // The set-to-set shape gets the null field map controller; QueryToFile is refused, and its
    // empty store type prints as nothing after the last colon.
    EXPECT_EQ(TDBToDBSessionObjectFactory::FieldMapControllerClassName(all),
              "TNullFieldMapController");
    EXPECT_EQ(
        ErrorOf([&] {
            TDBToDBSessionObjectFactory::FieldMapControllerClassName(
                {"QueryToFile", "Query", "File", ""});
        }),
        "TConvertSessionObjectFactory.NewFieldMapController Error ConvertTypeOptions: ConvertType: "
        "QueryToFile, SourceType: Query, DestType: File, SourceStoreType: ");
}

} // namespace tarnwick
