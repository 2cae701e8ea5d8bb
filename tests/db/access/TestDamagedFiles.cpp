// Damaged Access files, one class of damage a case, each made at test time
// from a fixture file the way files get damaged: a page zeroed by a bad
// sector, a copy cut short, long values whose pages are gone. Every one ends
// in time with an error that names the file and what is broken, the rest of
// the file stays readable where it can be, and libmdb's own warnings never
// reach the terminal.

#include "core/UError.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UMdbHandle.h"
#include "db/access/UMdbMessages.h"
#include "tests/support/UTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <map>
#include <utility>

namespace tarnwick {
namespace {

constexpr qsizetype kPageSize = 4096;
constexpr char kDataPage = 0x01;

QByteArray ReadFixture(const QString& name) {
    QFile file(test::FixturesDir() + QStringLiteral("/access/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

quint32 Le32(const QByteArray& bytes, qsizetype offset) {
    return quint32(uchar(bytes[offset])) | (quint32(uchar(bytes[offset + 1])) << 8) |
           (quint32(uchar(bytes[offset + 2])) << 16) | (quint32(uchar(bytes[offset + 3])) << 24);
}

void ZeroPage(QByteArray& bytes, qsizetype page) {
    std::fill(bytes.begin() + page * kPageSize, bytes.begin() + (page + 1) * kPageSize, '\0');
}

/// Jet 4 and later mark the pages of long values (memo, OLE, properties) "LVAL".
std::vector<qsizetype> LongValuePages(const QByteArray& bytes) {
    std::vector<qsizetype> pages;
    for (qsizetype page = 1; page < bytes.size() / kPageSize; ++page) {
        if (bytes[page * kPageSize] == kDataPage &&
            bytes.mid(page * kPageSize + 4, 4) == QByteArrayLiteral("LVAL")) {
            pages.push_back(page);
        }
    }
    return pages;
}

/// What reading every row and value of every table gave: per table, empty
/// when it was read whole, else the error.
struct TReadAll {
    QString openError;
    std::map<QString, QString> tableErrors;
};

TReadAll ReadAll(const QString& path) {
    TReadAll result;
    std::unique_ptr<TAccessEngine> engine;
    try {
        engine = TAccessEngine::Open(path, {});
    } catch (const TDbError& error) {
        result.openError = error.Message();
        return result;
    }
    for (const QString& table : engine->TableNames()) {
        const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + '"';
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(engine->Handle(), sql.constData(), -1, &statement, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                sqlite3_column_blob(statement, column);
            }
            rc = SQLITE_OK;
        }
        result.tableErrors[table] =
            rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(engine->Handle()));
        sqlite3_finalize(statement);
    }
    return result;
}

class DamagedAccessFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (test::FixturesDir().isEmpty()) {
            GTEST_SKIP() << "TARNWICK_FIXTURES is not set or missing: fixture test skipped";
        }
        ASSERT_TRUE(m_dir.isValid());
        FlushMdbMessages();
    }

