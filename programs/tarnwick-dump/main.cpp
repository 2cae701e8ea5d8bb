/*
 * Registers the database classes, turns each argument after the program name into a QString from
 * the local 8-bit encoding, and returns the dump tool's exit code.
 */
#include "db/UDbClasses.h"
#include "programs/tarnwick-dump/UDumpTool.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
    tarnwick::RegisterDbClasses();
    QStringList arguments;
    for (int index = 1; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    return tarnwick::TDumpTool().Run(arguments, stdout, stderr);
}
