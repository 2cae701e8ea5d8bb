#include "db/USQLiteUniProvider.h"

#include "core/UBoolText.h"
#include "core/UError.h"
#include "db/USqlText.h"
#include "db/UUniConnection.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace tarnwick {

namespace {

// Used whenever the BusyTimeout option is absent, is not a number, or is negative.
constexpr int kDefaultBusyTimeoutMs = 5000;

struct TDatabaseCloser {
    // unique_ptr never calls its deleter on a null pointer. sqlite3_close_v2 defers the real close
    // until any statements still open on the handle are finalized.
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using TDatabasePtr = std::unique_ptr<sqlite3, TDatabaseCloser>;

struct TStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using TStatementPtr = std::unique_ptr<sqlite3_stmt, TStatementFinalizer>;

/// One catalog statement with bound texts, read to the end.
std::vector<std::vector<QVariant>> ReadRows(sqlite3* handle, const char* sql,
                                            const QStringList& arguments) {
    // The raw pointer is wrapped at once after a successful prepare. From then on, every throw
    // below finalizes the statement.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &raw, nullptr) != SQLITE_OK) {
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromUtf8(sql));
    }
    TStatementPtr statement(raw);
    for (int index = 0; index < arguments.size(); ++index) {
        const QByteArray utf8 = arguments.at(index).toUtf8();
        // Argument 0 fills parameter ?1. SQLITE_TRANSIENT makes SQLite copy the bytes, which is
        // needed because utf8 is destroyed at the end of each loop pass.
        sqlite3_bind_text64(raw, index + 1, utf8.constData(),
                            static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                            SQLITE_UTF8);
    }
    std::vector<std::vector<QVariant>> rows;
    const int columns = sqlite3_column_count(raw);
    int status = SQLITE_ROW;
    while ((status = sqlite3_step(raw)) == SQLITE_ROW) {
        std::vector<QVariant> row;
        for (int column = 0; column < columns; ++column) {
            // NULL becomes an invalid QVariant and INTEGER becomes a qint64. Every other storage
            // class, REAL and BLOB included, is read back as UTF-8 text.
            switch (sqlite3_column_type(raw, column)) {
            case SQLITE_NULL:
                row.emplace_back();
                break;
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<qint64>(sqlite3_column_int64(raw, column)));
                break;
            default:
                // sqlite3_column_text is evaluated before sqlite3_column_bytes in this call. That
                // order makes the byte count describe the UTF-8 text just produced.
                row.emplace_back(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(raw, column)),
                    sqlite3_column_bytes(raw, column)));
                break;
            }
        }
        rows.push_back(std::move(row));
    }
    // Any stop other than SQLITE_DONE throws, for example a busy or corrupt database. The rows
    // gathered so far are then discarded.
    if (status != SQLITE_DONE) {
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(handle)), QString::fromUtf8(sql));
    }
    return rows;
}

