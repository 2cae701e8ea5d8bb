// Session files of the four kinds, written by hand from the file layout,
// load into their six option objects against real databases and save back
// byte for byte; saving keeps a ".bak" copy and what the save does not own.

#include "options/UConvertMiscOptions.h"
#include "options/UConvertRowsSelectOptions.h"
#include "options/UConvertTypeOptions.h"
#include "options/UDestSetOptions.h"
#include "options/UItemMapOptions.h"
#include "options/USessionModels.h"
#include "options/USourceSetOptions.h"
#include "options/UTableDestOptions.h"
#include "options/UTableSourceOptions.h"
#include "tests/options/USidesFixture.h"

namespace tarnwick {
namespace {

// Tables created in the target database before each test; the copied sessions map into these.
const QStringList kTargetTables = {
    QStringLiteral("create table Parents (ParentID integer primary key, Name nvarchar(50), "
                   "Seen datetime)"),
    QStringLiteral("create table Numbers (ID integer, Label nvarchar(50), Big integer)"),
    QStringLiteral("create table AllNames (ParentID integer, Name nvarchar(50))"),
};

class SessionFilesTest : public test::SidesTest {};

TEST_F(SessionFilesTest, EachKindLoadsAndSavesBackByteForByte) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(kTargetTables);
    struct TCase {
        const char* file;
        const char* sourceSet;
        const char* destSet;
        const char* itemMap;
        int itemCount;
    };
    // One row per session kind gives the expected classes of the source set, destination set and
    // map, and the number of selected items.
    const TCase cases[] = {
        {"parents.uld", "T1ItemSourceSetOptions", "T1ItemDestSetOptions", "T1To1ItemMapOptions", 1},
        {"numbers.ulq", "T1ItemSourceSetOptions", "T1ItemDestSetOptions", "T1To1ItemMapOptions", 1},
        {"names.uls", "TNItemSourceSetOptions", "T1ItemDestSetOptions", "TNTo1ItemMapOptions", 2},
        {"all.ula", "TNItemSourceSetOptions", "TNItemDestSetOptions", "TNToNItemMapOptions", 3},
    };
    for (const TCase& c : cases) {
        const QString name = QString::fromLatin1(c.file);
        SCOPED_TRACE(c.file);
        // The golden bytes are read from the untouched source, not the copy that is loaded and
        // then overwritten.
        const QByteArray golden = Bytes(Golden(name));
        const QString path = CopySession(name);
        const auto models = TSessionModels::CreateFromFile(m_factory, path);
        EXPECT_EQ(models->SourceSet().ClassName(), QLatin1String(c.sourceSet));
        EXPECT_EQ(models->DestSet().ClassName(), QLatin1String(c.destSet));
        EXPECT_EQ(models->ItemMap().ClassName(), QLatin1String(c.itemMap));
        EXPECT_EQ(models->ItemMap().ItemCount(), c.itemCount);

        models->SaveToFile(path, QStringLiteral("Load"));
        // Saving over the copy leaves it identical, and the ".bak" copy holds the previous
        // content, which is also the golden file because nothing changed.
        EXPECT_EQ(Bytes(path), golden) << "an unchanged session is written back as it was";
        EXPECT_EQ(Bytes(path + QStringLiteral(".bak")), golden);

        // A new file gets the keys in the order of the layout: the same file.
        const QString fresh = m_dir.filePath(QStringLiteral("fresh_") + name);
        models->SaveToFile(fresh, QStringLiteral("Load"));
        EXPECT_EQ(Bytes(fresh), golden);
        // A save to a path that did not exist makes no ".bak" copy.
        EXPECT_FALSE(QFile::exists(fresh + QStringLiteral(".bak")));

        const auto reloaded = TSessionModels::CreateFromFile(m_factory, fresh);
        // Loading the fresh file again gives models equal to the ones that wrote it.
        EXPECT_TRUE(models->Equals(*reloaded));
    }
}

TEST_F(SessionFilesTest, LoadedValuesOfATableSession) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(kTargetTables);
    const auto models =
        TSessionModels::CreateFromFile(m_factory, CopySession(QStringLiteral("parents.uld")));
    EXPECT_EQ(models->ConvertType().ConvertType(), QStringLiteral("TableToTable"));
    auto& source = dynamic_cast<TTableSourceOptions&>(models->SourceSet().SourceOptions());
    EXPECT_EQ(source.GetTableName(), QStringLiteral("Parent"));
    EXPECT_EQ(source.SelectedIndexes(), (QList<int>{0, 1}));
    EXPECT_TRUE(source.MapColumns());
    auto& dest = dynamic_cast<TTableDestOptions&>(models->DestSet().DestOptions());
    EXPECT_EQ(dest.GetLoadType(), QStringLiteral("Upsert"));
    EXPECT_EQ(dest.GetUpdateKey(), QStringLiteral("ParentID"));
    EXPECT_EQ(dest.DestFields(), (QStringList{QStringLiteral("ParentID"), QStringLiteral("Name")}));
    EXPECT_EQ(dest.GetNullIf(1), QStringLiteral("(none)"));
    EXPECT_EQ(models->RowsSelect().LoadRows(), 3);
    EXPECT_EQ(models->RowsSelect().SkipRows(), 1);
    EXPECT_EQ(models->Misc().ErrorsToAllow(), 7);
    EXPECT_EQ(models->Misc().LogFile(), QStringLiteral("/var/log/tarnwick/parents.log"));
    // The description joins the target database path and the table name.
    EXPECT_EQ(dest.GetDescription(), QStringLiteral("DB: ") +
                                         m_dir.filePath(QStringLiteral("target.sqlite")) +
                                         QStringLiteral(", Table: Parents"));
}

