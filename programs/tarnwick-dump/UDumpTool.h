#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace tarnwick {

class TUniQuery;

/// Prints the rows of an Access or SQLite file as JSON lines: one object per
/// row, keys in column order, values in the form of the expected-contents
/// files (null, true/false, whole numbers as numbers, reals as shortest
/// round-trip texts, binary values as upper-case hex, everything else as
/// strings).
class TDumpTool {
public:
    /// Runs the command line (without the program name); returns the exit
    /// code: 0 done, 1 failure (message on errors), 2 wrong arguments.
    int Run(const QStringList& arguments, std::FILE* output, std::FILE* errors);

    /// The JSON object of the query's current row.
    static QByteArray RowJson(const TUniQuery& query);
    /// The file stem of a table: its UTF-8 bytes, every byte outside
    /// [A-Za-z0-9_-] written "%XX".
    static QString TableStem(const QString& table);
};

} // namespace tarnwick
