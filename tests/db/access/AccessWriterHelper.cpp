// Writes to an Access file one statement after another, printing what each
// statement did once it is done, for the tests that kill it while it writes.
// Usage: tarnwick-access-writer-helper FILE tables PREFIX COUNT
//          creates COUNT tables named PREFIX1, PREFIX2, ..., printing each name;
//        tarnwick-access-writer-helper FILE rows TABLE FIRST COUNT
//          inserts COUNT batches of kBatchRows rows into TABLE (ID, Label,
//          Body), their IDs from FIRST on, printing the batch's last ID.

#include "core/UError.h"
#include "db/access/UAccessFileWriter.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBatchRows = 500;

void CreateTables(tarnwick::TAccessFileWriter& writer, const QString& prefix, int count) {
    for (int i = 1; i <= count; ++i) {
        const QString name = prefix + QString::number(i);
        tarnwick::TAccessTableDef table{
            name,
            false,
            {{QStringLiteral("ID"), tarnwick::TAccessColumnType::Long, 0, true},
             {QStringLiteral("Label"), tarnwick::TAccessColumnType::Text, 100}},
            {{QStringLiteral("PrimaryKey"), {0}, 0x81, true}}};
        writer.CreateTable(table);
        std::printf("%s\n", name.toUtf8().constData());
        std::fflush(stdout);
    }
}

void InsertRows(tarnwick::TAccessFileWriter& writer, const QString& table, qint64 first,
                int count) {
    qint64 id = first;
    for (int batch = 0; batch < count; ++batch) {
        std::vector<std::vector<tarnwick::TAccessWriteValue>> rows;
        for (int i = 0; i < kBatchRows; ++i, ++id) {
            // Every tenth row has a memo long enough for pages of its own.
            const QString body = QStringLiteral("body %1 ").arg(id).repeated(i % 10 == 0 ? 40 : 1);
            rows.push_back({id, QStringLiteral("label %1").arg(id), body});
        }
        writer.InsertRows(table, rows);
        std::printf("%lld\n", static_cast<long long>(id - 1));
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    const bool tables = argc == 5 && std::strcmp(argv[2], "tables") == 0;
    const bool rows = argc == 6 && std::strcmp(argv[2], "rows") == 0;
    if (!tables && !rows) {
        std::fprintf(stderr, "usage: %s FILE tables PREFIX COUNT | FILE rows TABLE FIRST COUNT\n",
                     argv[0]);
        return 2;
    }
    try {
        tarnwick::TAccessFileWriter writer(QString::fromLocal8Bit(argv[1]), {});
        if (tables) {
            CreateTables(writer, QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
        } else {
            InsertRows(writer, QString::fromLocal8Bit(argv[3]), std::atoll(argv[4]),
                       std::atoi(argv[5]));
        }
    } catch (const tarnwick::TError& error) {
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
