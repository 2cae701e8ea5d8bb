// Index keys as Access makes them: for every index of the fixture files (Jet 4
// and ACE; Access wrote all but the generated edge-case and bench files)
// whose keys this writer makes (numbers, currency, dates, text under the
// General (legacy) sort order, GUIDs, bytes), the keys it makes from the rows
// equal, byte for byte, the entries stored; Access's keys of descending
// bytes, of ligatures before signs and of polytonic Greek; texts with
// trailing spaces and characters of no known code; names and texts of other
// scripts written and read back.

#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFilePages.h"
#include "db/access/UAccessFileWriter.h"
#include "db/access/UAccessIndexTree.h"
#include "db/access/UAccessTableRows.h"
#include "db/access/UAccessTextKeys.h"
#include "db/access/UJet4Layout.h"
#include "db/access/UJetHeader.h"
#include "tests/db/access/UAccessReaders.h"
#include "tests/db/access/UAccessSelect.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace tarnwick {
namespace {

/// A key in hex, a byte at a time.
std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

/// A row's values as a failure shows them.
std::string ValuesText(const std::vector<TAccessWriteValue>& values) {
    QStringList texts;
    for (const TAccessWriteValue& value : values) {
        if (std::holds_alternative<std::monostate>(value)) {
            texts << QStringLiteral("NULL");
        } else if (std::holds_alternative<bool>(value)) {
            texts << (std::get<bool>(value) ? QStringLiteral("yes") : QStringLiteral("no"));
        } else if (std::holds_alternative<qint64>(value)) {
            texts << QString::number(std::get<qint64>(value));
        } else if (std::holds_alternative<double>(value)) {
            texts << QString::number(std::get<double>(value), 'g', 17);
        } else if (std::holds_alternative<QString>(value)) {
            texts << QLatin1Char('"') + std::get<QString>(value).left(60) + QLatin1Char('"');
        } else {
            const QByteArray& bytes = std::get<QByteArray>(value);
            texts << QStringLiteral("0x") + QString::fromLatin1(bytes.left(24).toHex()) +
                         (bytes.size() > 24 ? QStringLiteral("...") : QString());
        }
    }
    return texts.join(QStringLiteral(", ")).toStdString();
}

/// Why the writer makes no keys for the index (a text column sorted
/// otherwise than by the General (legacy) order); empty when it makes them.
QString UnkeyedSortOrder(const TDefinedTable& stored, const TDefinedIndex& index) {
    for (const int number : index.columns) {
        for (const TDefinedColumn& column : stored.columns) {
            if (column.number == number && column.type == std::uint8_t(TAccessColumnType::Text) &&
                (column.sortOrder != kGeneralSortOrder || column.sortVersion != 0)) {
                return QStringLiteral("text sorted by order 0x%1 version %2")
                    .arg(column.sortOrder, 0, 16)
                    .arg(column.sortVersion);
            }
        }
    }
    return {};
}

/// The index's name as the catalog gives it (names of the logical indexes
/// sharing it, joined), else its columns; a descending column after "-".
QString IndexName(const TAccessTableInfo* info, const TAccessTableDef& table,
                  const TAccessIndexDef& index) {
    QStringList columns;
    for (const int column : index.columns) {
        const bool descending = std::find(index.descending.begin(), index.descending.end(),
                                          column) != index.descending.end();
        columns << (descending ? QStringLiteral("-") : QString()) +
                       table.columns[std::size_t(column)].name;
    }
    QStringList names;
    for (const TAccessIndexInfo& logical : info ? info->indexes : std::vector<TAccessIndexInfo>()) {
        QStringList logicalColumns;
        for (const TAccessIndexColumn& column : logical.columns) {
            logicalColumns << (column.ascending ? QString() : QStringLiteral("-")) + column.name;
        }
        if (logicalColumns == columns) {
            names << logical.name;
        }
    }
    return (names.isEmpty() ? QString() : names.join('/') + QLatin1Char(' ')) + QLatin1Char('(') +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

/// What the walk over one file's indexes found.
struct TFileCheck {
    QString file;
    int indexes = 0;        // whose keys the writer makes
    qint64 entries = 0;     // compared
    qint64 matched = 0;     // equal to what Access wrote
    qint64 unknownChar = 0; // left out: a text with a character of no known code
};

// Every index Access wrote in the fixture files of Jet 4 and ACE that are not
// encoded: each leaf entry's key equals the key this writer makes from the
// values of the entry's row, and every row has its entry but those an index
// that ignores NULLs leaves out. Indexes over a column whose keys the writer
// does not make (other types, other sort orders) are counted apart.
TEST(AccessIndexKeys, KeysOfEveryIndexAreThoseAccessWrote) {
    TARNWICK_REQUIRE_FIXTURES();
    std::vector<TFileCheck> checks;
    std::map<QString, int> skipped; // why, how many indexes
    int failures = 0;
    auto fail = [&](const std::string& message) {
        if (failures++ < 25) {
            ADD_FAILURE() << message;
        }
    };
    for (const char* folder : {"access", "bench"}) {
        const QDir fixtures(test::FixturesDir() + QLatin1Char('/') + QLatin1String(folder));
        for (const QString& fixture : fixtures.entryList({"*.mdb", "*.accdb"}, QDir::Files)) {
            const QString file = fixtures.filePath(fixture);
            const QString password = test::FixturePassword(fixture);
            // Jet 3 keys are of another format; encoded pages are not read here.
            const TJetHeader header = ReadJetHeader(file);
            if (header.IsJet3() || header.encodingKey != 0) {
                continue;
            }
            TFileCheck check;
            check.file = fixture;
            TAccessOpenOptions options;
            options.password = password;
            const auto engine = TAccessEngine::Open(file, options);
            // Every table the catalog lists, system tables among them (the
            // catalog's own index of names is text).
            std::vector<std::pair<std::uint32_t, QString>> tables;
            for (const QString& row :
                 test::SelectRows(*engine, QStringLiteral("select Id & 16777215, Name from "
                                                          "MSysObjects where Type = 1"))) {
                const qsizetype bar = row.indexOf(QLatin1Char('|'));
                tables.emplace_back(row.left(bar).toUInt(), row.mid(bar + 1));
            }
            TAccessFilePages pages(file);
            for (const auto& [page, name] : tables) {
                const TDefinedTable stored = pages.ReadDefinition(page);
                std::unique_ptr<TAccessTableRows> rows;
                const QString refusal = test::ErrorOf(
                    [&] { rows = std::make_unique<TAccessTableRows>(pages, page, name); });
                if (!rows) {
                    // Tables whose rows the writer does not lay out (columns of
                    // types it does not know, calculated columns, numbers kept
                    // in the variable part of the row).
                    skipped[QStringLiteral("the writer reads no rows of the table: ") +
                            QString(refusal).replace(name, QStringLiteral("<table>"))] +=
                        int(stored.indexes.size());
                    continue;
                }
                const TAccessTableDef& table = rows->Definition();
                const TAccessTableInfo* info = nullptr;
                test::ErrorOf([&] { info = &engine->Table(name); });
                const std::vector<std::uint32_t> tableRows = rows->Rows();
                for (std::size_t i = 0; i < stored.indexes.size(); ++i) {
                    const TAccessIndexDef& index = table.indexes[i];
                    const QString indexName = IndexName(info, table, index);
                    const std::string where =
                        (fixture + QLatin1Char(' ') + name + QStringLiteral(" index ") + indexName)
                            .toStdString();
                    const QString sortOrder = UnkeyedSortOrder(stored, stored.indexes[i]);
                    if (!sortOrder.isEmpty()) {
                        ++skipped[sortOrder];
                        continue;
                    }
                    // The key the writer makes of each row: the row's values
                    // and their key, or why it makes none.
                    struct TWritten {
                        std::vector<TAccessWriteValue> values;
                        QByteArray key;
                        QString error;
                        bool indexed = true;
                    };
                    std::map<std::uint32_t, TWritten> written;
                    QString typeRefusal;
                    for (const std::uint32_t row : tableRows) {
                        TWritten& entry = written[row];
                        entry.values = rows->Values(row);
                        int nulls = 0;
                        entry.error = test::ErrorOf([&] {
                            entry.key = TAccessTableWriter::IndexEntryKey(table, index,
                                                                          entry.values, nulls);
                        });
                        entry.indexed = !(nulls == int(index.columns.size()) &&
                                          (index.flags & kIndexFlagIgnoreNulls) != 0);
                        if (entry.error.contains(
                                QStringLiteral("cannot be written for its type"))) {
                            typeRefusal = entry.error;
                        }
                    }
                    if (!typeRefusal.isEmpty()) {
                        ++skipped[QStringLiteral("no keys of the type: ") + typeRefusal];
                        continue;
                    }
                    ++check.indexes;
                    const std::vector<QByteArray> accessEntries =
                        TAccessIndexTree(pages, page, stored.indexes[i].firstPage,
                                         stored.indexes[i].usageMap)
                            .Entries();
                    std::set<std::uint32_t> listed;
                    for (const QByteArray& accessEntry : accessEntries) {
                        const std::uint32_t row = GetBigEndian32(
                            accessEntry, accessEntry.size() - kIndexEntryPointerSize);
                        const QByteArray accessKey =
                            accessEntry.left(accessEntry.size() - kIndexEntryPointerSize);
                        listed.insert(row);
                        const auto found = written.find(row);
                        if (found == written.end()) {
                            fail(where + ": an entry for row " + std::to_string(row) +
                                 ", which the table does not have: " + Hex(accessKey));
                            continue;
                        }
                        const TWritten& entry = found->second;
                        if (entry.error.contains(QStringLiteral("is not known"))) {
                            ++check.unknownChar;
                            continue;
                        }
                        ++check.entries;
                        if (entry.error != QStringLiteral("(no error)")) {
                            fail(where + ": row " + ValuesText(entry.values) + ": " +
                                 entry.error.toStdString());
                        } else if (entry.key == accessKey) {
                            ++check.matched;
                        } else {
                            fail(where + ": row " + ValuesText(entry.values) + "\n  Access " +
                                 Hex(accessKey) + "\n  writer " + Hex(entry.key));
                        }
                    }
                    for (const auto& [row, entry] : written) {
                        if (entry.indexed && listed.count(row) == 0) {
                            fail(where + ": no entry for row " + ValuesText(entry.values));
                        } else if (!entry.indexed && listed.count(row) != 0) {
                            fail(where + ": an entry for row " + ValuesText(entry.values) +
                                 ", whose NULLs the index ignores");
                        }
                    }
                }
            }
            checks.push_back(check);
        }
    }
    // What was compared, file by file ("unknown": entries left out for a
    // character of no known code).
    std::printf("%-36s %7s %9s %9s %8s\n", "file", "indexes", "entries", "matched", "unknown");
    TFileCheck total;
    total.file = QStringLiteral("all");
    for (const TFileCheck& check : checks) {
        total.indexes += check.indexes;
        total.entries += check.entries;
        total.matched += check.matched;
        total.unknownChar += check.unknownChar;
    }
    checks.push_back(total);
    for (const TFileCheck& check : checks) {
        std::printf("%-36s %7d %9lld %9lld %8lld\n", check.file.toUtf8().constData(), check.indexes,
                    static_cast<long long>(check.entries), static_cast<long long>(check.matched),
                    static_cast<long long>(check.unknownChar));
    }
    for (const auto& [why, count] : skipped) {
        std::printf("indexes skipped: %d, %s\n", count, why.toUtf8().constData());
    }
    EXPECT_GT(total.indexes, 0);
    EXPECT_EQ(failures, 0) << "entries whose key differs or is missing (the first 25 shown)";
}

// Keys as Access writes them where this writer once made others: a
// descending Binary key (index BinDscIdx of binIdxTestV2010.accdb) keeps the
// 0x09 between its pieces of eight bytes and inverts the rest, a GUID's too;
// ß counts as two letters in the place of a hyphen after it (Access wrote
// the key's end for a product name; "..." marks a key's end); characters
// Access gives no code are left out.
TEST(AccessIndexKeys, KeysAsAccessWritesThem) {
    const TAccessColumnDef binary{QStringLiteral("BinDsc"), TAccessColumnType::Binary, 255};
    const TAccessColumnDef guid{QStringLiteral("Id"), TAccessColumnType::Guid};
    const TAccessColumnDef text{QStringLiteral("ProductName"), TAccessColumnType::Text, 80};
    struct TCase {
        const char* name;
        const TAccessColumnDef& column;
        TAccessWriteValue value;
        bool descending;
        const char* key;
    };
    const TCase cases[] = {
        {"descending NULL", binary, std::monostate(), true, "ff"},
        {"descending no bytes", binary, QByteArray(), true, "80"},
        {"descending one byte", binary, QByteArray("a"), true, "80 9e ff ff ff ff ff ff ff fe"},
        {"descending one piece", binary, QByteArray("abcdefgh"), true,
         "80 9e 9d 9c 9b 9a 99 98 97 f7"},
        {"descending two pieces", binary, QByteArray("abcdefghi"), true,
         "80 9e 9d 9c 9b 9a 99 98 97 09 96 ff ff ff ff ff ff ff fe"},
        {"descending three pieces", binary, QByteArray("Some much longer text"), true,
         "80 ac 90 92 9a df 92 8a 9c 09 97 df 93 90 91 98 9a 8d 09 df 8b 9a 87 8b ff ff ff fa"},
        {"descending GUID", guid,
         AccessGuidTurned(QByteArray::fromHex("00112233445566778899aabbccddeeff")), true,
         "80 ff ee dd cc bb aa 99 88 09 77 66 55 44 33 22 11 00 f7"},
        {"sharp s before hyphens", text, QString::fromUtf8("NuNuCa Nu\u00df-Nougat-Creme"), false,
         "... 80 33 06 82 80 4b 06 82 00"},
        // testUnicodeCompV2003.mdb: the letters of polytonic Greek are left out.
        {"polytonic Greek", text,
         QString::fromUtf8("\u03f0\u03b1\u1f76 \u03c4\u1f79\u03c4' \u1f10\u03b3\u1f7c "
                           "\u039a\u1f7b\u03f0\u03bb\u03c9\u03c0\u03b1"),
         false,
         "7f 79 15 79 0c 07 79 1e 79 1e 07 79 0e 07 79 15 79 15 79 16 79 23 79 1b 79 0c "
         "01 03 02 02 02 02 02 02 02 02 03 01 01 01 80 1b 06 80 00"},
    };
    for (const TCase& c : cases) {
        const QByteArray key = TAccessTableWriter::IndexKey(c.column, c.value, c.descending);
        const QByteArray expected = QByteArray::fromHex(QByteArray(c.key).replace("...", ""));
        EXPECT_EQ(Hex(QByteArray(c.key).startsWith("...") ? key.right(expected.size()) : key),
                  Hex(expected))
            << c.name;
    }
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
