// Creates tables in an Access file one statement after another, printing
// each name once its statement is done, for the test that kills it while it
// writes. Usage: tarnwick-access-writer-helper FILE PREFIX COUNT

#include "db/access/UAccessFileWriter.h"
#include "util/UError.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE PREFIX COUNT\n", argv[0]);
        return 2;
    }
    try {
        tarnwick::TAccessFileWriter writer(QString::fromLocal8Bit(argv[1]), {});
        const int count = std::atoi(argv[3]);
        for (int i = 1; i <= count; ++i) {
            const QString name = QString::fromLocal8Bit(argv[2]) + QString::number(i);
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
    } catch (const tarnwick::TError& error) {
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
        return 1;
    }
    return 0;
}
