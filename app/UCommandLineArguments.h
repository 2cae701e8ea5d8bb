#pragma once

// The arguments of the program's command line, checked before anything
// runs: name=value pairs of the names the program knows (without regard to
// case), the flags --help/-h, --version/-V and quiet, and the table=NAME
// arguments that may be given many times. Anything else is a usage error
// named in one line, with the nearest known name.

#include "core/UError.h"
#include "core/UNameValueList.h"

#include <QString>
#include <QStringList>

namespace tarnwick {

/// A command line the program does not take: one line that names the
/// argument (and what was meant, when a known name is near).
class TUsageError : public TError {
public:
    using TError::TError;
};

struct TCommandLineArguments {
    enum class TAsk { Run, Help, Version };

    TAsk ask = TAsk::Run;
    /// The name=value arguments in their order, values as given; passwords
    /// from password files and the environment added where none was given.
    TNameValueList params;
    /// The tables and queries to copy, in the order given: each table=
    /// argument as it is, and the names of tables=, split at commas outside
    /// double quotes, quotes taken off, spaces at the edges of an unquoted
    /// name dropped. "*" stands for all tables.
    QStringList tables;
    /// The "quiet" flag: only errors on the terminal.
    bool quiet = false;

    /// Checks and takes the arguments. TUsageError for an unknown name, a
    /// bare word, a "--name=value" argument, an empty value where one is
    /// needed, a name given twice (but table=), an exitcode, summary or
    /// jobs value the program does not know; TIoError for a password file
    /// that cannot be read.
    static TCommandLineArguments Parse(const QStringList& arguments);
};

/// The text --help prints: every argument in the words a user types.
QString CommandLineUsage();
/// The line --version prints.
QString CommandLineVersion();

} // namespace tarnwick
