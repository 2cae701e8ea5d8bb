/*
 * Dumps a SQLite or Access database file as JSON Lines: one object per row, with one member per
 * column. Run parses the arguments and connects through a provider picked from the file's header.
 * It then streams either one statement, to the given output or to one file, or every table listed
 * by the provider's dictionary, each to its own file named by TableStem. DumpRows opens its output
 * only after the statement has opened. Run returns 0 on success, 2 on bad arguments and 1 on any
 * database or output error.
 */
#include "programs/tarnwick-dump/UDumpTool.h"

#include "core/UError.h"
#include "core/UKindName.h"
#include "db/UDBDictionary.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "db/access/UAccessJson.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace tarnwick {

namespace {

// Printed to the errors stream, with exit code 2, for any argument list that Run rejects.
constexpr char kUsage[] =
    "usage: tarnwick-dump FILE [--password P] [--table T | --sql STATEMENT] [--out DIR]\n"
    "  --table T      rows of one table\n"
    "  --sql S        rows of one statement\n"
    "  --out DIR      with --table or --sql: write DIR/<stem>.jsonl; alone: one file per table\n";

// Each member stays empty when its option is not given; Run uses emptiness to check which options
// were given.
struct TOptions {
    QString file;
    QString password;
    QString table;
    QString sql;
    QString outDir;
};

/// SQLite files say so in their first 16 bytes; anything else is taken for Access.
QString ProviderOf(const QString& file) {
    // A file that cannot be opened or is shorter than 16 bytes is also taken for Access, and the
    // connection then reports the error.
    QFile probe(file);
    if (probe.open(QIODevice::ReadOnly) && probe.read(16) == QByteArray("SQLite format 3", 16)) {
        return QStringLiteral("SQLite");
    }
    return QStringLiteral("Access");
}

QByteArray FieldJson(const TUniField& field) {
    // Booleans become true or false and other integers bare numbers. Floats are written as quoted
    // text made by the Access JSON helpers, with singles kept apart from doubles. Blobs become
    // quoted uppercase hex, so bytes 0x0a 0xff give "0AFF".
    switch (field.Storage()) {
    case TUniStorage::Null:
        return QByteArrayLiteral("null");
    case TUniStorage::Integer:
        if (field.DataType() == TFieldType::ftBoolean) {
            return field.AsBoolean() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
        }
        return QByteArray::number(field.AsLargeInt());
    case TUniStorage::Float: {
        const std::string text = field.DataType() == TFieldType::ftSingle
                                     ? AccessJsonSingleText(static_cast<float>(field.AsFloat()))
                                     : AccessJsonDoubleText(field.AsFloat());
        return '"' + QByteArray::fromStdString(text) + '"';
    }
    case TUniStorage::Text:
        return AccessJsonQuote(field.AsString().toUtf8());
    case TUniStorage::Blob:
        return '"' + field.AsBytes().toHex().toUpper() + '"';
    }
    // Reached only for a storage value that no case above handles.
    return QByteArrayLiteral("null");
}

// Returns false on a short write, which lets DumpRows turn a full disk into TIoError.
bool WriteAll(std::FILE* output, const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), output) ==
           static_cast<size_t>(bytes.size());
}

/// Writes every row of the statement to the output that openOutput gives
/// once the statement runs; TIoError when the output fails.
template <typename OpenOutputT>
void DumpRows(TUniConnection& connection, const QString& sql, OpenOutputT openOutput) {
    TUniQuery query(&connection);
    // The rows are read once in order, so a one-way query is enough.
    query.SetUniDirectional(true);
    query.SetSQL(sql);
    query.Open();
    // Opening the output after query.Open means a statement that fails to run creates no file.
    std::FILE* output = openOutput();
    for (; !query.Eof(); query.Next()) {
        if (!WriteAll(output, TDumpTool::RowJson(query) + '\n')) {
            throw TIoError(QStringLiteral("Cannot write the output"));
        }
    }
}

/// A table that cannot be read leaves no file behind.
void DumpToFile(TUniConnection& connection, const QString& sql, const QString& fileName) {
    struct TFileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    // The file is closed when this function returns or throws; it stays null if the statement
    // never opens.
    std::unique_ptr<std::FILE, TFileCloser> file;
    DumpRows(connection, sql, [&] {
        file.reset(std::fopen(QFile::encodeName(fileName).constData(), "wb"));
        if (!file) {
            throw TIoError(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
        }
        return file.get();
    });
}

} // namespace

