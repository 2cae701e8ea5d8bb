// The tables of row offsets on data pages as Access leaves them behind:
// deleted rows cut to nothing at the end of the page or in place, deleted
// rows that keep their bytes, rows of no bytes. Every live row is read, by
// the reader and by the writer, and none of the others; a live row whose
// bytes are not on its page still fails its table.

#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFileWriter.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace tarnwick {
namespace {

constexpr int kPageSize = 4096;
constexpr int kRowCount = 12;
constexpr int kRowTable = 14;
constexpr char kDataPage = 0x01;
constexpr quint32 kCatalogDefinition = 2;

quint32 Le16(const QByteArray& bytes, qsizetype at) {
    return quint32(uchar(bytes[at])) | (quint32(uchar(bytes[at + 1])) << 8);
}

quint32 Le32(const QByteArray& bytes, qsizetype at) {
    return Le16(bytes, at) | (Le16(bytes, at + 2) << 16);
}

void PutLe16(QByteArray& bytes, qsizetype at, quint32 value) {
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

/// The first data page of the table whose definition is on that page.
qsizetype FirstDataPage(const QByteArray& file, quint32 definition) {
    for (qsizetype page = 1; page < file.size() / kPageSize; ++page) {
        if (file[page * kPageSize] == kDataPage && Le32(file, page * kPageSize + 4) == definition) {
            return page;
        }
    }
    return 0;
}

/// The page with its rows laid out again from its end, an entry of the
/// table of offsets a letter of the layout:
///   R the next row the page held, * all the rest of them;
///   D a deleted row at the end of the page (0xC000 | page size);
///   C a deleted row cut to nothing where the row before it starts;
///   K a deleted row that keeps its bytes (a copy of the page's first row);
///   X a deleted row whose offset is past the page;
///   E a row of no bytes;
/// and the damage: L a live row at the end of the page, B a live row past
/// it, H a live row over the table of offsets, O a live row reaching over
/// the row before it.
QByteArray LaidOut(const QByteArray& page, const char* layout) {
    std::vector<QByteArray> rows;
    int end = kPageSize;
    for (quint32 slot = 0; slot < Le16(page, kRowCount); ++slot) {
        const quint32 entry = Le16(page, kRowTable + 2 * slot);
        EXPECT_EQ(entry & 0xE000, 0u) << "the writer left marks on row " << slot;
        rows.push_back(page.mid(entry, end - int(entry)));
        end = int(entry);
    }
    QByteArray out = page.left(kRowTable) + QByteArray(kPageSize - kRowTable, '\0');
    std::vector<quint32> entries;
    std::size_t next = 0;
    int place = kPageSize;
    const auto put = [&](const QByteArray& row, quint32 marks) {
        place -= int(row.size());
        out.replace(place, row.size(), row);
        entries.push_back(quint32(place) | marks);
    };
    for (const char* letter = layout; *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'R':
            put(rows.at(next++), 0);
            break;
        case '*':
            while (next < rows.size()) {
                put(rows[next++], 0);
            }
            break;
        case 'D':
            entries.push_back(0xC000 | kPageSize);
            break;
        case 'C':
            entries.push_back(0xC000 | quint32(place));
            break;
        case 'K':
            put(rows.front(), 0xC000);
            break;
        case 'X':
            entries.push_back(0xC000 | 0x1FFF);
            break;
        case 'E':
            entries.push_back(quint32(place));
            break;
        case 'L':
            entries.push_back(kPageSize);
            break;
        case 'B':
            entries.push_back(0x1FFF);
            break;
        case 'H':
            entries.push_back(kRowTable);
            break;
        case 'O':
            entries.push_back(quint32(place + 2));
            break;
        default:
            ADD_FAILURE() << "no such letter: " << *letter;
        }
    }
    PutLe16(out, kRowCount, quint32(entries.size()));
    for (std::size_t slot = 0; slot < entries.size(); ++slot) {
        PutLe16(out, kRowTable + 2 * qsizetype(slot), entries[slot]);
    }
    PutLe16(out, 2, quint32(place - kRowTable - 2 * int(entries.size())));
    return out;
}

/// The rows of the statement, each as its values joined by "|", or the
/// error that ended it.
QStringList Rows(const TAccessEngine& engine, const char* sql, QString& error) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(engine.Handle(), sql, -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                               &sqlite3_finalize);
    QStringList rows;
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QStringList values;
        for (int i = 0; i < sqlite3_column_count(statement.get()); ++i) {
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i)));
        }
        rows << values.join('|');
        rc = SQLITE_OK;
    }
    error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(engine.Handle()));
    return rows;
}

constexpr const char* kCatalogRows = "SELECT Id, Name FROM MSysObjects ORDER BY Id";
constexpr const char* kTableRows = "SELECT N, Label FROM T";

