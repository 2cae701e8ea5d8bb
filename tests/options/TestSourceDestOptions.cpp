// Source and destination options: the rules of their keys, and their sample
// reads on the Access fixture (source rows, columns, statements) and on a
// SQLite file the test makes (destination structure).

#include "db/UUniQuery.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/UQuerySourceOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"
#include "sql/UDBTableStruct.h"
#include "tests/options/USidesFixture.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace tarnwick {
namespace {

// Extends the two-sided fixture with two helpers: one writes a one-section key file, and one reads
// expected rows from the Access fixture's oracle.
class SourceDestTest : public test::SidesTest {
protected:
    // Every call writes the same keys.uld file in the temporary folder. A case must therefore load
    // the file before the next call replaces it.
    QString WriteFile(const QByteArray& keys) {
        const QString path = m_dir.filePath(QStringLiteral("keys.uld"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The copy is needed because replace changes its object in place and keys is const. Each
        // "\n" becomes "\r\n", so "A=1\nB=2" is written as "[Load]\r\nA=1\r\nB=2", and the last
        // key gets no line end.
        file.write("[Load]\r\n" + QByteArray(keys).replace("\n", "\r\n"));
        return path;
    }

    /// The values of the first rows of a fixture table as its oracle holds
    /// them, as texts.
    static QList<QStringList> OracleRows(const QString& table, const QStringList& columns,
                                         int count) {
        // Each table of the fixture has its own file of one JSON object per line, under
        // oracle/edge_V2000.mdb.
        QFile file(test::FixturesDir() + QStringLiteral("/oracle/edge_V2000.mdb/") + table +
                   QStringLiteral(".jsonl"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QStringList> rows;
        // Reading stops after count rows or at the end of the file, whichever comes first.
        while (!file.atEnd() && rows.size() < count) {
            const QJsonObject row = QJsonDocument::fromJson(file.readLine()).object();
            QStringList values;
            for (const QString& column : columns) {
                // A column the object lacks has an undefined value, which becomes an empty text.
                // This matches how the samples give NULL.
                values.append(row.value(column).toVariant().toString());
            }
            rows.append(values);
        }
        return rows;
    }
};

// Before each load, the destination holds a load type of Upsert and a column named Kept. The cases
// then show which keys replace these values and which leave them in place. DestFields lists
// columns as name;type;date format;null-if, separated by "|". The older Fields key uses commas and
// three parts, so "A,text,N/A" gives the null-if line "A=N/A".
TEST_F(SourceDestTest, DestinationColumnsAndLoadTypeRead) {
    struct TCase {
        const char* name;
        QByteArray keys;
        QStringList fields;
        // Only columns with a non-empty date format get a line here.
        QStringList dateFormats; // name=format
        QStringList nullIfs;     // name=value
        const char* loadType;
        const char* updateKey;
    };
    // "LoadType=2" reads as Update and "LoadType=1" as Replace. The unknown 7 leaves Upsert in
    // place. A file with only the older Fields key reads as Append.
    const TCase cases[] = {
        {"update by key",
         "LoadType=2\nUpdateKey=ID\nDestFields=ID;integer;;|D;datetime;yyyy-mm-dd;-",
         {QStringLiteral("ID"), QStringLiteral("D")},
         {QStringLiteral("D=yyyy-mm-dd")},
         {QStringLiteral("D=-")},
         "Update",
         "ID"},
        {"unknown number keeps the type",
         "LoadType=7\nDestFields=A;text;;",
         {QStringLiteral("A")},
         {},
         {},
         "Upsert",
         ""},
        {"older comma separators",
         "Fields=A,text,N/A|B,integer,0",
         {QStringLiteral("A"), QStringLiteral("B")},
         {},
         {QStringLiteral("A=N/A"), QStringLiteral("B=0")},
         "Append",
         ""},
        {"empty date format and NULLIF",
         "LoadType=1\nDestFields=A;text;;|B;date;;",
         {QStringLiteral("A"), QStringLiteral("B")},
         {},
         {},
         "Replace",
         ""},
        {"no columns keeps the list", "LoadType=3", {QStringLiteral("Kept")}, {}, {}, "Upsert", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh destination, so the preset values below are the only state a case
        // can inherit.
        TTableDestOptions dest;
        dest.SetLoadType(QStringLiteral("Upsert"));
        // This column is the one the last case expects to survive, because that file has no column
        // key.
        dest.AddFieldRaw({QStringLiteral("Kept"), QString(), QString(), false});
        // The key file is loaded after the presets, so every assertion below shows what the file
        // changed.
        dest.LoadFromFile(WriteFile(c.keys), QStringLiteral("Load"));
        EXPECT_EQ(dest.DestFields(), c.fields);
        EXPECT_EQ(dest.DateFormats().Lines(), c.dateFormats);
        EXPECT_EQ(dest.NullIfs().Lines(), c.nullIfs);
        EXPECT_EQ(dest.GetLoadType(), QLatin1String(c.loadType));
        EXPECT_EQ(dest.GetUpdateKey(), QLatin1String(c.updateKey));
    }
    TTableDestOptions dest;
    // The second entry has only two parts. That fails the whole load with one message rather than
    // skipping the entry.
    EXPECT_EQ(test::ErrorOf([&] {
                  dest.LoadFromFile(WriteFile("DestFields=A;text;;|B;text"),
                                    QStringLiteral("Load"));
              }),
              QStringLiteral("TTableDestOptions.LoadFromFile, Parse Fields Error."));
}

// The saved keys have a fixed order and CRLF line ends. A column with no type still keeps its
// empty slot, as in "A;;dd.mm.yyyy;x".
TEST_F(SourceDestTest, DestinationSaveRules) {
    const QString path = m_dir.filePath(QStringLiteral("dest.uld"));
    TTableDestOptions dest;
    dest.SetTableName(QStringLiteral("T"));
    // The column is given no type on purpose; its empty slot shows up in the saved DestFields
    // line.
    dest.AddFieldRaw(
        {QStringLiteral("A"), QStringLiteral("dd.mm.yyyy"), QStringLiteral("x"), false});
    // No load type is set, so the file gets LoadType=1, which reads back as Replace.
    dest.SaveToFile(path, QStringLiteral("Load"));
    EXPECT_EQ(Bytes(path), QByteArray("[Load]\r\nDestSchema=\r\nDestTable=T\r\nLoadType=1\r\n"
                                      "SaveToSql=0\r\nSaveToSqlFile=\r\nSqlToSqlEncoding=\r\n"
                                      "DestFields=A;;dd.mm.yyyy;x\r\n"))
        << "no load type chosen yet is saved as Replace";
    // Loading the saved file into a new object must give one equal to the saved object.
    TTableDestOptions back;
    back.LoadFromFile(path, QStringLiteral("Load"));
    EXPECT_EQ(back.GetLoadType(), QStringLiteral("Replace"));
    EXPECT_TRUE(back.Equals(dest));

    // Nothing in the column text escapes its separators.
    for (const auto& [name, dateFormat, nullIf] :
         {std::tuple{"a|b", "", ""}, std::tuple{"a;b", "", ""}, std::tuple{"c", "", "x;y"}}) {
        // Each column here holds "|" or ";" in its name or null-if, so saving it is refused.
        TTableDestOptions refused;
        refused.AddFieldRaw({QString::fromLatin1(name), QString::fromLatin1(dateFormat),
                             QString::fromLatin1(nullIf), false});
        // The message names the offending value. That is the null-if when one is set, otherwise
        // the name. For ("c", "", "x;y") the quoted value is "x;y".
        const QString value = QString::fromLatin1(*nullIf != '\0' ? nullIf : name);
        EXPECT_EQ(test::ErrorOf([&] { refused.SaveToFile(path, QStringLiteral("Load")); }),
                  QStringLiteral("TTableDestOptions.SaveToFile, the value \"") + value +
                      QStringLiteral("\" of the column \"") + QString::fromLatin1(name) +
                      QStringLiteral("\" holds \"|\" or \";\" and cannot be saved."));
    }
    // The refused saves left the file from the first save in place.
    EXPECT_TRUE(Bytes(path).contains("DestFields=A;;dd.mm.yyyy;x\r\n"));
}

// Saved SQL turns each line break, CRLF or bare LF, into "{<br>}". Reading it back gives CRLF for
// every break. The read-all statement drops one of the two trailing semicolons, and a query source
// names its item "Data".
TEST_F(SourceDestTest, QueryTextAndListedItems) {
    const QString path = m_dir.filePath(QStringLiteral("q.ulq"));
    TQuerySourceOptions query;
    query.QueryOptions().SetSql(QStringLiteral("select 1\r\nfrom [A]\nwhere x = 1;;"));
    query.SaveToFile(path, QStringLiteral("Load"));
    EXPECT_TRUE(Bytes(path).contains("Sql=select 1{<br>}from [A]{<br>}where x = 1;;\r\n"));
    TQuerySourceOptions back;
    back.LoadFromFile(path, QStringLiteral("Load"));
    EXPECT_EQ(back.QueryOptions().Sql(), QStringLiteral("select 1\r\nfrom [A]\r\nwhere x = 1;;"));
    EXPECT_EQ(back.GetReadAllSql(), QStringLiteral("select 1\r\nfrom [A]\r\nwhere x = 1;"));
    EXPECT_EQ(back.GetItemName(), QStringLiteral("Data"));
    // The text is 90 characters long, so the description keeps the first 80 and adds " ...".
    query.QueryOptions().SetSql(QString(90, QLatin1Char('s')));
    EXPECT_EQ(query.GetDescription(), QString(80, QLatin1Char('s')) + QStringLiteral(" ..."));

    struct TCase {
        const char* name;
        QByteArray keys;
        QStringList items;
    };
    // SelectedItems wins over Tables, so X is not listed. A quoted name keeps its space. In the
    // older TableMaps entries "flag#name#name", the entries flagged -1 and 1 are kept and the one
    // flagged 0 is dropped. Each kept entry gives its first name, so "1#C#D" gives C.
    const TCase cases[] = {
        {"selected items",
         "SelectedItems=\"Order Details\",Customers\nTables=X",
         {QStringLiteral("Order Details"), QStringLiteral("Customers")}},
        {"tables", "Tables=A,B", {QStringLiteral("A"), QStringLiteral("B")}},
        {"collections", "Collections=C", {QStringLiteral("C")}},
        {"older table map",
         "TableMaps=-1#A#A|0#B#B|1#C#D",
         {QStringLiteral("A"), QStringLiteral("C")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSourceItemsOptions items;
        items.LoadFromFile(WriteFile(c.keys), QStringLiteral("Load"));
        EXPECT_EQ(items.Items(), c.items);
    }
}

// The source reads the [Unload] section when asked for "unload". The column names listed there
// become the selection, and a flag says to use them.
TEST_F(SourceDestTest, OlderUnloadFilesListTheColumnNames) {
    const QString path = m_dir.filePath(QStringLiteral("old.uld"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Unload]\r\nSourceTable=T\r\nUnloadFields=\"First Name\",Age\r\n"
               "[Load]\r\nSelectedFields=A,B\r\n");
    file.close();
    TTableSourceOptions source;
    source.LoadFromFile(path, QStringLiteral("unload"));
    EXPECT_EQ(source.SelectedNames(),
              (QStringList{QStringLiteral("First Name"), QStringLiteral("Age")}));
    EXPECT_TRUE(source.UseListedNames());
    // With listed names in use, the names the source hands on are the listed ones.
    EXPECT_EQ(source.GetSelectedNames(), source.SelectedNames());
    TTableSourceOptions load;
    // The [Load] section's SelectedFields key gives no names.
    load.LoadFromFile(path, QStringLiteral("Load"));
    EXPECT_TRUE(load.SelectedNames().isEmpty()) << "only an Unload section lists names";
}

// The key file names two items, Parent and Child. "Columns=2" is one-based, so it picks index 1.
// Many tables into one keeps that choice. Many tables into many keeps it only with MapColumns=1;
// otherwise nothing is selected.
TEST_F(SourceDestTest, ManyItemSourcesLoadTheirColumnsAsTheirKindSays) {
    TARNWICK_REQUIRE_FIXTURES();
    // The target table is created so the destination named in the keys exists.
    Open({QStringLiteral("create table AllNames (ParentID integer, Name nvarchar(50))")});
    const QByteArray keys = "SelectedItems=Parent,Child\nColumns=2\nSelectedColumnNames=Name\n"
                            "DestTable=AllNames\n";
    struct TCase {
        const char* convertType;
        QByteArray extra;
        QList<int> selected;
    };
    const TCase cases[] = {
        {"TableSetToTable", "", {1}},
        {"TableSetToTableSet", "", {}},
        {"TableSetToTableSet", "MapColumns=1\n", {1}},
    };
    for (const TCase& c : cases) {
        // The trace label joins the convert type and the extra keys, so the two TableSetToTableSet
        // cases stay apart in failure output.
        SCOPED_TRACE(c.convertType + std::string(" ") + c.extra.toStdString());
        // Each case builds its session from the named convert type, so the same keys are read
        // under each kind.
        TSessionModels models(m_factory,
                              TConvertTypeOptions::CreateByName(QLatin1String(c.convertType)));
        models.LoadFromFile(WriteFile(keys + c.extra), QStringLiteral("Load"));
        const TSourceOptions& source = models.SourceSet().SourceOptions();
        EXPECT_EQ(source.SelectedIndexes(), c.selected);
        // After loading, the source stands on the first listed item, Parent, with its two columns.
        EXPECT_EQ(source.ItemName(), QStringLiteral("Parent"));
        EXPECT_EQ(source.OriginColumns(),
                  (QStringList{QStringLiteral("ParentID"), QStringLiteral("Name")}));
    }

    // Many tables into one: each item in turn, the destination told which.
    TSessionModels models(m_factory,
                          TConvertTypeOptions::CreateByName(QStringLiteral("TableSetToTable")));
    models.LoadFromFile(WriteFile(keys), QStringLiteral("Load"));
    ASSERT_EQ(models.ItemMap().ItemCount(), 2);
    // Selecting the second of the two items moves the source to Child and its three columns. The
    // destination then reports the last item of a many-to-one load.
    models.ItemMap().SelectItem(1);
    EXPECT_EQ(models.SourceSet().SourceOptions().ItemName(), QStringLiteral("Child"));
    EXPECT_EQ(models.SourceSet().SourceOptions().OriginColumnCount(), 3);
    const TDestOptions& dest = models.DestSet().DestOptions();
    EXPECT_TRUE(dest.InManyToOne());
    EXPECT_FALSE(dest.IsFirstItem());
    EXPECT_TRUE(dest.IsLastItem());
}

// Child has thirteen rows in the fixture. The sample compared against the oracle holds only the
// first ten of them.
TEST_F(SourceDestTest, TableSourceReadsItsSampleAndStructure) {
    TARNWICK_REQUIRE_FIXTURES();
    Open({});
    TTableSourceOptions source;
    source.SetTableName(QStringLiteral("Child"));
    source.ReadSample();
    const QStringList columns{QStringLiteral("ChildID"), QStringLiteral("ParentID"),
                              QStringLiteral("Name")};
    EXPECT_EQ(source.OriginColumns(), columns);
    EXPECT_EQ(source.SampleRows(), OracleRows(QStringLiteral("Child"), columns, 10))
        << "the sample stops at ten of the thirteen rows";
    // The description is "DB: " plus the connected database, then ", Table: " plus the table name.
    EXPECT_EQ(source.GetDescription(), QStringLiteral("DB: ") + m_source->Connection().Database() +
                                           QStringLiteral(", Table: Child"));

    // "Columns=1|3" chooses the first and third column; the statement asks for them.
    source.LoadFromFile(
        WriteFile("Columns=1|3\nSelectedColumnNames=ChildID|Name\nSourceTable=Child"),
        QStringLiteral("Load"));
    // PrepareConvert turns the loaded keys into the selected indexes checked below.
    source.PrepareConvert();
    EXPECT_EQ(source.SelectedIndexes(), (QList<int>{0, 2}));
    EXPECT_FALSE(source.AllSelected());
    EXPECT_EQ(source.GetSelectSql(), QStringLiteral("select [ChildID],[Name] from [Child]"));
    EXPECT_EQ(source.TableStruct().Columns(),
              (QStringList{QStringLiteral("ChildID"), QStringLiteral("Name")}));
    EXPECT_EQ(source.TableStruct().AllFieldNames(), columns);

    // A table that lost columns since the session was saved is read whole.
    source.LoadFromFile(WriteFile("Columns=1|3\nSourceTable=Parent"), QStringLiteral("Load"));
    source.PrepareConvert();
    EXPECT_EQ(source.SelectedIndexes(), (QList<int>{0, 1}));
    EXPECT_TRUE(source.AllSelected());

    source.SetTableName(QStringLiteral("No Such Table"));
    // Reading a table that does not exist raises an error instead of giving an empty sample.
    EXPECT_NE(test::ErrorOf([&] { source.ReadSample(); }), QStringLiteral("(no error)"));
}

// The query's columns and first three rows must match the first three oracle lines of Integers.
// With no column list given, all columns count as selected.
TEST_F(SourceDestTest, QuerySourceReadsItsSample) {
    TARNWICK_REQUIRE_FIXTURES();
    Open({});
    TQuerySourceOptions query;
    query.QueryOptions().SetSql(
        QStringLiteral("select [ID], [Label] from [Integers] where [ID] < 4 order by [ID];"));
    // PrepareConvert alone is enough here to give the columns and rows checked below.
    query.PrepareConvert();
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("Label")};
    EXPECT_EQ(query.OriginColumns(), columns);
    EXPECT_EQ(query.SampleRows(), OracleRows(QStringLiteral("Integers"), columns, 3));
    EXPECT_EQ(query.TableStruct().AllFieldNames(), columns);
    EXPECT_TRUE(query.AllSelected());
}

// Prepare reads the field names from the target table itself.
TEST_F(SourceDestTest, DestinationStructureIsReadFromTheTarget) {
    TARNWICK_REQUIRE_FIXTURES();
    Open({QStringLiteral("create table Orders (ID integer primary key, Made datetime, "
                         "Note nvarchar(20))")});
    TTableDestOptions dest;
    dest.SetTableName(QStringLiteral("Orders"));
    dest.Prepare();
    EXPECT_EQ(dest.GetAllFieldNames(),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Made"), QStringLiteral("Note")}));
    // AutoDetectDates gives only the datetime column Made the "auto detect" format.
    dest.AutoDetectDates();
    EXPECT_EQ(dest.DateFormats().Lines(), QStringList{QStringLiteral("Made=auto detect")})
        << "only the date column gets the format";

    // Note is given a date format too, but only Made's format and null-if reach the structure.
    // Note's empty null-if adds no line. Index 1 is Note, the column added with the flag set.
    dest.ClearFields();
    dest.AddField(
        {QStringLiteral("Made"), QStringLiteral("yyyy-mm-dd"), QStringLiteral("-"), false});
    dest.AddField({QStringLiteral("Note"), QStringLiteral("yyyy-mm-dd"), QString(), true});
    dest.Prepare();
    EXPECT_EQ(dest.TableStruct().Columns(),
              (QStringList{QStringLiteral("Made"), QStringLiteral("Note")}));
    EXPECT_EQ(dest.TableStruct().DateFormats().Lines(),
              QStringList{QStringLiteral("Made=yyyy-mm-dd")});
    EXPECT_EQ(dest.TableStruct().NullIfs().Lines(), QStringList{QStringLiteral("Made=-")});
    EXPECT_TRUE(dest.IsFlagged(1));

    // Preparing against a missing target table raises an error.
    dest.SetTableName(QStringLiteral("Missing"));
    EXPECT_NE(test::ErrorOf([&] { dest.Prepare(); }), QStringLiteral("(no error)"))
        << "a destination table that does not exist fails the load";
}

} // namespace
} // namespace tarnwick