QByteArray TDumpTool::RowJson(const TUniQuery& query) {
    // Columns appear in query order, joined by commas, so two columns give one comma. The line has
    // no trailing newline; DumpRows adds it.
    QByteArray line = "{";
    for (int index = 0; index < query.FieldCount(); ++index) {
        const TUniField& field = query.Field(index);
        if (index > 0) {
            line += ',';
        }
        line += AccessJsonQuote(field.FieldName().toUtf8());
        line += ':';
        line += FieldJson(field);
    }
    line += '}';
    return line;
}

// Keeps ASCII letters, digits, "_" and "-", and writes every other UTF-8 byte as "%XX". For
// example, "Order Details" becomes "Order%20Details" and "é" becomes "%C3%A9", so any table name
// gives a usable file name.
QString TDumpTool::TableStem(const QString& table) {
    QString stem;
    for (const char byte : table.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '-') {
            stem += QLatin1Char(static_cast<char>(c));
        } else {
            stem += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return stem;
}

int TDumpTool::Run(const QStringList& arguments, std::FILE* output, std::FILE* errors) {
    TOptions options;
    // Each option takes the next argument, and a repeated option keeps its last value. The first
    // argument without "--" is the file. A second bare argument, an unknown option or an option
    // with nothing after it leads to the usage text.
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        QString* target = nullptr;
        if (argument == QLatin1String("--password")) {
            target = &options.password;
        } else if (argument == QLatin1String("--table")) {
            target = &options.table;
        } else if (argument == QLatin1String("--sql")) {
            target = &options.sql;
        } else if (argument == QLatin1String("--out")) {
            target = &options.outDir;
        } else if (!argument.startsWith(QLatin1String("--")) && options.file.isEmpty()) {
            options.file = argument;
            continue;
        }
        if (target == nullptr || index + 1 >= arguments.size()) {
            std::fputs(kUsage, errors);
            return 2;
        }
        *target = arguments.at(++index);
    }
    const bool oneStatement = !options.table.isEmpty() || !options.sql.isEmpty();
    // Needs a file, does not allow --table and --sql together, and requires --out when neither is
    // given, since dumping all tables needs a folder.
    if (options.file.isEmpty() || (!options.table.isEmpty() && !options.sql.isEmpty()) ||
        (!oneStatement && options.outDir.isEmpty())) {
        std::fputs(kUsage, errors);
        return 2;
    }
    int exitCode = 0;
    try {
        TUniConnection connection;
        connection.SetProviderName(ProviderOf(options.file));
        connection.SetDatabase(options.file);
        connection.SetPassword(options.password);
        connection.Connect();
        // The dictionary class is chosen by provider name, so table listing and SELECT text follow
        // the database kind.
        auto dictionary = TRttiUtil::CreateObjectAs<TDBDictionary>(
            KindClassName(connection.ProviderName(), QStringLiteral("DBDictionary")),
            QStringLiteral("TDBDictionary"));
        dictionary->SetConnection(&connection);
        if (oneStatement) {
            const QString sql = options.sql.isEmpty()
                                    ? dictionary->GetSelectAllSql(QString(), options.table)
                                    : options.sql;
            if (options.outDir.isEmpty()) {
                DumpRows(connection, sql, [output] { return output; });
            } else {
                const QString stem =
                    options.table.isEmpty() ? QStringLiteral("query") : TableStem(options.table);
                DumpToFile(connection, sql,
                           QDir(options.outDir).filePath(stem + QStringLiteral(".jsonl")));
            }
            return 0;
        }
        if (!QDir().mkpath(options.outDir)) {
            throw TIoError(QStringLiteral("Cannot create folder \"%1\"").arg(options.outDir));
        }
        // Each table is written to its own file in the folder created above.
        for (const QString& table : dictionary->GetTables(QString())) {
            // One table that cannot be read does not stop the others.
            try {
                DumpToFile(
                    connection, dictionary->GetSelectAllSql(QString(), table),
                    QDir(options.outDir).filePath(TableStem(table) + QStringLiteral(".jsonl")));
            } catch (const TError& error) {
                std::fprintf(errors, "%s: %s\n", table.toUtf8().constData(),
                             error.Message().toUtf8().constData());
                // Records the failure but keeps going, so the run ends with 1 after trying every
                // table.
                exitCode = 1;
            }
        }
    } catch (const TError& error) {
        // Connection, dictionary, folder and single-statement failures end the run at once with 1.
        std::fprintf(errors, "%s\n", error.Message().toUtf8().constData());
        return 1;
    }
    return exitCode;
}

} // namespace tarnwick
