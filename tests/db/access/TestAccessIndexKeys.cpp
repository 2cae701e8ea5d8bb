// Index keys as Access makes them: for every index of every fixture file
// Access wrote whose keys this writer makes (numbers, currency, dates, text
// under the General (legacy) sort order, GUIDs, bytes), the keys it makes
// from the rows equal, byte for byte, the entries Access wrote; texts with
// trailing spaces and characters of no known code; names and texts of other
// scripts written and read back.

#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UAccessTextKeys.h"
#include "db/access/UJet4Layout.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/db/access/UAccessSelect.h"
#include "tests/support/UTestSupport.h"
#include "util/UError.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace tarnwick {
namespace {

/// The index's entries as this writer makes them from the table's rows,
/// each with its row, sorted; empty with why not when a text column of the
/// index is kept in another order than General (legacy).
std::vector<QByteArray> WrittenEntries(TAccessTableRows& rows, const TDefinedTable& stored,
                                       std::size_t indexNumber, QString& skipped) {
    const TDefinedIndex& index = stored.indexes[indexNumber];
    for (const int number : index.columns) {
        const TDefinedColumn& defined =
            *std::find_if(stored.columns.begin(), stored.columns.end(),
                          [&](const TDefinedColumn& column) { return column.number == number; });
        if (defined.type == std::uint8_t(TAccessColumnType::Text)) {
            if (defined.sortOrder != kGeneralSortOrder || defined.sortVersion != 0) {
                skipped = QStringLiteral("sort order %1 version %2")
                              .arg(defined.sortOrder, 0, 16)
                              .arg(defined.sortVersion);
                return {};
            }
        }
    }
    const TAccessTableDef& table = rows.Definition();
    const TAccessIndexDef& written = table.indexes[indexNumber];
    std::vector<QByteArray> entries;
    for (const std::uint32_t row : rows.Rows()) {
        int nulls = 0;
        QByteArray entry =
            TAccessTableWriter::IndexEntryKey(table, written, rows.Values(row), nulls);
        if (nulls == int(written.columns.size()) && (written.flags & kIndexFlagIgnoreNulls) != 0) {
            continue;
        }
        entries.push_back(entry + BigEndian32(row));
    }
    std::sort(entries.begin(), entries.end(), TAccessIndexTree::Before);
    return entries;
}

TEST(AccessIndexKeys, KeysOfEveryIndexAreThoseAccessWrote) {
    TARNWICK_REQUIRE_FIXTURES();
    const QDir fixtures(test::FixturesDir() + QStringLiteral("/access"));
    int indexesCompared = 0;
    qint64 entriesCompared = 0;
    QStringList skips;
    for (const QString& fixture : fixtures.entryList({"*.mdb", "*.accdb"}, QDir::Files)) {
        const QString file = fixtures.filePath(fixture);
        if (test::ErrorOf([&] { TAccessFileWriter(file, test::FixturePassword(fixture)); }) !=
            QStringLiteral("(no error)")) {
            continue; // files the writer does not take (their pages encoded, Jet 3)
        }
        // Every table the catalog lists, system tables among them (the
        // catalog's own index of names is text).
        std::vector<std::pair<std::uint32_t, QString>> tables;
        TAccessOpenOptions options;
        options.password = test::FixturePassword(fixture);
        for (const QString& row :
             test::SelectRows(*TAccessEngine::Open(file, options),
                              QStringLiteral("select Id & 16777215, Name from MSysObjects "
                                             "where Type = 1"))) {
            const qsizetype bar = row.indexOf(QLatin1Char('|'));
            tables.emplace_back(row.left(bar).toUInt(), row.mid(bar + 1));
        }
        TAccessFilePages pages(file);
        for (const auto& [page, name] : tables) {
            const QString where = fixture + QLatin1Char(' ') + name;
            std::unique_ptr<TAccessTableRows> rows;
            const QString refusal = test::ErrorOf(
                [&] { rows = std::make_unique<TAccessTableRows>(pages, page, name); });
            if (!rows) {
                skips << where + QStringLiteral(": ") + refusal;
                continue;
            }
            const TDefinedTable stored = pages.ReadDefinition(page);
            for (std::size_t i = 0; i < stored.indexes.size(); ++i) {
                const TDefinedIndex& index = stored.indexes[i];
                QString skipped;
                std::vector<QByteArray> expected;
                const QString error =
                    test::ErrorOf([&] { expected = WrittenEntries(*rows, stored, i, skipped); });
                if (!skipped.isEmpty()) {
                    skips << where + QStringLiteral(" index %1: ").arg(i) + skipped;
                    continue;
                }
                // A text with a character of no known code is refused whole,
                // as are keys of the types the writer makes none of.
                if (error.contains(QStringLiteral("is not known")) ||
                    error.contains(QStringLiteral("cannot be written for its type"))) {
                    skips << where + QStringLiteral(" index %1: ").arg(i) + error;
                    continue;
                }
                EXPECT_EQ(error, QStringLiteral("(no error)")) << where.toStdString();
                std::vector<QByteArray> accessEntries =
                    TAccessIndexTree(pages, page, index.firstPage, index.usageMap).Entries();
                std::sort(accessEntries.begin(), accessEntries.end(), TAccessIndexTree::Before);
                ++indexesCompared;
                entriesCompared += qint64(accessEntries.size());
                EXPECT_EQ(expected.size(), accessEntries.size())
                    << where.toStdString() << " index " << i;
                int shown = 0;
                for (std::size_t e = 0; e < std::min(expected.size(), accessEntries.size()); ++e) {
                    if (expected[e] != accessEntries[e] && shown++ < 5) {
                        ADD_FAILURE() << where.toStdString() << " index " << i << ": wrote "
                                      << expected[e].toHex(' ').toStdString() << ", Access "
                                      << accessEntries[e].toHex(' ').toStdString();
                    }
                }
            }
        }
    }
    std::printf("indexes compared: %d, entries: %lld\n", indexesCompared,
                static_cast<long long>(entriesCompared));
    for (const QString& skip : skips) {
        std::printf("skipped: %s\n", skip.toUtf8().constData());
    }
    EXPECT_GT(indexesCompared, 0);
}

TEST(AccessIndexKeys, TrailingSpacesAndUnknownCharacters) {
    // Access keys a text without its trailing spaces.
    EXPECT_EQ(LegacyTextKey(QStringLiteral("Ab  "), QStringLiteral("C")),
              LegacyTextKey(QStringLiteral("aB"), QStringLiteral("C")));
    EXPECT_NE(LegacyTextKey(QStringLiteral(" ab"), QStringLiteral("C")),
              LegacyTextKey(QStringLiteral("ab"), QStringLiteral("C")));
    EXPECT_EQ(test::ErrorOf([] { LegacyTextKey(QString(QChar(0xFFFF)), QStringLiteral("C")); }),
              QString::fromUtf8("the index code of the character \"\uFFFF\" in column \"C\" is not "
                                "known"));
}

// Names and texts beyond plain letters go into a new file with their
// index kept in order; the program's reader and mdbtools read them back.
TEST(AccessIndexKeys, TextsOfOtherScriptsAreWrittenAndIndexed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("texts.mdb"));
    CreateAccessDatabase(file, {}, {});
    const QString table = QStringLiteral("Bob's Caf\u00e9 (\u00fcber)");
    TAccessFileWriter writer(file, {});
    writer.CreateTable({table,
                        false,
                        {{QStringLiteral("N"), TAccessColumnType::Long},
                         {QStringLiteral("Stra\u00dfe"), TAccessColumnType::Text, 200}},
                        {{QStringLiteral("ByText"), {1}, 0x81, false}}});
    const QStringList texts = {QStringLiteral("M\u00fcller"),
                               QStringLiteral("O'Brien"),
                               QStringLiteral("na\u00efve"),
                               QStringLiteral("co-op"),
                               QStringLiteral("\u00c9cole"),
                               QStringLiteral("\u6771\u4eac"),
                               QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"),
                               QStringLiteral("a@b.c"),
                               QStringLiteral("zebra")};
    std::vector<std::vector<TAccessWriteValue>> rows;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        rows.push_back({qint64(i), texts[i]});
    }
    writer.InsertRows(table, rows);

    const auto engine = TAccessEngine::Open(file, {});
    QStringList read = test::SelectRows(*engine, QStringLiteral("select \"Stra\u00dfe\" from \"") +
                                                     table + QStringLiteral("\""));
    read.sort();
    QStringList sorted = texts;
    sorted.sort();
    EXPECT_EQ(read, sorted);
    // The index holds every row once, its entries in key order.
    TAccessFilePages pages(file);
    const auto page =
        test::SelectRows(*engine, QStringLiteral("select Id & 16777215 from "
                                                 "MSysObjects where Name = '") +
                                      QString(table).replace('\'', "''") + QLatin1Char('\''));
    ASSERT_EQ(page.size(), 1);
    const TDefinedTable stored = pages.ReadDefinition(page[0].toUInt());
    ASSERT_EQ(stored.indexes.size(), 1U);
    const std::vector<QByteArray> entries =
        TAccessIndexTree(pages, page[0].toUInt(), stored.indexes[0].firstPage,
                         stored.indexes[0].usageMap)
            .Entries();
    EXPECT_EQ(entries.size(), std::size_t(texts.size()));
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), TAccessIndexTree::Before));
    if (test::HaveMdbTools()) {
        const test::TToolRun run = test::RunTool(QStringLiteral("mdb-export"), {file, table});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        for (const QString& text : texts) {
            EXPECT_TRUE(run.out.contains(text)) << text.toStdString();
        }
    }
}

} // namespace
} // namespace tarnwick
