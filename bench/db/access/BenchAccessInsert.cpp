// INSERT of a whole table into a new Access file through TAccessFileWriter:
// the rows of a table (the orders table of the bench fixture unless named)
// are read into memory, then written as one batch into a new .mdb with a
// table of the same columns and a primary key on the first; prints the rows
// per second of the write. Then the same rows are copied once more by an
// Access SQL statement, INSERT INTO ... SELECT, on the engine of the new file
// (the road of the SQL window): rows per second of that statement.
//
//   tarnwick_bench_access_insert [FILE [TABLE]]

#include "bench/support/UBenchFixture.h"
#include "core/UError.h"
#include "db/access/UAccessCreator.h"
#include "db/access/UAccessEngine.h"
#include "db/access/UAccessFileWriter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarnwick;

namespace {

/// The column of the new table for a column the reader found.
TAccessColumnDef ColumnFor(const TAccessColumnInfo& info) {
    TAccessColumnDef column;
    column.name = info.name;
    switch (info.type) {
    case TAccessType::Boolean:
        column.type = TAccessColumnType::Boolean;
        break;
    case TAccessType::Byte:
        column.type = TAccessColumnType::Byte;
        break;
    case TAccessType::Int:
        column.type = TAccessColumnType::Integer;
        break;
    case TAccessType::Long:
        column.type = TAccessColumnType::Long;
        break;
    case TAccessType::Money:
        column.type = TAccessColumnType::Currency;
        break;
    case TAccessType::Float:
        column.type = TAccessColumnType::Single;
        break;
    case TAccessType::Double:
        column.type = TAccessColumnType::Double;
        break;
    case TAccessType::ShortDateTime:
        column.type = TAccessColumnType::DateTime;
        break;
    case TAccessType::Text:
        column.type = TAccessColumnType::Text;
        column.length = info.length;
        break;
    case TAccessType::Memo:
        column.type = TAccessColumnType::Memo;
        break;
    case TAccessType::Guid:
        column.type = TAccessColumnType::Guid;
        break;
    case TAccessType::Numeric:
        column.type = TAccessColumnType::Decimal;
        column.precision = info.precision;
        column.scale = info.scale;
        break;
    default:
        throw TDbError(QStringLiteral("column ") + info.name +
                       QStringLiteral(" has a type the benchmark does not copy"));
    }
    return column;
}

/// A value as the reader hands it to SQLite, as the writer takes it.
TAccessWriteValue ValueFor(const TAccessColumnDef& column, sqlite3_stmt* statement, int i) {
    if (sqlite3_column_type(statement, i) == SQLITE_NULL) {
        return {};
    }
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
    switch (column.type) {
    case TAccessColumnType::Boolean:
        return sqlite3_column_int(statement, i) != 0;
    case TAccessColumnType::Single:
    case TAccessColumnType::Double:
        return sqlite3_column_double(statement, i);
    case TAccessColumnType::DateTime: {
        // Days since 30 December 1899; before it, the time of day counts
        // away from zero as well.
        const QDateTime stamp = QDateTime::fromString(text.left(19), Qt::ISODate);
        const qint64 days = QDate(1899, 12, 30).daysTo(stamp.date());
        const double time = double(stamp.time().msecsSinceStartOfDay()) / 86400000.0;
        return days >= 0 ? double(days) + time : double(days) - time;
    }
    case TAccessColumnType::Currency:
    case TAccessColumnType::Decimal:
    case TAccessColumnType::Text:
    case TAccessColumnType::Memo:
        return text; // Currency and Decimal exactly, as their text
    case TAccessColumnType::Guid: {
        // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: the first three groups are
        // stored least significant byte first.
        const QByteArray hex = text.mid(1, 36).remove(QLatin1Char('-')).toLatin1();
        QByteArray bytes = QByteArray::fromHex(hex);
        std::reverse(bytes.begin(), bytes.begin() + 4);
        std::reverse(bytes.begin() + 4, bytes.begin() + 6);
        std::reverse(bytes.begin() + 6, bytes.begin() + 8);
        return bytes;
    }
    default:
        return qint64(sqlite3_column_int64(statement, i));
    }
}

} // namespace

int main(int argc, char** argv) {
    const bench::TBenchSource source = bench::BenchSource(argc, argv);
    try {
        const auto engine = TAccessEngine::Open(source.file, {});
        TAccessTableDef table;
        table.name = source.table;
        for (const TAccessColumnInfo& info : engine->Table(source.table).columns) {
            table.columns.push_back(ColumnFor(info));
        }
        // The first column is the primary key, its index kept with the rows.
        table.indexes = {{QStringLiteral("PrimaryKey"), {0}, 0x89, true}};
        const QByteArray sql =
            engine->TranslateSql(QStringLiteral("select * from [") + source.table + ']').toUtf8();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(engine->Handle(), sql.constData(), -1, &statement, nullptr) !=
            SQLITE_OK) {
            throw TDbError(QString::fromUtf8(sqlite3_errmsg(engine->Handle())));
        }
        std::vector<std::vector<TAccessWriteValue>> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<TAccessWriteValue> row;
            row.reserve(table.columns.size());
            for (int i = 0; i < int(table.columns.size()); ++i) {
                row.push_back(ValueFor(table.columns[std::size_t(i)], statement, i));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("insert.mdb"));
        CreateAccessDatabase(target, {}, {});
        TAccessFileWriter writer(target, {});
        writer.CreateTable(table);
        QElapsedTimer timer;
        timer.start();
        writer.InsertRows(source.table, rows);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // The rows are all there for a reader.
        const qint64 readBack = TAccessEngine::Open(target, {})->RowCount(source.table);
        std::printf("INSERT of %zu rows of %s into a new .mdb: %.2f s, %.0f rows/s, file %.1f MB, "
                    "%lld rows read back\n",
                    rows.size(), source.table.toUtf8().constData(), seconds,
                    double(rows.size()) / seconds, double(QFileInfo(target).size()) / 1e6,
                    static_cast<long long>(readBack));

        // The SQL road: the rows read back through the engine and written again.
        TAccessTableDef copy = table;
        copy.name = source.table + QStringLiteral(" copy");
        copy.indexes.front().name = QStringLiteral("CopyKey");
        writer.CreateTable(copy);
        TAccessOpenOptions writable;
        writable.writable = true;
        const auto targetEngine = TAccessEngine::Open(target, writable);
        const QByteArray insert =
            targetEngine
                ->TranslateSql(QStringLiteral("INSERT INTO [") + copy.name +
                               QStringLiteral("] SELECT * FROM [") + source.table + ']')
                .toUtf8();
        timer.restart();
        if (sqlite3_exec(targetEngine->Handle(), insert.constData(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
            throw TDbError(QString::fromUtf8(sqlite3_errmsg(targetEngine->Handle())));
        }
        const double sqlSeconds = double(timer.nsecsElapsed()) / 1e9;
        const qint64 copied = TAccessEngine::Open(target, {})->RowCount(copy.name);
        std::printf("INSERT INTO ... SELECT of the %lld rows through the SQL engine: %.2f s, %.0f "
                    "rows/s, file %.1f MB\n",
                    static_cast<long long>(copied), sqlSeconds, double(copied) / sqlSeconds,
                    double(QFileInfo(target).size()) / 1e6);
    } catch (const TError& error) {
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