    /// A damaged copy of the fixture, under a name of its own.
    QString Damaged(const QString& fixture, const std::function<void(QByteArray&)>& damage) {
        QByteArray bytes = ReadFixture(fixture);
        damage(bytes);
        const QString path = m_dir.filePath(QStringLiteral("damaged-") + fixture);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(DamagedAccessFile, CutShortFailsTheTableWhosePagesAreGone) {
    // A Jet 4 file of 256 KB cut to 180 KB: its catalog is there, the page of
    // its table's rows is not.
    const QString path = Damaged(QStringLiteral("test2V2000.mdb"),
                                 [](QByteArray& bytes) { bytes.truncate(180 * 1024); });
    const TReadAll read = ReadAll(path);
    ASSERT_TRUE(read.openError.isEmpty()) << read.openError.toStdString();
    ASSERT_EQ(read.tableErrors.size(), 1u);
    const auto& [table, error] = *read.tableErrors.begin();
    EXPECT_EQ(error, QStringLiteral("The Access database \"") + path +
                         QStringLiteral("\" is damaged: the table \"") + table +
                         QStringLiteral("\" cannot be read whole: its rows continue on page 60, "
                                        "beyond the end of the file (45 pages)"));
}

TEST_F(DamagedAccessFile, FilesCutAnywhereNeverPassForWhole) {
    const QByteArray whole = ReadFixture(QStringLiteral("edge_V2000.mdb"));
    for (const qsizetype size : {qsizetype(200), 3 * kPageSize, 10 * kPageSize + 100,
                                 whole.size() / 3, whole.size() * 2 / 3, whole.size() - 1}) {
        const QString path = Damaged(QStringLiteral("edge_V2000.mdb"),
                                     [size](QByteArray& bytes) { bytes.truncate(size); });
        const TReadAll read = ReadAll(path);
        bool failed = read.openError.contains(path);
        for (const auto& [table, error] : read.tableErrors) {
            failed = failed || error.contains(path);
        }
        EXPECT_TRUE(failed) << "cut to " << size << " bytes: " << read.openError.toStdString();
    }
}

TEST_F(DamagedAccessFile, BlankDataPageFailsItsTableAndLeavesTheOthers) {
    // The first page of rows of one of six tables. A table's id in the
    // catalog is the page of its definition, which its data pages name.
    const QString fixture = QStringLiteral("testIndexPropertiesV2003.mdb");
    QString victim;
    quint32 definitionPage = 0;
    {
        const auto engine =
            TAccessEngine::Open(test::FixturesDir() + QStringLiteral("/access/") + fixture, {});
        victim = engine->TableNames().constFirst();
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = "SELECT Id FROM MSysObjects WHERE Name = '" + victim.toUtf8() + "'";
        ASSERT_EQ(sqlite3_prepare_v2(engine->Handle(), sql.constData(), -1, &statement, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
        definitionPage = quint32(sqlite3_column_int64(statement, 0)) & 0x00FFFFFF;
        sqlite3_finalize(statement);
    }
    qsizetype zeroed = 0;
    const QString path = Damaged(fixture, [&](QByteArray& bytes) {
        for (qsizetype page = 1; page < bytes.size() / kPageSize && zeroed == 0; ++page) {
            if (bytes[page * kPageSize] == kDataPage &&
                Le32(bytes, page * kPageSize + 4) == definitionPage) {
                zeroed = page;
            }
        }
        ZeroPage(bytes, zeroed);
    });
    ASSERT_NE(zeroed, 0);
    const TReadAll read = ReadAll(path);
    ASSERT_TRUE(read.openError.isEmpty()) << read.openError.toStdString();
    ASSERT_EQ(read.tableErrors.size(), 6u);
    for (const auto& [table, error] : read.tableErrors) {
        EXPECT_EQ(error, table != victim
                             ? QString()
                             : QStringLiteral("The Access database \"") + path +
                                   QStringLiteral("\" is damaged: the table \"") + table +
                                   QStringLiteral("\" cannot be read whole: page %1, one of its "
                                                  "data pages, is blank")
                                       .arg(zeroed));
    }
}

TEST_F(DamagedAccessFile, BrokenLongValuesFailTheirTable) {
    // The last page of long values of a wide Jet 4 table holds part of its
    // one row's memos.
    const QString path = Damaged(QStringLiteral("test2V2000.mdb"), [](QByteArray& bytes) {
        ZeroPage(bytes, LongValuePages(bytes).back());
    });
    const TReadAll read = ReadAll(path);
    ASSERT_TRUE(read.openError.isEmpty()) << read.openError.toStdString();
    ASSERT_EQ(read.tableErrors.size(), 1u);
    const auto& [table, error] = *read.tableErrors.begin();
    EXPECT_TRUE(error.startsWith(QStringLiteral("The Access database \"") + path +
                                 QStringLiteral("\" is damaged: the table \"") + table +
                                 QStringLiteral("\" cannot be read whole: column \"")) &&
                error.endsWith(QStringLiteral("a long value continues on page 59, which holds "
                                              "no data")))
        << error.toStdString();
}

quint16 Le16(const QByteArray& bytes, qsizetype offset) {
    return quint16(uchar(bytes[offset]) | (uchar(bytes[offset + 1]) << 8));
}

/// Makes the second property of the first block of a property blob at `blob`
/// name the same property as the first one; false when it has no such block.
bool NamePropertyTwice(QByteArray& bytes, qsizetype blob) {
    for (qsizetype chunk = blob + 4; chunk + 6 <= bytes.size();) {
        const qsizetype length = Le32(bytes, chunk);
        const quint16 type = Le16(bytes, chunk + 4);
        if (length < 6 || chunk + length > bytes.size() || (type > 0x02 && type != 0x80)) {
            return false;
        }
        if (type <= 0x02) {
            const qsizetype body = chunk + 6;
            const qsizetype first = body + 6 + Le16(bytes, body + 4);
            const qsizetype second = first + Le16(bytes, first);
            if (second + 8 <= chunk + length) {
                bytes[second + 4] = bytes[first + 4];
                bytes[second + 5] = bytes[first + 5];
                return true;
            }
        }
        chunk += length;
    }
    return false;
}

TEST_F(DamagedAccessFile, DamagedPropertiesFailTheirTableInTime) {
    // libmdb parses every object's properties while it reads the catalog: it
    // goes round for ever on a chunk of length 0, and loses memory on a block
    // that names a property twice. No blob reaches it unchecked.
    const std::pair<const char*, std::function<bool(QByteArray&, qsizetype)>> damages[] = {
        {"a chunk of length 0",
         [](QByteArray& bytes, qsizetype blob) {
             bytes.replace(blob + 4, 4, QByteArray(4, '\0'));
             return true;
         }},
        {"a property named twice", &NamePropertyTwice},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        int damaged = 0;
        const QString path =
            Damaged(QStringLiteral("testIndexPropertiesV2003.mdb"), [&](QByteArray& bytes) {
                for (qsizetype at = bytes.indexOf(QByteArray("MR2\0", 4)); at >= 0;
                     at = bytes.indexOf(QByteArray("MR2\0", 4), at + 4)) {
                    damaged += damage(bytes, at) ? 1 : 0;
                }
            });
        ASSERT_GT(damaged, 0);
        const TReadAll read = ReadAll(path);
        ASSERT_TRUE(read.openError.isEmpty()) << read.openError.toStdString();
        int failed = 0;
        for (const auto& [table, error] : read.tableErrors) {
            if (error.isEmpty()) {
                continue; // its properties were left whole
            }
            ++failed;
            EXPECT_EQ(error, QStringLiteral("The Access database \"") + path +
                                 QStringLiteral("\" is damaged: the properties of table \"") +
                                 table + QStringLiteral("\" cannot be read"));
        }
        EXPECT_GT(failed, 0);
    }
}

TEST_F(DamagedAccessFile, UnreadableCatalogFailsTheOpen) {
    // MSysObjects' own rows (page 2 defines it; its rows follow) zeroed.
    const QString path = Damaged(QStringLiteral("empty.mdb"), [](QByteArray& bytes) {
        for (qsizetype page = 3; page < bytes.size() / kPageSize; ++page) {
            if (bytes[page * kPageSize] == kDataPage && Le32(bytes, page * kPageSize + 4) == 2) {
                ZeroPage(bytes, page);
            }
        }
    });
    const TReadAll read = ReadAll(path);
    EXPECT_TRUE(read.openError.startsWith(QStringLiteral("The Access database \"") + path +
                                          QStringLiteral("\" is damaged: the table "
                                                         "\"MSysObjects\" cannot be read whole")))
        << read.openError.toStdString();
}

TEST_F(DamagedAccessFile, DamagedColumnNameFailsItsTable) {
    // A control character in a column's name as the definition stores it
    // (UTF-16); Access allows none. The name is not repeated in the message.
    const QString path = Damaged(QStringLiteral("testV2007.accdb"), [](QByteArray& bytes) {
        const QByteArray name(reinterpret_cast<const char*>(u"column83"), 16);
        for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
            bytes[at + 12] = '\x10';
        }
    });
    const TReadAll read = ReadAll(path);
    ASSERT_TRUE(read.openError.isEmpty()) << read.openError.toStdString();
    for (const auto& [table, error] : read.tableErrors) {
        EXPECT_EQ(error, table != QLatin1String("Table2")
                             ? QString()
                             : QStringLiteral("The Access database \"") + path +
                                   QStringLiteral("\" is damaged: the definition of table "
                                                  "\"Table2\" has a column whose name is damaged"));
    }
}

TEST_F(DamagedAccessFile, LibmdbWarningsGoToTheDebugLogNotTheTerminal) {
    const QByteArray path = QFile::encodeName(test::FixturesDir() + "/access/empty.mdb");
    RouteMdbMessages();
    TMdbHandlePtr handle(mdb_open(path.constData(), MDB_NOFLAGS));
    ASSERT_TRUE(handle);
    char unknown[] = "XYZ\0\0\0\0\0";
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    GPtrArray* properties = mdb_kkd_to_props(handle.get(), unknown, sizeof unknown);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(properties, nullptr);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(output, "");
    const QStringList messages = FlushMdbMessages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), QStringLiteral("Unrecognized format."));
    // Others writing to the same streams are not held back.
    testing::internal::CaptureStderr();
    std::fputs("ours\n", stderr);
    std::fprintf(stderr, "%s\n", "ours too");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ours\nours too\n");
}

TEST_F(DamagedAccessFile, ReadingDamagedFilesPrintsNothing) {
    const QString path = Damaged(QStringLiteral("edge_V2000.mdb"),
                                 [](QByteArray& bytes) { bytes.truncate(100 * 1024); });
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ReadAll(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
} // namespace tarnwick