TEST(AccessRowOffsetTables, LiveRowsAreReadAndDeletedOnesPassedByWhereverAccessLeftThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString original = dir.filePath(QStringLiteral("original.mdb"));
    CreateAccessDatabase(original, {}, {});
    {
        TAccessFileWriter writer(original, {});
        writer.CreateTable({QStringLiteral("T"),
                            false,
                            {{QStringLiteral("N"), TAccessColumnType::Long},
                             {QStringLiteral("Label"), TAccessColumnType::Text, 100}},
                            {}});
        writer.InsertRows(QStringLiteral("T"), {{qint64(1), QStringLiteral("one")},
                                                {qint64(2), QStringLiteral("two")},
                                                {qint64(3), QStringLiteral("three")}});
    }
    QFile in(original);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QStringList catalog;
    quint32 tableDefinition = 0;
    {
        const auto engine = TAccessEngine::Open(original, {});
        QString error;
        catalog = Rows(*engine, kCatalogRows, error);
        ASSERT_EQ(error, QString());
        tableDefinition =
            Rows(*engine, "SELECT Id FROM MSysObjects WHERE Name = 'T'", error).value(0).toUInt();
    }
    const QStringList tableRows = {QStringLiteral("1|one"), QStringLiteral("2|two"),
                                   QStringLiteral("3|three")};

    struct TLayout {
        const char* name;
        const char* layout;
        int damagedRow; // -1: none
    };
    const TLayout layouts[] = {
        {"a deleted row at the end of the page before the rows", "D*", -1},
        {"deleted rows at the end of the page between rows", "RDD*", -1},
        {"a deleted row at the end of the page after the rows", "*D", -1},
        {"a deleted row cut to nothing", "RC*", -1},
        {"a deleted row that keeps its bytes", "RK*", -1},
        {"a deleted row whose offset is past the page", "RX*", -1},
        {"a row of no bytes", "RE*", -1},
        {"a live row at the end of the page", "L*", 0},
        {"a live row past the page", "RB*", 1},
        {"a live row over the table of offsets", "RH*", 1},
        {"a live row over the row before it", "RO*", 1},
    };
    struct TTarget {
        const char* name;
        const char* table;
        quint32 definition;
    };
    const TTarget targets[] = {{"catalog", "MSysObjects", kCatalogDefinition},
                               {"table", "T", tableDefinition}};
    for (const TTarget& target : targets) {
        const qsizetype page = FirstDataPage(bytes, target.definition);
        ASSERT_NE(page, 0) << target.name;
        for (const TLayout& layout : layouts) {
            SCOPED_TRACE(std::string(target.name) + ": " + layout.name);
            const QString path =
                dir.filePath(QStringLiteral("%1-%2.mdb")
                                 .arg(QLatin1String(target.name))
                                 .arg(QString::fromLatin1(QByteArray(layout.layout).toHex())));
            {
                QByteArray patched = bytes;
                patched.replace(page * kPageSize, kPageSize,
                                LaidOut(bytes.mid(page * kPageSize, kPageSize), layout.layout));
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(patched) == patched.size());
            }
            const QString damage =
                layout.damagedRow < 0
                    ? QString()
                    : QStringLiteral("The Access database \"") + path +
                          QStringLiteral("\" is damaged: the table \"") +
                          QLatin1String(target.table) +
                          QStringLiteral("\" cannot be read whole: row %1 of page %2 lies "
                                         "outside its page")
                              .arg(layout.damagedRow)
                              .arg(page);
            std::unique_ptr<TAccessEngine> engine;
            const QString openError =
                test::ErrorOf([&] { engine = TAccessEngine::Open(path, {}); });
            if (target.definition == kCatalogDefinition && !damage.isEmpty()) {
                EXPECT_EQ(openError, damage);
                continue;
            }
            EXPECT_EQ(openError, QStringLiteral("(no error)"));
            if (!engine) {
                continue;
            }
            QString error;
            EXPECT_EQ(Rows(*engine, kCatalogRows, error), catalog);
            EXPECT_EQ(error, QString());
            const QStringList read = Rows(*engine, kTableRows, error);
            EXPECT_EQ(error, damage);
            if (!damage.isEmpty()) {
                continue;
            }
            EXPECT_EQ(read, tableRows);
            engine.reset();
            if (target.definition == kCatalogDefinition) {
                continue; // the catalog's indexes name its rows by their old places
            }

            // The writer sees the same rows, and rewrites the page around
            // one that grew without bringing back the others.
            TAccessFileWriter writer(path, {});
            QStringList seen;
            writer.DeleteRows(QStringLiteral("T"),
                              [&seen](const std::vector<TAccessWriteValue>& row) {
                                  seen << QString::number(std::get<qint64>(row.at(0))) +
                                              QLatin1Char('|') + std::get<QString>(row.at(1));
                                  return false;
                              });
            EXPECT_EQ(seen, tableRows);
            EXPECT_EQ(writer.UpdateRows(QStringLiteral("T"),
                                        [](std::vector<TAccessWriteValue>& row) {
                                            if (std::get<qint64>(row.at(0)) != 2) {
                                                return false;
                                            }
                                            row.at(1) = QStringLiteral("two, written again");
                                            return true;
                                        }),
                      1);
            engine = TAccessEngine::Open(path, {});
            EXPECT_EQ(Rows(*engine, kTableRows, error),
                      QStringList({QStringLiteral("1|one"), QStringLiteral("2|two, written again"),
                                   QStringLiteral("3|three")}));
            EXPECT_EQ(error, QString());
        }
    }
}

} // namespace
} // namespace tarnwick
