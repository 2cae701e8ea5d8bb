#include "db/access/UAccessVirtualTable.h"

#include "db/access/UAccessSqlLexicon.h"

#include "core/UError.h"
#include "db/access/UAccessStoredValue.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace tarnwick {

namespace {

thread_local bool g_declaring = false;

struct TVirtualTable : sqlite3_vtab {
    const TAccessTableSource* source = nullptr; // not owned
    TAccessTableChanges changes;                // of the statement under way
};

struct TCursor : sqlite3_vtab_cursor {
    std::unique_ptr<TMdbTableReader> reader;
    bool eof = true;
    TAccessCell cell;
};

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int SetError(sqlite3_vtab* table, const QString& message) {
    sqlite3_free(table->zErrMsg);
    table->zErrMsg = sqlite3_mprintf("%s", message.toUtf8().constData());
    return SQLITE_ERROR;
}

int Connect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** result, char** error) {
    const auto* source = static_cast<const TAccessTableSource*>(aux);
    if (source->Info().columns.empty()) {
        // Nothing is known of a linked table whose target cannot be reached,
        // nor of a table whose definition is damaged: say why, as soon as a
        // statement names it.
        try {
            source->NewReader();
        } catch (const std::exception& failure) {
            *error = sqlite3_mprintf("%s", ExceptionMessage(failure).toUtf8().constData());
            return SQLITE_ERROR;
        }
    }
    QStringList columns;
    for (const TAccessColumnInfo& column : source->Info().columns) {
        columns << QuoteIdentifier(column.name) + QLatin1Char(' ') +
                       TAccessEngine::TypeWord(column);
    }
    // A table without columns still needs one for SQLite; it never has a value.
    if (columns.isEmpty()) {
        columns << QStringLiteral("\"\" LONGBINARY HIDDEN");
    }
    const QByteArray declaration =
        (QStringLiteral("CREATE TABLE x(") + columns.join(QLatin1Char(',')) + QLatin1Char(')'))
            .toUtf8();
    g_declaring = true;
    const int rc = sqlite3_declare_vtab(db, declaration.constData());
    g_declaring = false;
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("Cannot declare the Access table %s: %s",
                                 source->Info().name.toUtf8().constData(), sqlite3_errmsg(db));
        return rc;
    }
    auto table = std::make_unique<TVirtualTable>();
    table->source = source;
    *result = table.release();
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table) {
    std::unique_ptr<TVirtualTable> owned(static_cast<TVirtualTable*>(table));
    sqlite3_free(owned->zErrMsg);
    return SQLITE_OK;
}

int BestIndex(sqlite3_vtab* table, sqlite3_index_info* info) {
    const auto rows = static_cast<TVirtualTable*>(table)->source->EstimatedRows();
    info->estimatedRows = std::max<qint64>(rows, 1);
    info->estimatedCost = double(info->estimatedRows);
    return SQLITE_OK;
}

int Open(sqlite3_vtab* table, sqlite3_vtab_cursor** result) {
    const auto* source = static_cast<TVirtualTable*>(table)->source;
    try {
        auto cursor = std::make_unique<TCursor>();
        cursor->reader = source->NewReader();
        *result = cursor.release();
        return SQLITE_OK;
    } catch (const std::exception& error) {
        return SetError(table, ExceptionMessage(error));
    }
}

int Close(sqlite3_vtab_cursor* cursor) {
    std::unique_ptr<TCursor> owned(static_cast<TCursor*>(cursor));
    return SQLITE_OK;
}

// A table that cannot be read whole fails the statement: its rows so far are not all there are.
int Step(sqlite3_vtab_cursor* base) {
    auto* cursor = static_cast<TCursor*>(base);
    try {
        cursor->eof = !cursor->reader->Next();
        return SQLITE_OK;
    } catch (const std::exception& error) {
        cursor->eof = true;
        return SetError(base->pVtab, ExceptionMessage(error));
    }
}

int Filter(sqlite3_vtab_cursor* base, int, const char*, int, sqlite3_value**) {
    static_cast<TCursor*>(base)->reader->Rewind();
    return Step(base);
}

int Next(sqlite3_vtab_cursor* base) {
    return Step(base);
}

