// UPDATE and DELETE of rows of Access tables named by the ids the program's
// reader gives them ((page << 16) | slot of the place it read the row from),
// also of rows an earlier update moved to another page.

#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFileWriter.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

namespace tarnwick {
namespace {

using TType = TAccessColumnType;
using TStmtPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

/// The rows of the table by the id the reader gives them: the values of
/// N, Label, Price, Amount and the length of Body joined by "|".
std::map<qint64, QString> RowsById(const QString& file) {
    // Opens the file anew on each call, so the rows read are what the writer has put on disk so
    // far; the rowid column is taken as the reader's id for each row.
    const auto engine = TAccessEngine::Open(file, {});
    sqlite3_stmt* raw = nullptr;
    // A failed prepare is recorded as a test failure without stopping; the statement then holds
    // null, the loop guard skips stepping, and the map comes back empty.
    EXPECT_EQ(sqlite3_prepare_v2(engine->Handle(),
                                 "select rowid, N, Label, Price, Amount, length(Body) from T", -1,
                                 &raw, nullptr),
              SQLITE_OK);
    const TStmtPtr statement(raw, &sqlite3_finalize);
    std::map<qint64, QString> rows;
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
        QStringList values;
        // Columns 1 to 5 are N, Label, Price, Amount and length(Body); a SQL NULL becomes the text
        // "NULL", so a cleared Price reads as "42|...|NULL|-42.0001|3".
        for (int i = 1; i < 6; ++i) {
            const auto* text = sqlite3_column_text(statement.get(), i);
            values << (text == nullptr ? QStringLiteral("NULL")
                                       : QString::fromUtf8(reinterpret_cast<const char*>(text)));
        }
        // Keyed by id in a std::map, so ids come out in ascending order, which the begin() and
        // rbegin() picks further down rely on.
        rows[sqlite3_column_int64(statement.get(), 0)] = values.join('|');
    }
    return rows;
}

// An unreadable file gives an empty array, so the before and after comparisons only mean something
// while the file can be opened.
QByteArray Contents(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

TEST(AccessRowIds, RowsNamedByTheReadersIdsAreUpdatedAndDeletedAlsoOnceMoved) {
    // Each format gets its own temporary directory, which is removed at the end of its iteration.
    for (const char* name : {"ids.mdb", "ids.accdb"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QString::fromLatin1(name));
        CreateAccessDatabase(file, {}, {});
        TAccessFileWriter writer(file, {});
        TAccessTableDef table{QStringLiteral("T"),
                              false,
                              {{QStringLiteral("N"), TType::Long},
                               {QStringLiteral("Label"), TType::Text, 200},
                               {QStringLiteral("Price"), TType::Currency},
                               {QStringLiteral("Amount"), TType::Decimal},
                               {QStringLiteral("Body"), TType::Memo}},
                              {{QStringLiteral("ByN"), {0}, 0x81, false}}};
        // Scale 4 on Amount (column 3) keeps the fourth decimal of "-n.0001"; Price, a Currency,
        // reads back as "n.2500".
        table.columns[3].scale = 4;
        writer.CreateTable(table);
        // Full pages, so that grown rows move; every tenth row with a memo
        // on a long-value page.
        std::vector<std::vector<TAccessWriteValue>> rows;
        // Rows with n divisible by 10 (0, 10, …, 390, forty rows) get a 5000-character memo; all
        // other rows get a 10-character one.
        for (qint64 n = 0; n < 400; ++n) {
            rows.push_back({n, QStringLiteral("row %1").arg(n), QStringLiteral("%1.25").arg(n),
                            QStringLiteral("-%1.0001").arg(n),
                            QString(n % 10 == 0 ? 5000 : 10, QLatin1Char('m'))});
        }
        writer.InsertRows(QStringLiteral("T"), rows);
        const std::map<qint64, QString> inserted = RowsById(file);
        ASSERT_EQ(inserted.size(), 400U);

        // Rows 0-99 grow by their ids; only the label changes.
        std::map<TAccessFileWriter::TRowId, TAccessFileWriter::TColumnValues> grow;
        // The ids carry no row number, so N is taken from the first field of the joined values to
        // pick rows 0 to 99.
        for (const auto& [id, values] : inserted) {
            const qint64 n = values.section('|', 0, 0).toLongLong();
            if (n < 100) {
                // Index 1 is Label; no other column is written, so the check below expects N,
                // Price, Amount and the memo length to be unchanged.
                grow[id] = {{1, QStringLiteral("a label grown much longer, row %1").arg(n)}};
            }
        }
        EXPECT_EQ(writer.UpdateRowsWithIds(QStringLiteral("T"), grow), 100);
        const std::map<qint64, QString> grown = RowsById(file);
        ASSERT_EQ(grown.size(), 400U);
        std::map<qint64, qint64> idOf; // by N
        int moved = 0;
        // Each row's current id is recorded by N; a row whose id was not among the inserted ids
        // has been relocated, and at least one must have been.
        for (const auto& [id, values] : grown) {
            const qint64 n = values.section('|', 0, 0).toLongLong();
            idOf[n] = id;
            const QString expected =
                QStringLiteral("%1|%2|%1.2500|-%1.0001|%3")
                    .arg(n)
                    .arg(n < 100 ? QStringLiteral("a label grown much longer, row %1").arg(n)
                                 : QStringLiteral("row %1").arg(n))
                    .arg(n % 10 == 0 ? 5000 : 10);
            EXPECT_EQ(values, expected) << id;
            moved += inserted.count(id) == 0 ? 1 : 0;
        }
        EXPECT_GT(moved, 0);

        // The moved rows by their new ids: updated again (a NULL and a new
        // memo), deleted; the ids of their old places name no row.
        std::map<TAccessFileWriter::TRowId, TAccessFileWriter::TColumnValues> again;
        std::set<TAccessFileWriter::TRowId> gone;
        // Even rows 0 to 98 are updated by their current ids: Price (index 2) becomes NULL and
        // Body (index 4) becomes "new", length 3. Odd rows are deleted, 50 of each. Row 250, grown
        // by no update, is added to the deletions, making 51 and leaving 400 − 51 = 349.
        for (qint64 n = 0; n < 100; ++n) {
            if (n % 2 == 0) {
                again[idOf[n]] = {{2, std::monostate()}, {4, QStringLiteral("new")}};
            } else {
                gone.insert(idOf[n]);
            }
        }
        gone.insert(idOf[250]);
        EXPECT_EQ(writer.UpdateRowsWithIds(QStringLiteral("T"), again), 50);
        EXPECT_EQ(writer.DeleteRowsWithIds(QStringLiteral("T"), gone), 51);
        const std::map<qint64, QString> left = RowsById(file);
        ASSERT_EQ(left.size(), 349U);
        EXPECT_EQ(left.at(idOf[42]),
                  QStringLiteral("42|a label grown much longer, row 42|NULL|-42.0001|3"));
        // Row 100 was never touched; it keeps its original label and its 5000-character memo
        // because 100 % 10 == 0.
        EXPECT_EQ(left.at(idOf[100]), QStringLiteral("100|row 100|100.2500|-100.0001|5000"));
        EXPECT_EQ(left.count(idOf[43]) + left.count(idOf[250]), 0U);
        // The expected 350 is the 349 rows plus one more line, the header; this check runs only
        // when mdb-export is found on the path.
        if (!QStandardPaths::findExecutable(QStringLiteral("mdb-export")).isEmpty()) {
            EXPECT_EQ(test::RunTool(QStringLiteral("mdb-export"), {file, QStringLiteral("T")})
                          .out.count('\n'),
                      350);
        }
        if (test::MdbReaderMissing().isEmpty()) {
            const test::TToolRun run = test::RunMdbReader(file, {});
            EXPECT_EQ(test::ReadJson(run)[QStringLiteral("rowCounts")].toObject()["T"].toInt(),
                      349);
        }

        // Ids that name no live row, a column the table lacks: the file
        // stays as it was.
        const QByteArray before = Contents(file);
        // Row 43 is odd, so its current id was deleted above.
        const qint64 deletedId = idOf[43];
        // The old place of an even row that moved: it holds the row's pointer.
        const auto movedRow = std::find_if(inserted.begin(), inserted.end(), [&](const auto& row) {
            const qint64 n = row.second.section('|', 0, 0).toLongLong();
            return n < 100 && n % 2 == 0 && idOf[n] != row.first;
        });
        ASSERT_NE(movedRow, inserted.end());
        const qint64 oldPlace = movedRow->first;
        // The smallest and largest live ids are valid on their own, so the failing delete of the
        // three shows that one bad id stops the whole call.
        const qint64 liveId = left.begin()->first;
        const qint64 otherLiveId = left.rbegin()->first;
        const QString suffix = QStringLiteral("  Access file: ") + file;
        struct TRefusal {
            const char* label;
            std::function<void()> call;
            QString message;
        };
        const std::vector<TRefusal> refusals = {
            {"deleted row", [&] { writer.DeleteRowsWithIds(QStringLiteral("T"), {deletedId}); },
             QStringLiteral("table \"T\" has no row with the id %1").arg(deletedId)},
            {"place of a moved row",
             [&] {
                 writer.UpdateRowsWithIds(QStringLiteral("T"), {{oldPlace, {{1, QString()}}}});
             },
             QStringLiteral("table \"T\" has no row with the id %1").arg(oldPlace)},
            {"unknown column",
             [&] {
                 // The table has five columns, numbered 0 to 4, so 5 is out of range.
                 writer.UpdateRowsWithIds(QStringLiteral("T"), {{liveId, {{5, QString()}}}});
             },
             QStringLiteral("table \"T\" has no column number 5")},
            {"one bad id of many",
             [&] {
                 writer.DeleteRowsWithIds(QStringLiteral("T"), {liveId, otherLiveId, 7});
             },
             QStringLiteral("table \"T\" has no row with the id 7")},
        };
        // Each call must fail with its message plus the file suffix, and the file's bytes must
        // equal the snapshot, so a refused call leaves no partial write behind.
        for (const TRefusal& refusal : refusals) {
            EXPECT_EQ(test::ErrorOf(refusal.call), refusal.message + suffix) << refusal.label;
            EXPECT_EQ(Contents(file), before) << refusal.label;
        }
    }
}

} // namespace
} // namespace tarnwick
