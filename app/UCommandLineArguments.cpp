/*
 * Checks the program's command-line arguments, turns them into a TCommandLineArguments, and
 * supplies the help and version texts. Parse walks the arguments once and stops at a help flag. It
 * collects table names from table= and tables= through SplitTableNames and puts everything else
 * into params. A bad argument raises TUsageError with a hint from NearestHint or BareWordHint.
 * Only a run request goes on to CheckChoice and the jobs= check, then makes database paths
 * absolute and fills in passwords through TakeSecret.
 */
#include "app/UCommandLineArguments.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <vector>

namespace tarnwick {

namespace {

/// The names a name=value argument may have.
const char* const kNames[] = {"tables",
                              "table",
                              "queries",
                              "load_type",
                              "session",
                              "workspace",
                              "jobs",
                              "save_session",
                              "make_batch",
                              "access_database",
                              "access_password",
                              "access_password_file",
                              "access_username",
                              "access_unicode",
                              "sqlite_database",
                              "sqlite_password",
                              "sqlite_password_file",
                              "sqlite_unicode",
                              "database",
                              "username",
                              "password",
                              "sql",
                              "source_sql",
                              "dest_sql",
                              "sql_output",
                              "logfile",
                              "summary",
                              "exitcode",
                              "quiet"};

/// Arguments that are a word alone.
const QStringList kHelp = {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("-?"),
                           QStringLiteral("help")};
// Matched with case, so "-V" is a version flag, but "-v" falls through to the name=value check and
// fails as a bare word.
const QStringList kVersion = {QStringLiteral("--version"), QStringLiteral("-V"),
                              QStringLiteral("version")};
// Unlike the help and version words, the quiet words match in any case.
const QStringList kQuiet = {QStringLiteral("quiet"), QStringLiteral("--quiet"),
                            QStringLiteral("-q")};

/// The edits that turn one name into another (letters added, dropped or changed).
int Distance(const QString& a, const QString& b) {
    // Levenshtein distance kept in one row of b.size()+1 cells, with letters compared in lower
    // case; diagonal holds the previous row's value at j-1. Example: "tabel" to "table" is 2,
    // because the swapped pair costs two changes.
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j) {
        row[j] = int(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] =
                std::min({above + 1, row[std::size_t(j - 1)] + 1,
                          diagonal + (a[i - 1].toLower() == b[j - 1].toLower() ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

/// " (did you mean NAME=...?)" for the known name nearest the name, or
/// nothing when none is near.
QString NearestHint(const QString& name) {
    QString best;
    // Starting at 3 keeps only names 0 to 2 edits away. The strict less-than keeps the first of
    // equal candidates: "tabel" is 2 away from both "tables" and "table", and it gets the hint
    // tables= because that name comes first in kNames.
    int bestDistance = 3;
    for (const char* known : kNames) {
        const int distance = Distance(name, QLatin1String(known));
        if (distance < bestDistance) {
            best = QLatin1String(known);
            bestDistance = distance;
        }
    }
    return best.isEmpty() ? QString()
                          : QStringLiteral(" (did you mean ") + best + QStringLiteral("=?)");
}

bool IsKnown(const QString& name) {
    // Compared in any case, so "Tables" and "TABLES" are both known.
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* known) {
        return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

/// What a bare word was probably meant to be.
QString BareWordHint(const QString& word) {
    // Judged by the lower-cased suffix alone, so "Shop.MDB" gets the access_database hint whether
    // or not the file exists.
    const QString suffix = QFileInfo(word).suffix().toLower();
    if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) {
        return QStringLiteral(" (did you mean access_database=") + word + QStringLiteral("?)");
    }
    if (suffix == QLatin1String("db") || suffix == QLatin1String("sqlite") ||
        suffix == QLatin1String("sqlite3") || suffix == QLatin1String("db3")) {
        return QStringLiteral(" (did you mean sqlite_database=") + word + QStringLiteral("?)");
    }
    return {};
}

/// The names of tables=: split at commas outside double quotes; a quoted
/// name is taken as it is between its quotes ("" stands for one quote), an
/// unquoted one without the spaces at its edges.
QStringList SplitTableNames(const QString& text) {
    QStringList names;
    QString name;
    bool quoted = false;
    bool wasQuoted = false;
    // Example: "Sales, 2020", Orders gives the quoted name Sales, 2020 with its comma kept, and
    // Orders with its leading space trimmed.
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        if (quoted) {
            // Inside quotes a doubled quote adds one quote and skips its partner, so the text
            // "a""b" gives the name a"b.
            if (c == QLatin1Char('"') && at + 1 < text.size() && text[at + 1] == QLatin1Char('"')) {
                name += c;
                ++at;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                name += c;
            }
        } else if (c == QLatin1Char('"') && name.trimmed().isEmpty()) {
            quoted = true;
            wasQuoted = true;
            name.clear();
        } else if (c == QLatin1Char(',')) {
            names << (wasQuoted ? name : name.trimmed());
            name.clear();
            wasQuoted = false;
        } else if (!wasQuoted) {
            name += c;
        } else if (!c.isSpace()) {
            throw TUsageError(QStringLiteral("tables=: text after the quoted name \"") + name +
                              QStringLiteral("\"; separate names with commas"));
        }
    }
    if (quoted) {
        throw TUsageError(QStringLiteral("tables=: a quote is not closed"));
    }
    names << (wasQuoted ? name : name.trimmed());
    // Empty names are dropped, so "a,,b", a trailing comma and an empty quoted name add nothing.
    names.removeIf([](const QString& one) { return one.isEmpty(); });
    return names;
}

QString ReadSecret(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw TIoError(QStringLiteral("Cannot read the password file \"") + fileName +
                       QStringLiteral("\": ") + file.errorString());
    }
    // Read as UTF-8. Only line ends at the very end are cut, so an inner line break stays part of
    // the password.
    QString secret = QString::fromUtf8(file.readAll());
    // The line end an editor leaves is no part of the password.
    while (secret.endsWith(QLatin1Char('\n')) || secret.endsWith(QLatin1Char('\r'))) {
        secret.chop(1);
    }
    return secret;
}

/// Sets the side's password from its password file, else from the
/// environment, when the command line gives none.
void TakeSecret(TNameValueList& params, const QString& side, const char* variable) {
    // Sources in order: the password file, then a password already on the command line, then the
    // environment variable. Giving both the file and the inline password is an error.
    const QString name = side + QStringLiteral("_password");
    const QString file = params.Value(name + QStringLiteral("_file"));
    if (!file.isEmpty()) {
        if (params.Contains(name)) {
            throw TUsageError(name + QStringLiteral("= and ") + name +
                              QStringLiteral("_file= are both given; give one"));
        }
        params.Add(name, ReadSecret(file));
    } else if (!params.Contains(name) && qEnvironmentVariableIsSet(variable)) {
        params.Add(name, qEnvironmentVariable(variable));
    }
}

void CheckChoice(const TNameValueList& params, const QString& name, const QStringList& allowed) {
    const std::optional<QString> value = params.TryValue(name);
    // The value is compared trimmed and in any case, so summary= JSON passes; the message quotes
    // the value as given.
    if (value && !allowed.contains(value->trimmed(), Qt::CaseInsensitive)) {
        throw TUsageError(name + QLatin1Char('=') + *value + QStringLiteral(": give ") +
                          allowed.join(QStringLiteral(" or ")));
    }
}

} // namespace

// Table names are gathered in listed and copied into parsed only at the end of a run request.
TCommandLineArguments TCommandLineArguments::Parse(const QStringList& arguments) {
    TCommandLineArguments parsed;
    QStringList listed;
    for (const QString& argument : arguments) {
        // Help ends the walk at once, so later arguments go unchecked. An earlier bad argument has
        // already thrown, though: foo --help fails on foo.
        if (kHelp.contains(argument)) {
            parsed.ask = TAsk::Help;
            return parsed;
        }
        // Version does not stop the walk. The remaining arguments still get the name checks, but
        // the value checks after the loop are skipped.
        if (kVersion.contains(argument)) {
            parsed.ask = parsed.ask == TAsk::Help ? TAsk::Help : TAsk::Version;
            continue;
        }
        if (kQuiet.contains(argument, Qt::CaseInsensitive)) {
            parsed.quiet = true;
            continue;
        }
        // Split at the first '=', so sql=a=b.sql has the name sql and the value a=b.sql. The name
        // is trimmed; the value is kept as given.
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (equals < 0) {
            throw TUsageError(QStringLiteral("\"") + argument +
                              QStringLiteral("\" is not an argument: arguments are name=value") +
                              BareWordHint(argument) + NearestHint(argument));
        }
        const QString name = argument.left(equals).trimmed();
        const QString value = argument.mid(equals + 1);
        // Example: --tables=* gets the hint tables=*, since tables is known once the dashes are
        // stripped. An unknown stripped name falls back to NearestHint.
        if (name.startsWith(QLatin1Char('-'))) {
            QString plain = name;
            while (plain.startsWith(QLatin1Char('-'))) {
                plain.remove(0, 1);
            }
            throw TUsageError(QStringLiteral("\"") + argument +
                              QStringLiteral("\": arguments are name=value without dashes") +
                              (IsKnown(plain) ? QStringLiteral(" (did you mean ") + plain +
                                                    QLatin1Char('=') + value + QStringLiteral("?)")
                                              : NearestHint(plain)));
        }
        if (!IsKnown(name)) {
            throw TUsageError(QStringLiteral("unknown argument \"") + name + QStringLiteral("=\"") +
                              NearestHint(name));
        }
        const bool table = name.compare(QLatin1String("table"), Qt::CaseInsensitive) == 0;
        const bool quiet = name.compare(QLatin1String("quiet"), Qt::CaseInsensitive) == 0;
        // Passwords may be empty; every other argument needs its value.
        const bool mayBeEmpty = name.endsWith(QLatin1String("password"), Qt::CaseInsensitive);
        if (value.trimmed().isEmpty() && !mayBeEmpty && !quiet) {
            throw TUsageError(name + QStringLiteral("= needs a value"));
        }
        // Duplicates are found through params. table= is exempt, and quiet= also escapes the check
        // because it is never added to params, so its last value wins.
        if (!table && parsed.params.Contains(name)) {
            throw TUsageError(name + QStringLiteral("= is given twice"));
        }
        if (table) {
            listed << value;
        } else if (name.compare(QLatin1String("tables"), Qt::CaseInsensitive) == 0) {
            // tables=* becomes a single "*" entry rather than being split; the raw value is also
            // kept in params.
            listed << (value.trimmed() == QLatin1String("*") ? QStringList{value.trimmed()}
                                                             : SplitTableNames(value));
            parsed.params.Add(name, value);
        } else if (quiet) {
            // Only yes, true or 1, in any case, switch quiet on. Any other value, an empty one
            // included, switches it off even after an earlier bare quiet.
            parsed.quiet =
                QStringList{QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("1")}
                    .contains(value.trimmed(), Qt::CaseInsensitive);
        } else {
            parsed.params.Add(name, value);
        }
    }
    // Help never reaches this point; only version does, and it returns without the value checks or
    // passwords.
    if (parsed.ask != TAsk::Run) {
        return parsed;
    }
    CheckChoice(parsed.params, QStringLiteral("exitcode"),
                {QStringLiteral("status"), QStringLiteral("zero")});
    CheckChoice(parsed.params, QStringLiteral("summary"),
                {QStringLiteral("text"), QStringLiteral("json")});
    CheckChoice(parsed.params, QStringLiteral("sql_output"),
                {QStringLiteral("tsv"), QStringLiteral("csv")});
    CheckChoice(parsed.params, QStringLiteral("queries"), {QStringLiteral("*")});
    CheckChoice(
        parsed.params, QStringLiteral("load_type"),
        {QStringLiteral("Replace"), QStringLiteral("Append"), QStringLiteral("Struct Only")});
    if (parsed.params.Contains(QStringLiteral("jobs"))) {
        bool number = false;
        // The value is trimmed before toInt, so " 4" gives 4, while "0", "-2" and "x" are refused.
        const int jobs = parsed.params.Value(QStringLiteral("jobs")).trimmed().toInt(&number);
        if (!number || jobs < 1) {
            throw TUsageError(QStringLiteral("jobs=") +
                              parsed.params.Value(QStringLiteral("jobs")) +
                              QStringLiteral(": give a number of sessions, 1 or more"));
        }
    }
    // Names from table= and tables= keep their argument order, so table=B tables=A,C gives B, A,
    // C.
    parsed.tables = listed;
    // Database files by their whole paths: a session saved from the run
    // finds them from any folder.
    for (const QString& name : {QStringLiteral("access_database"),
                                QStringLiteral("sqlite_database"), QStringLiteral("database")}) {
        if (parsed.params.Contains(name)) {
            // absoluteFilePath resolves a relative path against the current working folder at
            // parse time.
            parsed.params.SetValue(
                name, QFileInfo(parsed.params.Value(name).trimmed()).absoluteFilePath());
        }
    }
    // Password file paths are not made absolute; they are read here, relative to the current
    // folder.
    TakeSecret(parsed.params, QStringLiteral("access"), "TARNWICK_ACCESS_PASSWORD");
    TakeSecret(parsed.params, QStringLiteral("sqlite"), "TARNWICK_SQLITE_PASSWORD");
    return parsed;
}

QString CommandLineVersion() {
    // TARNWICK_VERSION has to expand to a string literal, because it is joined to the text by
    // literal concatenation inside QStringLiteral.
    return QStringLiteral("Tarnwick " TARNWICK_VERSION);
}

QString CommandLineUsage() {
    // Lists every name in kNames; a name added there needs its line here as well for --help to
    // show it.
    return QStringLiteral(
        "Usage: Tarnwick [name=value ...]\n"
        "       Tarnwick --help | --version\n"
        "\n"
        "Without arguments the window opens (it needs a display). With arguments the\n"
        "program runs unattended, never opens a window, and ends with an exit status:\n"
        "0 every item was copied; 1 a logon, a file or the loading of a session failed;\n"
        "2 an item failed, was stopped or copied in part, or the command line is wrong.\n"
        "Errors and the summary of the run always reach standard error.\n"
        "\n"
        "What to copy, Access into SQLite:\n"
        "  tables=*|NAME,NAME...   the Access tables and saved select queries to copy, *\n"
        "                          for every table; a query's rows go into a table of its\n"
        "                          name. A name matches exactly, else without regard to\n"
        "                          case, and the SQLite table takes Access's spelling. Put a\n"
        "                          name with a comma or edge spaces in double quotes:\n"
        "                          tables='\"Sales, 2020\",Orders'\n"
        "  table=NAME              one table or query, its name as it is; may be repeated\n"
        "  queries=*               every saved select query, with or without tables=\n"
        "  load_type=TYPE          Replace (the default: a table of that name is emptied\n"
        "                          first), Append or \"Struct Only\"\n"
        "  session=FILE            run a session file (.uld .ulq .uls .ula) the window or\n"
        "                          save_session= saved; the logons it holds are used, unless\n"
        "                          the command line gives the database files\n"
        "  workspace=FILE          run each session file FILE lists (one a line, relative\n"
        "                          to FILE's folder), each with its own logons\n"
        "  jobs=N                  with workspace=: run N sessions at a time; sessions\n"
        "                          with the same SQLite file run one after another\n"
        "  save_session=FILE.ula   with tables=: save the run as a session file (its paths\n"
        "                          absolute) that session= runs again from anywhere\n"
        "  make_batch=FILE.sh      with save_session=: also write a shell script that runs\n"
        "                          the saved session\n"
        "\n"
        "The two databases:\n"
        "  access_database=FILE    the Access file (.mdb or .accdb)\n"
        "  access_password_file=FILE, or the environment variable TARNWICK_ACCESS_PASSWORD:\n"
        "                          its password, unseen by other users (access_password=\n"
        "                          shows it in the process list)\n"
        "  access_username=NAME    its user, for files with a workgroup\n"
        "  sqlite_database=FILE    the SQLite file; made when it does not exist\n"
        "  sqlite_password_file=FILE, TARNWICK_SQLITE_PASSWORD, sqlite_password=TEXT\n"
        "  access_unicode=, sqlite_unicode=   True or False\n"
        "  database=, username=, password=   for either side when its own is not given\n"
        "\n"
        "SQL scripts:\n"
        "  sql=FILE                run FILE on the Access side, or on the SQLite side when\n"
        "                          only sqlite_database= is given; the rows of a SELECT are\n"
        "                          printed on standard output, tab-separated\n"
        "  source_sql=FILE         run FILE on the Access side\n"
        "  dest_sql=FILE           run FILE on the SQLite side\n"
        "  sql_output=csv          print the rows as CSV instead (sql_output=tsv: tabs)\n"
        "\n"
        "Output:\n"
        "  logfile=FILE            also write the run's log and conversion output to FILE\n"
        "  quiet                   only errors on the terminal\n"
        "  summary=json            print the summary as one JSON object on standard output\n"
        "  exitcode=zero           always exit with 0, for older scripts (exitcode=status,\n"
        "                          the default, tells the outcome)\n"
        "\n"
        "Examples:\n"
        "  Tarnwick access_database=shop.mdb sqlite_database=shop.db tables=*\n"
        "  Tarnwick access_database=shop.mdb sqlite_database=shop.db table=\"Order Details\" \\\n"
        "           load_type=Append summary=json\n"
        "  Tarnwick sqlite_database=shop.db sql=report.sql sql_output=csv > report.csv\n");
}

} // namespace tarnwick