TEST_F(SessionFilesTest, SavingKeepsWhatTheSaveDoesNotWrite) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(kTargetTables);
    const QString path = CopySession(QStringLiteral("parents.uld"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // The appended section is not one the session save writes, so it must survive the save
        // unchanged at the end of the file.
        file.write("\r\n[SourceDB]\r\nDatabase=C:\\data\\orders.mdb\r\n");
    }
    const QByteArray before = Bytes(path);
    const auto models = TSessionModels::CreateFromFile(m_factory, path);
    auto& dest = dynamic_cast<TTableDestOptions&>(models->DestSet().DestOptions());
    // Changes the load type from the file's Upsert to Append.
    dest.SetLoadType(QStringLiteral("Append"));
    models->SaveToFile(path, QStringLiteral("Load"));
    const QByteArray first = Bytes(path);
    EXPECT_TRUE(first.contains("\r\nLoadType=0\r\nUpdateKey=ParentID\r\n"))
        << "the key an Upsert session wrote stays";
    EXPECT_TRUE(first.endsWith("[SourceDB]\r\nDatabase=C:\\data\\orders.mdb\r\n"));
    // The backup holds the file as it was before the first save, including the appended section.
    EXPECT_EQ(Bytes(path + QStringLiteral(".bak")), before);

    models->Misc().SetErrorsToAllow(9);
    models->SaveToFile(path, QStringLiteral("Load"));
    EXPECT_EQ(Bytes(path + QStringLiteral(".bak")), first) << "the copy holds the previous save";
    EXPECT_TRUE(Bytes(path).contains("\r\nErrorsToAllow=9\r\n"));
}

TEST_F(SessionFilesTest, ASessionWithoutItsSectionOpensByItsExtension) {
    TARNWICK_REQUIRE_FIXTURES();
    Open(kTargetTables);
    // The file holds only an unrelated section, with no options for the session.
    const QString path = m_dir.filePath(QStringLiteral("bare.uls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Notes]\r\nText=no options yet\r\n");
    file.close();
    EXPECT_TRUE(m_factory.IsSessionFile(path));
    // The same name with the extension in capitals is not accepted as a session file.
    EXPECT_FALSE(m_factory.IsSessionFile(m_dir.filePath(QStringLiteral("bare.ULS"))));
    const auto models = TSessionModels::CreateFromFile(m_factory, path);
    // Without its section, the ".uls" file opens as a set-to-table session with a many-item source
    // set and no items.
    EXPECT_EQ(models->ConvertType().ConvertType(), QStringLiteral("TableSetToTable"));
    EXPECT_EQ(models->SourceSet().ClassName(), QStringLiteral("TNItemSourceSetOptions"));
    EXPECT_EQ(models->ItemMap().ItemCount(), 0);
}

} // namespace
} // namespace tarnwick