/// Whether the CREATE statement says AUTOINCREMENT outside quotes and
/// comments (the engine allows it only on an INTEGER PRIMARY KEY).
bool DeclaresAutoIncrement(const QString& createSql) {
    // The \b word boundaries stop names that merely contain the word, such as "noautoincrement",
    // from counting.
    static const QRegularExpression word(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Replacing every quoted piece by a blank leaves only keywords and names.
    QString bare = createSql;
    static const QRegularExpression quoted(
        QStringLiteral(R"('(?:[^']|'')*'|"(?:[^"]|"")*"|\[[^\]]*\]|`[^`]*`|--[^\n]*|/\*.*?\*/)"),
        QRegularExpression::DotMatchesEverythingOption);
    // For example, 'id INTEGER PRIMARY KEY, "autoincrement" TEXT' gives false once the quoted name
    // is blanked. The text 'id INTEGER PRIMARY KEY AUTOINCREMENT' gives true. A blank rather than
    // nothing keeps the words on either side apart.
    bare.replace(quoted, QStringLiteral(" "));
    return bare.contains(word);
}

// A null QVariant means the part is not known or does not apply to the type.
struct TDeclaredParts {
    QString base;
    QVariant length;
    QVariant precision;
    QVariant scale;
};

/// "VARCHAR(50)" gives VARCHAR and 50; "numeric(18,2)" numeric, 18 and 2.
/// Text and binary types without a size get the length 0.
TDeclaredParts SplitDeclaredType(const QString& declared) {
    // Trace for "numeric(18,2)": open is 7, base is "numeric", and the text between the
    // parentheses splits into "18" and "2", giving precision 18 and scale 2. If ')' is missing,
    // everything after '(' is split.
    TDeclaredParts parts;
    const qsizetype open = declared.indexOf(QLatin1Char('('));
    parts.base = (open >= 0 ? declared.left(open) : declared).trimmed();
    const QString lower = parts.base.toLower();
    QStringList sizes;
    if (open >= 0) {
        const qsizetype close = declared.indexOf(QLatin1Char(')'), open);
        sizes = declared.mid(open + 1, close < 0 ? -1 : close - open - 1).split(QLatin1Char(','));
    }
    auto number = [&](int index) -> QVariant {
        bool ok = false;
        // An index past the end of sizes, or text that is not a number, gives a null QVariant.
        const qint64 value = index < sizes.size() ? sizes.at(index).trimmed().toLongLong(&ok) : 0;
        return ok ? QVariant(value) : QVariant();
    };
    // The decimal test runs before the text test. "numeric(18)" gives scale 0, and "numeric" alone
    // leaves both precision and scale null.
    if (lower.contains(QLatin1String("dec")) || lower.contains(QLatin1String("num"))) {
        parts.precision = number(0);
        parts.scale =
            parts.precision.isNull() ? QVariant() : QVariant(number(1).isNull() ? 0 : number(1));
    } else if (lower.contains(QLatin1String("char")) || lower.contains(QLatin1String("binary")) ||
               lower.contains(QLatin1String("graphic")) ||
               lower.contains(QLatin1String("varying"))) {
        // "varchar" and "varchar(x)" both get length 0, while "varchar(50)" gets 50.
        parts.length = number(0).isNull() ? QVariant(qint64{0}) : number(0);
    } else if (!sizes.isEmpty()) {
        // Any other type with a size, such as "int(11)", gets it as its length, which is 11 here.
        // Types without a size, such as "INTEGER", keep a null length.
        parts.length = number(0);
    }
    return parts;
}

class TSqliteSession : public TUniSession {
public:
    // The session takes sole ownership of the open handle.
    explicit TSqliteSession(TDatabasePtr handle) : m_handle(std::move(handle)) {}

    // Returns a pointer that the session still owns and that is valid only while the session
    // lives.
    sqlite3* Handle() const override { return m_handle.get(); }
    // Reports the version of the linked SQLite library. This is not a property of the open file.
    QString ServerVersion() const override { return QString::fromLatin1(sqlite3_libversion()); }
    // The SQL passes through unchanged, with the second member left empty.
    TSessionStatement StatementText(const QString& sql) const override { return {sql, {}}; }
    void CheckPrepared(sqlite3_stmt* /*statement*/, const QString& /*sql*/) const override {}
    TFieldType FieldTypeOf(const QString& declaredType) const override {
        return FieldTypeFromDeclaredType(declaredType);
    }

    void StartTransaction() override {
        // SQLite's autocommit flag is off inside a BEGIN. A second start is refused here with its
        // own message rather than left to fail in SQLite.
        if (InTransaction()) {
            throw TDbError(QStringLiteral("A transaction is already active"));
        }
        Exec("BEGIN");
    }
    // Neither call checks for an active transaction first. If there is none, SQLite's error comes
    // back as a TDbError from Exec.
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override { Exec("ROLLBACK"); }
    // sqlite3_get_autocommit returns 0 only while an explicit transaction is open.
    bool InTransaction() const override { return sqlite3_get_autocommit(m_handle.get()) == 0; }

    TUniMetaResult MetaData(const QString& kind, const TNameValueList& restrictions) override;

private:
    void Exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_handle.get(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message that sqlite3_exec allocates is copied before sqlite3_free releases it.
            // When there is none, the handle's last error message is used instead.
            const QString message =
                QString::fromUtf8(error != nullptr ? error : sqlite3_errmsg(m_handle.get()));
            sqlite3_free(error);
            throw TDbError(message, QString::fromLatin1(sql));
        }
    }

    // type is "TABLE", "VIEW" or "SYSTEM TABLE", and sql is the CREATE text from the catalog.
    struct TTableEntry {
        QString name;
        QString type;
        QString sql;
    };
    /// Tables and views in catalog order, restricted by name when one is given.
    std::vector<TTableEntry> Tables(const TNameValueList& restrictions) const;

    TDatabasePtr m_handle;
};

std::vector<TSqliteSession::TTableEntry>
TSqliteSession::Tables(const TNameValueList& restrictions) const {
    // An empty TABLE_NAME lists every table and view in catalog rowid order. A given name is bound
    // as ?1 and matched with collate nocase, so "ORDERS" finds "orders".
    const QString name = restrictions.Value(QStringLiteral("TABLE_NAME"));
    const auto rows =
        name.isEmpty()
            ? ReadRows(Handle(),
                       "select name, type, sql from sqlite_master where type in ('table','view') "
                       "order by rowid",
                       {})
            : ReadRows(Handle(),
                       "select name, type, sql from sqlite_master where type in ('table','view') "
                       "and name = ?1 collate nocase",
                       {name});
    std::vector<TTableEntry> tables;
    for (const auto& row : rows) {
        const QString tableName = row[0].toString();
        QString type = row[1].toString() == QLatin1String("view") ? QStringLiteral("VIEW")
                                                                  : QStringLiteral("TABLE");
        // Catalog tables such as sqlite_sequence are labelled "SYSTEM TABLE" whether the catalog
        // calls them tables or views.
        if (tableName.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            type = QStringLiteral("SYSTEM TABLE");
        }
        tables.push_back({tableName, type, row[2].toString()});
    }
    return tables;
}

// Dispatches on kind, ignoring case. Each row is positional and must follow the column order from
// MetaDataColumns(kind), with its first two values always empty. An unknown kind throws.
TUniMetaResult TSqliteSession::MetaData(const QString& kind, const TNameValueList& restrictions) {
    TUniMetaResult result;
    const QVariant none;
    const QString indexName = restrictions.Value(QStringLiteral("INDEX_NAME"));
    if (kind.compare(QLatin1String("Tables"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        // TABLE_TYPE is compared ignoring case, so "view" keeps only views. An empty TABLE_TYPE
        // keeps every entry.
        const QString wanted = restrictions.Value(QStringLiteral("TABLE_TYPE"));
        for (const TTableEntry& table : Tables(restrictions)) {
            if (wanted.isEmpty() || wanted.compare(table.type, Qt::CaseInsensitive) == 0) {
                result.rows.push_back({none, none, table.name, table.type});
            }
        }
        return result;
    }
    if (kind.compare(QLatin1String("Columns"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        for (const TTableEntry& table : Tables(restrictions)) {
            const auto rows = ReadRows(Handle(),
                                       "select cid, name, type, \"notnull\", dflt_value, pk from "
                                       "pragma_table_info(?1) order by cid",
                                       {table.name});
            // Counts the primary key columns. A composite key such as PRIMARY KEY(a,b) gives 2,
            // which rules out a row-id column below.
            int keyColumns = 0;
            for (const auto& row : rows) {
                keyColumns += row[5].toLongLong() > 0 ? 1 : 0;
            }
            const bool autoIncrement = DeclaresAutoIncrement(table.sql);
            for (const auto& row : rows) {
                const TDeclaredParts parts = SplitDeclaredType(row[2].toString());
                // The one INTEGER PRIMARY KEY column is the row id: never NULL.
                const bool rowId =
                    keyColumns == 1 && row[5].toLongLong() == 1 &&
                    parts.base.compare(QLatin1String("integer"), Qt::CaseInsensitive) == 0;
                const bool notNull = row[3].toLongLong() != 0 || rowId;
                result.rows.push_back({none, none, table.name, row[1], row[0].toLongLong() + 1,
                                       parts.base, parts.length, parts.precision, parts.scale,
                                       notNull ? 0 : 1, row[4], rowId && autoIncrement ? 1 : 0});
            }
        }
        return result;
    }
    if (kind.compare(QLatin1String("Indexes"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        for (const TTableEntry& table : Tables(restrictions)) {
            // The left join orders indexes by their catalog rowid, which is roughly their creation
            // order. An index with no catalog row gets a NULL rowid, which SQLite sorts first.
            const auto rows =
                ReadRows(Handle(),
                         "select il.name, il.\"unique\", il.origin from pragma_index_list(?1) il "
                         "left join sqlite_master m on m.type = 'index' and m.name = il.name "
                         "order by m.rowid",
                         {table.name});
            for (const auto& row : rows) {
                // INDEX_NAME is compared exactly, including case, unlike the table name.
                if (indexName.isEmpty() || indexName == row[0].toString()) {
                    result.rows.push_back({none, none, table.name, row[0],
                                           row[1].toLongLong() != 0 ? 1 : 0,
                                           row[2].toString() == QLatin1String("pk") ? 1 : 0});
                }
            }
        }
        return result;
    }
    if (kind.compare(QLatin1String("IndexColumns"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        for (const TTableEntry& table : Tables(restrictions)) {
            const auto rows = ReadRows(
                Handle(),
                "select il.name, ii.seqno, ii.name, ii.\"desc\" from pragma_index_list(?1) il "
                "join pragma_index_xinfo(il.name) ii "
                "left join sqlite_master m on m.type = 'index' and m.name = il.name "
                "where ii.\"key\" = 1 order by m.rowid, ii.seqno",
                {table.name});
            for (const auto& row : rows) {
                // Expression columns of an index have no name to report.
                if (row[2].isNull() || (!indexName.isEmpty() && indexName != row[0].toString())) {
                    continue;
                }
                result.rows.push_back(
                    {none, none, table.name, row[0], row[2], row[1].toLongLong() + 1,
                     row[3].toLongLong() != 0 ? QStringLiteral("DESC") : QStringLiteral("ASC")});
            }
        }
        return result;
    }
    if (kind.compare(QLatin1String("SpecialColumns"), Qt::CaseInsensitive) == 0) {
        result.columns = MetaDataColumns(kind);
        for (const TTableEntry& table : Tables(restrictions)) {
            // Lists the declared primary key columns in key order. A table without a declared
            // primary key gives no rows; the implicit row id is not reported.
            const auto rows = ReadRows(
                Handle(), "select name, pk from pragma_table_info(?1) where pk > 0 order by pk",
                {table.name});
            for (const auto& row : rows) {
                result.rows.push_back({none, none, table.name, row[0], row[1]});
            }
        }
        return result;
    }
    throw TDbError(QStringLiteral("Unknown metadata kind: ") + kind);
}

} // namespace

// The checks run in order: a blank path, then a password or key, then a missing file. Each throws
// before anything is opened.
std::unique_ptr<TUniSession> TSQLiteUniProvider::Connect(const TUniConnection& connection) const {
    const QString file = connection.Database();
    if (file.trimmed().isEmpty()) {
        throw TDbError(QStringLiteral("No SQLite database file is given"));
    }
    const TNameValueList& options = connection.SpecificOptions();
    // A password of only spaces counts as empty. EncryptionKey is not trimmed, so a key of only
    // spaces is still refused.
    if (!connection.Password().trimmed().isEmpty() ||
        !options.Value(QStringLiteral("EncryptionKey")).isEmpty()) {
        throw TDbError(
            QStringLiteral(
                "Encrypted SQLite files are not supported: \"%1\" cannot be opened with a "
                "password. Clear the password to open an unencrypted file.")
                .arg(file));
    }
    // An absent ForceCreateDatabase option defaults to false. Only when it is true may a missing
    // file be created, which is why the existence check is skipped then.
    const bool create = StrToBoolDef(options.Value(QStringLiteral("ForceCreateDatabase")), false);
    if (!create && !QFileInfo::exists(file)) {
        throw TDbError(QStringLiteral("SQLite database file \"%1\" does not exist").arg(file));
    }
    // A connection is only ever used by one thread at a time, so SQLite's
    // per-call locking of the connection is pure cost on every column read
    // and bind of a conversion.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) {
        flags |= SQLITE_OPEN_CREATE;
    }
    sqlite3* raw = nullptr;
    const QByteArray path = file.toUtf8();
    // SQLite may return a handle even when opening fails. Wrapping it before the status check
    // ensures that handle is closed on the throw below.
    const int status = sqlite3_open_v2(path.constData(), &raw, flags, nullptr);
    TDatabasePtr handle(raw);
    if (status != SQLITE_OK) {
        // A null handle leaves no connection to ask, so the message comes from the status code
        // alone.
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle.get()))
                                      : QString::fromLatin1(sqlite3_errstr(status));
        throw TDbError(QStringLiteral("Cannot open SQLite database \"%1\": %2").arg(file, reason));
    }
    // Extended result codes make later failures report the detailed code rather than only the
    // primary one.
    sqlite3_extended_result_codes(handle.get(), 1);
    bool ok = false;
    // Worked cases: "abc" and "-1" both give 5000 ms. "0" gives 0, which turns busy waiting off,
    // so a locked file fails at once.
    const int timeout = options.Value(QStringLiteral("BusyTimeout")).toInt(&ok);
    sqlite3_busy_timeout(handle.get(), ok && timeout >= 0 ? timeout : kDefaultBusyTimeoutMs);
    // Opening is lazy: reading the catalog once finds a file that is no database.
    char* error = nullptr;
    // On failure the message is copied and then freed. The throw destroys handle, which closes the
    // file.
    if (sqlite3_exec(handle.get(), "select count(*) from sqlite_master", nullptr, nullptr,
                     &error) != SQLITE_OK) {
        const QString reason =
            QString::fromUtf8(error != nullptr ? error : sqlite3_errmsg(handle.get()));
        sqlite3_free(error);
        throw TDbError(QStringLiteral("Cannot open SQLite database \"%1\": %2").arg(file, reason));
    }
    // The handle's ownership moves into the session, which closes it when the session is
    // destroyed.
    return std::make_unique<TSqliteSession>(std::move(handle));
}

} // namespace tarnwick
