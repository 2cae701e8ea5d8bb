// The checker of whole Access files: silent on the files Access made, and
// naming each fault a careless writer could leave.

#include "db/access/UAccessCreator.h"
#include "db/access/UAccessFileCheck.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tarnwick {
namespace {

using TType = TAccessColumnType;

// Joins the checker's faults with a newline between each. An empty list gives an empty string, so
// comparing against QString() asserts that no fault was found.
QString Joined(const std::vector<QString>& faults) {
    return QStringList(faults.begin(), faults.end()).join(QLatin1Char('\n'));
}

// Every Access-made fixture the checker can read must produce exactly its known faults. For most
// files that means none; the table below lists the rest.
TEST(AccessFileCheck, FilesAccessMadeAreSound) {
    TARNWICK_REQUIRE_FIXTURES();
    // What Access itself left in these files: row counts of its definitions
    // that went stale.
    const std::map<QString, QString> accessLeft = {
        {QStringLiteral("calcFieldTestV2010.accdb"),
         QStringLiteral("the definition of table \"Table1\" counts 3 rows; its pages hold 4")},
        {QStringLiteral("withdeletedcol.accdb"),
         QStringLiteral(
             "the definition of table \"MSysAccessStorage\" counts 2 rows; its pages hold 23")},
    };
    // Counts the files actually checked, so the final expectation catches a run that skipped
    // everything.
    int checked = 0;
    for (const QString& folder : {QStringLiteral("/access"), QStringLiteral("/bench")}) {
        const QDir fixtures(test::FixturesDir() + folder);
        for (const QString& fixture : fixtures.entryList({"*.mdb", "*.accdb"}, QDir::Files)) {
            const QString file = fixtures.filePath(fixture);
            const TJetHeader header = ReadJetHeader(file);
            // Skips Jet 3 files, files with a nonzero encoding key and files that need a password.
            if (header.IsJet3() || header.encodingKey != 0 ||
                !test::FixturePassword(fixture).isEmpty()) {
                continue; // pages of another size, or encoded
            }
            ++checked;
            const auto known = accessLeft.find(fixture);
            // This is an exact comparison, not a contains check: a known file that reports an
            // extra fault fails, and so does any other file reporting any fault.
            EXPECT_EQ(Joined(CheckAccessFile(file)),
                      known == accessLeft.end() ? QString() : known->second)
                << fixture.toStdString();
        }
    }
    // Guards against a missing or renamed fixture folder turning the test into a silent pass.
    EXPECT_GT(checked, 20);
}

/// A file of one table with an index and rows on several pages, and where
/// its pages are.
struct TSample {
    QString file;
    // Page number of the Items table definition; it stays 0 when the scan below finds none.
    std::uint32_t definition = 0;
};

TSample MakeSample(const QString& folder) {
    TSample sample{folder + QStringLiteral("/sample.mdb")};
    CreateAccessDatabase(sample.file, {}, {});
    TAccessFileWriter writer(sample.file, {});
    // One text column, one memo column and one long column, with a single index on column 2
    // (Size).
    writer.CreateTable({QStringLiteral("Items"),
                        false,
                        {{QStringLiteral("Name"), TType::Text, 100},
                         {QStringLiteral("Notes"), TType::Memo},
                         {QStringLiteral("Size"), TType::Long}},
                        {{QStringLiteral("BySize"), {2}, 0x80, false}}});
    std::vector<std::vector<TAccessWriteValue>> rows;
    for (int i = 0; i < 300; ++i) {
        // Every third row, 100 of the 300, gets a 3000-character Notes value and the rest get 5.
        // Size is i*7%300, and since 7 and 300 share no factor every value from 0 to 299 appears
        // once, out of order; for example, i=43 gives 301%300=1.
        rows.push_back({QStringLiteral("item %1").arg(i),
                        QString(i % 3 == 0 ? 3000 : 5, QChar('n')), qint64(i * 7 % 300)});
    }
    writer.InsertRows(QStringLiteral("Items"), rows);
    TAccessFilePages pages(sample.file);
    // Scans from page 3 and keeps the last page whose type byte marks a table definition. The
    // cases below treat that page as the definition of Items.
    for (std::uint32_t page = 3; page < pages.File().PageCount(); ++page) {
        if (pages.Page(page)[0] == char(TAccessPageType::TableDefinition)) {
            sample.definition = page;
        }
    }
    return sample;
}

TEST(AccessFileCheck, NamesTheFaultsOfAChangedFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const TSample sample = MakeSample(dir.path());
    {
        TAccessFilePages pages(sample.file);
        // The undamaged file must check clean, so any fault seen later comes from that case's
        // damage.
        ASSERT_EQ(Joined(CheckAccessFile(pages)), QString());
    }
    using TDamage = std::function<void(TAccessFilePages&, const TDefinedTable&)>;
    auto firstDataPage = [](TAccessFilePages& pages, const TDefinedTable& table) {
        // The first page listed in the table's map of owned pages.
        return pages.UsageMapPages(table.ownedPages).front();
    };
    // Descends from the index root through each node's first entry while the page is an index node
    // page, ending on the leftmost leaf.
    auto firstLeaf = [](TAccessFilePages& pages, const TDefinedTable& table) {
        std::uint32_t page = table.indexes[0].firstPage;
        while (pages.Page(page)[0] == char(TAccessPageType::IndexNode)) {
            page = IndexNodeChild(IndexPageEntries(pages.Page(page)).front());
        }
        return page;
    };
    const struct {
        const char* label;
        TDamage damage;
        const char* fault;
    } cases[] = {
        {"free space counting bytes rows hold",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             QByteArray& page = pages.Page(firstDataPage(pages, table));
             // Adds 40 to the free-space count at offset 2, so the page claims more free bytes
             // than its rows leave.
             PutUInt16(page, 2, GetUInt16(page, 2) + 40);
         },
         "bytes free;"},
        {"a row count the pages do not hold",
         [&](TAccessFilePages& pages, const TDefinedTable&) {
             QByteArray& page = pages.Page(sample.definition);
             // Raises the stored row count from 300 to 301, matching the expected text "counts 301
             // rows; its pages hold 300".
             PutUInt32(page, kDefRowCount, GetUInt32(page, kDefRowCount) + 1);
         },
         "counts 301 rows; its pages hold 300"},
        {"a page in use marked free",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             pages.SetInUsageMap(1U << 8, firstDataPage(pages, table), true);
         },
         "is marked free"},
        {"an index map naming a data page",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             pages.AddToAnyUsageMap(table.indexes[0].usageMap, firstDataPage(pages, table));
         },
         "names page"},
        {"an index key its row does not make",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             QByteArray& page = pages.Page(firstLeaf(pages, table));
             // Flips the low bit of one byte in the leaf's entry area, so the stored key no longer
             // equals the key the row's values produce.
             page[kIndexEntriesStart + 4] = char(page[kIndexEntriesStart + 4] ^ 0x01);
         },
         "its values make"},
        {"a row whose index entry is gone",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             TAccessIndexTree tree(pages, sample.definition, table.indexes[0].firstPage,
                                   table.indexes[0].usageMap);
             // Passes nothing to add and the last entry's pointer in the second list; the row that
             // entry pointed to is then expected to be reported as having no entry.
             tree.Change({}, {IndexEntryPointer(tree.Entries().back())});
         },
         "has no entry"},
        {"a data page lost from its map",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             // With the page gone from the owned map, its rows drop out of the count the checker
             // takes from the pages.
             pages.SetInAnyUsageMap(table.ownedPages, firstDataPage(pages, table), false);
         },
         "its pages hold"},
        {"a long value's page cleared",
         [&](TAccessFilePages& pages, const TDefinedTable& table) {
             // Frees the first page of the first long-value map, where the long Notes values were
             // written.
             pages.FreePage(pages.UsageMapPages(table.longValueMaps[0]).front());
         },
         "cannot be read"},
    };
    for (const auto& damage : cases) {
        // Each case opens its own pages and damages only that object. The check runs on the same
        // object, and the next case starts again from the file.
        TAccessFilePages pages(sample.file);
        const TDefinedTable table = pages.ReadDefinition(sample.definition);
        damage.damage(pages, table);
        // Checks with contains, because one damage may raise several faults and only the named one
        // is required. The full fault list is printed on failure.
        EXPECT_TRUE(Joined(CheckAccessFile(pages)).contains(QString::fromUtf8(damage.fault)))
            << damage.label << ": " << Joined(CheckAccessFile(pages)).toStdString();
    }
}

} // namespace
} // namespace tarnwick
