// Coverage-guided fuzzing of the Access reader (clang's libFuzzer): each input
// is taken for an Access file, opened, and read the way tarnwick-dump reads
// one: every table's rows, every column's value, and every saved query's SQL.
// A read may fail with an error; it may not crash, hang or set off a sanitizer.

#include "core/UError.h"
#include "db/access/UAccessEngine.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using tarnwick::TAccessEngine;
using tarnwick::TError;

void ReadEveryRow(sqlite3* db, const QString& table) {
    // Table names come from the file: quoted as an identifier.
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray sql = "SELECT * FROM \"" + quoted.toUtf8() + '"';
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column) {
            // Every value is decoded, as a writer would ask for it.
            sqlite3_column_blob(statement, column);
        }
    }
    sqlite3_finalize(statement);
}

void ReadWholeFile(const QString& fileName) {
    try {
        const auto engine = TAccessEngine::Open(fileName, tarnwick::TAccessOpenOptions{});
        engine->FileFormat();
        for (const QStringList& names : {engine->TableNames(), engine->SystemTableNames()}) {
            for (const QString& name : names) {
                engine->Table(name);
                ReadEveryRow(engine->Handle(), name);
            }
        }
        for (const tarnwick::TAccessQueryInfo& query : engine->Queries()) {
            try {
                engine->TranslateSql(query.sql);
            } catch (const TError&) {
                // A query that cannot be translated is an answer, not a fault.
            }
        }
    } catch (const TError&) {
        // A file that cannot be read fails with its message: what a damaged file should do.
    }
}

// One file per fuzzing process, rewritten for every input and removed at exit.
QString g_inputFile;

void RemoveInputFile() {
    QFile::remove(g_inputFile);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_inputFile = QDir::temp().filePath(QStringLiteral("tarnwick-fuzz-%1.accdb").arg(getpid()));
    std::atexit(&RemoveInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile file(g_inputFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
            return 0;
        }
    }
    ReadWholeFile(g_inputFile);
    return 0;
}