int Eof(sqlite3_vtab_cursor* base) {
    return static_cast<TCursor*>(base)->eof ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
    auto* cursor = static_cast<TCursor*>(base);
    const auto* source = static_cast<TVirtualTable*>(base->pVtab)->source;
    // An UPDATE leaves the columns it does not set as they are stored: such a
    // column is given no value at all, which the update then sees.
    if (sqlite3_vtab_nochange(context)) {
        return SQLITE_OK;
    }
    if (column < 0 || column >= int(source->Info().columns.size())) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    TAccessCell& cell = cursor->cell;
    try {
        cursor->reader->Read(column, cell);
        if (ComplexColumnReadsAsText(source->Info().columns[std::size_t(column)])) {
            source->ReadComplexText(column, cell);
        }
    } catch (const std::exception& error) {
        sqlite3_result_error(context, ExceptionMessage(error).toUtf8().constData(), -1);
        return SQLITE_ERROR;
    }
    switch (cell.kind) {
    case TAccessCell::TKind::Null:
        sqlite3_result_null(context);
        break;
    case TAccessCell::TKind::Integer:
        sqlite3_result_int64(context, cell.integer);
        break;
    case TAccessCell::TKind::Real:
        // SQLite turns a NaN into NULL; its text keeps the value visible.
        if (std::isnan(cell.real)) {
            sqlite3_result_text(context, "nan", 3, SQLITE_STATIC);
        } else {
            sqlite3_result_double(context, cell.real);
        }
        break;
    case TAccessCell::TKind::Text:
        // Given no length, SQLite keeps the text's terminator with it, so a
        // caller reading the value as text takes it in place instead of
        // having it copied again to add one. A text holding a NUL character
        // keeps its exact length.
        if (cell.bytes.size() < std::numeric_limits<int>::max() &&
            std::memchr(cell.bytes.data(), 0, cell.bytes.size()) == nullptr) {
            sqlite3_result_text(context, cell.bytes.c_str(), -1, SQLITE_TRANSIENT);
        } else {
            sqlite3_result_text64(context, cell.bytes.data(), cell.bytes.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
        }
        break;
    case TAccessCell::TKind::Blob:
        // A zero-length blob must stay a blob, not turn into NULL.
        if (cell.bytes.empty()) {
            sqlite3_result_zeroblob(context, 0);
        } else {
            sqlite3_result_blob64(context, cell.bytes.data(), cell.bytes.size(), SQLITE_TRANSIENT);
        }
        break;
    }
    return SQLITE_OK;
}

int RowId(sqlite3_vtab_cursor* base, sqlite3_int64* rowId) {
    *rowId = static_cast<TCursor*>(base)->reader->RowId();
    return SQLITE_OK;
}

// An INSERT (argv[0] NULL), DELETE (argc 1) or UPDATE of one row, kept
// until the statement ends. A row's id cannot be chosen or changed.
int Update(sqlite3_vtab* base, int argc, sqlite3_value** argv, sqlite3_int64*) {
    auto* table = static_cast<TVirtualTable*>(base);
    const TAccessTableInfo& info = table->source->Info();
    try {
        if (argc == 1) {
            table->changes.deleted.insert(sqlite3_value_int64(argv[0]));
            return SQLITE_OK;
        }
        const bool insert = sqlite3_value_type(argv[0]) == SQLITE_NULL;
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL &&
            (insert || sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1]))) {
            throw TDbError(QStringLiteral("The rowid of an Access table cannot be set"));
        }
        const int columns = int(info.columns.size());
        if (insert) {
            std::vector<TAccessWriteValue> row;
            row.reserve(std::size_t(columns));
            for (int i = 0; i < columns && i + 2 < argc; ++i) {
                row.push_back(
                    AccessStoredValue(info.columns[std::size_t(i)], argv[i + 2], info.name));
            }
            table->changes.inserted.push_back(std::move(row));
            return SQLITE_OK;
        }
        std::map<int, TAccessWriteValue>& row =
            table->changes.updated[sqlite3_value_int64(argv[0])];
        for (int i = 0; i < columns && i + 2 < argc; ++i) {
            if (!sqlite3_value_nochange(argv[i + 2])) {
                row[i] = AccessStoredValue(info.columns[std::size_t(i)], argv[i + 2], info.name);
            }
        }
        return SQLITE_OK;
    } catch (const std::exception& error) {
        return SetError(base, ExceptionMessage(error));
    }
}

int Begin(sqlite3_vtab* base) {
    static_cast<TVirtualTable*>(base)->changes = {};
    return SQLITE_OK;
}

// The one write of the statement's changes; a failure rolls the statement back.
int Sync(sqlite3_vtab* base) {
    auto* table = static_cast<TVirtualTable*>(base);
    if (table->changes.Empty()) {
        return SQLITE_OK;
    }
    try {
        table->source->WriteChanges(table->changes);
        table->changes = {};
        return SQLITE_OK;
    } catch (const std::exception& error) {
        table->changes = {};
        return SetError(base, ExceptionMessage(error));
    }
}

int Finish(sqlite3_vtab* base) {
    static_cast<TVirtualTable*>(base)->changes = {};
    return SQLITE_OK;
}

const sqlite3_module& Module(bool writable) {
    static const sqlite3_module readable = [] {
        sqlite3_module m{};
        m.iVersion = 1;
        m.xCreate = nullptr; // eponymous only: the table exists as soon as the module does
        m.xConnect = Connect;
        m.xBestIndex = BestIndex;
        m.xDisconnect = Disconnect;
        m.xDestroy = Disconnect;
        m.xOpen = Open;
        m.xClose = Close;
        m.xFilter = Filter;
        m.xNext = Next;
        m.xEof = Eof;
        m.xColumn = Column;
        m.xRowid = RowId;
        return m;
    }();
    static const sqlite3_module changeable = [] {
        sqlite3_module m = readable;
        m.xUpdate = Update;
        m.xBegin = Begin;
        m.xSync = Sync;
        m.xCommit = Finish;
        m.xRollback = Finish;
        return m;
    }();
    return writable ? changeable : readable;
}

} // namespace

bool IsDeclaringAccessTable() {
    return g_declaring;
}

void RegisterAccessVirtualTable(sqlite3* db, const TAccessTableSource& source, bool writable) {
    const QByteArray name = accesssql::EngineTableName(source.Info().name).toUtf8();
    const int rc = sqlite3_create_module_v2(db, name.constData(), &Module(writable),
                                            const_cast<TAccessTableSource*>(&source), nullptr);
    if (rc != SQLITE_OK) {
        throw TDbError(QStringLiteral("Cannot register the Access table ") + source.Info().name +
                       QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace tarnwick
