// The SQL side of the Access engine: the guard of its private connection
// (read-only, but for the row statements of a file opened to be written),
// the writes those statements end in, and the statements the translator
// runs on it.

#include "db/access/UMdbAccessEngine.h"

#include "db/access/UAccessSqlLexicon.h"
#include "db/access/UMdbTableSource.h"

#include "core/UError.h"

namespace tarnwick {

namespace {

// Names of the actions the authorizer refuses, for the refusal message.
QString ActionName(int action) {
    switch (action) {
    case SQLITE_INSERT:
        return QStringLiteral("INSERT");
    case SQLITE_UPDATE:
        return QStringLiteral("UPDATE");
    case SQLITE_DELETE:
        return QStringLiteral("DELETE");
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_VTABLE:
        return QStringLiteral("CREATE");
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_INDEX:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_VIEW:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
        return QStringLiteral("DROP");
    case SQLITE_ALTER_TABLE:
        return QStringLiteral("ALTER");
    case SQLITE_ATTACH:
        return QStringLiteral("ATTACH");
    case SQLITE_DETACH:
        return QStringLiteral("DETACH");
    case SQLITE_PRAGMA:
        return QStringLiteral("PRAGMA");
    case SQLITE_TRANSACTION:
        return QStringLiteral("transaction control");
    case SQLITE_SAVEPOINT:
        return QStringLiteral("SAVEPOINT");
    case SQLITE_REINDEX:
        return QStringLiteral("REINDEX");
    case SQLITE_ANALYZE:
        return QStringLiteral("ANALYZE");
    default:
        return QStringLiteral("action %1").arg(action);
    }
}

} // namespace

int TMdbAccessEngine::Authorize(void* self, int action, const char* a, const char* b, const char*,
                                const char*) {
    // Declaring a virtual table's columns parses a CREATE TABLE of its own.
    if (IsDeclaringAccessTable()) {
        return SQLITE_OK;
    }
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_PRAGMA:
        // Reading a pragma is harmless; setting one (query_only among them) is not.
        if (b == nullptr && a != nullptr) {
            return SQLITE_OK;
        }
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        // Rows of the file's own user tables, when it was opened to be written.
        const auto* engine = static_cast<TMdbAccessEngine*>(self);
        // SQLite names the table by the engine's name; its own tables
        // ("sqlite_master") are no Access table's.
        const std::optional<QString> name =
            accesssql::AccessTableName(QString::fromUtf8(a ? a : ""));
        if (engine->m_writable && a != nullptr && name) {
            const auto found = engine->m_byLowerName.find(name->toLower());
            if (found != engine->m_byLowerName.end() && !found->second->info.system &&
                !found->second->info.linked) {
                return SQLITE_OK;
            }
        }
        break;
    }
    default:
        break;
    }
    // SQLite asks first about the schema table that a CREATE, DROP or ALTER
    // would change; say which of these it was.
    const QByteArray object(a ? a : "");
    QString what = ActionName(action);
    if (object.startsWith("sqlite_") && (object.endsWith("master") || object.endsWith("schema"))) {
        what = action == SQLITE_INSERT   ? QStringLiteral("CREATE")
               : action == SQLITE_DELETE ? QStringLiteral("DROP")
                                         : QStringLiteral("ALTER");
    } else if (a != nullptr && action != SQLITE_TRANSACTION) {
        what += QLatin1Char(' ') + QString::fromUtf8(a);
    }
    static_cast<TMdbAccessEngine*>(self)->m_lastRefusal =
        QStringLiteral("The Access database is opened read-only: ") + what +
        QStringLiteral(" is not allowed");
    return SQLITE_DENY;
}

void TMdbAccessEngine::Write(const std::function<void(TAccessFileWriter&)>& statement) {
    if (!m_writable) {
        throw TDbError(QStringLiteral("The Access database is opened read-only: ") + FileName());
    }
    if (!m_writer) {
        m_writer = std::make_unique<TAccessFileWriter>(FileName(), m_password);
        m_writer->RequireUnchangedSince(*m_stamp);
    }
    statement(*m_writer);
    m_written = true;
}

bool TMdbAccessEngine::Stale() const {
    return m_written || (m_writable && TAccessFileStamp::Of(FileName()) != *m_stamp);
}

void TMdbAccessEngine::WriteTableChanges(const QString& table, const TAccessTableChanges& changes) {
    // One statement changes rows in one way: these are never all there at once.
    Write([&](TAccessFileWriter& writer) {
        if (!changes.deleted.empty()) {
            writer.DeleteRowsWithIds(table, changes.deleted);
        }
        if (!changes.updated.empty()) {
            writer.UpdateRowsWithIds(table, changes.updated);
        }
        if (!changes.inserted.empty()) {
            writer.InsertRows(table, changes.inserted);
        }
    });
}

QString TMdbAccessEngine::LastRefusal() const {
    return m_lastRefusal;
}

QString TMdbAccessEngine::TranslateSql(const QString& accessSql) const {
    return TranslateTyped(accessSql).sql;
}

TAccessTranslation TMdbAccessEngine::TranslateTyped(const QString& accessSql) const {
    TAccessSqlTranslator translator(this);
    if (m_writable) {
        translator.AllowRowStatements();
    }
    TAccessTranslation translation;
    translation.sql = translator.Translate(accessSql);
    translation.types = translator.ResultTypes();
    return translation;
}

namespace {

using TStatementPtr = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

TStatementPtr PrepareOn(sqlite3* db, const QString& sql) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        throw TDbError(message, sql);
    }
    return TStatementPtr(statement, &sqlite3_finalize);
}

} // namespace

std::vector<QStringList> TMdbAccessEngine::Rows(const QString& sqliteSql) const {
    TStatementPtr statement = PrepareOn(m_db.get(), sqliteSql);
    std::vector<QStringList> rows;
    const int columns = sqlite3_column_count(statement.get());
    int rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < columns; ++i) {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        rows.push_back(row);
    }
    if (rc != SQLITE_DONE)
        throw TDbError(QString::fromUtf8(sqlite3_errmsg(m_db.get())), sqliteSql);
    return rows;
}

QStringList TMdbAccessEngine::ColumnNames(const QString& sqliteSql) const {
    TStatementPtr statement = PrepareOn(m_db.get(), sqliteSql);
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(statement.get()); ++i)
        names << QString::fromUtf8(sqlite3_column_name(statement.get(), i));
    return names;
}

} // namespace tarnwick
