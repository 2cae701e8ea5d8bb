// Reading Access files encrypted with a password: rows per second of the
// largest encrypted fixture table (Customers of db2013-enc.accdb, agile
// AES-256) beside a plain table of the same shape in a file of the same
// version (data of testEmoticonsV2010.accdb: a Long and a Text column), and
// the pages per second the decrypting stream delivers for each scheme beside
// plain reads of the same pages. The encrypted tables are a handful of rows,
// so each is scanned again and again until enough rows have passed.
//
//   tarnwick_bench_encrypted_read

#include "core/UError.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UDecryptedAccessFile.h"
#include "db/access/UJetHeader.h"

#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

using namespace tarnwick;

namespace {

constexpr qint64 kRowsPerRun = 200000;
constexpr int kPagePasses = 20;

QString Fixture(const char* name) {
    return qEnvironmentVariable("TARNWICK_FIXTURES") + QStringLiteral("/access/") +
           QLatin1String(name);
}

struct TScan {
    double openSeconds = 0;
    double rowsPerSecond = 0;
};

TScan ScanRepeatedly(const QString& file, const QString& password, const QString& table) {
    TScan scan;
    QElapsedTimer timer;
    timer.start();
    TAccessOpenOptions options;
    options.password = password;
    const auto engine = TAccessEngine::Open(file, options);
    scan.openSeconds = double(timer.nsecsElapsed()) / 1e9;
    const QByteArray sql =
        engine->TranslateSql(QStringLiteral("select * from [") + table + QLatin1Char(']')).toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(engine->Handle(), sql.constData(), -1, &statement, nullptr) !=
        SQLITE_OK) {
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(engine->Handle())));
    }
    qint64 rows = 0;
    qint64 bytes = 0;
    timer.restart();
    while (rows < kRowsPerRun) {
        sqlite3_reset(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                sqlite3_column_text(statement, i);
                bytes += sqlite3_column_bytes(statement, i);
            }
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_finalize(statement);
    scan.rowsPerSecond = double(rows) / seconds;
    return scan;
}

/// Pages per second: every page of the file read kPagePasses times.
double PagesPerSecond(const QString& file, const QString& password) {
    const TJetHeader header = ReadJetHeader(file);
    const int pageSize = header.PageSize();
    const qint64 pages = header.fileSize / pageSize;
    std::vector<char> page(std::size_t(pageSize), '\0');
    QElapsedTimer timer;
    if (header.encodingKey == 0 || !header.IsAce()) {
        QFile plain(file);
        if (!plain.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw TDbError(QStringLiteral("Cannot open ") + file);
        timer.start();
        for (int pass = 0; pass < kPagePasses; ++pass) {
            for (qint64 p = 0; p < pages; ++p) {
                plain.seek(p * pageSize);
                plain.read(page.data(), pageSize);
            }
        }
    } else {
        QFile raw(file);
        if (!raw.open(QIODevice::ReadOnly))
            throw TDbError(QStringLiteral("Cannot open ") + file);
        const QByteArray page0 = raw.read(pageSize);
        const auto length = qsizetype(uchar(page0[kOfficeCryptInfoOffset]) |
                                      (uchar(page0[kOfficeCryptInfoOffset + 1]) << 8));
        auto cipher = TryOpenOfficeCipher(header.encodingKey,
                                          page0.mid(kOfficeCryptInfoOffset + 2, length), password);
        if (!cipher)
            throw TDbError(QStringLiteral("Wrong password for ") + file);
        TDecryptedAccessFile decrypted(file, pageSize, header.encodingKey, std::move(cipher));
        timer.start();
        for (int pass = 0; pass < kPagePasses; ++pass) {
            // One page after another, never the same twice in a row: every
            // read decrypts.
            for (qint64 p = 1; p < pages; ++p) {
                decrypted.Read(p * pageSize, page.data(), std::size_t(pageSize));
            }
        }
    }
    return double(pages * kPagePasses) / (double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main() {
    if (qEnvironmentVariable("TARNWICK_FIXTURES").isEmpty()) {
        std::fprintf(stderr, "TARNWICK_FIXTURES is not set\n");
        return 1;
    }
    try {
        const TScan encrypted = ScanRepeatedly(Fixture("db2013-enc.accdb"), QStringLiteral("1234"),
                                               QStringLiteral("Customers"));
        const TScan plain =
            ScanRepeatedly(Fixture("testEmoticonsV2010.accdb"), {}, QStringLiteral("data"));
        std::printf("rows/s  encrypted db2013-enc.accdb Customers (agile AES-256): %.0f "
                    "(open with key derivation %.3f s)\n",
                    encrypted.rowsPerSecond, encrypted.openSeconds);
        std::printf("rows/s  plain testEmoticonsV2010.accdb data (same shape, ACE14): %.0f "
                    "(open %.3f s)\n",
                    plain.rowsPerSecond, plain.openSeconds);
        const struct {
            const char* file;
            const char* password;
            const char* scheme;
        } files[] = {{"db2007-oldenc.accdb", "Test123", "RC4 CryptoAPI, 40-bit"},
                     {"db2013-enc.accdb", "1234", "agile AES-256, SHA-512"},
                     {"db-nonstandard.accdb", "password", "AES-256, no key stretching"},
                     {"testEmoticonsV2010.accdb", "", "plain"}};
        for (const auto& f : files) {
            std::printf("pages/s %-26s %-24s %.0f\n", f.file, f.scheme,
                        PagesPerSecond(Fixture(f.file), QLatin1String(f.password)));
        }
    } catch (const TError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
